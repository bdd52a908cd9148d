/*
 * Tests the popover that chooses a MIDI channel. Channels are held from 0 to 15 but shown as 1 to
 * 16, so the tests compare row, stored channel and label with each other. As the fixture does it,
 * the channel and the recording delegate are set first and the chooser is opened after that; taps
 * then report through the delegate.
 */
#include "ChooserPopoverTest.h"

#include "platform/ui/Label.h"
#include "ui/browsers/V9MidiChannelBrowserViewController.h"
#include "ui/browsers/V9MidiChannelBrowserViewControllerDelegate.h"

namespace zem {
namespace {

using test::ChooserPopoverTest;

// Reads the channel back from the chooser during the call, so the recorded number proves that the
// new channel was stored before the report went out.
class RecordingChannelDelegate : public V9MidiChannelBrowserViewControllerDelegate {
public:
    void channelChanged(V9MidiChannelBrowserViewController& browser) override {
        reports.push_back(browser.channel());
    }
    std::vector<int> reports;
};

class MidiChooser : public ChooserPopoverTest {
protected:
    // The channel is set before opening, since it decides the selected row. Nothing limits it
    // here, which lets the tests pass values without a row.
    V9MidiChannelBrowserViewController* openFor(int channel) {
        auto* chooser = new V9MidiChannelBrowserViewController;
        chooser->setChannel(channel);
        chooser->setDelegate(&delegate);
        open(chooser);
        return chooser;
    }
    RecordingChannelDelegate delegate;
};

TEST_F(MidiChooser, ListsTheSixteenChannelsFromOne) {
    V9MidiChannelBrowserViewController* chooser = openFor(0);
    EXPECT_EQ(chooser->title(), "MIDI Channel");
    EXPECT_EQ(chooser->preferredContentSize(), QSizeF(160, 704));
    ui::TableView* table = chooser->channelTableView();
    ASSERT_EQ(table->numberOfSections(), 1);
    ASSERT_EQ(table->numberOfRows(0), 16);
    for (int r = 0; r < 16; ++r) {
        // The label is one higher than the row: row 0 reads 1 and row 15 reads 16.
        EXPECT_EQ(rowText(table, {0, r}), QString::number(r + 1));
        ui::TableCell* cell = table->cellForRowAt({0, r});
        EXPECT_EQ(cell->reuseIdentifier(), "MIDIChCell");
        EXPECT_EQ(cell->accessibilityLabel(), QString::number(r + 1));
    }
}

TEST_F(MidiChooser, SelectsTheChannelInUseOrNothingOutOfRange) {
    // Each pair holds a channel and its expected row, with -1 for no selection. 15 and 16 lie on
    // either side of the upper limit, 0 and -1 on either side of the lower one.
    const std::vector<std::pair<int, int>> cases{{15, 15}, {0, 0}, {7, 7}, {16, -1}, {-1, -1}, {1000, -1}};
    for (const auto& [channel, row] : cases) {
        SCOPED_TRACE(channel);
        ui::TableView* table = openFor(channel)->channelTableView();
        if (row < 0) {
            EXPECT_FALSE(table->hasSelection());
        } else {
            ASSERT_TRUE(table->hasSelection());
            EXPECT_EQ(table->selectedRow(), (ui::IndexPath{0, row}));
            ASSERT_NE(table->cellForRowAt({0, row}), nullptr);
            EXPECT_TRUE(table->cellForRowAt({0, row})->isSelected());
        }
        // Each round opens a new chooser, so the one before has to be closed and its dismissal
        // finished first.
        presenter->dismiss(false);
        settle();
    }
}

TEST_F(MidiChooser, ReportsEveryChoiceAtOnceAndStaysOpen) {
    V9MidiChannelBrowserViewController* chooser = openFor(15);
    ui::TableView* table = chooser->channelTableView();
    EXPECT_EQ(table->cellForRowAt({0, 15})->textLabel()->text(), "16");
    // Row 15 is already the channel in use, and the tap on it is still reported. The second tap
    // shows that the popover stays usable after a choice.
    tapRow(table, {0, 15});
    tapRow(table, {0, 2});
    EXPECT_EQ(delegate.reports, (std::vector<int>{15, 2}));
    EXPECT_EQ(chooser->channel(), 2);
    EXPECT_TRUE(isOpen());
}

TEST_F(MidiChooser, AnOutsideTouchClosesItAndReachesNothingBelow) {
    test::ControlRecorder recorder;
    recorder.watch(other);
    openFor(3);
    touches().tap(other, QPointF(20, 20), now());
    // Lets the dismissal run to its end, so that it has been counted before the checks.
    settle();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(delegate.reports.empty());
}

TEST_F(MidiChooser, AResizeKeepsTheSelectionAndTheUsersScrolling) {
    ui::TableView* table = openFor(15)->channelTableView();
    // A small offset set by hand must survive the resize. Scrolling to the selected last row again
    // during layout would put the user's position at risk.
    table->setContentOffset(QPointF(0, 20));
    settle();
    const double height = table->bounds().height();
    host().setWindowSize(QSize(900, 600));
    settle();
    EXPECT_NE(table->bounds().height(), height) << "the popover was laid out again";
    EXPECT_EQ(table->contentOffset().y(), 20);
    EXPECT_EQ(table->selectedRow(), (ui::IndexPath{0, 15}));
}

} // namespace
} // namespace zem
