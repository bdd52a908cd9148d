/*
 * Builds a header whose single centred caption starts at the full bounds and stretches with the
 * view in both directions.
 */
#include "ui/perform/ScaleParamTableHeaderView.h"

#include "platform/ui/Label.h"

namespace zem {

ScaleParamTableHeaderView::ScaleParamTableHeaderView(const QRectF& frame) : View(frame) {
    caption = new ui::Label(bounds());
    caption->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    caption->setTextAlignment(Qt::AlignCenter);
    caption->setBackgroundColor(Qt::transparent);
    addSubview(caption);
}

} // namespace zem
