/*
 * Derives the wheel's position from the clock time since the start instead of counting ticks, so
 * late or missed ticks do not slow the turn. startAnimating notes the start time, and frameTick
 * turns the elapsed time into a step and asks for a repaint only when that step changes. draw then
 * fades each spoke by how far it lies behind the step.
 */
#include "platform/ui/ActivityIndicator.h"

#include "platform/ui/LayerClock.h"

#include <QPainter>
#include <cmath>

namespace zem::ui {

namespace {
constexpr int kSpokes = 12;
constexpr double kTurnSeconds = 1.0; // one full turn
} // namespace

ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style, const QRectF& frame)
    : View(frame.isEmpty()
               ? QRectF(frame.topLeft(),
                        style == ActivityIndicatorStyle::WhiteLarge ? QSizeF(37, 37) : QSizeF(20, 20))
               : frame),
      colour(style == ActivityIndicatorStyle::Gray ? QColor(128, 128, 128) : QColor(Qt::white)) {
    setUserInteractionEnabled(false);
    setHidden(true);
}

void ActivityIndicator::setColor(const QColor& c) {
    colour = c;
    setNeedsDisplay();
}

void ActivityIndicator::startAnimating() {
    if (spinning) return;
    spinning = true;
    started = LayerClock::instance().now();
    setHidden(false);
    startFrameTicks();
}

void ActivityIndicator::stopAnimating() {
    if (!spinning) return;
    spinning = false;
    stopFrameTicks();
    setHidden(true);
}

void ActivityIndicator::frameTick(double now) {
    // Twelve steps a turn: 0.3 s after the start gives floor(3.6) = 3, and 1.3 s gives 15 % 12 = 3
    // again.
    const int p = int(std::floor((now - started) / kTurnSeconds * kSpokes)) % kSpokes;
    if (p == phase) return;
    phase = p;
    setNeedsDisplay();
}

void ActivityIndicator::draw(QPainter& painter, const QRectF&) {
    const QPointF c = bounds().center();
    const double r = std::min(bounds().width(), bounds().height()) / 2;
    for (int i = 0; i < kSpokes; ++i) {
        const int age = (phase - i + kSpokes) % kSpokes;
        QColor spoke = colour;
        // The spoke at phase has age 0 and is opaque; the one just ahead of it has age 11 and is
        // the faintest, at 0.25.
        spoke.setAlphaF(1.0 - 0.75 * age / double(kSpokes - 1));
        painter.save();
        painter.translate(c);
        painter.rotate(i * 360.0 / kSpokes);
        painter.setPen(QPen(spoke, r * 0.2, Qt::SolidLine, Qt::RoundCap));
        // The round cap adds r * 0.1, so the outer end reaches exactly r.
        painter.drawLine(QPointF(0, -r * 0.5), QPointF(0, -r * 0.9));
        painter.restore();
    }
}

} // namespace zem::ui
