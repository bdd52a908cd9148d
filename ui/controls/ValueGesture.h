// The touch rules of the integer value controls (knob, slider, range slider, slide
// value button) and their tracking state: the 0.12 s hold-off, the first move that
// only records, the linear drag whose step grows with the square of the finger's
// speed, the one-step flick, and the control events each step sends. Each control
// owns one and feeds it the touch event's time (seconds) and the touch location in
// its own coordinates; it sends the answered events with sendGestureEvents and
// redraws. Also holds the process-wide knob gesture mode. Main thread.
#pragma once

#include "platform/ui/Control.h"
#include "ui/controls/KnobValueFormatter.h"

#include <QPointF>
#include <QRectF>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zem {

// The control events of one touch step, in sending order.
class GestureEvents {
public:
    void add(ui::ControlEvent event) {
        if (count < int(list.size())) list[size_t(count++)] = event;
    }
    bool contains(ui::ControlEvent event) const;
    bool empty() const { return count == 0; }
    const ui::ControlEvent* begin() const { return list.data(); }
    const ui::ControlEvent* end() const { return list.data() + count; }

private:
    std::array<ui::ControlEvent, 2> list{};
    int count = 0;
};

// Sends the events to the control's targets in order.
void sendGestureEvents(ui::Control& control, const GestureEvents& events);

enum class DragAxis {
    Vertical,   // knob, slide value button: up is positive
    Horizontal, // slider, range slider: right is positive
};

// What a move is, before the drag step runs.
enum class MoveKind {
    NotTracking, // the touch began outside the hit rectangle
    HeldOff,     // not more than 0.12 s after touch-down
    FirstMove,   // recorded only
    Step,        // the drag step runs
};

struct ValueGesture {
    static constexpr int64_t kHoldOffMicros = 120000;      // 0.12 s
    static constexpr double kVerticalSpeedDivisor = 140;   // points per second
    static constexpr double kHorizontalSpeedDivisor = 160; // points per second
    static constexpr double kFlickDistanceSquared = 100;   // points², a move of 10 points
    static constexpr float knobStepSize = 1.0f;

    explicit ValueGesture(DragAxis axis = DragAxis::Vertical) : axis(axis) {}

    DragAxis axis;
    int value = 0;
    int minValue = 0;
    int resolution = 128; // number of steps
    float fValue = 0;     // the value with the fraction a drag has accumulated
    bool trackingKnob = false;
    double initialTime = 0;   // s, touch-down
    QPointF initialPosition;  // points, touch-down
    double trackingTime = 0;  // s, the last processed move
    QPointF trackingPosition; // points, the last processed move
    bool isFirstMoveTracking = false;
    int previousFingerPosition = 0;                // quadrant about the centre, see fingerQuadrant
    std::shared_ptr<KnobValueFormatter> formatter; // may be null

    int maxValue() const { return minValue + resolution - 1; }
    int clampValue(int v) const;
    // sqrt(resolution / 128) in single precision: a motion covers the same fraction
    // of the range whatever the resolution.
    float calcLinearSens() const;

    // The label text of `v`: the formatter's, else the number, signed ("%+d") when the
    // range goes below zero.
    std::string valueDisplay(int v) const;

    // A value set from code (no event): fValue follows it while no touch is tracked.
    // Answers whether the value changed.
    bool setValue(int v);
    // Clamps and stores without touching fValue; answers whether the value changed.
    bool applyValue(int v);
    // The flick's result: clamps and stores; a changed value also resets fValue.
    bool changeValueByFlick(int v);

    // --- Touch steps ---
    // Records the touch-down; TouchDown when `point` lies inside `hitRect`, which
    // otherwise leaves the whole touch ignored.
    GestureEvents touchBegan(double time, const QPointF& point, const QRectF& hitRect);
    // The hold-off and the first move; answers whether the drag step is to run.
    MoveKind beginMove(double time, const QPointF& point);
    // One linear drag step: fValue moves by the squared speed and is clamped; answers
    // the rounded value to apply, or nothing for a move not later than the last one
    // processed (which leaves the tracking time and position as they were, so the
    // next later move covers the whole distance).
    std::optional<int> linearStep(double time, const QPointF& point);
    // linearStep and applyValue; answers whether the value changed.
    bool linearTrackingWithTouches(double time, const QPointF& point);
    // A whole move with the linear drag: ValueChanged when the value changed.
    GestureEvents touchMoved(double time, const QPointF& point);
    // A whole move for a control with a second gesture: while the knob gesture mode is
    // not 0, `rotary(time, point)` runs instead of the linear step and answers whether
    // it changed the value. The mode is read at every move.
    template <class Rotary> GestureEvents touchMoved(double time, const QPointF& point, Rotary&& rotary) {
        GestureEvents events;
        if (beginMove(time, point) != MoveKind::Step) return events;
        const bool changed =
            knobGestureMode() != 0 ? bool(rotary(time, point)) : linearTrackingWithTouches(time, point);
        if (changed) events.add(ui::ValueChanged);
        return events;
    }
    // The flick rule: `current` stepped by one when the touch ends less than 0.12 s
    // after touch-down, more than 10 points away; right and up step up.
    int deltaFlickAction(double time, const QPointF& point, int current) const;
    // The flick (ValueChanged when it changed the value), then TouchUpInside wherever
    // the finger is lifted.
    GestureEvents touchEnded(double time, const QPointF& point);
    // TouchCancel; the value keeps what the drag made of it.
    GestureEvents touchCancelled();

    // 2: not below the centre (y grows downwards); below it: 1 at or right of the
    // centre, 0 left of it.
    static int fingerQuadrant(const QPointF& point, const QPointF& centre);

    // Process-wide: 0 (at start-up) the linear drag, any other value the rotary gesture.
    static void setKnobGestureMode(int mode);
    static int knobGestureMode();

    // Seconds to whole microseconds, rounded: time stamps come in whole milliseconds,
    // and comparing their double differences misjudges the 0.12 s edges.
    static int64_t micros(double seconds);
};

} // namespace zem
