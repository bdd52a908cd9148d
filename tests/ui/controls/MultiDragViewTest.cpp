/*
 * Drives a drag surface that holds several movable points, using synthetic touches, and checks
 * which point a touch grabs, how far each step moves that point's value, and when the rounded
 * value is written back. The Points subclass stands in for the owner of the values: it supplies
 * the start value at the grab, clips the running float value and logs the start, end and store
 * callbacks. A second control lies under the same rectangle to receive the touches the drag view
 * declines. Touch times are passed explicitly, because step size depends on speed.
 */
#include "ui/controls/MultiDragView.h"
#include "harness/UiTest.h"

#include <algorithm>
#include <cmath>

namespace zem {
namespace {

using test::ControlRecorder;
using test::UiTest;

// Points whose values are kept here; the clip holds them to 0..99 unless told not to.
class Points : public MultiDragView {
public:
    using MultiDragView::MultiDragView;
    // Indexed by point without a bounds check, so setPoints must run before a touch can reach the
    // view.
    std::vector<IntValue> values;
    std::vector<std::pair<int, IntValue>> stored; // setPointValue calls
    std::vector<int> started, ended;
    bool clips = true;
    float sensitivity = kDefaultTouchSensitivity;

    // Both lists need one entry per point. The count goes first because setting it resizes the
    // location list; it also resets the priority order, so a test calls setPriorityOrder after
    // this.
    void setPoints(const std::vector<QPointF>& where, const std::vector<IntValue>& start) {
        setTargetCount(int(where.size()));
        setLocations(where);
        values = start;
    }

protected:
    void startPointDrag(int i) override { started.push_back(i); }
    void endPointDrag(int i) override { ended.push_back(i); }
    IntValue getPointValue(int i) const override { return values[size_t(i)]; }
    FloatValue clipPointValue(int, const FloatValue& v) const override {
        if (!clips) return v;
        return {std::clamp(v.x, 0.0f, 99.0f), std::clamp(v.y, 0.0f, 99.0f)};
    }
    void setPointValue(int i, const IntValue& v) override {
        values[size_t(i)] = v;
        stored.emplace_back(i, v);
    }
    float getHorizontalTouchSensitivity() const override { return sensitivity; }
    float getVerticalTouchSensitivity() const override { return sensitivity; }
};

class MultiDrag : public UiTest {
protected:
    // A control behind the drag view over the same rectangle, to see what passes.
    ui::Control* behind = nullptr;
    // The plain control is added first and therefore lies below. A touch reaches it only where hit
    // testing passes over the drag view.
    Points* make() {
        behind = add(new ui::Control(QRectF(100, 100, 300, 200)));
        return add(new Points(QRectF(100, 100, 300, 200)));
    }
    QPointF at(double x, double y) const { return QPointF(100 + x, 100 + y); } // view to window
};

// The touch at x = 52 is 2 points from point 0 and 8 from point 1, yet the order {1, 0} gives it
// to point 1. At (55, 80) both points are about 30.4 away, so again only the order decides.
TEST_F(MultiDrag, TheEarlierPointInOrderWinsInsideThePriorityRadius) {
    Points* v = make();
    v->setPoints({{50, 50}, {60, 50}}, {{10, 10}, {20, 20}});
    v->setPriorityOrder({1, 0});
    const double t = now() + 1;
    touches().touch(1).down(at(52, 50), t).up(t + 0.1);
    EXPECT_EQ(v->targetIndex(), 1) << "point 1 comes first although point 0 is nearer";
    EXPECT_EQ(v->started, std::vector<int>{1});
    EXPECT_EQ(v->ended, std::vector<int>{1});
    EXPECT_EQ(v->iValue(), (MultiDragView::IntValue{20, 20})) << "seeded from the grabbed point";
    EXPECT_EQ(v->targetIndex(), 1) << "kept after the touch";

    // Outside both priority radii, the second pass takes the first point in order too.
    touches().touch(2).down(at(55, 80), t + 1).up(t + 1.1);
    EXPECT_EQ(v->targetIndex(), 1);
}

// The limit is strict: at x = 114 the distance is exactly 64 and the hit test already returns the
// control behind, while 63.9 still finds the drag view. The first touch, 40 points away, must not
// leak to the control behind.
TEST_F(MultiDrag, TheSecondPassGrabsWithin64AndFartherTouchesGoBehind) {
    Points* v = make();
    v->setPoints({{50, 50}}, {{10, 10}});
    ControlRecorder recorder;
    recorder.watch(behind);
    EXPECT_EQ(v->targetIndex(), -1);
    const double t = now() + 1;
    touches().touch(1).down(at(90, 50), t).up(t + 0.1);
    EXPECT_EQ(v->targetIndex(), 0) << "40 points away";
    EXPECT_TRUE(recorder.events.empty());

    EXPECT_EQ(root()->hitTest(at(114, 50)), behind) << "64 points away";
    EXPECT_EQ(root()->hitTest(at(113.9, 50)), v);
    v->started.clear();
    touches().touch(2).down(at(114, 50), t + 1).up(t + 1.1);
    EXPECT_TRUE(v->started.empty());
    EXPECT_EQ(recorder.eventsOf(behind), (std::vector<ui::ControlEvent>{ui::TouchDown, ui::TouchUpInside}));
}

// The view is added after its friend and covers it completely, so the friend can get a touch only
// when the upper view gives it up. At x = 85 the distances are reversed, 5 to its own point and 35
// to the friend's.
TEST_F(MultiDrag, ATouchNearTheFriendsPointPassesToTheFriend) {
    auto* partner = add(new Points(QRectF(100, 100, 300, 200)));
    partner->setPoints({{50, 50}}, {{30, 30}});
    auto* v = add(new Points(QRectF(100, 100, 300, 200)));
    v->setPoints({{90, 50}}, {{10, 10}});
    v->setFriendView(partner);
    const double t = now() + 1;
    touches().touch(1).down(at(55, 50), t).up(t + 0.1);
    EXPECT_EQ(v->targetIndex(), -1) << "its own point is 35 points away, the friend's 5";
    EXPECT_EQ(partner->targetIndex(), 0);
    EXPECT_EQ(partner->started, std::vector<int>{0});

    // Near its own point the view keeps the touch, friend or not.
    touches().touch(2).down(at(85, 50), t + 1).up(t + 1.1);
    EXPECT_EQ(v->targetIndex(), 0);
}

struct StepCase {
    double dx, dy; // points, screen directions
    double dt;     // seconds since the previous step
};

// For 14 points in 0.1 s the divisor is 14, which leaves a speed of 0.8838835. Its square is
// 0.78125, so 50 becomes 50.78125 and the integer value 51. The case with no elapsed time divides
// by 1: 3 points right add 7.03 and 2 points up add 3.125.
TEST_F(MultiDrag, EachStepMovesBySquaredSpeedWithSign) {
    const StepCase cases[] = {
        {14, 0, 0.1}, {-14, 0, 0.1}, {0, 14, 0.05}, {0, -7, 0.1}, {7, 7, 0.1}, {3, -2, 0}, {20, 0, 0.2},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy << " in " << c.dt);
        Points* v = make();
        v->clips = false;
        v->setPoints({{150, 100}}, {{50, 50}});
        const double t = now() + 1;
        touches().touch(1).down(at(150, 100), t).move(at(150 + c.dx, 100 + c.dy), t + c.dt);
        const float k = c.dt == 0 ? 1.0f : float(c.dt * 140);
        // Screen y grows downwards while the value grows upwards, hence the minus on dy.
        const float sx = 0.8838835f * float(c.dx) / k, sy = 0.8838835f * float(-c.dy) / k;
        // Multiplying by the absolute value squares the speed but keeps its direction; a plain
        // square would make a move to the left raise the value.
        EXPECT_NEAR(v->fValue().x, 50 + std::abs(sx) * sx, 1e-4) << "the first move already drags";
        EXPECT_NEAR(v->fValue().y, 50 + std::abs(sy) * sy, 1e-4);
        EXPECT_EQ(v->iValue(), (MultiDragView::IntValue{int(std::lround(v->fValue().x)),
                                                        int(std::lround(v->fValue().y))}));
        touches().touch(1).up(t + c.dt + 0.1);
        // Both views go before the next pass builds a fresh pair over the same rectangle. The
        // finger has been lifted by then, so no drag is still running on the deleted view.
        delete v;
        delete behind;
    }
}

// The first move would add about 39.9 to 95 and reach 134.9. Because the clipped 99 is what is
// kept, the small step back gives 98.21875 and the stored value drops to 98 at once. With the
// unclipped sum kept, the finger would have to travel back the whole excess first.
TEST_F(MultiDrag, TheClipKeepsFValueInsideSoTurningBackRespondsAtOnce) {
    Points* v = make();
    v->setPoints({{150, 100}}, {{95, 50}});
    const double t = now() + 1;
    auto& finger = touches().touch(1);
    finger.down(at(150, 100), t).move(at(250, 100), t + 0.1); // far beyond 99
    EXPECT_EQ(v->fValue().x, 99.0f);
    EXPECT_EQ(v->values[0].x, 99);
    finger.move(at(236, 100), t + 0.2); // back by 14 points in 0.1 s: -0.78
    EXPECT_NEAR(v->fValue().x, 99 - 0.78125, 1e-4);
    EXPECT_EQ(v->values[0].x, 98);
    finger.up(t + 0.3);
}

TEST_F(MultiDrag, MovesWithTheSameStampDivideBy1AndHalvesRoundAwayFromZero) {
    for (const int sign : {1, -1}) {
        SCOPED_TRACE(sign);
        Points* v = make();
        v->clips = false;
        v->sensitivity = 0.5f; // a 1-point step in no time adds 0.25
        v->setPoints({{150, 100}}, {{2 * sign, 0}});
        const double t = now() + 1;
        auto& finger = touches().touch(1);
        finger.down(at(150, 100), t).move(at(150 + sign, 100), t);
        EXPECT_EQ(v->fValue().x, 2.25f * float(sign));
        // A store happens only when the rounded value changes, not on each move; the fraction is
        // carried on in the float value.
        EXPECT_TRUE(v->stored.empty()) << "2.25 still rounds to 2";
        finger.move(at(150 + 2 * sign, 100), t);
        EXPECT_EQ(v->fValue().x, 2.5f * float(sign));
        ASSERT_EQ(v->stored.size(), 1u);
        EXPECT_EQ(v->stored[0].second, (MultiDragView::IntValue{3 * sign, 0}));
        finger.up(t + 0.1);
        delete v;
        delete behind;
    }
}

// With two targets the third entry, 7, is dropped. Changing the count then replaces the custom
// order with 0, 1, 2 and leaves the new point at the origin.
TEST_F(MultiDrag, TargetCountResetsTheOrders) {
    Points v;
    v.setTargetCount(2);
    v.setPriorityOrder({1, 0, 7});
    EXPECT_EQ(v.orders(), (std::vector<int>{1, 0})) << "only targetCount entries are copied";
    v.setTargetCount(3);
    EXPECT_EQ(v.orders(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(v.locations().size(), 3u);
    EXPECT_EQ(v.getLocation(2), QPointF(0, 0));
}

} // namespace
} // namespace zem
