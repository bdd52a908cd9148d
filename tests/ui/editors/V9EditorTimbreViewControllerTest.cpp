/*
 * Checks the page that edits a single track in program mode: its knobs, its buttons, the outputs
 * that replace the pan for a drum program, and the program browser it opens. The page under test
 * counts its full redraws, so a test can tell a redraw of everything from the update of one knob
 * or from no reaction. Edits start at a control and are read back from the host at once, while
 * changes made on the host need a drain() before the controls follow.
 */
#include "harness/EditorPageTest.h"

#include "app/bridge/HostEventNames.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/browsers/V9ProgramBrowserViewController.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/ToggleButton.h"
#include "ui/editors/V9EditorTimbreViewController.h"

namespace zem::test {
namespace {

using ui::V9EditorTimbreViewController;

// Counts the full redraws and passes each on to the real page. The count includes those made while
// the page opens, so a test sets it to zero right before the step it measures.
class CountingTimbre : public V9EditorTimbreViewController {
public:
    int refreshes = 0;
    void updateUI() override {
        ++refreshes;
        V9EditorTimbreViewController::updateUI();
    }
};

class V9EditorTimbreViewControllerTest : public EditorPageTest {
protected:
    CountingTimbre* page = nullptr;
    void SetUp() override {
        EditorPageTest::SetUp();
        // The mode change is drained before the page exists, so its reports cannot reach the page.
        host().setMode(kHostModeProgram, 1);
        drain();
        page = open(new CountingTimbre, kSideSize);
    }
    void tap(ui::View* v) {
        touches().tap(v, v->bounds().center(), now());
        settle();
    }
    // Stands in for a drag: the value is set on the knob first, then the action makes the page
    // read it and write it to the host.
    void turn(RotaryKnob* knob, int value) {
        knob->setValueInternal(value);
        knob->sendActions(ui::ValueChanged);
    }
    void post(std::string_view name, int track, int id) {
        NotificationCenter::defaultCenter().post(
            name, nullptr, UserInfo{{HostEventKey::trackNumber, track}, {HostEventKey::parameterID, id}});
    }
    // Reads track 0, the one track this page edits in these tests.
    int trackParameter(int id) { return host().getTrackParameter(0, id, 0, 0); }
};

TEST_F(V9EditorTimbreViewControllerTest, KnobsHaveTheirPlacesRangesAndIds) {
    struct Case {
        int id;
        double x, y;
        int min, max;
    };
    // The level and pan knobs have ranges of their own; the eight offsets share -50 to 50. Id 20
    // stands to the left of 19, so the places do not follow the order of the ids.
    const Case cases[] = {{0, 242, 40, 0, 99},     {1, 348, 40, 0, 100},    {18, 242, 150, -50, 50},
                          {20, 242, 258, -50, 50}, {19, 348, 258, -50, 50}, {21, 454, 258, -50, 50},
                          {22, 242, 366, -50, 50}, {23, 348, 366, -50, 50}, {24, 454, 366, -50, 50},
                          {25, 242, 474, -50, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        RotaryKnob* k = page->knobFor(c.id);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->tag(), c.id);
        EXPECT_EQ(k->frame(), QRectF(c.x, c.y, 64, 64));
        EXPECT_EQ(k->minValue(), c.min);
        EXPECT_EQ(k->maxValue(), c.max);
    }
    EXPECT_EQ(page->programButton->frame(), QRectF(22, 58, 196, 32));
    EXPECT_EQ(page->egLabel->text(), "VDF & VDA\nEG");
    EXPECT_EQ(page->egLabel->frame(), QRectF(30, 334, 180, 96));
}

TEST_F(V9EditorTimbreViewControllerTest, EveryControlFamilyEditsTheTrackAndFollowsTheHost) {
    turn(page->levelKnob, 99);
    EXPECT_EQ(trackParameter(0), 99);
    EXPECT_EQ(page->levelKnob->value(), page->levelKnob->maxValue());
    // The label gives the distance from the centre at 50: 0 is 50 to the left and 100 is 50 to the
    // right.
    for (auto [value, text] : {std::pair{50, "C"}, {0, "L50"}, {100, "R50"}}) {
        turn(page->panKnob, value);
        EXPECT_EQ(trackParameter(1), value);
        EXPECT_EQ(page->panKnob->valueLabel()->text(), text);
    }
    for (int id = 18; id <= 25; ++id) { // -50 on the oscillator balance ... 50 on the IFX balance
        SCOPED_TRACE(id);
        // Integer division spreads the ids over the range: 18 gives -50, 19 gives -50 + 14 = -36
        // and 25 gives exactly 50. Each id gets a different value, so crossed knobs would show.
        const int value = -50 + (id - 18) * 100 / 7;
        turn(page->knobFor(id), value);
        EXPECT_EQ(trackParameter(id), value);
    }
    tap(page->ifxButton);
    // Compared with the button, not with a fixed number, so the test does not depend on the state
    // the track started in.
    EXPECT_EQ(trackParameter(6), page->ifxButton->isOn() ? 1 : 0);
    const bool enabled = host().isTrackEnabled(0);
    tap(page->enableButton);
    EXPECT_EQ(host().isTrackEnabled(0), !enabled);
    drain();

    host().setTrackParameter(0, 0, 0, 12, 0);
    host().setTrackParameter(0, 1, 0, 70, 0);
    host().setTrackParameter(0, 6, 0, 0, 0);
    host().setTrackParameter(0, 22, 0, -17, 0);
    // Here 0 means on and 1 means off. The tap above reversed the state, so this puts the original
    // one back and is a real change for the page to follow.
    host().setTrackOnOff(0, enabled ? 0 : 1, 0);
    drain();
    EXPECT_EQ(page->levelKnob->value(), 12);
    EXPECT_EQ(page->panKnob->value(), 70);
    EXPECT_FALSE(page->ifxButton->isOn());
    EXPECT_EQ(page->attackKnob->value(), -17);
    EXPECT_EQ(page->enableButton->isOn(), enabled);
    expectWritesNothing([&] { page->updateUI(); });
}

TEST_F(V9EditorTimbreViewControllerTest, SoloAndMuteLightButAreNotStoredInProgramMode) {
    for (ToggleButton* b : {page->soloButton, page->muteButton}) {
        ASSERT_FALSE(b->isOn());
        // The updateUI() at the end of the loop counts as a refresh, so the second button needs a
        // fresh start.
        page->refreshes = 0;
        tap(b);
        EXPECT_TRUE(b->isOn());
        drain();
        EXPECT_TRUE(b->isOn()); // no notification came
        EXPECT_EQ(page->refreshes, 0);
        // The light was only the button's own state. A redraw reads the host, which stored
        // nothing, and puts it out.
        page->updateUI();
        EXPECT_FALSE(b->isOn());
    }
}

TEST_F(V9EditorTimbreViewControllerTest, ADrumProgramShowsItsTwoOutputsThatAlternateMainAndOff) {
    EXPECT_FALSE(page->panKnob->isHidden());
    EXPECT_EQ(page->panLabel->text(), "PAN");
    // The list type is spelled out because the label and the buttons are pointers to different
    // classes, from which the compiler could not deduce one element type.
    for (ui::View* v :
         std::initializer_list<ui::View*>{page->outputLabel, page->abOutputButton, page->outputButton})
        EXPECT_TRUE(v->isHidden());

    // Parameter 0 is the oscillator mode, and 2 makes this a drum program, which swaps the pan
    // knob for the output buttons.
    host().setProgramParameter(0, 0, 2, 0, 0);
    // The values of track parameters 3 and 2 go in the third argument, unlike level, pan and the
    // offsets, which use the fourth.
    host().setTrackParameter(0, 3, 1, 0, 0);
    host().setTrackParameter(0, 2, 0, 0, 0);
    drain();
    EXPECT_TRUE(page->panKnob->isHidden());
    EXPECT_EQ(page->panLabel->text(), "MAIN OUT");
    EXPECT_EQ(page->outputLabel->text(), "SUB OUT");
    for (ui::View* v :
         std::initializer_list<ui::View*>{page->outputLabel, page->abOutputButton, page->outputButton})
        EXPECT_FALSE(v->isHidden());
    EXPECT_EQ(page->abOutputButton->currentTitle(), "----");
    EXPECT_EQ(page->outputButton->currentTitle(), "Main");

    tap(page->outputButton);
    EXPECT_EQ(trackParameter(3), 0);
    drain();
    EXPECT_EQ(page->outputButton->currentTitle(), "----");
    host().setTrackParameter(0, 3, 2, 0, 0); // a value the page does not name
    drain();
    EXPECT_EQ(page->outputButton->currentTitle(), "----");
    // From the unnamed value 2 the button goes to 1, just as it does from 0, because anything but
    // 1 counts as off.
    tap(page->outputButton);
    EXPECT_EQ(trackParameter(3), 1);
    tap(page->abOutputButton);
    EXPECT_EQ(trackParameter(2), 1);
    drain();
    EXPECT_EQ(page->abOutputButton->currentTitle(), "Main");
    EXPECT_EQ(page->outputButton->currentTitle(), "Main");
    expectWritesNothing([&] { page->updateUI(); });
}

TEST_F(V9EditorTimbreViewControllerTest, NotificationsRedrawForUnshownIdsOfTheCurrentTrackOnly) {
    struct Case {
        std::string_view name;
        int track, id, refreshes;
    };
    // Ids 1 and 25 have knobs of their own and need no full redraw; 2, 3 and 11 do, but only for
    // track 0. Program parameter 0 redraws whatever track is named, while 47 does not.
    const Case cases[] = {
        {V9HostEventTrackParameterDidChange, 0, 2, 1},    {V9HostEventTrackParameterDidChange, 0, 3, 1},
        {V9HostEventTrackParameterDidChange, 0, 11, 1},   {V9HostEventTrackParameterDidChange, 0, 1, 0},
        {V9HostEventTrackParameterDidChange, 0, 25, 0},   {V9HostEventTrackParameterDidChange, 0, 5, 0},
        {V9HostEventTrackParameterDidChange, 3, 2, 0},    {V9HostEventTrackParameterDidChange, 1, 11, 0},
        {V9HostEventProgramParameterDidChange, 0, 0, 1},  {V9HostEventProgramParameterDidChange, 5, 0, 1},
        {V9HostEventProgramParameterDidChange, 0, 47, 0}, {V9HostEventProgramParameterDidChange, -1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.track << " " << c.id);
        page->refreshes = 0;
        expectWritesNothing([&] {
            // A negative track stands for a report that carries no track number at all, which must
            // still cause the redraw.
            if (c.track < 0)
                NotificationCenter::defaultCenter().post(c.name, nullptr,
                                                         UserInfo{{HostEventKey::parameterID, 0}});
            else
                post(c.name, c.track, c.id);
        });
        EXPECT_EQ(page->refreshes, c.refreshes);
    }
}

TEST_F(V9EditorTimbreViewControllerTest, TheProgramButtonShowsTheNameAndBrowsesPrograms) {
    // The escaped character is a single backslash, which the page shows as a yen sign, both in the
    // title and in the accessibility label.
    host().setTrackProgramName(0, "Ya\\Hoo");
    drain();
    EXPECT_EQ(page->programButton->currentTitle(), QStringLiteral("Ya\u00a5Hoo"));
    EXPECT_EQ(page->programButton->accessibilityLabel(), QStringLiteral("Ya\u00a5Hoo, tap to change"));

    auto* browser = new V9ProgramBrowserViewController(page);
    browser->setEnvironment(environment.get());
    page->setBrowser(browser);
    // Type 5 differs from the 1 expected after the tap, so the check proves that the button took
    // over the running browse instead of leaving it alone.
    browser->setBrowserType(5);
    browser->startBrowse(); // a browse already running
    tap(page->programButton);
    EXPECT_TRUE(browser->isActive());
    EXPECT_EQ(browser->browserType(), 1);
    EXPECT_EQ(browser->track(), 0);
    // Ends the browse before the fixture is torn down.
    browser->suspendBrowse();
}

} // namespace
} // namespace zem::test
