/*
 * Fills the view's bounds with a grey dot, so the frame alone decides its size, and unequal width
 * and height give an oval.
 */
#include "ui/perform/KeyMarkView.h"

#include <QPainter>

namespace zem {

KeyMarkView::KeyMarkView(const QRectF& frame) : View(frame) {
    setUserInteractionEnabled(false);
    setBackgroundColor(Qt::transparent);
}

void KeyMarkView::draw(QPainter& painter, const QRectF&) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(179, 176, 173));
    painter.drawEllipse(bounds());
    painter.restore();
}

} // namespace zem
