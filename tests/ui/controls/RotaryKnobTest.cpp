/*
 * Checks the rotary knob from gesture to pixels: the value a finger's angle gives, the label text,
 * and the ring that is drawn. The gesture tests feed timed touch paths through the drag helper and
 * compare the value after each move with the expected list. The drawing tests render the knob into
 * an image and probe colours on the ring at given angles. Angles in the probes run clockwise from
 * 3 o'clock, while the value formula counts from straight up. The gesture mode is shared by all
 * knobs, so the fixture resets it after each test.
 */
#include "ui/controls/RotaryKnob.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "tests/harness/UiTest.h"
#include "ui/controls/KnobValueFormatter.h"
#include "ui/controls/V9UIFactory.h"

#include <cmath>
#include <vector>

namespace zem {
namespace {

using test::ControlRecorder;
using test::UiTest;
using F = V9UIFactory;

constexpr double kHoldOff = 0.13; // s, past the 0.12 s hold-off
const QPointF kCentre(50, 50);    // of a 100 x 100 knob at the origin

// The point at `degrees` (clockwise from 3 o'clock) and `radius` around the centre.
QPointF at(double degrees, double radius, QPointF centre = kCentre) {
    // Screen y grows downwards, so a positive sine points down and -90 degrees is straight up.
    const double rad = degrees * M_PI / 180;
    return centre + QPointF(radius * std::cos(rad), radius * std::sin(rad));
}

class RotaryKnobTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        knob = add(new RotaryKnob(QRectF(0, 0, 100, 100)));
        // The label exists only once it is asked for, and it takes its text from the next value
        // update; asking here lets the tests read it after a setValue.
        knob->valueLabel();
        recorder.watch(knob);
    }
    void TearDown() override {
        // The mode is static and would otherwise carry over into the next test, which expects the
        // linear mode 0.
        RotaryKnob::setKnobGestureMode(0);
        UiTest::TearDown();
    }
    // Touch-down at the first point, the first move there after the hold-off (which
    // only records), then one move to each later point.
    ui::SyntheticTouches::Finger& drag(const std::vector<QPointF>& path) {
        // The time is kept in a member so that a call such as drag(...).up(t + 0.02) can use it:
        // the drag is evaluated before the argument, which therefore sees the time of the last
        // move.
        t = now();
        auto& finger = touches().touch(1).down(path.front(), t);
        t += kHoldOff;
        finger.move(path.front(), t);
        for (size_t i = 1; i < path.size(); ++i) {
            t += 0.02;
            finger.move(path[i], t);
            // Values are appended, so a test that drags twice clears the list in between.
            values.push_back(knob->value());
        }
        return finger;
    }

    RotaryKnob* knob = nullptr;
    ControlRecorder recorder;
    std::vector<int> values; // after each move past the first
    double t = 0;
};

// The value is (angle from up + 135) * 128 / 270. Straight up gives 64, 45 degrees further gives
// 85.3 and so 85, and the lower right end gives 128, which is clamped to 127. The last two points
// lie past the bottom and would read low values, but the knob stays at 127. Only three
// ValueChanged events come, because the repeated 127 is no change.
TEST_F(RotaryKnobTest, RotaryGestureFollowsTheFingersAngle) {
    RotaryKnob::setKnobGestureMode(1);
    knob->setValue(10);
    // Up, 45 degrees right of up, the lower right end (128 clamped to 127), the lower left start.
    drag({QPointF(50, 45), QPointF(50, 10), at(-45, 40), at(45, 40), at(90.1, 40), at(-225, 40)})
        .up(t + 0.02);
    EXPECT_EQ(values, (std::vector<int>{64, 85, 127, 127, 127}))
        << "straight up 64 at the first step; crossing the gap leaves the value pinned";
    EXPECT_EQ(knob->valueLabel()->text(), "127");
    EXPECT_EQ(recorder.eventsOf(knob),
              (std::vector<ui::ControlEvent>{ui::TouchDown, ui::ValueChanged, ui::ValueChanged,
                                             ui::ValueChanged, ui::TouchUpInside}));
}

// The point (10, 60) would read about 15 by its angle, but it is still in the lower half, so 127
// holds. At (10, 40) the finger is above the centre and the value follows it again, to 28.
TEST_F(RotaryKnobTest, CrossingTheBottomGapPinsTheEndUntilTheUpperHalf) {
    RotaryKnob::setKnobGestureMode(1);
    // Lower right to lower left: the maximum, kept through the lower left, then the
    // upper half frees the finger.
    drag({QPointF(80, 80), QPointF(20, 80), QPointF(10, 60), QPointF(10, 40)}).up(t + 0.02);
    // The arguments are the offset to the right and the offset upwards from the centre, which
    // makes the angle run clockwise from straight up.
    const int upperLeft =
        int(std::lround((std::atan2(-40.0f, 10.0f) * 57.29578f + 135.0f) * 128.0f / 270.0f));
    EXPECT_EQ(values, (std::vector<int>{127, 127, upperLeft}));
    // The list still holds the three values of the first drag.
    values.clear();
    // Lower left to lower right: the minimum.
    drag({QPointF(20, 80), QPointF(80, 80), QPointF(90, 60)}).up(t + 0.02);
    EXPECT_EQ(values, (std::vector<int>{0, 0}));
}

// The last two points are 1.9 and 1.5 from the centre, where a tiny motion swings the angle
// widely. Taken at face value, the first of them would read as 107.
TEST_F(RotaryKnobTest, RotaryIgnoresMovesNearTheCentre) {
    RotaryKnob::setKnobGestureMode(1);
    drag({QPointF(50, 10), QPointF(50, 10), QPointF(51.9, 50), QPointF(50, 51.5)}).up(t + 0.02);
    EXPECT_EQ(values, (std::vector<int>{64, 64, 64}));
}

// The rotary mode is absolute: half a point of motion makes the value jump from 20 to 80, the
// value of the finger's angle. The drag goes on without a new touch-down.
TEST_F(RotaryKnobTest, ModeChangeDuringADragAppliesFromTheNextMove) {
    knob->setValue(20);
    auto& finger = drag({QPointF(70, 20), QPointF(70, 20)});
    EXPECT_EQ(knob->value(), 20) << "linear: no motion, no change";
    RotaryKnob::setKnobGestureMode(1);
    t += 0.02;
    finger.move(QPointF(70, 20.5), t);
    const int expected = int(std::lround((std::atan2(20.0f, 29.5f) * 57.29578f + 135.0f) * 128.0f / 270.0f));
    EXPECT_EQ(knob->value(), expected);
    finger.up(t + 0.02);
}

// Tracking starts at the touch-down, before any motion, so the 5 set while the finger rests is
// ignored and has to be set again after the lift.
TEST_F(RotaryKnobTest, SetValueClampsAndIsIgnoredWhileTracking) {
    knob->setValue(200);
    EXPECT_EQ(knob->value(), 127);
    EXPECT_EQ(knob->valueLabel()->text(), "127");
    auto& finger = touches().touch(1).down(QPointF(50, 50), now());
    knob->setValue(5);
    EXPECT_EQ(knob->value(), 127) << "a value from code does not fight the finger";
    finger.up(now() + 0.3);
    knob->setValue(5);
    EXPECT_EQ(knob->value(), 5);
    EXPECT_EQ(knob->valueLabel()->text(), "5");
    EXPECT_EQ(recorder.eventsOf(knob), (std::vector<ui::ControlEvent>{ui::TouchDown, ui::TouchUpInside}))
        << "values set from code send nothing";
}

// The minimum of -64 puts 100 above the new top of 63, yet neither value nor text changes until
// the next setValue. From then on a negative minimum gives zero and positive values a plus sign.
TEST_F(RotaryKnobTest, SignedLabelsBelowZeroAndMinValueOnlyStores) {
    knob->setValue(100);
    knob->setMinValue(-64);
    EXPECT_EQ(knob->value(), 100) << "not re-clamped";
    EXPECT_EQ(knob->valueLabel()->text(), "100") << "not refreshed";
    const std::pair<int, const char*> cases[] = {{-64, "-64"}, {0, "+0"}, {63, "+63"}, {-1, "-1"}};
    for (const auto& [v, text] : cases) {
        knob->setValue(v);
        EXPECT_EQ(knob->valueLabel()->text(), text) << v;
    }
}

// The hole radius of 20 is a quarter of the width of 80. The insets run top, left, bottom, right,
// so the label starts at (4, 10) and measures 80 - 4 - 2 by 60 - 10 - 6.
TEST_F(RotaryKnobTest, LabelIsMadeOnRequestAtTheValueInsets) {
    auto* other = add(new RotaryKnob(QRectF(200, 0, 80, 60)));
    EXPECT_EQ(other->label(), nullptr);
    EXPECT_DOUBLE_EQ(other->holeRadius(), 20);
    other->setValueInsets(ui::EdgeInsets{10, 4, 6, 2});
    ui::Label* label = other->valueLabel();
    EXPECT_EQ(label->frame(), QRectF(4, 10, 74, 44));
    EXPECT_EQ(label->text(), "") << "the label shows the value from the next update";
    EXPECT_DOUBLE_EQ(ui::fontDesignSize(label->font()), 12);
    EXPECT_TRUE(label->font().bold());
    other->setValue(3);
    EXPECT_EQ(label->text(), "3");
}

TEST_F(RotaryKnobTest, GeneratedKnob) {
    RotaryKnob* generated = add(F::generateRotaryKnobAt(QRectF(0, 200, 96, 96)));
    EXPECT_DOUBLE_EQ(generated->holeRadius(), 24);
    EXPECT_EQ(generated->value(), 96);
    EXPECT_EQ(generated->valueLabel()->text(), "96");
    EXPECT_DOUBLE_EQ(ui::fontDesignSize(generated->valueLabel()->font()), 16);
    EXPECT_EQ(generated->valueLabel()->font(), ui::font(QStringLiteral("Futura"), 16));
    EXPECT_EQ(generated->knobColor(), F::knobColor());
    EXPECT_EQ(generated->knobTipColor(), F::knobTipColor());
    EXPECT_EQ(generated->knobBackgroundColor(), F::knobBackgroundColor());
    // The text is refreshed explicitly after the formatter is exchanged, and then compared with
    // what a second formatter of the same kind says for 96.
    generated->setFormatter(makeEffectFormatter(1));
    generated->updateText();
    EXPECT_EQ(generated->valueLabel()->text().toStdString(), makeEffectFormatter(1)->getValueDisplay(96));
}

// --- Drawing: probes on the ring's middle radius ---

const QColor kTrack(0, 0, 255), kTip(255, 0, 0), kLit(0, 255, 0);
// A large knob, so that a degree covers several points.
const QPointF kDrawCentre(200, 200);
constexpr double kMiddle = 150; // between the hole (100) and the outer circle (200)

class KnobDrawing : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        root()->setBackgroundColor(Qt::white);
        knob = add(new RotaryKnob(QRectF(0, 0, 400, 400)));
        knob->setKnobBackgroundColor(kTrack);
        knob->setKnobTipColor(kTip);
        knob->setKnobColor(kLit);
    }
    // Reads the image of the last draw(), so each change to the knob needs a new draw() before it
    // is probed.
    QColor probe(double degrees) { return colourAt(image, at(degrees, kMiddle, kDrawCentre)); }
    void draw() { image = render(); }
    RotaryKnob* knob = nullptr;
    QImage image;
};

// The ring runs from -225 to 45 degrees. At either end the mark must lie inside it, so it extends
// upwards from -225 at the minimum and back from 45 at the maximum. The probes at 219.5 below zero
// and at 39.5 bound its width.
TEST_F(KnobDrawing, HintMarkStaysWithinTheArc) {
    knob->setValue(0); // hint 0 at the minimum, value at the hint: the tip colour, no lit arc
    draw();
    EXPECT_EQ(probe(-224), kTip);
    EXPECT_EQ(probe(-222), kTip);
    EXPECT_EQ(probe(-219.5), kTrack);
    EXPECT_EQ(probe(0), kTrack);
    knob->setHintValue(127);
    knob->setValue(127);
    draw();
    EXPECT_EQ(probe(44), kTip);
    EXPECT_EQ(probe(42), kTip);
    EXPECT_EQ(probe(39.5), kTrack);
    EXPECT_EQ(probe(-224), kTrack);
}

// The lit part always spans from the hint to the value. With the hint at the minimum it starts at
// the left end; with a minimum of -64 the hint 0 sits at the top, so 63 lights the right side and
// -64 the left. When value and hint coincide there is no arc, just the mark in the tip colour.
TEST_F(KnobDrawing, LitArcFromTheHint) {
    knob->setValue(64);
    draw();
    EXPECT_EQ(probe(-224), kLit) << "the mark in the value colour off the hint";
    EXPECT_EQ(probe(-100), kLit);
    EXPECT_EQ(probe(-88), kTrack) << "a(64) = -88.98";
    // A centred hint lights from the centre towards either side.
    knob->setMinValue(-64);
    knob->setValue(63);
    draw();
    EXPECT_EQ(probe(-150), kTrack);
    EXPECT_EQ(probe(0), kLit);
    EXPECT_EQ(probe(44), kLit);
    knob->setValue(-64);
    draw();
    EXPECT_EQ(probe(-180), kLit);
    EXPECT_EQ(probe(0), kTrack);
    knob->setValue(0);
    draw();
    EXPECT_EQ(probe(-89), kTip) << "at the hint only the tip-coloured mark";
    EXPECT_EQ(probe(-95), kTrack);
    EXPECT_EQ(probe(-83), kTrack);
}

// The gap lies between 45 and 135 degrees, and its probes sit 5 degrees inside each edge and in
// the middle. The maximum value is used so that an arc drawn too far would show there.
TEST_F(KnobDrawing, BottomGapAndHoleStayEmpty) {
    knob->setValue(127);
    draw();
    for (double degrees : {50.0, 90.0, 130.0}) EXPECT_EQ(probe(degrees), Qt::white) << degrees;
    EXPECT_EQ(colourAt(image, at(-90, 80, kDrawCentre)), Qt::white) << "the hole";
    EXPECT_EQ(colourAt(image, QPointF(10, 10)), Qt::white) << "outside the ring";
}

// The first probe is 70 above the new centre, between the hole radius 40 and the outer radius 100.
// The second is about 117 from that centre but would fall on the ring if the insets were ignored.
TEST_F(KnobDrawing, KnobInsetsPlaceTheRing) {
    knob->setKnobInsets(ui::EdgeInsets{0, 200, 200, 0}); // R = (200, 0, 200, 200): outer radius 100
    knob->setHoleRadius(40);
    knob->setValue(127);
    draw();
    EXPECT_EQ(colourAt(image, QPointF(300, 30)), kLit) << "above R's centre (300, 100)";
    EXPECT_EQ(colourAt(image, QPointF(200, 40)), Qt::white) << "the default ring's place stays empty";
}

// --- SmallRotaryKnob ---

class SmallKnobTest : public UiTest {};

// The ring's square is 40 wide, so its outer radius is 20, the hole's 10 and the middle of the
// ring 15, which is the distance used by the probes below.
TEST_F(SmallKnobTest, BarRoundEndAndConcentricKnob) {
    root()->setBackgroundColor(Qt::white);
    auto* small = add(new SmallRotaryKnob(QRectF(0, 0, 84, 46)));
    RotaryKnob* knob = small->knob();
    EXPECT_EQ(knob->frame(), QRectF(0, 0, 84, 46));
    EXPECT_EQ(knob->autoresizingMask(), unsigned(ui::FlexibleWidth | ui::FlexibleHeight));
    const QRectF r = ui::insetRect(knob->bounds(), knob->knobInsets());
    EXPECT_EQ(r, QRectF(38, 6, 40, 40));
    EXPECT_EQ(r.center(), QPointF(58, 26)) << "concentric with the round end";
    EXPECT_DOUBLE_EQ(knob->holeRadius(), 10);
    EXPECT_FLOAT_EQ(knob->hintAngle(), 8);
    EXPECT_EQ(knob->knobTipColor().alpha(), 0);
    EXPECT_EQ(knob->valueLabel()->frame(), QRectF(0, 18, 32, 28));
    EXPECT_EQ(knob->valueLabel()->font(), ui::font(QStringLiteral("Futura"), 16));

    knob->setValue(0); // at the hint: the clear tip shows nothing
    const QImage image = render();
    EXPECT_EQ(colourAt(image, QPointF(10, 30)), QColor(40, 40, 40));
    EXPECT_EQ(colourAt(image, QPointF(10, 10)), Qt::white) << "above the bar";
    EXPECT_EQ(colourAt(image, QPointF(83, 3)), Qt::white) << "outside the round end";
    // The track colour is sampled straight above the centre instead of being written down; with
    // the value at the hint no arc covers that spot.
    const QColor track = colourAt(image, QPointF(58, 26) + QPointF(0, -15));
    // The mark is 8 degrees wide and starts at the left end of the ring, so its middle is 4
    // degrees further on.
    const double mark = -225 + 4; // the mark's middle, radius 15
    const QPointF onMark =
        QPointF(58, 26) + 15 * QPointF(std::cos(mark * M_PI / 180), std::sin(mark * M_PI / 180));
    EXPECT_EQ(colourAt(image, onMark), track) << "nothing visible at the mark";
}

} // namespace
} // namespace zem
