/*
 * Sends made-up touches to a Button and compares the control events that come out, their order and
 * the state the button has at that moment. SetUp attaches a recorder before a test adds actions of
 * its own, so the recorder sees every test's touches from the start. The other tests set state
 * from code, which must send no events, and read the window through Qt's accessibility interface.
 */
#include "harness/UiTest.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <QAccessible>

namespace zem::ui {
namespace {

using test::ControlRecorder;
using test::UiTest;
using Events = std::vector<ControlEvent>;

class Controls : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        button = add(new Button(QRectF(100, 100, 80, 40)));
        button->setTitle(QStringLiteral("PLAY"));
        recorder.watch(button);
    }
    Button* button = nullptr;
    ControlRecorder recorder;
};

TEST_F(Controls, AButtonSendsItsEventsInOrder) {
    const double t = now();
    // These points are in the button's own coordinates, where it is 80 wide: x = 140 lies 60
    // points past the right edge, x = 300 lies 220 past it.
    touches().touch(1).down(button, QPointF(40, 20), t);
    touches().touch(1).move(button, QPointF(50, 20), t + 0.05);
    touches().touch(1).move(button, QPointF(140, 20), t + 0.1); // within the 70-point margin
    touches().touch(1).move(button, QPointF(300, 20), t + 0.15);
    touches().touch(1).move(button, QPointF(60, 20), t + 0.2);
    touches().touch(1).up(t + 0.25);
    // Crossing the margin sends two events for one move: exit and then outside on the way out,
    // enter and then inside on the way back. So four moves give six drag events.
    EXPECT_EQ(recorder.eventsOf(button),
              (Events{TouchDown, TouchDragInside, TouchDragInside, TouchDragExit, TouchDragOutside,
                      TouchDragEnter, TouchDragInside, TouchUpInside}));
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_FALSE(button->isTracking());
}

TEST_F(Controls, UpOutsideAndCancel) {
    const double t = now();
    // Without a view argument the move is not relative to the button, which covers 100 to 180 by
    // 100 to 140; the point is far beyond the margin.
    touches().touch(1).down(button, QPointF(40, 20), t).move(QPointF(900, 700), t + 0.1).up(t + 0.2);
    EXPECT_EQ(recorder.eventsOf(button).back(), TouchUpOutside);
    // Drops the first touch's events, so the next comparison can be against a complete list.
    recorder.clear();
    touches().touch(2).down(button, QPointF(40, 20), t + 0.3).cancel();
    EXPECT_EQ(recorder.eventsOf(button), (Events{TouchDown, TouchCancel}));
}

TEST_F(Controls, HighlightedIsAlreadySetInsideTouchDown) {
    bool highlightedAtDown = false;
    button->addTarget(nullptr, TouchDown,
                      [&](Control* c, ControlEvent) { highlightedAtDown = c->isHighlighted(); });
    touches().touch(1).down(button, QPointF(10, 10), now());
    EXPECT_TRUE(highlightedAtDown);
    // The touch has not been lifted, so tracking still holds.
    EXPECT_TRUE(button->isTracking());
}

TEST_F(Controls, NoActionReachesADestroyedReceiver) {
    int calls = 0;
    auto* receiver = new QObject;
    button->addTarget(receiver, TouchUpInside, [&](Control*, ControlEvent) { ++calls; });
    // Deleted before the tap, so the action tied to it must be dropped, while the recorder on the
    // same button still gets its events.
    delete receiver;
    touches().tap(button, QPointF(10, 10), now());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(recorder.eventsOf(button), (Events{TouchDown, TouchUpInside}));
}

TEST_F(Controls, StateFromCodeSendsNothingAndPicksTheStateTitle) {
    button->setTitle(QStringLiteral("STOP"), StateSelected);
    button->setTitle(QStringLiteral("OFF"), StateDisabled);
    button->setSelected(true);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(button->currentTitle(), "STOP");
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), "STOP") << "selected and highlighted falls back to selected";
    button->setEnabled(false);
    // The button is still selected and highlighted here, so the disabled title takes precedence
    // over both.
    EXPECT_EQ(button->currentTitle(), "OFF");
    touches().tap(button, QPointF(10, 10), now());
    EXPECT_TRUE(recorder.events.empty()) << "a disabled control takes no touches";
}

TEST_F(Controls, ActionsRunSynchronouslyInTheOrderAdded) {
    std::vector<int> order;
    button->addTarget(nullptr, TouchUpInside, [&](Control*, ControlEvent) { order.push_back(1); });
    // One action for two events: it is called for each and told which one. The tap's down gives
    // 20, and its up then runs both actions in the order added, 1 and 2.
    button->addTarget(nullptr, TouchUpInside | TouchDown,
                      [&](Control*, ControlEvent e) { order.push_back(e == TouchDown ? 20 : 2); });
    touches().tap(button, QPointF(10, 10), now());
    EXPECT_EQ(order, (std::vector<int>{20, 1, 2}));
}

TEST_F(Controls, ElementsReachQtAccessibility) {
    add(new Label(QRectF(300, 100, 80, 20), QStringLiteral("CUTOFF")));
    auto* hidden = add(new Label(QRectF(300, 200, 80, 20), QStringLiteral("HIDDEN")));
    hidden->setHidden(true);
    button->setSelected(true);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&host());
    ASSERT_NE(window, nullptr);
    // The button from SetUp and the visible label. The hidden label is left out, and the button
    // comes first, as it was added first.
    ASSERT_EQ(window->childCount(), 2);
    QAccessibleInterface* first = window->child(0);
    EXPECT_EQ(first->text(QAccessible::Name), "PLAY");
    EXPECT_EQ(first->role(), QAccessible::Button);
    EXPECT_TRUE(first->state().selected);
    EXPECT_EQ(window->child(1)->text(QAccessible::Name), "CUTOFF");
    EXPECT_EQ(window->child(1)->role(), QAccessible::StaticText);
}

} // namespace
} // namespace zem::ui
