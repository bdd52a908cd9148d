/*
 * Turns a vertical drag into a whole-number value and draws the strip frame that shows it. A touch
 * inside the bounds stores its start point and the value held then; moves are measured from that
 * pair, not from the previous move, so rounding does not build up. Dragging and the spring back at
 * release both go through changeValue, which clamps, skips repeats and notifies.
 */
#include "ui/perform/ModWheelControl.h"

#include "platform/ui/Image.h"
#include "platform/ui/Touch.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace zem {

ModWheelControl::ModWheelControl(const QRectF& frame) : QZControl(frame) {}

QRectF ModWheelControl::imageRect() const {
    return ui::insetRect(bounds(), imageEdgeInsets_);
}

void ModWheelControl::setImageResolution(int frames) {
    if (frames < 1 || frames == imageResolution_) return;
    imageResolution_ = frames;
    setNeedsDisplay();
}

void ModWheelControl::setImageEdgeInsets(const ui::EdgeInsets& insets) {
    if (insets == imageEdgeInsets_) return;
    imageEdgeInsets_ = insets;
    setNeedsDisplay();
}

void ModWheelControl::changeValue(int v) {
    // A fractional current value counts as its whole part: at 5.7 a request for 5 sets and sends
    // nothing.
    const float clamped = std::max(minimum(), std::min(float(v), maximum()));
    if (clamped == std::trunc(value())) return;
    setValue(clamped);
    sendActions(ui::ValueChanged);
}

int ModWheelControl::calcImageValue() const {
    const int last = imageResolution_ - 1;
    const int range = int(maximum() - minimum());
    // The range is cut to an int, so a span below 1 also ends here and the division below cannot
    // be by zero.
    if (range == 0) return 0;
    // With 128 frames over 0-127, value 32 gives 127 - 32 = frame 95.
    const int frame = last - int((value() - minimum()) * float(last) / float(range));
    return std::clamp(frame, 0, last);
}

void ModWheelControl::drawWheel(QPainter& painter) {
    const ui::Image strip = ui::Image::named(QStringLiteral("Wheel"));
    if (strip.isNull()) return;
    // Frames are whole pixels of the strip high.
    const double scale = strip.scale();
    const int framePixels = int(std::lround(strip.size().height() * scale)) / imageResolution_;
    if (framePixels <= 0) return;
    const double frameHeight = framePixels / scale; // points
    const QRectF cut(0, calcImageValue() * frameHeight, strip.size().width(), frameHeight);
    strip.cropped(cut).drawIn(painter, imageRect());
}

void ModWheelControl::draw(QPainter& painter, const QRectF&) {
    drawWheel(painter);
}

void ModWheelControl::touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent& event) {
    if (!touches.empty()) {
        const QPointF point = touches.front()->locationIn(this);
        if (bounds().contains(point)) {
            tracking_ = true;
            setTracking(true);
            initialPosition_ = point;
            initialValue_ = int(value());
            sendActions(ui::TouchDown);
        }
    }
    QZControl::touchesBegan(touches, event);
}

void ModWheelControl::touchesMoved(const ui::TouchSet& touches, const ui::TouchEvent& event) {
    QZControl::touchesMoved(touches, event);
    if (!tracking_ || touches.empty()) return;
    const QPointF point = touches.front()->locationIn(this);
    const QRectF rect = imageRect();
    const QRectF reach = rect.adjusted(-kSidewaysReach, -rect.height(), kSidewaysReach, rect.height());
    // Beyond one image height above or below, the value holds until the finger returns; the height
    // test also guards the division.
    if (!reach.contains(point) || rect.height() <= 0) return;
    const float moved = float(initialPosition_.y() - point.y());
    // From 64 in a range of 127, 50 points up a 200-point image gives 64 + 31.75, passed on as 95.
    const float v = float(initialValue_) + (maximum() - minimum()) * moved / float(rect.height());
    changeValue(int(v)); // toward zero
}

void ModWheelControl::touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent& event) {
    QZControl::touchesEnded(touches, event);
    finishTracking(ui::TouchUpInside);
}

void ModWheelControl::touchesCancelled(const ui::TouchSet& touches, const ui::TouchEvent& event) {
    QZControl::touchesCancelled(touches, event);
    finishTracking(ui::TouchCancel);
}

void ModWheelControl::finishTracking(ui::ControlEvent event) {
    // A touch that began outside never set the flag, so its end sends nothing from here.
    if (!tracking_) return;
    tracking_ = false;
    setTracking(false);
    if (revertValueWhenTouchEnded_) changeValue(0);
    sendActions(event);
}

} // namespace zem
