/*
 * Draws a spinner whose position follows the frame clock: starting shows the view and requests
 * ticks, each tick derives a phase from the time, and drawing fades the spokes by their distance
 * behind it.
 */
#include "ui/info/InfoActivityIndicator.h"

#include <QPainter>
#include <cmath>
#include <numbers>

namespace zem {

InfoActivityIndicator::InfoActivityIndicator() : ui::View(QRectF(0, 0, kSide, kSide)) {
    setHidden(true);
    setUserInteractionEnabled(false);
}

void InfoActivityIndicator::startAnimating() {
    ++startCount;
    spinning = true;
    setHidden(false);
    startFrameTicks();
    setNeedsDisplay();
}

void InfoActivityIndicator::stopAnimating() {
    spinning = false;
    stopFrameTicks();
    setHidden(true);
}

void InfoActivityIndicator::frameTick(double seconds) {
    if (!spinning) return;
    // At 2.3 seconds, floor(27.6) is 27 and the phase 3; frames within the same twelfth redraw
    // nothing.
    const int next = int(std::floor(seconds * 12)) % 12; // one turn a second
    if (next != phase) {
        phase = next;
        setNeedsDisplay();
    }
}

void InfoActivityIndicator::draw(QPainter& painter, const QRectF&) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c = bounds().center();
    for (int i = 0; i < 12; ++i) {
        const double a = (i * 30.0 - 90) * std::numbers::pi / 180;
        // Adding 12 avoids a negative remainder: at phase 3, spoke 3 has alpha 255, spoke 2 has
        // 237 and spoke 4, aged 11, has 57.
        const int age = (phase - i + 12) % 12;
        painter.setPen(QPen(QColor(128, 128, 128, 255 - age * 18), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(c + QPointF(std::cos(a), std::sin(a)) * 5,
                         c + QPointF(std::cos(a), std::sin(a)) * 9);
    }
}

} // namespace zem
