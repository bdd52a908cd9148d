/*
 * Checks how value controls turn touches into control events, and how the plain QZControl base
 * behaves when set from code or touched. TestValueControl passes each touch callback to its
 * ValueGesture and sends on the events the gesture returns, so the gesture holds the value and the
 * drag state. The recorder watches the control and lets the tests compare whole event sequences.
 * QZControl itself only stores its numbers and asks for a redraw when one changes.
 */
#include "ui/controls/QZControl.h"
#include "harness/UiTest.h"
#include "platform/ui/Touch.h"
#include "ui/controls/ValueGesture.h"

namespace zem {
namespace {

using test::ControlRecorder;
using test::UiTest;
using Events = std::vector<ui::ControlEvent>;

// An integer value control as the kit builds them: one gesture core, its events
// sent as they come, a redraw at touch-down and touch end.
class TestValueControl : public ui::Control {
public:
    explicit TestValueControl(const QRectF& frame) : ui::Control(frame) {}
    // Public so that the tests can read the value and the tracking flag directly.
    ValueGesture gesture;

    void setValue(int v) {
        // The gesture's result decides whether a redraw is requested, and no event is sent on this
        // path.
        if (gesture.setValue(v)) setNeedsDisplay();
    }
    void touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent& event) override {
        // The location is taken in the control's own coordinates, the same space as the bounds
        // passed beside it.
        sendGestureEvents(*this,
                          gesture.touchBegan(event.timestamp(), touches.front()->locationIn(this), bounds()));
        setNeedsDisplay();
    }
    void touchesMoved(const ui::TouchSet& touches, const ui::TouchEvent& event) override {
        sendGestureEvents(*this, gesture.touchMoved(event.timestamp(), touches.front()->locationIn(this)));
    }
    void touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent& event) override {
        sendGestureEvents(*this, gesture.touchEnded(event.timestamp(), touches.front()->locationIn(this)));
        setNeedsDisplay();
    }
    void touchesCancelled(const ui::TouchSet&, const ui::TouchEvent&) override {
        // A cancel passes neither time nor position, so the gesture can only close the drag and
        // has nothing to compute a further step from.
        sendGestureEvents(*this, gesture.touchCancelled());
        setNeedsDisplay();
    }
};

class ValueControls : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        control = add(new TestValueControl(QRectF(200, 200, 60, 60)));
        control->setValue(64);
        recorder.watch(control);
        t = now() + 1;
    }
    TestValueControl* control = nullptr;
    ControlRecorder recorder;
    double t = 0;
};

// The finger rises 20 points and lifts within 0.08 s. That counts as one step, 64 to 65, with a
// single ValueChanged between the touch events.
TEST_F(ValueControls, FlickThroughTheViewLayer) {
    touches().touch(1).down(control, QPointF(30, 40), t).move(control, QPointF(30, 30), t + 0.04);
    touches().touch(1).move(control, QPointF(30, 20), t + 0.08).up(t + 0.08);
    EXPECT_EQ(recorder.eventsOf(control), (Events{ui::TouchDown, ui::ValueChanged, ui::TouchUpInside}));
    EXPECT_EQ(control->gesture.value, 65);
}

// The move on the spot at 0.2 s comes before the real motion, so that the later moves count as a
// drag. The finger then leaves the control far to the side, and the lift must still be reported as
// inside.
TEST_F(ValueControls, ADragLiftedFarOutsideEndsInside) {
    touches().touch(1).down(control, QPointF(30, 30), t).move(control, QPointF(30, 30), t + 0.2);
    touches().touch(1).move(control, QPointF(30, -20), t + 0.3).move(QPointF(900, 170), t + 0.4).up(t + 0.5);
    const Events events = recorder.eventsOf(control);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), ui::TouchDown);
    EXPECT_EQ(events.back(), ui::TouchUpInside);
    EXPECT_EQ(std::count(events.begin(), events.end(), ui::TouchUpOutside), 0);
    EXPECT_GT(control->gesture.value, 64);
}

// A cancel ends tracking but does not restore 64: the dragged value was already announced by
// ValueChanged, and no second one follows to take it back.
TEST_F(ValueControls, ACancelKeepsTheValueTheDragMade) {
    touches().touch(1).down(control, QPointF(30, 30), t).move(control, QPointF(30, 30), t + 0.2);
    touches().touch(1).move(control, QPointF(30, 0), t + 0.3);
    const int dragged = control->gesture.value;
    EXPECT_GT(dragged, 64);
    host().cancelAllTouches();
    EXPECT_EQ(recorder.eventsOf(control), (Events{ui::TouchDown, ui::ValueChanged, ui::TouchCancel}));
    EXPECT_EQ(control->gesture.value, dragged);
    EXPECT_FALSE(control->gesture.trackingKnob);
}

TEST_F(ValueControls, ValuesFromCodeSendNothing) {
    control->setValue(10);
    control->setValue(127);
    auto* base = add(new QZControl(QRectF(300, 200, 60, 60)));
    recorder.watch(base);
    base->setValue(0.5f);
    base->setMinimum(-1);
    base->setMaximum(1);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(ValueControls, QZControlSendsNoEventsOfItsOwn) {
    auto* base = add(new QZControl(QRectF(300, 200, 60, 60)));
    recorder.watch(base);
    touches().touch(1).down(base, QPointF(30, 30), t).move(base, QPointF(30, 0), t + 0.3).up(t + 0.4);
    touches().tap(base, QPointF(10, 10), t + 1);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_FALSE(base->isHighlighted());
}

// The first renderDirty drains what is still pending, so that each later call reports only the
// redraw requested by the setter just before it.
TEST_F(ValueControls, QZControlRedrawsOnlyOnAChange) {
    auto* base = add(new QZControl(QRectF(300, 200, 60, 60)));
    EXPECT_EQ(base->value(), 0.0f);
    EXPECT_EQ(base->minimum(), 0.0f);
    EXPECT_EQ(base->maximum(), 0.0f);
    QImage image = render();
    host().renderDirty(image);
    // Each setter, once with the stored value and once with a new one.
    using Setter = void (QZControl::*)(float);
    // The value and both limits start at 0, so setting 0 changes nothing and setting 7 is a real
    // change for each setter in turn.
    for (Setter set : {&QZControl::setValue, &QZControl::setMinimum, &QZControl::setMaximum}) {
        (base->*set)(0.0f);
        EXPECT_TRUE(host().renderDirty(image).isEmpty()) << "an unchanged value redraws nothing";
        (base->*set)(7.0f);
        EXPECT_FALSE(host().renderDirty(image).isEmpty());
    }
    // The value -3 lies below the minimum of 10, and that minimum lies above the maximum of 7 left
    // by the loop. The control stores them all as given.
    base->setMinimum(10);
    base->setValue(-3);
    EXPECT_EQ(base->value(), -3.0f) << "never clamped";
}

} // namespace
} // namespace zem
