/*
 * Checks how timed touch sequences turn into control events and values. Most behaviour sits in one
 * table: run feeds a row's steps to a fresh ValueGesture and joins the resulting events in order,
 * and the test compares them and the final value with the row. The remaining tests look at single
 * parts, such as sensitivity, values set from code or time rounding. A tracked touch passes
 * through a short hold-off, then one move that only sets the reference, then moves that step the
 * value.
 */
#include "ui/controls/ValueGesture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

// The case table names only the fields a case needs.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zem {
namespace {

using ui::ControlEvent;
using Events = std::vector<ControlEvent>;
constexpr ControlEvent Down = ui::TouchDown, Up = ui::TouchUpInside, Changed = ui::ValueChanged,
                       Cancel = ui::TouchCancel;

struct Step {
    char kind; // D down, M move, U up, C cancel
    double time;
    // y grows downwards, so a falling y is an upward swipe: going from 50 to 30 turns 64 into 65.
    double x, y;
};

// Rows are filled by position, so the field order is part of the table. A drag step is (sens x
// speed / divisor) squared, with the speed in points per second and a divisor of 140 vertically or
// 160 horizontally. 14 points in 0.1 s give 1, in 0.05 s they give 4, and 50 points in 0.1 s give
// about 12.76, so 64 ends at 77.
struct Case {
    const char* name;
    // A lift steps the value by one when it comes less than 0.12 s after touch-down and more than
    // 10 points away. The distance is not taken per axis: (50, 50) to (58, 58) is 8 on each axis
    // but about 11.3 overall, so it counts.
    std::vector<Step> steps;
    Events events;
    int value;                   // afterwards
    // Holds the fraction that the integer value cannot show: 7 points in 0.1 s add 0.25, so fValue
    // becomes 64.25 while value stays 64 and no ValueChanged is sent.
    std::optional<float> fValue; // afterwards, when it matters
    int start = 64;              // value before the touch
    int resolution = 128;
    int minValue = 0;
    DragAxis axis = DragAxis::Vertical;
    std::optional<float> fStart; // fValue before the touch, when not the value
};

// The control is 100 x 100 points; (50, 50) is its middle.
const Case kCases[] = {
    {"tap", {{'D', 0, 50, 50}, {'U', 0.05, 50, 50}}, {Down, Up}, 64, 64.0f},
    {"20-point upward swipe lifted after 0.08 s",
     {{'D', 0, 50, 50}, {'M', 0.04, 50, 40}, {'U', 0.08, 50, 30}},
     {Down, Changed, Up},
     65,
     65.0f},
    {"the same swipe at the maximum", {{'D', 0, 50, 50}, {'U', 0.08, 50, 30}}, {Down, Up}, 127, {}, 127},
    {"downward swipe", {{'D', 0, 50, 50}, {'U', 0.08, 50, 70}}, {Down, Changed, Up}, 63},
    {"rightward swipe steps up", {{'D', 0, 50, 50}, {'U', 0.08, 70, 45}}, {Down, Changed, Up}, 65},
    {"swipe of exactly 10 points", {{'D', 0, 50, 50}, {'U', 0.05, 50, 40}}, {Down, Up}, 64},
    {"lifted exactly 0.12 s after touch-down at 0", {{'D', 0, 50, 50}, {'U', 0.12, 50, 20}}, {Down, Up}, 64},
    {"lifted exactly 0.12 s after touch-down at 0.085",
     {{'D', 0.085, 50, 50}, {'U', 0.205, 50, 20}},
     {Down, Up},
     64},
    {"lifted exactly 0.12 s after touch-down at 3.07",
     {{'D', 3.07, 50, 50}, {'U', 3.19, 50, 20}},
     {Down, Up},
     64},
    {"lifted 0.119 s after touch-down", {{'D', 3.07, 50, 50}, {'U', 3.189, 50, 20}}, {Down, Changed, Up}, 65},
    {"|dx| = |dy| is judged on the vertical axis",
     {{'D', 0, 50, 50}, {'U', 0.05, 58, 58}},
     {Down, Changed, Up},
     63},
    {"a move exactly 0.12 s after touch-down is held off",
     {{'D', 3.07, 50, 50}, {'M', 3.19, 50, 36}, {'M', 3.29, 50, 22}},
     {Down},
     64,
     64.0f},
    {"moves in the hold-off and the first move after it change nothing",
     {{'D', 0, 50, 50}, {'M', 0.05, 50, 0}, {'M', 0.1, 50, -50}, {'M', 0.2, 50, -100}, {'U', 0.5, 50, -100}},
     {Down, Up},
     64,
     64.0f},
    {"a drag lifted outside the control still ends inside",
     {{'D', 0, 50, 50}, {'M', 0.2, 50, 50}, {'M', 0.3, 50, 0}, {'U', 0.4, 300, -200}},
     {Down, Changed, Up},
     77},
    {"14 points in 0.1 s add 1.0",
     {{'D', 0, 50, 50}, {'M', 0.2, 50, 50}, {'M', 0.3, 50, 36}},
     {Down, Changed},
     65,
     65.0f},
    {"14 points in 0.05 s add 4.0",
     {{'D', 0, 50, 50}, {'M', 0.2, 50, 50}, {'M', 0.25, 50, 36}},
     {Down, Changed},
     68,
     68.0f},
    {"a slow drag accumulates fractions",
     {{'D', 0, 50, 50}, {'M', 0.2, 50, 50}, {'M', 0.3, 50, 43}},
     {Down},
     64,
     64.25f},
    {"the horizontal divisor is 160",
     {{'D', 0, 50, 50}, {'M', 0.2, 50, 50}, {'M', 0.3, 66, 20}},
     {Down, Changed},
     65,
     65.0f,
     64,
     128,
     0,
     DragAxis::Horizontal},
    {"leftwards is down on a horizontal control",
     {{'D', 0, 50, 50}, {'M', 0.2, 50, 50}, {'M', 0.3, 34, 50}},
     {Down, Changed},
     63,
     63.0f,
     64,
     128,
     0,
     DragAxis::Horizontal},
    {"sens 2 at resolution 512",
     {{'D', 0, 50, 50}, {'M', 0.2, 50, 50}, {'M', 0.3, 50, 36}},
     {Down, Changed},
     260,
     260.0f,
     256,
     512},
    {"a drag clamps at the maximum",
     {{'D', 0, 50, 50}, {'M', 0.2, 50, 50}, {'M', 0.21, 50, 0}},
     {Down, Changed},
     127,
     127.0f},
    {"a touch-down outside the hit rectangle is ignored to its end",
     {{'D', 0, 150, 50}, {'M', 0.2, 150, 50}, {'M', 0.3, 150, 0}, {'U', 0.4, 150, 0}},
     {},
     64,
     64.0f},
    {"a flick outside the hit rectangle does nothing", {{'D', 0, 100, 50}, {'U', 0.05, 100, 20}}, {}, 64},
    {"a cancel keeps what the drag made",
     {{'D', 0, 50, 50}, {'M', 0.2, 50, 50}, {'M', 0.3, 50, 0}, {'C', 0.35, 0, 0}},
     {Down, Changed, Cancel},
     77},
    {"moves with the same time stamp step once, by the whole distance",
     {{'D', 0, 50, 50},
      {'M', 0.2, 50, 50},
      {'M', 0.25, 50, 43},
      {'M', 0.25, 50, 36},
      {'M', 0.25, 50, 36},
      {'M', 0.3, 50, 29}},
     {Down, Changed, Changed},
     69,
     69.0f},
    {"a move before the last processed one is skipped",
     {{'D', 0, 50, 50}, {'M', 0.2, 50, 50}, {'M', 0.19, 50, 0}, {'M', 0.3, 50, 36}},
     {Down, Changed},
     65,
     65.0f},
    {"fValue rounds halves away from zero, up",
     {{'D', 0, 50, 50}, {'M', 0.2, 50, 50}, {'M', 0.3, 50, 50}},
     {Down, Changed},
     3,
     2.5f,
     0,
     128,
     -64,
     DragAxis::Vertical,
     2.5f},
    {"fValue rounds halves away from zero, down",
     {{'D', 0, 50, 50}, {'M', 0.2, 50, 50}, {'M', 0.3, 50, 50}},
     {Down, Changed},
     -3,
     -2.5f,
     0,
     128,
     -64,
     DragAxis::Vertical,
     -2.5f},
};

Events run(ValueGesture& g, const std::vector<Step>& steps) {
    Events events;
    for (const Step& s : steps) {
        GestureEvents step;
        const QPointF p(s.x, s.y);
        switch (s.kind) {
        case 'D':
            // The right edge is outside the hit rectangle: a touch-down at x = 100 is ignored, and
            // so is its lift.
            step = g.touchBegan(s.time, p, QRectF(0, 0, 100, 100));
            break;
        case 'M':
            step = g.touchMoved(s.time, p);
            break;
        case 'U':
            step = g.touchEnded(s.time, p);
            break;
        case 'C':
            step = g.touchCancelled();
            break;
        }
        events.insert(events.end(), step.begin(), step.end());
    }
    return events;
}

TEST(ValueGesture, TouchSequences) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ValueGesture g(c.axis);
        g.minValue = c.minValue;
        g.resolution = c.resolution;
        g.setValue(c.start);
        // Must follow setValue, which also writes fValue while no touch is tracked.
        if (c.fStart) g.fValue = *c.fStart;
        EXPECT_EQ(run(g, c.steps), c.events);
        EXPECT_EQ(g.value, c.value);
        if (c.fValue) {
            EXPECT_FLOAT_EQ(g.fValue, *c.fValue);
        }
        // A repeated time stamp would mean dividing by zero, so such moves are dropped. In that
        // row the move at 0.3 s measures from y = 43, the last processed position: 14 points in
        // 0.05 s take 65 to 69.
        EXPECT_TRUE(std::isfinite(g.fValue));
    }
}

// sens is the root of resolution / 128 and is squared in a step, so steps grow with the
// resolution: the motion that moves 1 of 128 values moves about 31.26 of 4001, from 44000 to
// 44031.
TEST(ValueGesture, SensitivityFollowsTheResolution) {
    ValueGesture g;
    EXPECT_EQ(g.calcLinearSens(), 1.0f);
    g.resolution = 4001; // master tune
    EXPECT_EQ(g.calcLinearSens(), std::sqrt(4001.0f / 128.0f));
    g.minValue = 42000;
    EXPECT_EQ(g.maxValue(), 46000);
    g.setValue(44000);
    run(g, {{'D', 0, 50, 50}, {'M', 0.2, 50, 50}, {'M', 0.3, 50, 36}});
    const float sens = std::sqrt(4001.0f / 128.0f);
    EXPECT_NEAR(g.fValue, 44000.0f + sens * sens, 0.01f) << "the same motion covers the same fraction";
    EXPECT_EQ(g.value, 44031);
}

TEST(ValueGesture, TrackingFieldsOfATouch) {
    ValueGesture g;
    g.touchBegan(1.0, QPointF(60, 70), QRectF(0, 0, 100, 100));
    EXPECT_TRUE(g.trackingKnob);
    EXPECT_TRUE(g.isFirstMoveTracking);
    EXPECT_EQ(g.initialTime, 1.0);
    EXPECT_EQ(g.initialPosition, QPointF(60, 70));
    EXPECT_EQ(g.trackingPosition, QPointF(60, 70));
    EXPECT_EQ(g.previousFingerPosition, 1);
    // 0.2 s is past the hold-off, so this move is accepted, but it only stores its time and
    // position for the next one to measure from.
    EXPECT_EQ(g.beginMove(1.2, QPointF(60, 60)), MoveKind::FirstMove);
    EXPECT_FALSE(g.isFirstMoveTracking);
    EXPECT_EQ(g.trackingTime, 1.2);
    EXPECT_EQ(g.trackingPosition, QPointF(60, 60));
    EXPECT_EQ(g.beginMove(1.3, QPointF(60, 50)), MoveKind::Step);
    g.touchEnded(2.0, QPointF(60, 50));
    EXPECT_FALSE(g.trackingKnob);
    EXPECT_EQ(g.beginMove(2.1, QPointF(60, 50)), MoveKind::NotTracking);

    const QPointF centre(50, 50);
    // Level with the centre or above it gives 2 on either side; below it, x at the centre gives 1
    // and x left of it gives 0.
    EXPECT_EQ(ValueGesture::fingerQuadrant(QPointF(10, 50), centre), 2) << "level with the centre";
    EXPECT_EQ(ValueGesture::fingerQuadrant(QPointF(90, 10), centre), 2);
    EXPECT_EQ(ValueGesture::fingerQuadrant(QPointF(50, 51), centre), 1);
    EXPECT_EQ(ValueGesture::fingerQuadrant(QPointF(49, 51), centre), 0);
}

TEST(ValueGesture, ValueFromCodeKeepsTheDragFraction) {
    ValueGesture g;
    g.setValue(10);
    EXPECT_EQ(g.fValue, 10.0f);
    g.touchBegan(0, QPointF(50, 50), QRectF(0, 0, 100, 100));
    g.fValue = 10.4f;
    EXPECT_TRUE(g.setValue(20));
    EXPECT_EQ(g.fValue, 10.4f) << "fValue follows only while no touch is tracked";
    EXPECT_FALSE(g.setValue(20));
    // Clamping comes before the comparison, so 500 changes 20 to 127, and 128 then changes
    // nothing.
    EXPECT_TRUE(g.applyValue(500));
    EXPECT_EQ(g.value, 127) << "clamped";
    EXPECT_FALSE(g.applyValue(128));
}

TEST(ValueGesture, AGestureModeChangeTakesEffectAtTheNextMove) {
    // The mode is static and shared between gestures, so the test sets it first and puts 0 back at
    // the end.
    ValueGesture::setKnobGestureMode(0);
    ValueGesture g;
    g.setValue(64);
    int rotarySteps = 0;
    // Adds 10 per call, so going from 65 to 75 shows that the rotary step ran; a linear step over
    // no distance would add nothing.
    auto rotary = [&](double, const QPointF&) {
        ++rotarySteps;
        return g.applyValue(g.value + 10);
    };
    g.touchBegan(0, QPointF(50, 50), QRectF(0, 0, 100, 100));
    g.touchMoved(0.2, QPointF(50, 50), rotary);
    EXPECT_TRUE(g.touchMoved(0.3, QPointF(50, 36), rotary).contains(Changed));
    EXPECT_EQ(g.value, 65);
    ValueGesture::setKnobGestureMode(1);
    EXPECT_EQ(ValueGesture::knobGestureMode(), 1);
    EXPECT_TRUE(g.touchMoved(0.4, QPointF(50, 36), rotary).contains(Changed));
    EXPECT_EQ(rotarySteps, 1);
    EXPECT_EQ(g.value, 75);
    ValueGesture::setKnobGestureMode(0);
    g.touchMoved(0.5, QPointF(50, 36), rotary);
    EXPECT_EQ(rotarySteps, 1);
}

// A negative minValue gives zero and positive values a plus sign. A formatter replaces that rule,
// so 0 then reads L50 and not +0.
TEST(ValueGesture, ValueDisplay) {
    ValueGesture g;
    EXPECT_EQ(g.valueDisplay(5), "5");
    g.minValue = -64;
    EXPECT_EQ(g.valueDisplay(5), "+5");
    EXPECT_EQ(g.valueDisplay(0), "+0");
    EXPECT_EQ(g.valueDisplay(-5), "-5");
    g.formatter = std::make_shared<PanKnobValueFormatter>();
    EXPECT_EQ(g.valueDisplay(0), "L50");
}

// Differences of such doubles can miss 0.12 slightly; in whole microseconds they are exactly
// 120000, so a lift right at the limit is not taken for an earlier one.
TEST(ValueGesture, MicrosecondsRoundTheMillisecondStamps) {
    EXPECT_EQ(ValueGesture::micros(0.205) - ValueGesture::micros(0.085), 120000);
    EXPECT_EQ(ValueGesture::micros(3.19) - ValueGesture::micros(3.07), 120000);
    EXPECT_EQ(ValueGesture::micros(-0.0000004), 0);
}

} // namespace
} // namespace zem
