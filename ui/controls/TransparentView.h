// A container that lets touches through: its subviews take touches, its empty area
// does not, so they reach the views behind it. Main thread.
#pragma once

#include "platform/ui/View.h"

namespace zem {

class TransparentView : public ui::View {
    Q_OBJECT
public:
    using ui::View::View;
    ui::View* hitTest(const QPointF& point) override;
};

} // namespace zem
