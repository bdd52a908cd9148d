/*
 * Places an image in the view's bounds by content mode and paints it, and fills the bounds with a
 * translucent plate for BlurView. The setters only store values and ask for a redraw; draw works
 * out the placement afresh each time.
 */
#include "platform/ui/ImageView.h"

#include <QPainter>
#include <algorithm>

namespace zem::ui {

ImageView::ImageView(const QRectF& frame, const Image& image) : View(frame), normalImage(image) {
    setUserInteractionEnabled(false);
}

void ImageView::setImage(const Image& image) {
    // Images are equal when they share data, so the same picture derived twice still causes a
    // redraw.
    if (image == normalImage) return;
    normalImage = image;
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(const Image& image) {
    pressedImage = image;
    if (highlighted) setNeedsDisplay();
}

void ImageView::setHighlighted(bool on) {
    if (on == highlighted) return;
    highlighted = on;
    setNeedsDisplay();
}

void ImageView::setTintColor(const QColor& colour) {
    tint = colour;
    setNeedsDisplay();
}

void ImageView::setContentMode(ContentMode m) {
    mode = m;
    setNeedsDisplay();
}

void ImageView::draw(QPainter& painter, const QRectF&) {
    const Image& shown = highlighted && !pressedImage.isNull() ? pressedImage : normalImage;
    if (shown.isNull()) return;
    const QRectF b = bounds();
    QRectF target = b;
    const QSizeF size = shown.size();
    if (mode == ContentMode::Center) {
        // Keeps the image's own size, so a large image reaches past the bounds.
        target = QRectF(QPointF(b.center().x() - size.width() / 2, b.center().y() - size.height() / 2), size);
    } else if (mode == ContentMode::ScaleAspectFit && !size.isEmpty()) {
        // The smaller ratio wins: 40 by 20 in 100 by 100 gives 2.5, so 100 by 50 with 25 points
        // free above and below.
        const double k = std::min(b.width() / size.width(), b.height() / size.height());
        const QSizeF s = size * k;
        target = QRectF(QPointF(b.center().x() - s.width() / 2, b.center().y() - s.height() / 2), s);
    }
    shown.drawIn(painter, target, tint);
}

// Uses the normal image even while highlighted, so highlighting does not alter the measured size.
QSizeF ImageView::sizeThatFits(const QSizeF&) const {
    return normalImage.size();
}

BlurView::BlurView(const QRectF& frame, double plateAlpha) : View(frame), alpha(plateAlpha) {}

void BlurView::draw(QPainter& painter, const QRectF&) {
    QColor plate(20, 20, 20);
    plate.setAlphaF(float(alpha));
    painter.fillRect(bounds(), plate);
}

} // namespace zem::ui
