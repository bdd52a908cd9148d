/*
 * Runs the mixer page against the test host in both directions: an edit on a control has to reach
 * the host's track parameters, and a write to the host has to show on the controls after a drain.
 * Host values are read straight from the host, so they can be checked before the page has caught
 * up. One subclass of the page counts redraws, and one of the browser logs its set-up calls, so
 * the tests can also judge when the page redraws and in what order it starts a browse. Track 3
 * serves as the drum row wherever one is needed.
 */
#include "harness/EditorPageTest.h"

#include "app/bridge/HostEventNames.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/browsers/V9ProgramBrowserViewController.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/ValueSlider.h"
#include "ui/editors/V9EditorMixerViewController.h"

#include <string>
#include <vector>

namespace zem::test {
namespace {

using ui::V9EditorMixerViewController;

// Counts full redraws.
class CountingMixer : public V9EditorMixerViewController {
public:
    // Counts requests to redraw, whether or not the redraw changes anything. The notification test
    // sets it back to 0 before each post.
    int refreshes = 0;
    void updateUI() override {
        ++refreshes;
        V9EditorMixerViewController::updateUI();
    }
};

// Records, at each set-up call of a browse, the call and the browser's state then.
class RecordingBrowser : public V9ProgramBrowserViewController {
public:
    std::vector<std::string> calls;
    void setBrowserType(int type) override {
        // Logged before the call is passed on, so the entry holds the state the browser was in
        // when the page called it.
        calls.push_back("type " + std::to_string(type) + state());
        V9ProgramBrowserViewController::setBrowserType(type);
    }
    void setTrack(int track) override {
        calls.push_back("track " + std::to_string(track) + state());
        V9ProgramBrowserViewController::setTrack(track);
    }

private:
    // Gives " active" or " idle", then " delegated" if a delegate is set. A set-up call on a
    // stopped browser with a delegate logs "type 1 idle delegated".
    std::string state() const {
        return std::string(isActive() ? " active" : " idle") + (delegate() ? " delegated" : "");
    }
};

class V9EditorMixerViewControllerTest : public EditorPageTest {
protected:
    CountingMixer* page = nullptr;
    void SetUp() override {
        EditorPageTest::SetUp();
        page = open(new CountingMixer, kSideSize);
    }
    // Sends a real touch to the centre of the view, so a dimmed or disabled control gets the
    // chance to refuse it, which a direct call to its handler would not show.
    void tap(ui::View* v) {
        touches().tap(v, v->bounds().center(), now());
        settle();
    }
    // Posts the event by itself, with no change in the host behind it, so a redraw that follows
    // can be put down to the notification's name, track and id.
    void post(std::string_view name, int track, int id) {
        NotificationCenter::defaultCenter().post(
            name, nullptr, UserInfo{{HostEventKey::trackNumber, track}, {HostEventKey::parameterID, id}});
    }
    // Program parameter 0 holds the program's mode, and 2 makes it a drum program. The drain lets
    // the page rebuild the row before the test goes on.
    void makeDrumProgram(int track) {
        host().setProgramParameter(track, 0, 2, 0, 0);
        drain();
        ASSERT_EQ(host().getProgramParameter(track, 0, 0, 0), 2);
    }
    int trackParameter(int track, int id) { return host().getTrackParameter(track, id, 0, 0); }
};

TEST_F(V9EditorMixerViewControllerTest, RowsStandAtTheirPlacesWithEveryControlTaggedByItsTrack) {
    // These are 4 + 67.25 * t with the fraction dropped: row 3 gives 205.75 and stands at 205, row
    // 4 gives exactly 273. The gap between those two is therefore 68 where the others are 67.
    const double y[] = {4, 71, 138, 205, 273, 340, 407, 474};
    for (int t = 0; t < 8; ++t) {
        SCOPED_TRACE(t);
        const size_t i = size_t(t);
        EXPECT_EQ(page->rows[i]->frame(), QRectF(0, y[t], 540, 67.25));
        EXPECT_EQ(page->enableButtons[i]->frame(), QRectF(6, 8, 46, 18));
        EXPECT_EQ(page->ifxButtons[i]->frame(), QRectF(156, 8, 46, 18));
        EXPECT_EQ(page->programButtons[i]->frame(), QRectF(6, 28, 196, 32));
        EXPECT_EQ(page->levelSliders[i]->frame(), QRectF(218, 25, 108, 32));
        EXPECT_EQ(page->levelSliders[i]->maxValue(), 99);
        EXPECT_EQ(page->panKnobs[i]->frame(), QRectF(340, 14, 96, 46));
        EXPECT_EQ(page->panKnobs[i]->knob()->maxValue(), 100);
        EXPECT_EQ(page->outputButtons[i]->frame(), QRectF(450, 32, 66, 28));
        // A handler such as outputButtonPushed is handed just the button, so the tag has to carry
        // the row. The knob inside the pan control is not a direct subview of the row and is
        // checked on its own below.
        for (ui::View* v : page->rows[i]->subviews()) EXPECT_EQ(v->tag(), t);
        EXPECT_EQ(page->panKnobs[i]->knob()->tag(), t);
        // The pan knob lies over the A/B output button.
        const auto& kids = page->rows[i]->subviews();
        EXPECT_GT(std::find(kids.begin(), kids.end(), page->panKnobs[i]),
                  std::find(kids.begin(), kids.end(), page->abOutputButtons[i]));
    }
}

TEST_F(V9EditorMixerViewControllerTest, RoutingCyclesInCombinationAndIsDimmedAndDeafInMulti) {
    ui::Button* out = page->outputButtons[2];
    // Parameter 2 is the routing. It takes its value in the third argument, while level and pan
    // further down take theirs in the fourth.
    host().setTrackParameter(2, 2, 0, 0, 0);
    drain();
    EXPECT_EQ(out->currentTitle(), "----");
    // Each tap starts from the value the last one left, so the order of the cases is the cycle
    // itself: 0 to 1, 1 to 2, 2 back to 0.
    for (auto [title, value] : {std::pair{"Main", 1}, {"Sub", 2}, {"----", 0}}) {
        tap(out);
        // The host has the new value at once; the title is checked after the drain.
        EXPECT_EQ(trackParameter(2, 2), value);
        drain();
        EXPECT_EQ(out->currentTitle(), title);
        EXPECT_EQ(out->accessibilityLabel(), title);
    }
    // A value the mixer does not name shows "----" and steps on from it.
    host().setTrackParameter(2, 2, 4, 0, 0);
    drain();
    EXPECT_EQ(out->currentTitle(), "----");
    // The step is (value + 1) % 3 on the stored value, so 4 gives 5 % 3 = 2. Had the "----" been
    // taken for 0, the result would be 1.
    tap(out);
    EXPECT_EQ(trackParameter(2, 2), 2);

    struct Case {
        int mode;
        double alpha;
    };
    // Multi comes first, so the Combination pass also proves that the dimming is lifted again.
    for (Case c : {Case{kHostModeMulti, 0.2}, Case{kHostModeCombination, 1.0}}) {
        SCOPED_TRACE(c.mode);
        host().setMode(c.mode, 1);
        drain();
        // Done in each pass, after the mode change, so that track 3 is a drum row whatever program
        // the new mode brought with it.
        makeDrumProgram(3);
        for (int t : {0, 3}) {
            const size_t i = size_t(t);
            EXPECT_DOUBLE_EQ(page->outputButtons[i]->alpha(), c.alpha);
            EXPECT_DOUBLE_EQ(page->outputLabels[i]->alpha(), c.alpha);
            EXPECT_DOUBLE_EQ(page->abOutputLabels[i]->alpha(), c.alpha);
        }
        EXPECT_DOUBLE_EQ(page->abOutputButtons[3]->alpha(), c.alpha);
        // Comparing the whole saved state also catches a tap that wrote to some other parameter or
        // track.
        const std::vector<uint8_t> before = chunk();
        // On the drum row the A/B button steps parameter 2 and the ordinary output button steps
        // parameter 3; on the other rows the output button steps parameter 2.
        const int out0 = trackParameter(0, 2), main3 = trackParameter(3, 2), sub3 = trackParameter(3, 3);
        tap(page->outputButtons[0]);
        tap(page->abOutputButtons[3]);
        tap(page->outputButtons[3]);
        if (c.mode == kHostModeMulti) {
            EXPECT_EQ(chunk(), before);
            // The engine would take the write: only the touches were refused.
            page->outputButtonPushed(page->outputButtons[0]);
            EXPECT_EQ(trackParameter(0, 2), (out0 + 1) % 3);
        } else {
            EXPECT_EQ(trackParameter(0, 2), (out0 + 1) % 3);
            EXPECT_EQ(trackParameter(3, 2), (main3 + 1) % 3);
            EXPECT_EQ(trackParameter(3, 3), (sub3 + 1) % 3);
        }
    }
}

TEST_F(V9EditorMixerViewControllerTest, ADrumRowRoutesBothOutputsInPlaceOfThePan) {
    makeDrumProgram(3);
    // Main gets 1 and Sub gets 2, so two buttons wired to each other's parameter would show the
    // wrong titles.
    host().setTrackParameter(3, 2, 1, 0, 0);
    host().setTrackParameter(3, 3, 2, 0, 0);
    drain();
    for (int t = 0; t < 8; ++t) {
        SCOPED_TRACE(t);
        const size_t i = size_t(t);
        const bool drum = t == 3;
        EXPECT_EQ(page->panKnobs[i]->isHidden(), drum);
        EXPECT_EQ(page->panLabels[i]->isHidden(), drum);
        EXPECT_EQ(page->abOutputLabels[i]->isHidden(), !drum);
        EXPECT_EQ(page->abOutputButtons[i]->isHidden(), !drum);
        EXPECT_EQ(page->outputLabels[i]->text(), drum ? "SUB OUT" : "OUT");
    }
    EXPECT_EQ(page->abOutputLabels[3]->text(), "MAIN OUT");
    EXPECT_EQ(page->abOutputButtons[3]->currentTitle(), "Main");
    EXPECT_EQ(page->outputButtons[3]->currentTitle(), "Sub");
    // Steps the main output from 1 to 2 and must leave the sub output at 2. The tap after it takes
    // the sub output from 2 round to 0 and must leave the main one alone.
    tap(page->abOutputButtons[3]);
    EXPECT_EQ(trackParameter(3, 2), 2);
    EXPECT_EQ(trackParameter(3, 3), 2);
    tap(page->outputButtons[3]);
    EXPECT_EQ(trackParameter(3, 2), 2);
    EXPECT_EQ(trackParameter(3, 3), 0);
    drain();
    EXPECT_EQ(page->abOutputButtons[3]->currentTitle(), "Sub");
    EXPECT_EQ(page->outputButtons[3]->currentTitle(), "----");
    // A redraw sets values on the controls, and none of that may come back to the host as an edit.
    expectWritesNothing([&] { page->updateUI(); });
}

TEST_F(V9EditorMixerViewControllerTest, EveryControlFamilyEditsItsTrackAndFollowsTheHost) {
    const int t = 4;
    const size_t i = size_t(t);
    // Setting the value and then sending ValueChanged stands in for a drag; the host is expected
    // to hold the number straight afterwards.
    page->levelSliders[i]->setValue(37);
    page->levelSliders[i]->sendActions(ui::ValueChanged);
    page->panKnobs[i]->knob()->setValueInternal(12);
    page->panKnobs[i]->knob()->sendActions(ui::ValueChanged);
    EXPECT_EQ(trackParameter(t, 0), 37);
    EXPECT_EQ(trackParameter(t, 1), 12);
    for (auto [button, id] :
         {std::pair{page->soloButtons[i], 5}, {page->muteButtons[i], 4}, {page->ifxButtons[i], 6}}) {
        SCOPED_TRACE(id);
        const bool was = button->isOn();
        tap(button);
        EXPECT_EQ(trackParameter(t, id), was ? 0 : 1);
    }
    // On and off is not among the numbered track parameters read by trackParameter, so it has its
    // own getter and setter.
    const bool enabled = host().isTrackEnabled(t);
    tap(page->enableButtons[i]);
    EXPECT_EQ(host().isTrackEnabled(t), !enabled);
    drain();

    // Host-side changes show after the drain.
    host().setTrackParameter(t, 0, 0, 64, 0);
    host().setTrackParameter(t, 1, 0, 100, 0);
    host().setTrackParameter(t, 4, 0, 0, 0);
    host().setTrackParameter(t, 5, 0, 1, 0);
    host().setTrackParameter(t, 6, 0, 1, 0);
    // The argument runs opposite to the button: 1 switches the track off and 0 switches it on.
    host().setTrackOnOff(t, 1, 0);
    drain();
    EXPECT_EQ(page->levelSliders[i]->value(), 64);
    EXPECT_EQ(page->panKnobs[i]->knob()->value(), 100);
    // Pan runs from 0 to 100 with 50 in the middle, so 100 reads as 100 - 50 = 50 to the right.
    EXPECT_EQ(page->panKnobs[i]->knob()->valueLabel()->text(), "R50");
    EXPECT_FALSE(page->muteButtons[i]->isOn());
    EXPECT_TRUE(page->soloButtons[i]->isOn());
    EXPECT_TRUE(page->ifxButtons[i]->isOn());
    EXPECT_FALSE(page->enableButtons[i]->isOn());
    host().setTrackOnOff(t, 0, 0);
    drain();
    EXPECT_TRUE(page->enableButtons[i]->isOn());
    expectWritesNothing([&] { page->updateUI(); });
}

TEST_F(V9EditorMixerViewControllerTest, NotificationsRedrawOnlyForWhatTheRowsDoNotShowOneByOne) {
    struct Case {
        std::string_view name;
        int track, id, refreshes;
    };
    // Level (0) and solo (5) need no full redraw, but pan (1) and routing (2) do. Track 8 lies
    // past the last row, so its track parameter is ignored, yet program parameter 0 redraws even
    // with track 8. Program parameter 47 leads to no redraw.
    const Case cases[] = {
        {V9HostEventTrackParameterDidChange, 0, 18, 0},  {V9HostEventTrackParameterDidChange, 7, 19, 0},
        {V9HostEventTrackParameterDidChange, 3, 20, 0},  {V9HostEventTrackParameterDidChange, 2, 0, 0},
        {V9HostEventTrackParameterDidChange, 2, 5, 0},   {V9HostEventTrackParameterDidChange, 5, 1, 1},
        {V9HostEventTrackParameterDidChange, 5, 2, 1},   {V9HostEventTrackParameterDidChange, 6, 11, 1},
        {V9HostEventTrackParameterDidChange, 1, 21, 1},  {V9HostEventTrackParameterDidChange, 8, 1, 0},
        {V9HostEventProgramParameterDidChange, 6, 0, 1}, {V9HostEventProgramParameterDidChange, 0, 47, 0},
        {V9HostEventProgramParameterDidChange, 8, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.track << " " << c.id);
        page->refreshes = 0;
        expectWritesNothing([&] { post(c.name, c.track, c.id); });
        EXPECT_EQ(page->refreshes, c.refreshes);
    }
}

TEST_F(V9EditorMixerViewControllerTest, ProgramButtonsShowNamesForDisplayAndOpenTheBrowseForTheirRow) {
    // The stored name keeps its backslash; the button shows a yen sign in its place, and the
    // accessibility label adds the hint after the same text.
    host().setTrackProgramName(2, "Ya\\Hoo");
    drain();
    EXPECT_EQ(page->programButtons[2]->currentTitle(), QStringLiteral("Ya\u00a5Hoo"));
    EXPECT_EQ(page->programButtons[2]->accessibilityLabel(), QStringLiteral("Ya\u00a5Hoo, tap to change"));

    auto* browser = new RecordingBrowser;
    browser->setParent(page);
    browser->setEnvironment(environment.get());
    page->setBrowser(browser);
    // Cleared after setBrowser, so the delegate seen in the log must have been set by the tap.
    browser->setDelegate(nullptr);
    browser->startBrowse(); // a browse already running, started elsewhere
    ASSERT_TRUE(browser->isActive());
    tap(page->programButtons[5]);
    // The order is fixed: the running browse stops, the delegate is set, then come type and track,
    // and the browse starts again. Both entries say idle although the browser was active before
    // the tap.
    EXPECT_EQ(browser->calls, (std::vector<std::string>{"type 1 idle delegated", "track 5 idle delegated"}));
    EXPECT_TRUE(browser->isActive());
    EXPECT_EQ(browser->delegate(), page);
    EXPECT_EQ(browser->track(), 5);

    browser->calls.clear();
    host().setCurrentTrack(2);
    drain();
    // With a browse open, a new current track sets it up afresh for that track. The type and track
    // pair may appear just once over the track change and this call together.
    browser->currentTrackChanged();
    EXPECT_EQ(browser->calls, (std::vector<std::string>{"type 1 idle delegated", "track 2 idle delegated"}));
    EXPECT_TRUE(browser->isActive());
    EXPECT_EQ(browser->track(), 2);
    browser->suspendBrowse();
}

} // namespace
} // namespace zem::test
