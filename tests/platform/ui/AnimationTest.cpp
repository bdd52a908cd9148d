/*
 * Runs view animations and the long-press recognizer on a clock that the tests move with advance,
 * so the expected values are plain fractions of the durations. A property has a value as set,
 * which is final at once, and a shown value that travels towards it. An animation can end by the
 * clock, by a different value being set, by its view going away or by finishAllAnimations, and the
 * tests check which of these call the completion and with what flag. The long-press tests combine
 * touches that carry their own times with the same clock, which brings the half second to its end.
 */
#include "harness/UiTest.h"

#include "platform/ui/Animation.h"
#include "platform/ui/LongPressRecognizer.h"

#include <QPointer>

namespace zem::ui {
namespace {

using test::UiTest;

class Animations : public UiTest {};

TEST_F(Animations, AFadeIsHalfWayAtHalfTimeAndCompletesOnce) {
    auto* view = add(new View(QRectF(0, 0, 10, 10)));
    int completions = 0;
    bool finished = false;
    // The arguments are duration, delay, curve, the changes to animate and the completion.
    animate(
        0.3, 0, AnimationCurve::Linear, [&] { view->setAlpha(0); },
        [&](bool f) {
            ++completions;
            finished = f;
        });
    EXPECT_EQ(view->alpha(), 0.0) << "the value is final at once";
    EXPECT_DOUBLE_EQ(view->shownAlpha(), 1.0);
    advance(0.15);
    EXPECT_NEAR(view->shownAlpha(), 0.5, 1e-9);
    advance(0.15);
    EXPECT_DOUBLE_EQ(view->shownAlpha(), 0.0);
    // Well past the end, to show that the completion is not called a second time.
    advance(1.0);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finished);
}

TEST_F(Animations, EaseInOutIsSymmetric) {
    auto* view = add(new View(QRectF(0, 0, 10, 10)));
    // The centre starts at (5, 5), so x travels 100 points. This call names no curve, and the
    // checks below are those of an ease-in-out.
    animate(1.0, [&] { view->setCenter(QPointF(105, 5)); });
    advance(0.25);
    const double quarter = view->shownCenter().x() - 5;
    advance(0.25);
    EXPECT_NEAR(view->shownCenter().x(), 55, 1e-6);
    advance(0.25);
    // A linear run would have covered exactly 25 points after a quarter of the time; easing in
    // covers fewer.
    EXPECT_LT(quarter, 25.0);
    // The second half mirrors the first: if 13 points were covered by 0.25 s, 87 must be covered
    // by 0.75 s.
    EXPECT_NEAR(view->shownCenter().x() - 5, 100 - quarter, 1e-3);
}

TEST_F(Animations, ALayoutSettingTheTargetKeepsASlideRunning) {
    auto* view = add(new View(QRectF(0, 0, 100, 100)));
    std::vector<bool> results;
    animate(
        0.8, 0, AnimationCurve::Linear, [&] { view->setFrame(QRectF(0, -183, 100, 100)); },
        [&](bool f) { results.push_back(f); });
    advance(0.4);
    // This equals the target already set, so it must not count as a change; otherwise each layout
    // pass would stop the slide.
    view->setFrame(QRectF(0, -183, 100, 100)); // as a layout pass does
    EXPECT_TRUE(view->isAnimating());
    // The centre goes from 50 to -133, and half of those 183 points is 91.5.
    EXPECT_NEAR(view->shownCenter().y(), 50 - 91.5, 1e-6);
    // Another value ends it, unfinished.
    view->setFrame(QRectF(0, 0, 100, 100));
    EXPECT_FALSE(view->isAnimating());
    // A list and not a flag, so that a second call of the completion would show as well.
    EXPECT_EQ(results, (std::vector<bool>{false}));
}

TEST_F(Animations, ANewAnimationStartsFromTheShownValue) {
    auto* view = add(new View(QRectF(0, 0, 10, 10)));
    animate(1.0, 0, AnimationCurve::Linear, [&] { view->setAlpha(0); });
    advance(0.5);
    animate(1.0, 0, AnimationCurve::Linear, [&] { view->setAlpha(1); });
    // The new run begins at the shown 0.5, not at the 0 that was set, so nothing jumps. Half way
    // from 0.5 to 1 is then 0.75; from 0 it would have been 0.5.
    EXPECT_NEAR(view->shownAlpha(), 0.5, 1e-9);
    advance(0.5);
    EXPECT_NEAR(view->shownAlpha(), 0.75, 1e-9);
}

TEST_F(Animations, ARemovedViewsAnimationCallsNothing) {
    auto* view = add(new View(QRectF(0, 0, 10, 10)));
    int completions = 0;
    animate(
        0.3, [&] { view->setAlpha(0); }, [&](bool) { ++completions; });
    advance(0.1);
    view->removeFromSuperview();
    delete view;
    // Goes past the 0.3 s at which the animation would have ended, now that its view is deleted.
    advance(1.0);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(runningAnimationCount(), 0);
}

// A completion that deletes its view tree (a dismissed popover does) while more of the
// tree's properties were animating: the animations end without touching the freed views.
TEST_F(Animations, ACompletionDeletingItsTreeEndsCleanlyByTimeAndWhenAllAreFinished) {
    for (bool byTime : {true, false}) {
        SCOPED_TRACE(byTime ? "by time" : "finish all");
        auto* plate = add(new View(QRectF(0, 0, 100, 100)));
        auto* child = new View(QRectF(10, 10, 20, 20));
        plate->addSubview(child);
        // Becomes null when the view is destroyed, which the raw pointer could not tell.
        QPointer<View> watched = plate;
        int completions = 0;
        // One call animates four properties on two views, and they share a single completion. It
        // runs while the others may still be waiting to be ended, and it deletes both views.
        animate(
            0.3, 0, AnimationCurve::Linear,
            [&] {
                plate->setAlpha(0);
                plate->setCenter(QPointF(80, 80));
                child->setAlpha(0);
                child->setCenter(QPointF(5, 5));
            },
            [&](bool) {
                ++completions;
                delete plate;
            });
        if (byTime) {
            advance(1.0);
        } else {
            finishAllAnimations();
        }
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(watched.isNull());
        EXPECT_EQ(runningAnimationCount(), 0);
    }
}

// A completion that deletes its view ends the view's other animations silently, both
// when the clock reaches their end and when everything is finished at once.
TEST_F(Animations, ACompletionDeletingItsViewEndsTheRestSilently) {
    for (bool finishAtOnce : {false, true}) {
        SCOPED_TRACE(finishAtOnce ? "finished at once" : "by the clock");
        // A guarded pointer, since the first completion deletes the view and the check below needs
        // to see that.
        QPointer<View> view = add(new View(QRectF(0, 0, 10, 10)));
        auto* other = add(new View(QRectF(0, 0, 10, 10)));
        int otherCompletions = 0, alphaCompletions = 0;
        // Three separate animations of equal length, so all fall due in the same step. The first
        // completion deletes the view that the second one animates; the third belongs to a view
        // that survives and must still complete.
        animate(
            0.3, [&] { view->setCenter(QPointF(50, 50)); }, [&](bool) { delete view.data(); });
        animate(
            0.3, [&] { view->setAlpha(0); }, [&](bool) { ++alphaCompletions; });
        animate(
            0.3, [&] { other->setAlpha(0); }, [&](bool) { ++otherCompletions; });
        if (finishAtOnce)
            finishAllAnimations();
        else
            advance(0.5);
        EXPECT_TRUE(view.isNull());
        EXPECT_EQ(alphaCompletions, 0);
        EXPECT_EQ(otherCompletions, 1);
        EXPECT_EQ(runningAnimationCount(), 0);
        // This view outlives the checks, so it is removed before the next round.
        delete other;
    }
}

TEST_F(Animations, ADelayHoldsTheShownValue) {
    auto* view = add(new View(QRectF(0, 0, 10, 10)));
    // With a delay of 0.5 s and a duration of 0.2 s the change runs from 0.5 to 0.7 s: at 0.4 s
    // the background is still transparent, at 0.6 s it is half way.
    animate(0.2, 0.5, AnimationCurve::Linear, [&] { view->setBackgroundColor(Qt::white); });
    advance(0.4);
    EXPECT_EQ(view->shownBackgroundColor().alpha(), 0);
    advance(0.2);
    EXPECT_GT(view->shownBackgroundColor().alpha(), 0);
}

TEST_F(Animations, FrameTicksFollowTheClock) {
    struct Ticker : View {
        std::vector<double> ticks;
        void frameTick(double t) override { ticks.push_back(t); }
    };
    auto* ticker = add(new Ticker);
    ticker->startFrameTicks();
    advance(0.1);
    ticker->stopFrameTicks();
    advance(0.1);
    // At 60 ticks a second, 0.1 s gives about 6, with one either way allowed for the edges. Had
    // the ticks gone on after the stop, there would be about 12.
    ASSERT_GE(ticker->ticks.size(), 5u);
    EXPECT_LE(ticker->ticks.size(), 7u);
    EXPECT_NEAR(ticker->ticks[1] - ticker->ticks[0], 1.0 / 60, 1e-6);
}

// --- Long press ---

class LongPress : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        view = add(new TouchTarget(QRectF(100, 100, 200, 200)));
        // The callback notes the state at each report, so a test can compare the whole sequence.
        new LongPressRecognizer(view, [this](GestureRecognizer& g) { states.push_back(g.state()); });
    }
    // Writes one letter for each touch callback, so that the order in which the view was called
    // can be compared as a list.
    struct TouchTarget : View {
        using View::View;
        std::vector<char> calls;
        void touchesBegan(const TouchSet&, const TouchEvent&) override { calls.push_back('B'); }
        void touchesMoved(const TouchSet&, const TouchEvent&) override { calls.push_back('M'); }
        void touchesEnded(const TouchSet&, const TouchEvent&) override { calls.push_back('E'); }
        void touchesCancelled(const TouchSet&, const TouchEvent&) override { calls.push_back('C'); }
    };
    using S = GestureRecognizer::State;
    TouchTarget* view = nullptr;
    std::vector<S> states;
};

TEST_F(LongPress, BeginsAtHalfASecondAndCancelsTheViewsTouch) {
    const double t = now();
    touches().touch(1).down(QPointF(150, 150), t);
    // Together with the 0.01 below this brackets the limit: nothing at 0.49 s, begun at 0.5 s.
    advance(0.49);
    EXPECT_TRUE(states.empty());
    advance(0.01);
    EXPECT_EQ(states, (std::vector<S>{S::Began}));
    EXPECT_EQ(view->calls, (std::vector<char>{'B', 'C'}));
    // A move of 100 points, far beyond what would fail a press that has not begun. Once begun, it
    // only reports Changed.
    touches().touch(1).move(QPointF(250, 150), t + 0.7).up(t + 0.8);
    EXPECT_EQ(states, (std::vector<S>{S::Began, S::Changed, S::Ended}));
    EXPECT_EQ(view->calls, (std::vector<char>{'B', 'C'})) << "the view hears nothing more of that touch";
}

TEST_F(LongPress, AMoveOfMoreThanTenPointsFailsIt) {
    const double t = now();
    // From 150 to 161 is 11 points, one over the limit. The failed recognizer does not take the
    // touch, so the view gets its move and no cancel.
    touches().touch(1).down(QPointF(150, 150), t).move(QPointF(161, 150), t + 0.2);
    advance(1.0);
    EXPECT_EQ(states, (std::vector<S>{S::Failed}));
    EXPECT_EQ(view->calls, (std::vector<char>{'B', 'M'}));
    // Lifting the first finger ends the failed attempt, so that the second touch starts a new one
    // on the same recognizer.
    touches().touch(1).up(t + 1.5);
    touches().touch(2).down(QPointF(150, 150), t + 2).move(QPointF(160, 150), t + 2.2);
    advance(0.5);
    // Only the last state is compared, because the Failed from the first touch is still in the
    // list.
    EXPECT_EQ(states.back(), S::Began) << "a move of exactly ten points keeps it";
}

TEST_F(LongPress, LiftingEarlyReportsNothing) {
    // Lifted at 0.3 s, before the half second. Unlike the move that goes too far, this reports not
    // even Failed.
    touches().touch(1).down(QPointF(150, 150), now()).up(now() + 0.3);
    advance(1.0);
    EXPECT_TRUE(states.empty());
}

} // namespace
} // namespace zem::ui
