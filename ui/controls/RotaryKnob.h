// The integer knob of the editor pages: an annular track drawn in code, a hint mark
// at a reference value, a lit arc between the hint and the value, and a value label.
// A touch drags the value linearly (vertical) or, in the rotary gesture mode, puts it
// under the finger's angle; the mode is one process-wide setting of every knob.
// SmallRotaryKnob puts a smaller knob at the round end of a dark bar, with the value
// label on the bar. Angles are degrees from 3 o'clock, growing clockwise on screen.
// Main thread.
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Geometry.h"
#include "ui/controls/ValueGesture.h"

#include <QColor>
#include <memory>

namespace zem {

namespace ui {
class Label;
}

class RotaryKnob : public ui::Control {
    Q_OBJECT
public:
    explicit RotaryKnob(const QRectF& frame = QRectF());

    // 0: linear gesture (vertical drag); 1: rotary gesture (angle around the centre).
    static void setKnobGestureMode(int mode) { ValueGesture::setKnobGestureMode(mode); }
    static int knobGestureMode() { return ValueGesture::knobGestureMode(); }

    int value() const { return gesture.value; }
    // Ignored while a touch is tracked; otherwise setValueInternal.
    void setValue(int value);
    // Clamps, stores, refreshes the label and redraws when the value changed.
    void setValueInternal(int value);
    int minValue() const { return gesture.minValue; }
    // Stores and redraws; neither re-clamps the value nor refreshes the label.
    void setMinValue(int minValue);
    int maxValue() const { return gesture.maxValue(); }
    int knobResolution() const { return gesture.resolution; }
    void setKnobResolution(int resolution) { gesture.resolution = resolution; }
    static constexpr float knobStepSize() { return ValueGesture::knobStepSize; }

    // These only store: set them before the first value, or redraw after.
    int hintValue() const { return hint; }
    void setHintValue(int v) { hint = v; }
    float hintAngle() const { return hintWidth; }
    void setHintAngle(float degrees) { hintWidth = degrees; }
    float startAngle() const { return start; }
    void setStartAngle(float degrees) { start = degrees; }
    float endAngle() const { return end; }
    void setEndAngle(float degrees) { end = degrees; }
    double holeRadius() const { return hole; }
    void setHoleRadius(double radius) { hole = radius; }
    ui::EdgeInsets knobInsets() const { return knobInset; }
    void setKnobInsets(const ui::EdgeInsets& insets) { knobInset = insets; }
    ui::EdgeInsets valueInsets() const { return valueInset; }
    void setValueInsets(const ui::EdgeInsets& insets) { valueInset = insets; }
    QColor knobBackgroundColor() const { return trackColour; }
    void setKnobBackgroundColor(const QColor& c) { trackColour = c; }
    QColor knobTipColor() const { return tipColour; }
    void setKnobTipColor(const QColor& c) { tipColour = c; }
    QColor knobColor() const { return litColour; }
    void setKnobColor(const QColor& c) { litColour = c; }
    const std::shared_ptr<KnobValueFormatter>& formatter() const { return gesture.formatter; }
    void setFormatter(std::shared_ptr<KnobValueFormatter> f) { gesture.formatter = std::move(f); }
    // Stored only: the direct-interaction trait has no counterpart here.
    bool allowsDirectInteraction() const { return directInteraction; }
    void setAllowsDirectInteraction(bool on) { directInteraction = on; }

    bool renderRequest() const { return render; }
    void setRenderRequest(bool on) { render = on; }
    bool trackingKnob() const { return gesture.trackingKnob; }
    float fValue() const { return gesture.fValue; }

    // The label, made on first request at the bounds inset by valueInsets.
    ui::Label* valueLabel();
    ui::Label* label() const { return textLabel; }
    void updateText();

    QRectF hitRect() const { return bounds(); }
    QPointF centerPoint() const { return hitRect().center(); }
    // The angle of a value, degrees.
    float angleOf(int v) const;
    // The hint mark's span [from, to], kept inside startAngle..endAngle.
    std::pair<float, float> hintSpan() const;
    // One rotary step; answers whether the value changed.
    bool rotaryTrackingWithTouches(const QPointF& point);

    void draw(QPainter& painter, const QRectF& dirty) override;
    // Fills the annular sector of R from `from` to `to` degrees (clockwise).
    void drawCircle(QPainter& painter, const QRectF& r, float from, float to, const QColor& colour) const;

    void touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::TouchEvent& event) override;

private:
    void prepareLabel();
    void finishStep(const GestureEvents& events);

    ValueGesture gesture{DragAxis::Vertical};
    QColor trackColour = Qt::black;
    QColor tipColour = Qt::gray;
    QColor litColour = Qt::white;
    ui::EdgeInsets knobInset;
    ui::EdgeInsets valueInset;
    double hole = 0;
    float start = -225.0f;
    float end = 45.0f;
    float hintWidth = 4.0f;
    int hint = 0;
    bool render = true;
    bool directInteraction = false;
    ui::Label* textLabel = nullptr;
};

class SmallRotaryKnob : public ui::View {
    Q_OBJECT
public:
    explicit SmallRotaryKnob(const QRectF& frame = QRectF());

    RotaryKnob* knob() const { return inner; }

    void draw(QPainter& painter, const QRectF& dirty) override;
    // The grey bar with its round end around (width - 26, 26).
    void drawRotaryBackground(QPainter& painter) const;

private:
    void setupOutlets();
    RotaryKnob* inner = nullptr;
};

} // namespace zem
