// The page container shows the performance and MIDI pages for the PERFORM and MIDI page
// buttons in combination and multi mode.
#include "ui/main/MainScreenFixture.h"

#include "ui/controls/ToggleButton.h"
#include "ui/editors/V9EditorMidiViewController.h"
#include "ui/editors/V9EditorPerformanceViewController.h"
#include "ui/main/V9ContainerViewController.h"

namespace zem::test {
namespace {

class TrackRowPagesInContainerTest : public MainScreenTest {};

TEST_F(TrackRowPagesInContainerTest, ThePerformAndMidiButtonsShowThePages) {
    // Must run before the screen opens; the lambda receives the main controller while open() is
    // still at work.
    open([](ui::V9MainViewController& m) { m.setFirstAppear(false); });
    ui::V9ContainerViewController& c = *main->containerViewController();
    // Both modes run on the same open screen, so the second round also presses PERFORM while the
    // MIDI page of the first round is showing.
    for (int mode : {kHostModeCombination, kHostModeMulti}) {
        SCOPED_TRACE(mode);
        host().setMode(mode, 1);
        drain();
        press(c.pageButtons()[0]);
        // qobject_cast gives null for a page of another class, so the assert below ends the test
        // before the pointer is used.
        auto* performance =
            qobject_cast<ui::V9EditorPerformanceViewController*>(c.currentPageViewController());
        ASSERT_NE(performance, nullptr);
        EXPECT_EQ(performance->host(), &host());
        EXPECT_TRUE(performance->isObserving());
        EXPECT_EQ(performance->view()->frame(), QRectF(64, 47, 938, 542));

        press(c.pageButtons()[1]);
        auto* midi = qobject_cast<ui::V9EditorMidiViewController*>(c.currentPageViewController());
        ASSERT_NE(midi, nullptr);
        EXPECT_TRUE(midi->isObserving());
        host().setTrackParameter(4, 11, 12, 0, 0);
        drain();
        // The button at index 4 belongs to track 4 and counts from one: the stored 12 reads "13".
        EXPECT_EQ(midi->chButtons[4]->titleForState(ui::StateNormal), "13");
    }
}

} // namespace
} // namespace zem::test
