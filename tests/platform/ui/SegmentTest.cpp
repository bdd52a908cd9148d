/*
 * Tests that a segmented control divides its width by title length and reports a change once, and
 * that an activity indicator is visible and turning while it runs.
 */
#include "harness/UiTest.h"

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/SegmentedControl.h"

namespace zem::ui {
namespace {

using test::UiTest;
using Segments = UiTest;

TEST_F(Segments, ATapSelectsAnotherSegmentOnceAndStaysSelected) {
    auto* control = add(new SegmentedControl({QStringLiteral("Short"), QStringLiteral("A much longer one")},
                                             QRectF(10, 10, 300, 29)));
    control->setSelectedSegmentIndex(0);
    test::ControlRecorder recorder;
    recorder.watch(control, ValueChanged);
    EXPECT_GT(control->segmentRect(1).width(), control->segmentRect(0).width()) << "widened per segment";
    EXPECT_DOUBLE_EQ(control->segmentRect(0).width() + control->segmentRect(1).width(), 300);
    const QPointF second = control->segmentRect(1).center();
    touches().tap(control, second, now());
    // The segment is already selected by then, so this second tap changes nothing and must not
    // send ValueChanged again.
    touches().tap(control, second, now() + 0.2);
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    EXPECT_EQ(recorder.events.size(), 1u);
}

TEST_F(Segments, AnActivityIndicatorTurnsWhileAnimatingAndHidesWhenStopped) {
    auto* spinner = add(new ActivityIndicator());
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    const int before = spinner->step();
    advance(0.25);
    EXPECT_NE(spinner->step(), before);
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    // Hiding is not enough: a stopped indicator must also give up its frame ticks.
    EXPECT_FALSE(spinner->receivesFrameTicks());
}

} // namespace
} // namespace zem::ui
