// The header of each list of the scale chooser: one centred caption filling the view.
// Main thread.
#pragma once

#include "platform/ui/View.h"

namespace zem {

namespace ui {
class Label;
}

class ScaleParamTableHeaderView : public ui::View {
    Q_OBJECT
public:
    explicit ScaleParamTableHeaderView(const QRectF& frame = QRectF());
    ui::Label* title() const { return caption; }

private:
    ui::Label* caption; // owned by the view tree
};

} // namespace zem
