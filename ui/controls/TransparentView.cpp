/*
 * Passes touches on its empty area through by hiding itself from hit testing.
 */
#include "ui/controls/TransparentView.h"

namespace zem {

// The base search runs first, so a touched subview is still returned; only a hit on this view
// itself becomes null.
ui::View* TransparentView::hitTest(const QPointF& point) {
    ui::View* hit = ui::View::hitTest(point);
    return hit == this ? nullptr : hit;
}

} // namespace zem
