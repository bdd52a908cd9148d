/*
 * Drives the window's touch delivery with scripted touches and with Qt input events, and checks
 * which view hears which phase. A touch enters through the host, is given to the view under it at
 * touch down, and stays with that view until it ends or is cancelled. The recording views turn a
 * call into a short string such as "B:1", so a whole gesture is compared as one list. The later
 * tests show the window first and then check how touch screen, touch pad, mouse, key and wheel
 * events are converted or ignored.
 */
#include "harness/UiTest.h"

#include "platform/ui/Touch.h"

#include <QPointingDevice>
#include <QTest>
#include <QWindow>

namespace zem::ui {
namespace {

using test::UiTest;

// Records the touch calls it gets: phase letter and touch ids.
class TouchLog : public View {
public:
    using View::View;
    std::vector<std::string> calls;
    // One call gives one string however many touches are in the set, in the order of the set:
    // touches 1 and 2 beginning together give "B:1:2", not two entries.
    void record(char phase, const TouchSet& touches) {
        std::string s(1, phase);
        for (Touch* t : touches) s.append(":").append(std::to_string(t->id()));
        calls.push_back(s);
    }
    void touchesBegan(const TouchSet& t, const TouchEvent&) override { record('B', t); }
    void touchesMoved(const TouchSet& t, const TouchEvent&) override { record('M', t); }
    void touchesEnded(const TouchSet& t, const TouchEvent&) override { record('E', t); }
    void touchesCancelled(const TouchSet& t, const TouchEvent&) override { record('C', t); }
};

using Calls = std::vector<std::string>;

class Touches : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The left view spans x 0 to 100 and the right one x 200 to 300, so x = 50 and x = 250
        // each fall inside exactly one of them.
        left = add(new TouchLog(QRectF(0, 0, 100, 100)));
        right = add(new TouchLog(QRectF(200, 0, 100, 100)));
    }
    TouchLog* left = nullptr;
    TouchLog* right = nullptr;
};

// The hit test counts only at touch down. The move to (250, 50) lies over the right view and (900,
// 700) over neither, yet both still go to the left view.
TEST_F(Touches, SlidingOffKeepsTheViewThatWasHit) {
    const double t = now();
    touches()
        .touch(1)
        .down(QPointF(50, 50), t)
        .move(QPointF(250, 50), t + 0.1)
        .move(QPointF(900, 700), t + 0.2)
        .up(t + 0.3);
    EXPECT_EQ(left->calls, (Calls{"B:1", "M:1", "M:1", "E:1"}));
    EXPECT_TRUE(right->calls.empty());
}

TEST_F(Touches, TwoTouchesOnTwoViewsReachTheirOwn) {
    const double t = now();
    // Both downs go out as one delivery, but a view's set holds only its own touches, so neither
    // view sees "B:1:2".
    touches().together([&] {
        touches().touch(1).down(QPointF(50, 50), t);
        touches().touch(2).down(QPointF(250, 50), t);
    });
    touches().touch(2).move(QPointF(260, 50), t + 0.1);
    touches().touch(1).up(t + 0.2);
    touches().touch(2).up(t + 0.3);
    EXPECT_EQ(left->calls, (Calls{"B:1", "E:1"}));
    EXPECT_EQ(right->calls, (Calls{"B:2", "M:2", "E:2"}));
}

TEST_F(Touches, TouchesBeginningTogetherOnAMultiTouchViewComeAsOneSet) {
    // Without this the view would take only the first of the two touches, as the single-touch test
    // below shows.
    left->setMultipleTouchEnabled(true);
    const double t = now();
    touches().together([&] {
        touches().touch(1).down(QPointF(10, 10), t);
        touches().touch(2).down(QPointF(90, 90), t);
    });
    // Touches 1 and 2 are still down here, but the set for a phase holds only the touches that
    // just entered it, hence "B:3" alone.
    touches().touch(3).down(QPointF(50, 50), t + 0.1);
    EXPECT_EQ(left->calls, (Calls{"B:1:2", "B:3"}));
}

TEST_F(Touches, ASecondTouchOnASingleTouchViewIsDropped) {
    const double t = now();
    touches().touch(1).down(QPointF(10, 10), t);
    // The touch is refused at its down and stays refused: its move and up reach nobody either,
    // even though touch 1 still holds the view.
    touches().touch(2).down(QPointF(20, 20), t + 0.05).move(QPointF(30, 30), t + 0.1).up(t + 0.15);
    touches().touch(1).up(t + 0.2);
    EXPECT_EQ(left->calls, (Calls{"B:1", "E:1"}));
    // Once free it takes a new touch.
    touches().touch(3).down(QPointF(10, 10), t + 0.3);
    EXPECT_EQ(left->calls.back(), "B:3");
}

TEST_F(Touches, DefaultHandlersPassToTheSuperview) {
    // A plain View overrides no touch method, so the defaults run. The point (15, 15) hits this
    // child, which spans 10 to 30, and the calls climb to the recorder above it.
    auto* child = new View(QRectF(10, 10, 20, 20));
    left->addSubview(child);
    touches().touch(1).down(QPointF(15, 15), now()).up(now() + 0.1);
    EXPECT_EQ(left->calls, (Calls{"B:1", "E:1"}));
}

TEST_F(Touches, DeactivationHidingAndRemovalCancel) {
    const double t = now();
    touches().touch(1).down(QPointF(50, 50), t);
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&host(), &deactivate);
    // The cancel has already ended touch 1 for the view, so this late up must add no "E:1" after
    // "C:1".
    touches().touch(1).up(t + 0.1);
    EXPECT_EQ(left->calls, (Calls{"B:1", "C:1"}));

    auto* child = new TouchLog(QRectF(10, 10, 20, 20));
    right->addSubview(child);
    // In the right view's coordinates this is (15, 15), inside the child, so the child holds the
    // touch and not the view that is removed next.
    touches().touch(2).down(QPointF(215, 15), t + 0.2);
    right->removeFromSuperview(); // an ancestor of the holding view
    EXPECT_EQ(child->calls, (Calls{"B:2", "C:2"}));
    // Once removed, the view is the test's to free. The pointer is cleared with it so that nothing
    // reaches the dead view through the fixture.
    delete right;
    right = nullptr;

    touches().touch(3).down(QPointF(50, 50), t + 0.3);
    // Hiding the holding view itself cancels too. Only the last entry is compared because the log
    // still holds the calls of touch 1.
    left->setHidden(true);
    EXPECT_EQ(left->calls.back(), "C:3");
}

TEST_F(Touches, WindowEventsCancelEveryTouch) {
    const QEvent::Type kinds[] = {QEvent::WindowDeactivate, QEvent::WindowBlocked, QEvent::TouchCancel};
    double t = now();
    for (QEvent::Type kind : kinds) {
        left->calls.clear();
        touches().touch(1).down(QPointF(50, 50), t);
        QEvent event(kind);
        // Qt code picks the event class by its type, so a TouchCancel has to be a true
        // QTouchEvent; a plain QEvent of that type would be cast to a class it is not.
        if (kind == QEvent::TouchCancel) {
            QTouchEvent cancel(QEvent::TouchCancel);
            QCoreApplication::sendEvent(&host(), &cancel);
        } else {
            QCoreApplication::sendEvent(&host(), &event);
        }
        EXPECT_EQ(left->calls, (Calls{"B:1", "C:1"})) << int(kind);
        // Telling the view is half of a cancel; the host must also forget the touch, or the next
        // round would start with one still held.
        EXPECT_EQ(host().activeTouchCount(), 0) << int(kind);
        t += 1;
    }
}

TEST_F(Touches, LocationsArePerViewAndStampsAreSeconds) {
    auto* child = new View(QRectF(10, 20, 30, 30));
    left->addSubview(child);
    struct Probe : View {
        using View::View;
        QPointF at, before;
        double stamp = 0;
        void touchesMoved(const TouchSet& t, const TouchEvent& e) override {
            at = t[0]->locationIn(this);
            before = t[0]->previousLocationIn(this);
            stamp = e.timestamp();
        }
    };
    // The probe's origin in the window is (0, 0) + (10, 20) + (5, 5) = (15, 25). So the down at
    // (16, 26) is (1, 1) to it and the move to (18, 29) is (3, 4).
    auto* probe = new Probe(QRectF(5, 5, 10, 10));
    child->addSubview(probe);
    touches().touch(1).down(QPointF(16, 26), 1001.0).move(QPointF(18, 29), 1001.25);
    EXPECT_EQ(probe->before, QPointF(1, 1));
    EXPECT_EQ(probe->at, QPointF(3, 4));
    EXPECT_DOUBLE_EQ(probe->stamp, 1001.25);
}

TEST(TouchElapsed, EdgesHoldAtAnyTouchDownTime) {
    // Whole-millisecond stamps far from zero: 0.12 s apart is exactly 0.12.
    for (double down : {0.001, 1000.123, 86400.457, 4.0e6 + 0.999}) {
        // Rounding to whole milliseconds first gives 1000.243 for a down at 1000.123. Subtracting
        // two such doubles directly can miss 0.12 by a rounding error, which would tip a
        // comparison at that limit, so equality is asked for and not nearness.
        const double up = (std::round(down * 1000) + 120) / 1000;
        EXPECT_EQ(touchElapsed(down, up), 0.12) << down;
        EXPECT_LT(touchElapsed(down, up - 0.001), 0.12) << down;
        EXPECT_EQ(touchElapsed(down, down), 0.0) << down;
    }
}

// --- Conversion from Qt input ---

class QtInput : public Touches {
protected:
    void SetUp() override {
        Touches::SetUp();
        host().show();
        // QTest input needs a window that is on screen. A fatal failure in set-up also keeps the
        // test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host()));
    }
};

TEST_F(QtInput, TouchScreenPointsKeepIdsAndPhases) {
    static QPointingDevice* screen = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    // The sequence object sends its points when it is destroyed at the end of the statement, so
    // each of these statements is one touch event.
    QTest::touchEvent(&host(), screen).press(7, QPoint(50, 50)).press(9, QPoint(250, 50));
    // A stationary point is no move: touch 9 is in this event, but the right view gets no "M:9".
    QTest::touchEvent(&host(), screen).move(7, QPoint(60, 50)).stationary(9);
    QTest::touchEvent(&host(), screen).release(7, QPoint(60, 50)).release(9, QPoint(250, 50));
    EXPECT_EQ(left->calls, (Calls{"B:7", "M:7", "E:7"}));
    EXPECT_EQ(right->calls, (Calls{"B:9", "E:9"}));
}

TEST_F(QtInput, TouchPadPointsAndSynthesizedMouseEventsAreIgnored) {
    static QPointingDevice* pad = QTest::createTouchDevice(QInputDevice::DeviceType::TouchPad);
    QTest::touchEvent(&host(), pad).press(1, QPoint(50, 50));
    QTest::touchEvent(&host(), pad).release(1, QPoint(50, 50));
    // Qt can make mouse events out of touches and marks them by their source. Taking them as well
    // would let one finger count twice.
    QMouseEvent synthesized(QEvent::MouseButtonPress, QPointF(50, 50), QPointF(50, 50), QPointF(50, 50),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, Qt::MouseEventSynthesizedByQt);
    QCoreApplication::sendEvent(&host(), &synthesized);
    EXPECT_TRUE(left->calls.empty());
    EXPECT_EQ(host().activeTouchCount(), 0);
}

TEST_F(QtInput, TheLeftMouseButtonIsOneTouch) {
    QTest::mousePress(&host(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QTest::mouseMove(&host(), QPoint(250, 60));
    QTest::mouseRelease(&host(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 60));
    // front() and back() on an empty vector are undefined, so the test stops here if nothing came.
    // The moves in between are left uncounted.
    ASSERT_FALSE(left->calls.empty());
    EXPECT_EQ(left->calls.front(), "B:" + std::to_string(kMouseTouchId));
    EXPECT_EQ(left->calls.back(), "E:" + std::to_string(kMouseTouchId));
    EXPECT_TRUE(right->calls.empty());
}

TEST_F(QtInput, RightPressesGoUpAsSecondaryClicks) {
    struct Clicks : View {
        using View::View;
        std::vector<QPointF> points;
        void secondaryClick(const QPointF& p) override { points.push_back(p); }
    };
    auto* outer = add(new Clicks(QRectF(400, 400, 100, 100)));
    // This inner view is the one hit, and its default passes the click up. The point arrives in
    // the outer view's coordinates: 415 - 400 = 15, not the inner view's 5.
    outer->addSubview(new View(QRectF(10, 10, 20, 20)));
    QTest::mousePress(&host(), Qt::RightButton, Qt::NoModifier, QPoint(415, 415));
    ASSERT_EQ(outer->points.size(), 1u);
    EXPECT_EQ(outer->points[0], QPointF(15, 15));
    EXPECT_EQ(host().activeTouchCount(), 0);
}

TEST_F(QtInput, KeysGoToHostHandlersAndWheelsUpFromTheViewUnderThePointer) {
    std::vector<int> keys;
    auto* gone = new QObject;
    // The handler is tied to the life of its object. If it outlived the delete below, -1 would
    // show up among the keys.
    host().addKeyHandler(gone, [&](QKeyEvent*) { return keys.push_back(-1), true; });
    host().addKeyHandler(nullptr, [&](QKeyEvent* e) {
        // keyClick sends a press and a release; recording only the press leaves one entry per
        // click.
        if (e->type() == QEvent::KeyPress) keys.push_back(e->key());
        return true;
    });
    delete gone;
    QTest::keyClick(&host(), Qt::Key_Space);
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Space}));

    struct Wheels : View {
        using View::View;
        QPointF delta, at;
        void wheel(const WheelInput& input) override {
            delta = input.angleDelta;
            at = input.locationIn(this);
        }
    };
    auto* outer = add(new Wheels(QRectF(400, 400, 100, 100)));
    outer->addSubview(new View(QRectF(10, 10, 20, 20)));
    // The third argument is the pixel delta, left empty, and the fourth the angle delta, where 120
    // is one notch of a common wheel. The inner view is under the pointer, and the outer one reads
    // the place as (15, 20).
    QWheelEvent wheel(QPointF(415, 420), QPointF(415, 420), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&host(), &wheel);
    EXPECT_EQ(outer->delta, QPointF(0, 120));
    EXPECT_EQ(outer->at, QPointF(15, 20));
}

} // namespace
} // namespace zem::ui
