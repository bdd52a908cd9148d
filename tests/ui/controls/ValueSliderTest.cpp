/*
 * Drives the slider through setters and simulated touches and checks bar frames, label text,
 * colours and events. The zero mark's place comes from minValue, and the lit bar grows from that
 * mark by a length that depends on the value. Frames are in the slider's own coordinates, while
 * colours are read in window coordinates, 100 further along both axes. Touch times start after
 * now() and rise, because steps depend on time differences.
 */
#include "ui/controls/ValueSlider.h"
#include "harness/UiTest.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/controls/KnobValueFormatter.h"
#include "ui/controls/V9UIFactory.h"

namespace zem {
namespace {

using test::ControlRecorder;
using test::UiTest;
using Events = std::vector<ui::ControlEvent>;

class ValueSliderControl : public UiTest {
protected:
    // Generated at 200 x 40 and placed at (100, 100); -64..63 unless told.
    ValueSlider* make(int minValue = -64) {
        ValueSlider* s = add(V9UIFactory::generateSliderAt(QRectF(100, 100, 200, 40)));
        s->setMinValue(minValue);
        recorder.watch(s);
        return s;
    }
    ControlRecorder recorder;
};

TEST_F(ValueSliderControl, GeneratedBarsSitInTheBottom16PointsAboutTheZeroMark) {
    ValueSlider* s = make();
    EXPECT_EQ(s->backgroundView()->frame(), QRectF(0, 25.5, 200, 13));
    EXPECT_EQ(s->tipView()->frame(), QRectF(100, 26, 2, 12)) << "z = round(64 x 200 / 127) = 101";
    struct {
        int value;
        QRectF lit;
    } const cases[] = {
        {-64, QRectF(0, 26, 102, 12)},
        {63, QRectF(100, 26, 100, 12)},
        {1, QRectF(100, 26, 3, 12)},
        {-1, QRectF(99, 26, 3, 12)},
    };
    // The lit width is round(|value| x 200 / 127) + 1. Positive bars start at the mark's left
    // edge, 100, and negative ones end at its right edge, 102: for -1 the width is 2 + 1 = 3, so
    // the bar runs from 99 to 102.
    for (const auto& c : cases) {
        s->setValue(c.value);
        EXPECT_EQ(s->lightView()->frame(), c.lit) << c.value;
    }
    // The width rule would leave a 1-point bar here, so zero is a case of its own.
    s->setValue(0);
    EXPECT_TRUE(s->lightView()->frame().isEmpty()) << "no lit bar at zero";
    EXPECT_EQ(s->valueLabel()->text(), QStringLiteral("+0"));

    EXPECT_EQ(s->sliderBackgroundColor(), V9UIFactory::knobBackgroundColor());
    EXPECT_EQ(s->sliderTipColor(), V9UIFactory::knobTipColor());
    EXPECT_EQ(s->sliderColor(), V9UIFactory::knobColor());
    // The lit bar lies on top of the zero mark, in the value colour.
    s->setValue(-64);
    // x = 201 is 101 in the slider, inside both the mark and the lit bar; 250 is 150 in the
    // slider, beyond the bar's end at 102.
    const QImage image = render();
    EXPECT_EQ(colourAt(image, QPointF(201, 132)), V9UIFactory::knobColor());
    EXPECT_NE(colourAt(image, QPointF(250, 132)), V9UIFactory::knobColor());
}

TEST_F(ValueSliderControl, TheLabelShowsTheValueOverTheRightHalf) {
    ValueSlider* s = make();
    ui::Label* label = s->valueLabel();
    EXPECT_EQ(label, s->valueLabel()) << "made once";
    EXPECT_EQ(label->frame(), QRectF(100, 0, 100, 24));
    EXPECT_EQ(label->font().family(), ui::font(QStringLiteral("Futura"), 12).family());
    EXPECT_DOUBLE_EQ(ui::fontDesignSize(label->font()), 12);
    EXPECT_EQ(label->textAlignment(), Qt::AlignRight);
    s->setValue(63);
    EXPECT_EQ(label->text(), QStringLiteral("+63"));
    s->setValue(-64);
    EXPECT_EQ(label->text(), QStringLiteral("-64"));

    ValueSlider* plain = make(0);
    plain->setValue(5);
    EXPECT_EQ(plain->valueLabel()->text(), QStringLiteral("5"));
    plain->setFormatter(std::make_shared<KeyKnobValueFormatter>());
    plain->setValue(60);
    EXPECT_EQ(plain->valueLabel()->text(), QStringLiteral("C 4"));
}

TEST_F(ValueSliderControl, FromZeroTheMarkIsCentredOnTheLeftEdgeAndMinValueMovesOnlyIt) {
    ValueSlider* s = make(0);
    EXPECT_EQ(s->tipView()->frame(), QRectF(-1, 26, 2, 12)) << "half of it outside the track";
    s->setValue(96);
    const QRectF lit = s->lightView()->frame();
    EXPECT_EQ(lit, QRectF(-1, 26, 152, 12)) << "round(96 x 200 / 127) = 151";
    s->setMinValue(-64);
    EXPECT_EQ(s->tipView()->frame(), QRectF(100, 26, 2, 12));
    EXPECT_EQ(s->lightView()->frame(), lit) << "until the next setValue";
    // The value is the same as before, yet the bar must be laid out again, so setValue cannot
    // return early on an equal value. The bar now ends at 252, past the 200-point track, as 96
    // lies above the new range.
    s->setValue(96);
    EXPECT_EQ(s->lightView()->frame(), QRectF(100, 26, 152, 12));
}

TEST_F(ValueSliderControl, SetValueDuringADragAppliesAtOnceAndTheDragKeepsItsFraction) {
    ValueSlider* s = make(0);
    s->setValue(40);
    auto& finger = touches().touch(1);
    const double t = now() + 1;
    finger.down(s, QPointF(50, 30), t).move(s, QPointF(50, 30), t + 0.2); // the first move only records
    s->setValue(10);
    EXPECT_EQ(s->value(), 10);
    EXPECT_EQ(s->lightView()->frame(), s->valueFrame(10)) << "the bar moves under the finger";
    EXPECT_EQ(s->fValue(), 40.0f) << "the drag keeps its own fraction";
    // The step starts from fValue, 40, and not from the 10 just set, so the value jumps to 41.
    // This move sends the only ValueChanged; setValue sends none.
    finger.move(s, QPointF(66, 30), t + 0.3); // 16 points in 0.1 s: +1
    EXPECT_EQ(s->fValue(), 41.0f);
    EXPECT_EQ(s->value(), 41);
    EXPECT_EQ(s->valueLabel()->text(), QStringLiteral("41"));
    finger.up(t + 0.4);
    EXPECT_EQ(recorder.eventsOf(s), (Events{ui::TouchDown, ui::ValueChanged, ui::TouchUpInside}));

    s->setValue(300);
    EXPECT_EQ(s->value(), 300) << "stored without clamping";
    EXPECT_EQ(s->fValue(), 300.0f);
}

TEST_F(ValueSliderControl, RightwardAndUpwardFlicksAddOne) {
    ValueSlider* s = make(0);
    s->setValue(50);
    const double t = now() + 1;
    touches().touch(1).down(s, QPointF(50, 30), t).up(t + 0.05);
    // The move at 0.05 s falls in the hold-off, so the lift at 0.08 s makes the step. The third
    // touch goes 2 across and 12 up, so the vertical axis decides there, although drags on this
    // slider run horizontally.
    touches().touch(2).down(s, QPointF(50, 30), t + 1).move(s, QPointF(61, 30), t + 1.05).up(t + 1.08);
    EXPECT_EQ(s->value(), 51) << "11 points to the right";
    touches().touch(3).down(s, QPointF(50, 30), t + 2).move(s, QPointF(52, 18), t + 2.05).up(t + 2.08);
    EXPECT_EQ(s->value(), 52) << "12 points up";
    EXPECT_EQ(s->lightView()->frame(), s->valueFrame(52));
    EXPECT_EQ(recorder.eventsOf(s),
              (Events{ui::TouchDown, ui::TouchUpInside, ui::TouchDown, ui::ValueChanged, ui::TouchUpInside,
                      ui::TouchDown, ui::ValueChanged, ui::TouchUpInside}));
}

} // namespace
} // namespace zem
