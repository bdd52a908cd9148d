/*
 * Exercises a two-ended range slider: which end a touch picks, how far a drag moves it, and how
 * the lit bar and the labels follow. make() builds the slider through the factory and starts
 * recording, and drag() plays one timed touch on it. The side of the touch relative to the middle
 * of the current range decides the end, so tests that change the values also move the dividing
 * point for the next drag.
 */
#include "ui/controls/Tevrin.h"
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

class RangeSlider : public UiTest {
protected:
    // Generated at 200 x 40 (a 200-point track) and placed at (100, 100).
    Tevrin* make(double width = 200) {
        Tevrin* t = add(V9UIFactory::generateTevrinAt(QRectF(100, 100, width, 40)));
        recorder.watch(t);
        return t;
    }
    // Touch-down at x, the first move after the hold-off, then `dx` in 0.1 s (16
    // points in 0.1 s is one step), lifted later.
    void drag(Tevrin* t, double x, double dx) {
        // The still move at 0.2 s gets the hold-off out of the way, so the distance dx and the
        // next 0.1 s alone set the speed of the drag.
        const double at = now() + 1;
        touches()
            .touch(1)
            .down(t, QPointF(x, 30), at)
            .move(t, QPointF(x, 30), at + 0.2)
            .move(t, QPointF(x + dx, 30), at + 0.3)
            .up(at + 0.4);
    }
    ControlRecorder recorder;
};

TEST_F(RangeSlider, TheLitRangeCoversTheCellsOfBothEnds) {
    Tevrin* t = make();
    EXPECT_EQ(t->lowerValue(), 32);
    EXPECT_EQ(t->upperValue(), 96);
    EXPECT_EQ(t->backgroundView()->frame(), QRectF(0, 25.5, 200, 13));
    // A cell is 200 / 128 = 1.5625 points wide. The bar starts at 32 * 1.5625 = 50 and covers
    // cells 32 to 96 inclusive, 65 * 1.5625 = 101.5625.
    EXPECT_EQ(t->lightView()->frame(), QRectF(50, 26, 101.5625, 12));
    EXPECT_FALSE(t->backgroundView()->isUserInteractionEnabled());
    EXPECT_FALSE(t->lightView()->isUserInteractionEnabled());

    t->setLowerValue(60);
    t->setUpperValue(60);
    // Cell 60 runs from 93.75 to 95.3125 with its centre at 94.53125; a bar 2 points wide about it
    // starts one point earlier.
    EXPECT_EQ(t->lightView()->frame(), QRectF(93.53125, 26, 2, 12)) << "2 points about the 1.5625-point cell";

    // Velocity: 1..127 in 127 cells; value 1 owns cell 0.
    t->setMinValue(1);
    t->setResolution(127);
    t->setLowerValue(1);
    t->setUpperValue(127);
    EXPECT_EQ(t->lightView()->frame(), QRectF(0, 26, 200, 12));
    // The maximum follows from the other two settings: 1 + 127 - 1 = 127.
    EXPECT_EQ(t->maxValue(), 127);
}

TEST_F(RangeSlider, TouchesLeftOfTheMiddleEditTheLowerEnd) {
    Tevrin* t = make();
    EXPECT_DOUBLE_EQ(t->valuePoint(64), 100.765625);
    // The range 32 to 96 has its middle at 64. A touch exactly on that point counts as the upper
    // end; one just left of it picks the lower.
    const struct {
        double x;
        bool lower;
    } cases[] = {{100.7, true}, {100.765625, false}, {5, true}, {195, false}};
    double at = now() + 1;
    for (const auto& c : cases) {
        touches().touch(1).down(t, QPointF(c.x, 30), at).up(at + 0.05);
        EXPECT_EQ(t->isLowerEdit(), c.lower) << c.x;
        at += 1;
    }
    drag(t, 60, -32); // lower end, two steps down
    // The change grows faster than the distance: 32 points take the value from 32 to 28, while the
    // 16 points below add just 1.
    EXPECT_EQ(t->lowerValue(), 28);
    EXPECT_EQ(t->upperValue(), 96);
    drag(t, 150, 16);
    EXPECT_EQ(t->upperValue(), 97);
    EXPECT_EQ(t->lightView()->frame(), t->valueFrame(28, 97));
}

TEST_F(RangeSlider, EndsMeetButNeverCross) {
    Tevrin* t = make();
    t->setLowerValue(60);
    t->setUpperValue(60);
    // With both ends at 60 this is the dividing point: one point to its left picks the lower end,
    // the point itself the upper.
    const double split = t->valuePoint(60);
    drag(t, split - 1, 48); // lower end pushed up
    EXPECT_EQ(t->lowerValue(), 60);
    drag(t, split, -48); // upper end pushed down
    EXPECT_EQ(t->upperValue(), 60);
    // Neither blocked drag changed a value, so no ValueChanged may appear between the touch
    // events.
    EXPECT_EQ(recorder.eventsOf(t),
              (Events{ui::TouchDown, ui::TouchUpInside, ui::TouchDown, ui::TouchUpInside}));

    recorder.clear();
    const double at = now() + 1;
    // Moves after 0.05 s and lifts at 0.08 s, without the wait that drag() makes, so the flick
    // path must respect the other end as well.
    touches()
        .touch(1)
        .down(t, QPointF(split - 1, 30), at)
        .move(t, QPointF(split + 12, 30), at + 0.05)
        .up(at + 0.08);
    EXPECT_EQ(t->lowerValue(), 60) << "a rightward flick on the lower end";
    EXPECT_EQ(recorder.eventsOf(t), (Events{ui::TouchDown, ui::TouchUpInside}));

    drag(t, split - 1, -16);
    EXPECT_EQ(t->lowerValue(), 59) << "the lower end goes down";
    drag(t, 190, 16);
    EXPECT_EQ(t->upperValue(), 61) << "the upper end goes up";

    // The upper end dragged far left stops at the lower end.
    t->setLowerValue(40);
    t->setUpperValue(80);
    drag(t, 180, -160);
    // The value is held at 40 rather than the drag being refused, so the upper end still travels
    // down from 80.
    EXPECT_EQ(t->upperValue(), 40);
    EXPECT_EQ(t->lowerValue(), 40);
}

TEST_F(RangeSlider, LabelsShowBothEndsFromTheirFirstRequest) {
    Tevrin* t = make(205);
    ui::Label* lower = t->lowerLabel();
    ui::Label* upper = t->upperLabel();
    ASSERT_TRUE(lower && upper) << "the generator asked for them";
    EXPECT_EQ(lower->text(), QStringLiteral("32")) << "not the placeholder 0";
    EXPECT_EQ(upper->text(), QStringLiteral("96")) << "not the placeholder 127";
    EXPECT_EQ(lower->frame(), QRectF(123, 0, 82, 24)) << "left trunc(205 x 0.6)";
    // The two labels share one frame and stay apart by their opposite alignment.
    EXPECT_EQ(upper->frame(), lower->frame());
    EXPECT_EQ(lower->textAlignment(), Qt::AlignLeft);
    EXPECT_EQ(upper->textAlignment(), Qt::AlignRight);
    EXPECT_DOUBLE_EQ(ui::fontDesignSize(upper->font()), 12);

    t->setFormatter(std::make_shared<KeyKnobValueFormatter>());
    EXPECT_EQ(lower->text(), QStringLiteral("G#1")) << "refreshed at once";
    EXPECT_EQ(upper->text(), QStringLiteral("C 7"));

    Tevrin plain{QRectF(0, 0, 200, 40)};
    EXPECT_EQ(plain.lowerLabel(), nullptr);
    // Lowering the minimum first brings -10 into the range.
    plain.setMinValue(-64);
    plain.setLowerValue(-10);
    plain.setUpperValue(5);
    // Asking for one label makes both: lowerLabel() was null above and is used on the next line,
    // so this request has to come first.
    EXPECT_EQ(plain.upperValueLabel()->text(), QStringLiteral("5")) << "bare numbers, no sign";
    EXPECT_EQ(plain.lowerLabel()->text(), QStringLiteral("-10"));
    EXPECT_EQ(plain.lowerLabel()->font().family(), ui::font(QStringLiteral("Verdana-Bold"), 12).family());
}

} // namespace
} // namespace zem
