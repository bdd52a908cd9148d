/*
 * Turns the touches on a value control into integer values and the control events to send. A touch
 * runs from touchBegan through moves to touchEnded or touchCancelled, and trackingKnob, set only
 * by a touch-down inside the hit rectangle, gates the later steps. A drag accumulates in fValue
 * and its rounded result goes to value, so slow motion is not lost between moves. The methods
 * return events instead of sending them; the control passes them to sendGestureEvents.
 */
#include "ui/controls/ValueGesture.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace zem {

namespace {

int gKnobGestureMode = 0;

} // namespace

bool GestureEvents::contains(ui::ControlEvent event) const {
    return std::find(begin(), end(), event) != end();
}

void sendGestureEvents(ui::Control& control, const GestureEvents& events) {
    // A target may delete the control while handling an event, so the pointer is checked before
    // each send.
    QPointer<ui::Control> alive(&control);
    for (const ui::ControlEvent event : events) {
        if (!alive) return;
        control.sendActions(event);
    }
}

int ValueGesture::clampValue(int v) const {
    // With a resolution of 0 the maximum is minValue - 1, and std::clamp is undefined when its
    // upper bound is below the lower one.
    const int top = std::max(minValue, maxValue());
    return std::clamp(v, minValue, top);
}

float ValueGesture::calcLinearSens() const {
    // A resolution of 32 gives 0.5. Negative ones count as 0, which avoids the root of a negative
    // number.
    return std::sqrt(float(std::max(resolution, 0)) / 128.0f);
}

std::string ValueGesture::valueDisplay(int v) const {
    if (formatter) return formatter->getValueDisplay(v);
    std::string text = std::to_string(v);
    if (minValue < 0 && v >= 0) text.insert(text.begin(), '+');
    return text;
}

bool ValueGesture::setValue(int v) {
    const bool changed = v != value;
    // Stored as given, without clamping, unlike applyValue.
    value = v;
    if (!trackingKnob) fValue = float(v);
    return changed;
}

bool ValueGesture::applyValue(int v) {
    v = clampValue(v);
    if (v == value) return false;
    value = v;
    return true;
}

bool ValueGesture::changeValueByFlick(int v) {
    if (!applyValue(v)) return false;
    // The flick ends the touch: the next drag starts from the value it stepped to,
    // not from the fraction before it.
    fValue = float(value);
    return true;
}

GestureEvents ValueGesture::touchBegan(double time, const QPointF& point, const QRectF& hitRect) {
    initialTime = time;
    initialPosition = point;
    trackingPosition = point;
    previousFingerPosition = fingerQuadrant(point, hitRect.center());
    isFirstMoveTracking = true;
    // Inside: the right and bottom edges belong to the neighbours.
    trackingKnob = point.x() >= hitRect.left() && point.x() < hitRect.right() && point.y() >= hitRect.top() &&
                   point.y() < hitRect.bottom();
    GestureEvents events;
    if (trackingKnob) events.add(ui::TouchDown);
    return events;
}

MoveKind ValueGesture::beginMove(double time, const QPointF& point) {
    if (!trackingKnob) return MoveKind::NotTracking;
    // At exactly 0.12 s a move is still held off and a flick no longer counts.
    if (micros(time) - micros(initialTime) <= kHoldOffMicros) return MoveKind::HeldOff;
    if (isFirstMoveTracking) {
        // Restarting from here keeps the distance covered during the hold-off from making the
        // value jump.
        trackingTime = time;
        trackingPosition = point;
        isFirstMoveTracking = false;
        return MoveKind::FirstMove;
    }
    return MoveKind::Step;
}

std::optional<int> ValueGesture::linearStep(double time, const QPointF& point) {
    const int64_t elapsed = micros(time) - micros(trackingTime);
    if (elapsed <= 0) return std::nullopt;
    const double d =
        axis == DragAxis::Vertical ? trackingPosition.y() - point.y() : point.x() - trackingPosition.x();
    const double dt = double(elapsed) / 1e6;
    trackingTime = time;
    const double k = axis == DragAxis::Vertical ? kVerticalSpeedDivisor : kHorizontalSpeedDivisor;
    // With resolution 128, 14 points up in 0.05 s is 280 points per second, so s = 2 and fValue
    // grows by 4. Using abs(s) * s keeps the direction that squaring would lose.
    const double s = calcLinearSens() * d / (dt * k);
    const float moved = float(fValue + std::abs(s) * s * knobStepSize);
    // Clamping the fraction too lets a drag that overshot the end respond as soon as it reverses.
    fValue = std::clamp(moved, float(minValue), float(std::max(minValue, maxValue())));
    trackingPosition = point;
    return int(std::lround(fValue)); // halves away from zero
}

bool ValueGesture::linearTrackingWithTouches(double time, const QPointF& point) {
    const std::optional<int> target = linearStep(time, point);
    return target && applyValue(*target);
}

GestureEvents ValueGesture::touchMoved(double time, const QPointF& point) {
    GestureEvents events;
    if (beginMove(time, point) != MoveKind::Step) return events;
    if (linearTrackingWithTouches(time, point)) events.add(ui::ValueChanged);
    return events;
}

int ValueGesture::deltaFlickAction(double time, const QPointF& point, int current) const {
    if (micros(time) - micros(initialTime) >= kHoldOffMicros) return current;
    const double dx = point.x() - initialPosition.x();
    const double dy = initialPosition.y() - point.y();
    if (dx * dx + dy * dy <= kFlickDistanceSquared) return current;
    // The larger component decides, and a tie goes to the vertical one. For dx = -12, dy = 5 the
    // squared distance is 169 and the value steps down.
    const double dominant = std::abs(dx) > std::abs(dy) ? dx : dy;
    if (dominant > 0) return current < INT_MAX ? current + 1 : current;
    return current > INT_MIN ? current - 1 : current;
}

GestureEvents ValueGesture::touchEnded(double time, const QPointF& point) {
    GestureEvents events;
    if (!trackingKnob) return events;
    // A flick at the end of the range changes nothing, so only TouchUpInside is sent.
    if (changeValueByFlick(deltaFlickAction(time, point, value))) events.add(ui::ValueChanged);
    events.add(ui::TouchUpInside);
    trackingKnob = false;
    return events;
}

GestureEvents ValueGesture::touchCancelled() {
    GestureEvents events;
    if (!trackingKnob) return events;
    events.add(ui::TouchCancel);
    trackingKnob = false;
    return events;
}

int ValueGesture::fingerQuadrant(const QPointF& point, const QPointF& centre) {
    if (point.y() <= centre.y()) return 2;
    return point.x() >= centre.x() ? 1 : 0;
}

void ValueGesture::setKnobGestureMode(int mode) {
    gKnobGestureMode = mode;
}

int ValueGesture::knobGestureMode() {
    return gKnobGestureMode;
}

int64_t ValueGesture::micros(double seconds) {
    return std::llround(seconds * 1e6);
}

} // namespace zem
