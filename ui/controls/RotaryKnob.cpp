#include "ui/controls/RotaryKnob.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"
#include "ui/controls/V9UIFactory.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace zem {

namespace {

constexpr float kDegreesToRadians = 3.14159265f / 180.0f;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr double kHoleRatio = 0.25;          // of the frame's width
constexpr double kCentreDeadZoneSquared = 4; // points², moves within 2 points of the centre
constexpr double kLabelFontSize = 12;        // points

// The point at `degrees` on a circle, clockwise on screen from 3 o'clock.
QPointF onCircle(const QPointF& c, double radius, float degrees) {
    const float rad = degrees * kDegreesToRadians;
    return QPointF(c.x() + radius * double(std::cos(rad)), c.y() + radius * double(std::sin(rad)));
}

} // namespace

RotaryKnob::RotaryKnob(const QRectF& frame) : ui::Control(frame), hole(frame.width() * kHoleRatio) {
    gesture.value = 64;
    gesture.minValue = 0;
    gesture.resolution = 128;
    gesture.fValue = 0;
    setBackgroundColor(Qt::transparent);
}

void RotaryKnob::setValue(int v) {
    if (gesture.trackingKnob) return;
    setValueInternal(v);
}

void RotaryKnob::setValueInternal(int v) {
    v = gesture.clampValue(v);
    if (v != gesture.value) render = true;
    gesture.setValue(v);
    if (render) {
        updateText();
        setNeedsDisplay();
    }
}

void RotaryKnob::setMinValue(int minValue) {
    gesture.minValue = minValue;
    setNeedsDisplay();
}

ui::Label* RotaryKnob::valueLabel() {
    if (!textLabel) prepareLabel();
    return textLabel;
}

void RotaryKnob::prepareLabel() {
    textLabel = new ui::Label(ui::insetRect(bounds(), valueInset));
    textLabel->setBackgroundColor(Qt::transparent);
    textLabel->setFont(ui::font(QStringLiteral("Verdana-Bold"), kLabelFontSize));
    textLabel->setTextAlignment(Qt::AlignCenter);
    textLabel->setTextColor(Qt::white);
    addSubview(textLabel);
}

void RotaryKnob::updateText() {
    if (!textLabel) return;
    textLabel->setText(QString::fromStdString(gesture.valueDisplay(gesture.value)));
}

float RotaryKnob::angleOf(int v) const {
    return (end - start) * float(v - gesture.minValue) / float(gesture.resolution - 1) + start;
}

std::pair<float, float> RotaryKnob::hintSpan() const {
    const float w = angleOf(hint);
    float from = w - hintWidth / 2;
    float to = w + hintWidth / 2;
    if (from < start) {
        to += start - from;
        from = start;
    }
    if (to > end) {
        from -= to - end;
        to = end;
    }
    return {from, to};
}

void RotaryKnob::drawCircle(QPainter& p, const QRectF& r, float from, float to, const QColor& colour) const {
    if (!(to > from)) return;
    const QPointF c = r.center();
    const double outer = r.height() / 2;
    const QRectF outerRect(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer);
    const QRectF innerRect(c.x() - hole, c.y() - hole, 2 * hole, 2 * hole);
    // Qt's arcs grow counter-clockwise: the sign turns here.
    QPainterPath path;
    path.moveTo(onCircle(c, outer, from));
    path.arcTo(outerRect, -double(from), -double(to - from));
    path.lineTo(onCircle(c, hole, to));
    path.arcTo(innerRect, -double(to), double(to - from));
    path.closeSubpath();
    p.fillPath(path, colour);
}

void RotaryKnob::draw(QPainter& p, const QRectF&) {
    render = false;
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = ui::insetRect(bounds(), knobInset);
    drawCircle(p, r, start, end, trackColour);
    const auto [hintFrom, hintTo] = hintSpan();
    drawCircle(p, r, hintFrom, hintTo, gesture.value == hint ? tipColour : litColour);
    const float a = angleOf(gesture.value);
    const float w = angleOf(hint);
    drawCircle(p, r, std::min(a, w), std::max(a, w), litColour);
}

bool RotaryKnob::rotaryTrackingWithTouches(const QPointF& p) {
    const QPointF c = centerPoint();
    const double dx = p.x() - c.x();
    const double dy = p.y() - c.y();
    if (dx * dx + dy * dy < kCentreDeadZoneSquared) return false;
    const int q = ValueGesture::fingerQuadrant(p, c);
    if (q != gesture.previousFingerPosition) {
        // Crossing the bottom gap pins the value at the end the finger left until the
        // finger comes back through the upper half.
        if (gesture.previousFingerPosition == 0 && q == 1) return gesture.applyValue(gesture.minValue);
        if (gesture.previousFingerPosition == 1 && q == 0) return gesture.applyValue(gesture.maxValue());
        gesture.previousFingerPosition = q;
    }
    const float theta = std::atan2(float(p.x() - c.x()), float(c.y() - p.y())) * kRadiansToDegrees;
    float v = (theta - 90.0f - start) * float(gesture.resolution) / (end - start) + float(gesture.minValue);
    v = std::clamp(v, float(gesture.minValue), float(std::max(gesture.minValue, gesture.maxValue())));
    gesture.fValue = v;
    return gesture.applyValue(int(std::lround(v)));
}

void RotaryKnob::finishStep(const GestureEvents& events) {
    if (events.contains(ui::ValueChanged)) {
        render = true;
        updateText();
    }
    setNeedsDisplay();
    sendGestureEvents(*this, events);
}

void RotaryKnob::touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent& event) {
    if (!isEnabled() || trackedId >= 0 || touches.empty()) return;
    ui::Touch* t = touches.front();
    trackedId = t->id();
    sendGestureEvents(*this, gesture.touchBegan(event.timestamp(), t->locationIn(this), hitRect()));
}

void RotaryKnob::touchesMoved(const ui::TouchSet& touches, const ui::TouchEvent& event) {
    ui::Touch* t = trackedTouch(touches);
    if (!t) return;
    const GestureEvents events =
        gesture.touchMoved(event.timestamp(), t->locationIn(this),
                           [this](double, const QPointF& point) { return rotaryTrackingWithTouches(point); });
    if (!events.empty()) finishStep(events);
}

void RotaryKnob::touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent& event) {
    ui::Touch* t = trackedTouch(touches);
    if (!t) return;
    trackedId = -1;
    const bool tracked = gesture.trackingKnob;
    const GestureEvents events = gesture.touchEnded(event.timestamp(), t->locationIn(this));
    if (tracked) finishStep(events);
}

void RotaryKnob::touchesCancelled(const ui::TouchSet& touches, const ui::TouchEvent&) {
    if (!trackedTouch(touches)) return;
    trackedId = -1;
    const bool tracked = gesture.trackingKnob;
    const GestureEvents events = gesture.touchCancelled();
    if (tracked) finishStep(events);
}

// --- SmallRotaryKnob ---

namespace {

constexpr double kBarTop = 18;           // points
constexpr double kBarBottom = 46;        // points
constexpr double kEndRadius = 26;        // points, the bar's round end
constexpr double kEndInset = 26;         // points from the right edge to the end's centre
constexpr double kBarLineEnd = 50.7;     // points from the right edge
constexpr double kBarFootInset = 9.4;    // points from the right edge
constexpr float kEndFrom = 198.0f;       // degrees
constexpr float kEndTo = 50.0f + 360.0f; // degrees, clockwise through the top

} // namespace

SmallRotaryKnob::SmallRotaryKnob(const QRectF& frame) : ui::View(frame) {
    setupOutlets();
}

void SmallRotaryKnob::setupOutlets() {
    setBackgroundColor(Qt::transparent);
    const double w = bounds().width();
    inner = new RotaryKnob(bounds());
    inner->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    inner->setHoleRadius(10);
    inner->setHintAngle(8);
    inner->setKnobBackgroundColor(V9UIFactory::knobBackgroundColor());
    inner->setKnobTipColor(Qt::transparent);
    inner->setKnobColor(V9UIFactory::knobColor());
    inner->setKnobInsets(ui::EdgeInsets{6, w - 46, 0, 6});
    inner->setValueInsets(ui::EdgeInsets{18, 0, 0, 52});
    inner->setIsAccessibilityElement(true);
    inner->setAllowsDirectInteraction(true);
    inner->valueLabel()->setFont(ui::font(QStringLiteral("Futura"), 16));
    addSubview(inner);
}

void SmallRotaryKnob::draw(QPainter& p, const QRectF&) {
    drawRotaryBackground(p);
}

void SmallRotaryKnob::drawRotaryBackground(QPainter& p) const {
    const double w = bounds().width();
    const QPointF c(w - kEndInset, kEndRadius);
    const QRectF end(c.x() - kEndRadius, c.y() - kEndRadius, 2 * kEndRadius, 2 * kEndRadius);
    QPainterPath path;
    path.moveTo(0, kBarTop);
    path.lineTo(w - kBarLineEnd, kBarTop);
    // Qt's arcs grow counter-clockwise: the sign turns here.
    path.arcTo(end, -double(kEndFrom), -double(kEndTo - kEndFrom));
    path.lineTo(w - kBarFootInset, kBarBottom);
    path.lineTo(0, kBarBottom);
    path.closeSubpath();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, QColor::fromRgbF(40.0f / 255.0f, 40.0f / 255.0f, 40.0f / 255.0f, 1.0f));
}

} // namespace zem
