/*
 * Tests a two-axis touch pad at two levels. The pure geometry is checked first: a point becomes a
 * pair of values from 0 to 127, and a pair becomes the rectangle of the glow. The view is then
 * driven with synthetic fingers, while a recording delegate turns its callbacks into text lines,
 * so the kind, order and values of the reports are compared together. Reading the recorded lines
 * also empties them, so a later check sees just what happened since the previous one. The touch
 * cases turn on which finger is followed, when a report is left out, and what ends tracking.
 */
#include "ui/perform/JumelControlView.h"

#include "harness/UiTest.h"
#include "platform/ui/ImageView.h"
#include "ui/perform/JumelControlViewDelegate.h"
#include "ui/perform/JumelPadGeometry.h"

#include <QCoreApplication>
#include <QEvent>

#include <string>
#include <vector>

namespace zem {
namespace {

using Lines = std::vector<std::string>;
namespace geometry = JumelPadGeometry;

TEST(JumelPadGeometry, MapsTheInsetRectangleTo0To127WithYGrowingUpwards) {
    const QRectF pad(0, 0, 299, 233); // values span (4, 4, 291, 225)
    struct Row {
        QPointF point;
        geometry::PadValue value;
    };
    // Both axes scale their distance into the span by 127 over its length and truncate. The last
    // two rows sit 0.01 on either side of the place where 96 and 32 begin: just past it the result
    // is 96, 32, and just short of it 95, 31, which rounding to nearest would not give.
    const Row rows[] = {
        {{4, 229}, {0, 0}},     // bottom left of the span
        {{295, 4}, {127, 127}}, // top right
        {{0, 233}, {0, 0}},     // the inset border clamps
        {{299, 0}, {127, 127}},
        {{-40, 300}, {0, 0}},       // outside altogether
        {{149.5, 116.5}, {63, 63}}, // centre: 145.5 * 127 / 291 = 63.5, truncated
        {{4 + 291.0 * 96 / 127 + 0.01, 229 - 225.0 * 32 / 127 - 0.01}, {96, 32}},
        {{4 + 291.0 * 96 / 127 - 0.01, 229 - 225.0 * 32 / 127 + 0.01}, {95, 31}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(geometry::valueAt(pad, row.point), row.value) << row.point.x() << ", " << row.point.y();

    // A pad too small for its inset gives 0 rather than dividing by zero.
    EXPECT_EQ(geometry::valueAt(QRectF(0, 0, 8, 8), QPointF(4, 4)), (geometry::PadValue{0, 0}));
}

TEST(JumelPadGeometry, TheGlowIsA114PointSquareCentredOnTheValuesPlace) {
    const QRectF pad(0, 0, 299, 233);
    // The glow is not clamped to the pad: at 0, 0 it starts at x = 4 - 57 = -53, so part of it
    // lies outside the bounds.
    EXPECT_EQ(geometry::glowRect(pad, 0, 0), QRectF(4 - 57, 229 - 57, 114, 114));
    EXPECT_EQ(geometry::glowRect(pad, 127, 127), QRectF(295 - 57, 4 - 57, 114, 114));
    const QRectF glow = geometry::glowRect(pad, 96, 32);
    // For 96 the centre is 4 + 219.97 = 223.97 across; for 32 it is 229 - 56.69 = 172.31 down,
    // because y values grow upwards while view coordinates grow downwards.
    EXPECT_DOUBLE_EQ(glow.center().x(), 4 + 96 * 291.0 / 127);
    EXPECT_DOUBLE_EQ(glow.center().y(), 229 - 32 * 225.0 / 127);
}

class RecordingPadDelegate : public JumelControlViewDelegate {
public:
    void jumelControlViewStartTracking(JumelControlView&, int x, int y) override { log("start", x, y); }
    void jumelControlViewMoveTracking(JumelControlView&, int x, int y) override { log("move", x, y); }
    void jumelControlViewEndTracking(JumelControlView&, int x, int y) override { log("end", x, y); }
    // Hands over the recorded lines and leaves the list empty, so a second call with no touches in
    // between returns nothing.
    Lines take() { return std::exchange(lines, {}); }
    Lines lines;

private:
    void log(const char* what, int x, int y) {
        lines.push_back(std::string(what) + " " + std::to_string(x) + " " + std::to_string(y));
    }
};

// A pad whose touches may begin only in its middle.
class InsetPad : public JumelControlView {
public:
    using JumelControlView::JumelControlView;
    // With the 299 x 233 frame used below this is (50, 50, 199, 133). It limits where a touch may
    // begin and is also the rectangle the values are measured in.
    QRectF contentRect() const override { return bounds().adjusted(50, 50, -50, -50); }
};

class JumelPad : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        pad = add(new JumelControlView(QRectF(100, 80, 299, 233)));
        pad->setDelegate(&delegate);
    }
    // The pad point of values x, y (a little inside, so truncation lands on them).
    static QPointF at(int x, int y) { return {4 + 291.0 * x / 127 + 0.01, 229 - 225.0 * y / 127 - 0.01}; }
    // Calls with the same id drive the same finger, so a press, its moves and its lift must share
    // one id.
    ui::SyntheticTouches::Finger& finger(int id) { return touches().touch(id); }

    JumelControlView* pad = nullptr;
    RecordingPadDelegate delegate;
};

TEST_F(JumelPad, TheCornersMapToTheEdgeValuesAndTheLiftReportsTheEnd) {
    EXPECT_EQ(pad->xValue(), -1);
    EXPECT_EQ(pad->yValue(), -1);
    EXPECT_TRUE(pad->isMultipleTouchEnabled());
    EXPECT_TRUE(pad->padHiliteImageRect().isNull());
    const double t = now();
    // This point lies in the 4-point border, outside the value span, yet the touch is accepted and
    // clamps to 0, 0.
    finger(1).down(pad, QPointF(0.5, 232.5), t);
    EXPECT_TRUE(pad->isTracking());
    finger(1).move(pad, QPointF(298.5, 0.5), t + 0.1);
    finger(1).move(pad, QPointF(298.0, 1.0), t + 0.2); // the same values: no report
    finger(1).up(t + 0.3);
    EXPECT_EQ(delegate.take(), (Lines{"start 0 0", "move 127 127", "end 127 127"}));
    EXPECT_FALSE(pad->isTracking());
    EXPECT_TRUE(pad->trackingTouches().empty());
    // Lifting clears the tracked touches but not the values, so they do not go back to the initial
    // -1.
    EXPECT_EQ(pad->xValue(), 127); // the last values stay
}

// Tracked touches behave like a stack: the newest drives the values, and lifting it returns
// control to the one beneath. Such a change of finger is reported as a move, since start and end
// belong to the first press and the last lift.
TEST_F(JumelPad, TheMostRecentFingerIsFollowedAndHandsBackToTheOneBeforeIt) {
    const double t = now();
    finger(1).down(pad, at(10, 20), t);
    finger(2).down(pad, at(100, 110), t + 0.1); // takes over
    finger(1).move(pad, at(30, 40), t + 0.2);   // not followed
    EXPECT_EQ(pad->trackingTouches().size(), 2u);
    // Finger 1 moved to 30, 40 while it was being ignored, so the hand-back reports that place and
    // not 10, 20 where it went down.
    finger(2).up(t + 0.3); // the first finger takes over where it is now
    EXPECT_EQ(delegate.take(), (Lines{"start 10 20", "move 100 110", "move 30 40"}));

    // A second finger on the same values reports nothing, and nothing when it lifts.
    finger(3).down(pad, at(30, 40), t + 0.4);
    finger(3).move(pad, at(31, 40), t + 0.5);
    finger(3).move(pad, at(30, 40), t + 0.6);
    // The values are already 30, 40, where finger 1 rests, so this hand-back changes nothing and
    // stays silent.
    finger(3).up(t + 0.7);
    EXPECT_EQ(delegate.take(), (Lines{"move 31 40", "move 30 40"}));
    finger(1).up(t + 0.8);
    EXPECT_EQ(delegate.take(), Lines{"end 30 40"});
}

TEST_F(JumelPad, ATouchBeginningOutsideTheContentIsNotTracked) {
    auto* inset = add(new InsetPad(QRectF(500, 80, 299, 233)));
    inset->setDelegate(&delegate);
    const double t = now();
    // The slide ends at (150, 110), well inside the content, but where a touch begins decides
    // whether it is tracked; entering later does not start it.
    finger(1).down(inset, QPointF(10, 10), t).move(inset, QPointF(150, 110), t + 0.1).up(t + 0.2);
    EXPECT_EQ(delegate.take(), Lines{});
    EXPECT_FALSE(inset->isTracking());
    EXPECT_TRUE(inset->hilitedImageView()->isHidden());

    // Inside it, the values span the content rectangle inset by 4.
    finger(2).down(inset, QPointF(54, 179), t + 0.3).up(t + 0.4);
    // The content's left edge 50 plus 4 is 54, and its bottom edge 183 less 4 is 179, so the press
    // is exactly on the corner for 0, 0.
    EXPECT_EQ(delegate.take(), (Lines{"start 0 0", "end 0 0"}));
}

TEST_F(JumelPad, TheGlowFollowsTheFingerAndHidesAtTheLastLift) {
    ui::ImageView* glow = pad->hilitedImageView();
    ASSERT_NE(glow, nullptr);
    EXPECT_TRUE(glow->isHidden());
    EXPECT_FALSE(glow->isUserInteractionEnabled()); // touches on it reach the pad
    const double t = now();
    finger(1).down(pad, at(96, 32), t);
    EXPECT_FALSE(glow->isHidden());
    EXPECT_EQ(glow->frame(), geometry::glowRect(pad->bounds(), 96, 32));
    EXPECT_EQ(pad->padHiliteImageRect(), glow->frame());
    finger(2).down(pad, at(5, 120), t + 0.1);
    EXPECT_EQ(glow->frame(), geometry::glowRect(pad->bounds(), 5, 120));
    // Finger 1 is still down, so the glow jumps back to its place and stays visible; only the lift
    // below hides it.
    finger(2).up(t + 0.2);
    EXPECT_EQ(glow->frame(), geometry::glowRect(pad->bounds(), 96, 32));
    EXPECT_FALSE(glow->isHidden());
    finger(1).up(t + 0.3);
    EXPECT_TRUE(glow->isHidden());
    EXPECT_TRUE(pad->padHiliteImageRect().isNull());
}

TEST_F(JumelPad, CancellingReportsTheEndWithTheLastValuesAndForgetsTheTouches) {
    const double t = now();
    finger(1).down(pad, at(10, 20), t);
    finger(2).down(pad, at(70, 80), t + 0.1);
    QEvent deactivate(QEvent::WindowDeactivate);
    // sendEvent delivers the event before it returns, so the cancellation can be checked on the
    // very next line.
    QCoreApplication::sendEvent(&host(), &deactivate);
    // Two touches are dropped but one end is reported, with the newest finger's values. There is
    // no hand-back to 10, 20 as there would be after a lift.
    EXPECT_EQ(delegate.take(), (Lines{"start 10 20", "move 70 80", "end 70 80"}));
    EXPECT_FALSE(pad->isTracking());
    EXPECT_TRUE(pad->trackingTouches().empty());
    EXPECT_TRUE(pad->hilitedImageView()->isHidden());

    // The fingers are physically still down after the cancel; their late lifts must not produce a
    // second end.
    finger(1).up(t + 0.2);
    finger(2).up(t + 0.2);
    EXPECT_EQ(delegate.take(), Lines{});

    // Hiding the pad cancels as well; a new touch starts afresh.
    finger(3).down(pad, at(1, 2), t + 0.3);
    pad->setHidden(true);
    EXPECT_EQ(delegate.take(), (Lines{"start 1 2", "end 1 2"}));
}

} // namespace
} // namespace zem
