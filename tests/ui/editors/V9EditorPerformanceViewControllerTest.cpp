/*
 * Checks a page of eight offset sliders for each of eight tracks against a running host: where the
 * controls stand, what an edit writes, and when a host change shows. A slider edit goes to the
 * host and its result is read back at once. A change made directly on the host waits in the main
 * queue, so the tests call drain() before they expect it on a slider. Notifications posted by hand
 * reach the page without a drain, which lets the filtering of ids and tracks be tested apart from
 * the host.
 */
#include "harness/EditorPageTest.h"

#include "app/bridge/HostEventNames.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "support/TestResourceFolder.h"
#include "ui/controls/ValueSlider.h"
#include "ui/editors/V9EditorPerformanceViewController.h"

#include <QFile>
#include <QTemporaryDir>
#include <optional>

namespace zem::test {
namespace {

using ui::V9EditorPerformanceViewController;
// The ids stand in column order from left to right, so one index gives both a column's x position
// and the key for page->slider().
constexpr auto kIds = V9EditorPerformanceViewController::kColumnIds;

class V9EditorPerformanceViewControllerTest : public EditorPageTest {
protected:
    V9EditorPerformanceViewController* page = nullptr;
    void SetUp() override {
        EditorPageTest::SetUp();
        page = open(new V9EditorPerformanceViewController);
    }
    // Writes to the host behind the page's back. The slider keeps its old value until drain()
    // delivers the report. The offset goes in the fourth argument.
    void setOffset(int track, int id, int value) { host().setTrackParameter(track, id, 0, value, 0); }
    // A quick horizontal swipe of 20 points, lifted within the hold-off: one step.
    void flick(ui::View* control, double dx) {
        // The sign of dx gives the direction: from 0, a flick of 20 ends at 1 and a flick of -20
        // at -1. The lift comes 0.08 s after the press.
        const QPointF at = control->bounds().center();
        const double t = now() + 1;
        touches().touch(1).down(control, at, t).move(control, at + QPointF(dx, 0), t + 0.05).up(t + 0.08);
    }
    // Sends the report without any change in the host. A slider that reacts falls back to the
    // host's stored value, which shows whether the page took the report.
    void postTrackParameter(int track, int id) {
        NotificationCenter::defaultCenter().post(V9HostEventTrackParameterDidChange, nullptr,
                                                 UserInfo({{"trackNumber", track}, {"parameterID", id}}));
    }
};

TEST_F(V9EditorPerformanceViewControllerTest, ColumnsCaptionsAndRowsStandWhereTheyBelong) {
    EXPECT_TRUE(page->view()->clipsToBounds());
    EXPECT_DOUBLE_EQ(page->view()->cornerRadius(), 6);
    EXPECT_EQ(page->view()->subviews().front()->frame(), QRectF(0, 0, 938, 542))
        << "the subgroup frame behind";

    const char* inOrder[] = {"OSC BALANCE", "RESONANCE",  "CUTOFF",       "VDF EG INT",
                             "ATTACK TIME", "DECAY TIME", "RELEASE TIME", "IFX BALANCE"};
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(inOrder[k]);
        // The pitch of 114 is the slider's width of 108 plus a gap of 6. The last column starts at
        // 12 + 114 * 7 = 810 and ends at 918, inside the 938 wide frame.
        const double x = 12 + 114 * k;
        ui::View* caption = findByLabel(page->view(), inOrder[k]);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->frame(), QRectF(x, 8, 108, 12));
        EXPECT_EQ(caption->superview(), page->view());
        // First, middle and last track stand for all eight. The expected frame is the same for
        // each because it is relative to the track's row, so the superview check below is what
        // ties a slider to its track.
        for (int track : {0, 3, 7}) {
            ValueSlider* s = page->slider(track, kIds[k]);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->frame(), QRectF(x, 25, 108, 32));
            EXPECT_EQ(s->tag(), track);
            EXPECT_EQ(s->minValue(), -50);
            EXPECT_EQ(s->maxValue(), 50);
            EXPECT_EQ(s->superview(), page->rows[track]);
        }
    }
    // The lookup must not mix up 19 and 20, whose columns stand in the reverse order of their ids.
    // Id 17 lies just below the range and track 8 just past the last row, and both must give null.
    EXPECT_EQ(page->slider(2, 19), page->cutSliders[2]);
    EXPECT_EQ(page->slider(2, 20), page->rezSliders[2]);
    EXPECT_EQ(page->slider(2, 17), nullptr);
    EXPECT_EQ(page->slider(8, 19), nullptr);

    // The first row starts 2 points higher than the formula for the others would put it and is 2
    // taller, ending at 71.25. Row 1 starts at 73.25, so the rows are 2 apart, and row 7 ends at
    // 476.75 + 65.25 = 542, the frame's bottom edge.
    EXPECT_EQ(page->rows[0]->frame(), QRectF(0, 4, 938, 67.25));
    for (int i = 1; i < 8; ++i) EXPECT_EQ(page->rows[i]->frame(), QRectF(0, 6 + 67.25 * i, 938, 65.25)) << i;

    // The values carry their sign.
    setOffset(1, 18, 50);
    setOffset(1, 20, -50);
    // Zero takes the plus sign too, so the label reads "+0".
    setOffset(1, 19, 0);
    drain();
    EXPECT_EQ(page->oscSliders[1]->label()->text(), "+50");
    EXPECT_EQ(page->rezSliders[1]->label()->text(), "-50");
    EXPECT_EQ(page->cutSliders[1]->label()->text(), "+0");
}

TEST_F(V9EditorPerformanceViewControllerTest, AWriteRefreshesOnlyItsSliderBeforeTheDrain) {
    setOffset(3, 20, 10); // resonance changed behind the page, not yet reported
    ValueSlider* cutoff = page->cutSliders[3];
    cutoff->setValue(80); // beyond the range: the engine clamps
    // setValue() changes only the slider; sending the action is what makes the page write to the
    // host and read the clamped 50 back.
    cutoff->sendActions(ui::ValueChanged);
    EXPECT_EQ(host().getTrackParameter(3, 19, 0, 0), 50);
    EXPECT_EQ(cutoff->value(), 50) << "refreshed from the engine at once";
    EXPECT_EQ(page->rezSliders[3]->value(), 0) << "no other slider refreshed";
    for (int track = 0; track < 8; ++track)
        if (track != 3) {
            EXPECT_EQ(host().getTrackParameter(track, 19, 0, 0), 0) << track;
        }
    // Now the waiting report for resonance arrives as well, and its slider catches up with the 10
    // set at the start.
    drain();
    EXPECT_EQ(page->rezSliders[3]->value(), 10);
    EXPECT_EQ(cutoff->value(), 50);
    // A redraw must not write back what it has just read, or each refresh would count as an edit.
    expectWritesNothing([&] { page->updateUI(); });
}

TEST_F(V9EditorPerformanceViewControllerTest, OnlyItsOwnIdsAndTracksRefresh) {
    // 33 is a marker: the host still holds 0 for these offsets, so a slider that refreshes by
    // mistake drops to 0.
    for (int track = 0; track < 8; ++track)
        for (int id : kIds) page->slider(track, id)->setValue(33);
    // Leaves 0 to 17 and 26 to 27, the ids on both sides of the page's own 18 to 25.
    std::vector<int> others;
    for (int id = 0; id < 28; ++id)
        if (id < 18 || id > 25) others.push_back(id);
    expectWritesNothing([&] {
        for (int track = 0; track < 8; ++track)
            for (int id : others) postTrackParameter(track, id);
        // The right ids on a track one past the last row must be ignored, not used as an index.
        for (int id : kIds) postTrackParameter(8, id);
    });
    for (int track = 0; track < 8; ++track)
        for (int id : kIds) EXPECT_EQ(page->slider(track, id)->value(), 33) << track << " " << id;
    // The counter-check: a matching report does replace the marker, and only on the slider it
    // names. Without it the test would also pass on a page that ignores everything.
    postTrackParameter(5, 24);
    EXPECT_EQ(page->relSliders[5]->value(), 0);
    EXPECT_EQ(page->dcySliders[5]->value(), 33);
}

TEST_F(V9EditorPerformanceViewControllerTest, AnotherModeOrProgramShowsTheOffsetsAfterTheDrain) {
    setOffset(2, 21, -17);
    setOffset(6, 25, 44);
    drain();
    ASSERT_EQ(page->egiSliders[2]->value(), -17);

    host().setMode(kHostModeMulti, 1);
    drain();
    ASSERT_EQ(host().getMode(), kHostModeMulti);
    // Guards the next line: if the multi held -17 as well, a slider that was never redrawn would
    // pass.
    ASSERT_NE(host().getTrackParameter(2, 21, 0, 0), -17) << "the multi has offsets of its own";
    EXPECT_EQ(page->egiSliders[2]->value(), host().getTrackParameter(2, 21, 0, 0));
    // Makes the multi's value differ from the combination's, so the -17 expected after the return
    // must come from the combination's own offsets.
    setOffset(2, 21, 9); // the multi's own offset
    drain();
    host().setMode(kHostModeCombination, 1);
    drain();
    EXPECT_EQ(page->egiSliders[2]->value(), -17);
    EXPECT_EQ(page->balSliders[6]->value(), 44);

    // A track's new program redraws every slider (shown on stale sliders).
    for (int track = 0; track < 8; ++track)
        for (int id : kIds) page->slider(track, id)->setValue(33);
    // The report names track 2 only, yet the sliders of all eight tracks must leave the marker and
    // show the host's values.
    NotificationCenter::defaultCenter().post(V9HostEventProgramDidChange, nullptr,
                                             UserInfo({{"trackNumber", 2}}));
    for (int track = 0; track < 8; ++track)
        for (int id : kIds)
            EXPECT_EQ(page->slider(track, id)->value(), host().getTrackParameter(track, id, 0, 0))
                << track << " " << id;
}

TEST_F(V9EditorPerformanceViewControllerTest, ASelectedCombinationShowsItsOffsetsAfterTheDrain) {
    // An engine on the build's factory banks (no sound set), so that there is a
    // combination to select; selecting one clears every track's offsets.
    QTemporaryDir banks;
    for (const char* name : {"preset_combi.bin", "preset_prog.bin", "preset_drumkit.bin"})
        ASSERT_TRUE(QFile::link(QStringLiteral(ZEM_RESOURCE_DIR "/") + name, banks.filePath(name)));
    // Must be in place before the new environment is made, since the banks are read with its first
    // host. It is declared after the temporary directory and so is destroyed before it.
    ScopedResourceFolder folder(banks.path().toStdString());
    // The old page leaves the window before the environment it works with is destroyed. Until page
    // is assigned again below, it must not be used.
    window->setRootViewController(nullptr);
    environment.reset(); // the bank store is made with the first host
    drain();
    BridgeServices services;
    // The new environment shares the fixture's clock and queue, so now() and drain() go on working
    // for it.
    services.clock = &clock;
    services.mainQueue = &queue;
    environment = std::make_unique<AppEnvironment>(44100.0f, std::move(services));
    host().setMode(kHostModeCombination, 1);
    drain();
    page = open(new V9EditorPerformanceViewController);

    setOffset(1, 22, 25);
    setOffset(6, 25, -44);
    drain();
    ASSERT_EQ(page->atkSliders[1]->value(), 25);
    host().selectCombination(0, 1);
    // The host clears the offsets at once, but the slider may still show 25 here; only the drain
    // below brings the two together.
    ASSERT_EQ(host().getTrackParameter(1, 22, 0, 0), 0) << "the combination was selected";
    drain();
    EXPECT_EQ(page->atkSliders[1]->value(), 0);
    EXPECT_EQ(page->balSliders[6]->value(), 0);
}

TEST_F(V9EditorPerformanceViewControllerTest, WithoutAHostTheSlidersKeepTheirValuesAndNothingIsWritten) {
    setOffset(4, 19, 30);
    drain();
    // The last argument opens this page without a host. The fixture's own host stays alive and
    // serves as witness that nothing is written.
    auto* bare = open(new V9EditorPerformanceViewController, kPageSize, false);
    const int initial = ValueSlider().value();
    for (int track = 0; track < 8; ++track)
        for (int id : kIds) EXPECT_EQ(bare->slider(track, id)->value(), initial);
    expectWritesNothing([&] {
        // Tries a touch, a direct call of the setter and a redraw, since each of them would
        // otherwise reach for the host.
        flick(bare->cutSliders[4], 20);
        bare->setTrackParameter(4, 19, -10);
        bare->updateUI();
    });
    EXPECT_EQ(host().getTrackParameter(4, 19, 0, 0), 30);
}

// Edit-through: a flick on each column of two tracks reaches the engine; then a change
// made in the engine shows on that slider after the drain.
TEST_F(V9EditorPerformanceViewControllerTest, EveryColumnEditsThroughToTheEngineAndBack) {
    for (int track : {0, 7})
        for (int k = 0; k < 8; ++k) {
            const int id = kIds[static_cast<size_t>(k)];
            SCOPED_TRACE(testing::Message() << "track " << track << " id " << id);
            ValueSlider* s = page->slider(track, id);
            const double dx = track == 0 ? 20 : -20;
            const int expected = track == 0 ? 1 : -1;
            flick(s, dx);
            EXPECT_EQ(host().getTrackParameter(track, id, 0, 0), expected);
            EXPECT_EQ(s->value(), expected);
            // Gives -30, -23, -16, -9, -2, 5, 12 and 19 across the columns. None is 1 or -1, so
            // the value left by the flick cannot pass for the host's.
            setOffset(track, id, -30 + 7 * k);
            drain();
            EXPECT_EQ(s->value(), -30 + 7 * k);
        }
}

} // namespace
} // namespace zem::test
