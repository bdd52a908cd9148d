// The root view of the popover controllers: lays its contents out again whenever the
// safe-area insets change. Main thread.
#pragma once

#include "platform/ui/View.h"

namespace zem {

class V9PopoverRootView : public ui::View {
    Q_OBJECT
public:
    using ui::View::View;
    void safeAreaInsetsDidChange() override;
};

} // namespace zem
