/*
 * Checks the MIDI page, whose eight rows each edit one track's channel, key and velocity zones,
 * receive filters, detune and transpose. SetUp opens a fresh page for each test; gestures then go
 * through flick, tap and choose, and results are read from the engine with get(). Writes reach the
 * engine immediately, whereas reports come back to the page at drain(), so many tests compare the
 * engine first and the display afterwards. Some tests post a notification or call a handler
 * directly to look at one half of that loop alone.
 */
#include "harness/EditorPageTest.h"

#include "app/bridge/HostEventNames.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "ui/browsers/V9MidiChannelBrowserViewController.h"
#include "ui/controls/KnobValueFormatter.h"
#include "ui/controls/Tevrin.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/controls/ValueSlider.h"
#include "ui/editors/V9EditorMidiViewController.h"

#include <functional>

namespace zem::test {
namespace {

using ui::V9EditorMidiViewController;

// Tracks and channels count from 0 here as in the engine; only the channel button's title counts
// from 1.
class V9EditorMidiViewControllerTest : public EditorPageTest {
protected:
    V9EditorMidiViewController* page = nullptr;
    // The base fixture has to be set up first, because opening the page uses what it prepares.
    void SetUp() override {
        EditorPageTest::SetUp();
        page = open(new V9EditorMidiViewController);
    }
    // Asks the engine, not the page, so a control that merely looks right does not pass.
    int get(int track, int id) { return host().getTrackParameter(track, id, 0, 0); }
    // A quick horizontal swipe of 20 points from `x` (the control's points), lifted within
    // the hold-off: one step of the value (or of the range end nearer to x).
    void flick(ui::View* control, double x, double dx) {
        // The height is the middle of the control; x matters because it decides which end of a
        // range control is moved.
        const QPointF at(x, control->bounds().center().y());
        // Starts a second after the current time, so that the gesture stands apart from the one
        // before it.
        const double t = now() + 1;
        touches().touch(1).down(control, at, t).move(control, at + QPointF(dx, 0), t + 0.05).up(t + 0.08);
    }
    void tap(ui::View* control) {
        touches().tap(control, control->bounds().center(), now() + 1);
        settle();
    }
    // The chooser sits inside a navigation controller. The result is null when nothing is
    // presented or something else is, so the tests also use it to tell whether the chooser is
    // open.
    V9MidiChannelBrowserViewController* chooser() {
        auto* navigation = qobject_cast<ui::NavigationController*>(page->presentedViewController());
        return navigation ? qobject_cast<V9MidiChannelBrowserViewController*>(navigation->topViewController())
                          : nullptr;
    }
    // Taps the row of `channel` (0-15) in the open chooser.
    void choose(int channel) {
        // The assertions in this helper leave only the helper, not the test; a failure here is
        // recorded and the calling test runs on.
        V9MidiChannelBrowserViewController* c = chooser();
        ASSERT_NE(c, nullptr);
        ui::TableView* table = c->channelTableView();
        // A row outside the visible part of the table may have no cell to tap, so it is scrolled
        // into view and laid out first.
        table->scrollRectTo(table->rectForRow({0, channel}), ui::ScrollPosition::Middle, false);
        settle();
        ui::TableCell* cell = table->cellForRowAt({0, channel});
        ASSERT_NE(cell, nullptr);
        touches().tap(cell, cell->bounds().center(), now() + 1);
        settle();
    }
    // Sends the report alone, without changing the engine, so the page's reaction to it can be
    // tested by itself.
    void postTrackParameter(int track, int id) {
        NotificationCenter::defaultCenter().post(V9HostEventTrackParameterDidChange, nullptr,
                                                 UserInfo({{"trackNumber", track}, {"parameterID", id}}));
    }
    // Inverts a receive filter in the engine (its setter does not read the value).
    void invertFilter(int track, int id) { host().setTrackParameter(track, id, 0, 0, 0); }
};

TEST_F(V9EditorMidiViewControllerTest, CaptionsRowsAndControlsStandWhereTheyBelong) {
    EXPECT_TRUE(page->view()->clipsToBounds());
    EXPECT_DOUBLE_EQ(page->view()->cornerRadius(), 6);
    EXPECT_EQ(page->view()->subviews().front()->frame(), QRectF(0, 0, 938, 542))
        << "the subgroup frame behind";

    const std::pair<const char*, QRectF> captions[] = {
        {"MIDI CH", {0, 8, 72, 12}},          {"KEY ZONE", {70, 8, 224, 12}},
        {"VELOCITY ZONE", {292, 8, 224, 12}}, {"MIDI FILTER", {514, 8, 172, 12}},
        {"DETUNE", {684, 8, 128, 12}},        {"TRANSPOSE", {810, 8, 128, 12}}};
    for (const auto& [text, frame] : captions) {
        SCOPED_TRACE(text);
        // Captions are looked up by their text, so a wrong wording fails here as a missing view.
        // They belong to the page itself and not to a row.
        ui::View* caption = findByLabel(page->view(), text);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->frame(), frame);
        EXPECT_EQ(caption->superview(), page->view());
    }
    EXPECT_EQ(page->rows[0]->frame(), QRectF(0, 4, 938, 67.25));
    // Eight rows of 67.25 make 538, and with the 4 points at the top the last one ends at 542, the
    // bottom of the page.
    for (int i = 1; i < 8; ++i) EXPECT_EQ(page->rows[i]->frame(), QRectF(0, 4 + 67.25 * i, 938, 67.25)) << i;

    for (int track : {0, 5}) {
        SCOPED_TRACE(track);
        const auto t = static_cast<size_t>(track);
        // Frames are relative to the row, which is why the same numbers hold for tracks 0 and 5;
        // the superview check below makes sure of that.
        const std::pair<ui::View*, QRectF> controls[] = {
            {page->chButtons[t], {12, 31, 48, 26}},     {page->keyTevrins[t], {82, 25, 200, 32}},
            {page->velTevrins[t], {304, 25, 200, 32}},  {page->pcLabels[t], {520, 26, 40, 12}},
            {page->ccLabels[t], {560, 26, 40, 12}},     {page->atLabels[t], {600, 26, 40, 12}},
            {page->dpLabels[t], {640, 26, 40, 12}},     {page->pcSwitches[t], {532, 41, 16, 16}},
            {page->ccSwitches[t], {572, 41, 16, 16}},   {page->atSwitches[t], {612, 41, 16, 16}},
            {page->dpSwitches[t], {652, 41, 16, 16}},   {page->detuneSliders[t], {694, 25, 108, 32}},
            {page->transSliders[t], {820, 25, 108, 32}}};
        for (const auto& [view, frame] : controls) {
            EXPECT_EQ(view->frame(), frame);
            EXPECT_EQ(view->superview(), page->rows[t]);
            // Controls carry their track number in the tag. The filter captions are plain labels
            // and are passed over by the cast.
            if (dynamic_cast<ui::Control*>(view)) {
                EXPECT_EQ(view->tag(), track);
            }
        }
        EXPECT_EQ(page->keyTevrins[t]->minValue(), 0);
        EXPECT_EQ(page->keyTevrins[t]->maxValue(), 127);
        EXPECT_NE(dynamic_cast<KeyKnobValueFormatter*>(page->keyTevrins[t]->formatter().get()), nullptr);
        // Velocities start at 1, unlike keys, which start at 0. They are also shown as plain
        // numbers, while the key zone needs a formatter for note names.
        EXPECT_EQ(page->velTevrins[t]->minValue(), 1);
        EXPECT_EQ(page->velTevrins[t]->maxValue(), 127);
        EXPECT_EQ(page->velTevrins[t]->formatter(), nullptr);
        EXPECT_EQ(page->detuneSliders[t]->minValue(), -50);
        EXPECT_EQ(page->detuneSliders[t]->maxValue(), 50);
        EXPECT_EQ(page->transSliders[t]->minValue(), -24);
        EXPECT_EQ(page->transSliders[t]->maxValue(), 24);
        for (ToggleButton* s :
             {page->pcSwitches[t], page->ccSwitches[t], page->atSwitches[t], page->dpSwitches[t]})
            EXPECT_EQ(s->textLabel(), nullptr) << "no caption of its own";
        // The filter captions are separate labels, so they have to take over the toggle buttons'
        // two colours themselves to light up like them.
        for (ui::Label* l : {page->pcLabels[t], page->ccLabels[t], page->atLabels[t], page->dpLabels[t]}) {
            EXPECT_EQ(l->textColor(), V9UIFactory::toggleButtonTextColor());
            EXPECT_EQ(l->highlightedTextColor(), V9UIFactory::toggleButtonHighlightedTextColor());
        }
    }
    EXPECT_EQ(page->pcLabels[0]->text(), "PC");
    EXPECT_EQ(page->ccLabels[0]->text(), "CC");
    EXPECT_EQ(page->atLabels[0]->text(), "AT");
    EXPECT_EQ(page->dpLabels[0]->text(), "DMP");
}

TEST_F(V9EditorMidiViewControllerTest, TheChannelButtonReadsZeroOneUntilTheFirstRefreshThenTheChannel) {
    // Passing false leaves out the first refresh, so the title is still the one the page was built
    // with. A refreshed title has no leading zero: channel 0 reads "1", not "01".
    auto* bare = open(new V9EditorMidiViewController, kPageSize, false);
    EXPECT_EQ(bare->chButtons[0]->titleForState(ui::StateNormal), "01");
    EXPECT_EQ(bare->popupTrack, 0);

    page = open(new V9EditorMidiViewController);
    // The channel goes in the third argument, where other parameters take theirs in the fourth. A
    // stored 15 reads "16".
    host().setTrackParameter(6, 11, 15, 0, 0);
    drain();
    EXPECT_EQ(page->chButtons[6]->titleForState(ui::StateNormal), "16");
    EXPECT_EQ(page->chButtons[0]->titleForState(ui::StateNormal), QString::number(get(0, 11) + 1));
}

// The engine stores 1 for "receive" and 0 for "filtered", the reverse of the switch: a lit switch
// and caption mean a stored 0.
TEST_F(V9EditorMidiViewControllerTest, FiltersLightExactlyWhenTheEngineFilters) {
    // Pointers to the page's arrays let one loop body test all four filters. The ids do not follow
    // the order on screen: CC is 14 and AT is 13.
    struct Case {
        const char* name;
        int id;
        std::array<ToggleButton*, 8> V9EditorMidiViewController::*switches;
        std::array<ui::Label*, 8> V9EditorMidiViewController::*labels;
    };
    const Case cases[] = {
        {"PC", 12, &V9EditorMidiViewController::pcSwitches, &V9EditorMidiViewController::pcLabels},
        {"CC", 14, &V9EditorMidiViewController::ccSwitches, &V9EditorMidiViewController::ccLabels},
        {"AT", 13, &V9EditorMidiViewController::atSwitches, &V9EditorMidiViewController::atLabels},
        {"DMP", 15, &V9EditorMidiViewController::dpSwitches, &V9EditorMidiViewController::dpLabels},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToggleButton* toggle = (page->*(c.switches))[2];
        ui::Label* caption = (page->*(c.labels))[2];
        // The steps below only invert the filter, so each expectation depends on starting from 1.
        ASSERT_EQ(get(2, c.id), 1) << "a new track receives";
        EXPECT_FALSE(toggle->isOn());
        EXPECT_FALSE(caption->isHighlighted());

        invertFilter(2, c.id);
        drain();
        ASSERT_EQ(get(2, c.id), 0);
        EXPECT_TRUE(toggle->isOn());
        EXPECT_TRUE(caption->isHighlighted());
        invertFilter(2, c.id);
        drain();
        EXPECT_FALSE(toggle->isOn());
        EXPECT_FALSE(caption->isHighlighted());

        // By touch: on filters, off receives again; the other tracks stay.
        tap(toggle);
        EXPECT_EQ(get(2, c.id), 0);
        drain();
        EXPECT_TRUE(toggle->isOn());
        EXPECT_TRUE(caption->isHighlighted());
        // Track 3 stands for the neighbours: neither its switch nor its engine value may follow
        // track 2.
        EXPECT_FALSE((page->*(c.switches))[3]->isOn());
        EXPECT_EQ(get(3, c.id), 1);
        tap(toggle);
        EXPECT_EQ(get(2, c.id), 1);
        drain();
        EXPECT_FALSE(toggle->isOn());
        EXPECT_FALSE(caption->isHighlighted());
    }
}

TEST_F(V9EditorMidiViewControllerTest, AZoneWritesBottomThenTopAndRefreshesEveryRow) {
    // The top is set first, to 100, so the bottom of 40 that follows lies below it and the engine
    // has nothing to adjust.
    host().setTrackParameter(2, 7, 0, 100, 0);
    host().setTrackParameter(2, 8, 0, 40, 0);
    drain();
    std::vector<std::pair<int, int>> reports;
    // Records reports as pairs of track and parameter in the order they arrive; the token is held
    // until the test ends.
    ObserverToken token = NotificationCenter::defaultCenter().addObserver(
        V9HostEventTrackParameterDidChange, [&](const Notification& n) {
            reports.emplace_back(ui::V9EditorViewController::userInt(n, "trackNumber"),
                                 ui::V9EditorViewController::userInt(n, "parameterID"));
        });
    host().setTrackParameter(6, 16, 0, 5, 0); // changed behind the page, not yet reported
    reports.clear();

    flick(page->keyTevrins[2], 10, 20); // the lower end, one step up
    EXPECT_EQ(get(2, 8), 41);
    EXPECT_EQ(get(2, 7), 100);
    // This is read before the drain, so the 5 cannot have come from track 6's own report; it shows
    // that the zone's handler refreshes the other rows too.
    EXPECT_EQ(page->transSliders[6]->value(), 5) << "every row refreshed at once";
    drain();
    // Track 6 comes first because it was changed before the flick. The bottom (8) precedes the top
    // (7), and the top is written although it stayed at 100.
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{6, 16}, {2, 8}, {2, 7}}));
    EXPECT_EQ(page->keyTevrins[2]->lowerValue(), 41);

    // The velocity zone likewise with 10 and 9.
    reports.clear();
    // The control is 200 wide, so 190 is close to the upper end, and one step down from 127 gives
    // 126.
    flick(page->velTevrins[4], 190, -20); // the upper end, one step down
    EXPECT_EQ(get(4, 9), 126);
    drain();
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{4, 10}, {4, 9}}));

    // A bottom above the top: the engine raises the top and the refresh shows it.
    page->keyTevrins[2]->setLowerValue(110);
    page->keyTevrins[2]->setUpperValue(110);
    // Setting the values does not count as an edit, so the action is sent by hand. The bottom of
    // 110 arrives while the engine's top is still 100; the top written after it makes both 110.
    page->keyTevrins[2]->sendActions(ui::ValueChanged);
    EXPECT_EQ(get(2, 8), 110);
    EXPECT_EQ(get(2, 7), 110);
    // This time only the bottom is written, directly in the engine. The top of 110 would lie below
    // 120, so the engine moves it and the page must show both ends at 120.
    host().setTrackParameter(2, 8, 0, 120, 0);
    drain();
    EXPECT_EQ(page->keyTevrins[2]->lowerValue(), 120);
    EXPECT_EQ(page->keyTevrins[2]->upperValue(), 120) << "the top raised by the engine";

    // Both ends show their note names.
    host().setTrackParameter(1, 8, 0, 36, 0);
    // The octave in the name is the note divided by 12, less 1: 36 gives 3 - 1 = 2, and 96 gives 8
    // - 1 = 7.
    host().setTrackParameter(1, 7, 0, 96, 0);
    drain();
    EXPECT_EQ(page->keyTevrins[1]->lowerLabel()->text(), "C 2");
    EXPECT_EQ(page->keyTevrins[1]->upperLabel()->text(), "C 7");
}

TEST_F(V9EditorMidiViewControllerTest, TheChooserWritesTheChannelOfTheTrackThatOpenedIt) {
    // Tracks 3 and 5 get different channels, so a choice written to the wrong track, or a chooser
    // opened with the wrong channel, would be noticed.
    host().setTrackParameter(3, 11, 9, 0, 0);
    host().setTrackParameter(5, 11, 2, 0, 0);
    drain();
    tap(page->chButtons[3]);
    V9MidiChannelBrowserViewController* c = chooser();
    ASSERT_NE(c, nullptr);
    // The chooser must point at the button that opened it, or it would appear to belong to another
    // track.
    const ui::PresentationOptions& options = page->presentedViewController()->presentationOptions();
    EXPECT_EQ(options.arrowDirections, unsigned(ui::ArrowLeft));
    EXPECT_EQ(options.sourceView, page->chButtons[3]);
    EXPECT_EQ(options.sourceRect, page->chButtons[3]->bounds());
    EXPECT_EQ(c->channel(), 9);
    EXPECT_EQ(page->popupTrack, 3);

    choose(4); // the row of "5"
    EXPECT_EQ(get(3, 11), 4) << "written through the switch argument";
    EXPECT_EQ(get(5, 11), 2);
    drain();
    // The stored 4 reads "5", because the title counts from 1.
    EXPECT_EQ(page->chButtons[3]->titleForState(ui::StateNormal), "5");
    EXPECT_EQ(chooser(), c) << "it stays open after a choice";

    // Another track's button while it is open does nothing; the chooser keeps its track.
    page->channelButtonPushed(page->chButtons[5]);
    // The handler was called directly, since a touch on the button would close the chooser first.
    // It must not move popupTrack while a chooser is open, or the next choice would go to track 5.
    EXPECT_EQ(chooser(), c);
    EXPECT_EQ(page->popupTrack, 3);
    choose(11);
    EXPECT_EQ(get(3, 11), 11);
    EXPECT_EQ(get(5, 11), 2);

    // By touch the other button only closes the chooser; the next touch opens its own.
    tap(page->chButtons[5]);
    // The touch that closes the chooser must not also reach the button beneath, so popupTrack is
    // still 3 here and becomes 5 only with the second tap.
    EXPECT_EQ(page->presentedViewController(), nullptr);
    EXPECT_EQ(page->popupTrack, 3);
    tap(page->chButtons[5]);
    ASSERT_NE(chooser(), nullptr);
    EXPECT_EQ(chooser()->channel(), 2);
    EXPECT_EQ(page->popupTrack, 5);
}

TEST_F(V9EditorMidiViewControllerTest, NotificationsOfOtherIdsOrTracksChangeNothing) {
    for (int t = 0; t < 8; ++t) {
        const auto i = static_cast<size_t>(t);
        // Fills the controls with markers that the engine does not hold, so a refresh would
        // overwrite them. No channel title can be "x", for example.
        page->chButtons[i]->setTitle("x");
        page->keyTevrins[i]->setLowerValue(50);
        page->keyTevrins[i]->setUpperValue(51);
        page->velTevrins[i]->setLowerValue(52);
        page->velTevrins[i]->setUpperValue(53);
        page->detuneSliders[i]->setValue(33);
        page->transSliders[i]->setValue(11);
        page->pcSwitches[i]->setIsOn(true);
    }
    auto untouched = [&](int t) {
        const auto i = static_cast<size_t>(t);
        return page->chButtons[i]->titleForState(ui::StateNormal) == "x" &&
               page->keyTevrins[i]->lowerValue() == 50 && page->keyTevrins[i]->upperValue() == 51 &&
               page->velTevrins[i]->lowerValue() == 52 && page->velTevrins[i]->upperValue() == 53 &&
               page->detuneSliders[i]->value() == 33 && page->transSliders[i]->value() == 11 &&
               page->pcSwitches[i]->isOn();
    };
    // The page shows ids 7 to 17. Posted here are the ids on either side, 0 to 6 and 18 to 27, for
    // each of the eight tracks, and then the page's own ids for track 8, one past the last row.
    expectWritesNothing([&] {
        for (int t = 0; t < 8; ++t)
            for (int id = 0; id < 28; ++id)
                if (id < 7 || id > 17) postTrackParameter(t, id);
        for (int id = 7; id <= 17; ++id) postTrackParameter(8, id);
    });
    for (int t = 0; t < 8; ++t) EXPECT_TRUE(untouched(t)) << t;
    // The counterpart: a report that does concern the page changes its control, which shows that
    // the posts above were delivered and ignored.
    postTrackParameter(3, 11);
    EXPECT_EQ(page->chButtons[3]->titleForState(ui::StateNormal), QString::number(get(3, 11) + 1));
    EXPECT_EQ(page->keyTevrins[3]->lowerValue(), 50) << "only the channel";
}

TEST_F(V9EditorMidiViewControllerTest, AnotherModeShowsItsTracksAfterTheDrain) {
    host().setTrackParameter(2, 11, 9, 0, 0);
    host().setTrackParameter(2, 16, 0, -7, 0);
    drain();
    host().setMode(kHostModeMulti, 1);
    drain();
    ASSERT_EQ(host().getMode(), kHostModeMulti);
    // If both modes held the same channel, the comparison below could pass with a stale display.
    ASSERT_NE(get(2, 11), 9) << "the multi's tracks have settings of their own";
    for (int t = 0; t < 8; ++t) {
        EXPECT_EQ(page->chButtons[t]->titleForState(ui::StateNormal), QString::number(get(t, 11) + 1)) << t;
        EXPECT_EQ(page->transSliders[t]->value(), get(t, 16)) << t;
    }
    // Going back must bring up the combination's own settings again: the stored 9 reads "10", and
    // the transpose is -7.
    host().setMode(kHostModeCombination, 1);
    drain();
    EXPECT_EQ(page->chButtons[2]->titleForState(ui::StateNormal), "10");
    EXPECT_EQ(page->transSliders[2]->value(), -7);
}

// Edit-through: one gesture per control reaches the engine; then a change made in the
// engine shows on that control after the drain.
TEST_F(V9EditorMidiViewControllerTest, EveryControlEditsThroughToTheEngineAndBack) {
    using Page = V9EditorMidiViewController;
    // hostAlternative and hostValue are the third and fourth arguments of setTrackParameter. The
    // channel row uses the third and the zone and slider rows the fourth.
    struct Case {
        const char* name;
        int track, id;
        std::function<void()> gesture;
        int expected;
        int hostAlternative, hostValue; // the engine-side change
        std::function<int()> shown;     // what the control shows of the parameter
    };
    Page* p = page;
    // Turns the switch back into the stored value, where lit means 0, so that all rows can be
    // compared in the same way.
    auto on = [](ToggleButton* t) { return t->isOn() ? 0 : 1; }; // shown as the stored value
    // Expected values are one step from a new track's settings: the key zone's bottom goes from 0
    // to 1, its top from 127 to 126, and the velocity bottom from 1 to 2. Detune and transpose are
    // flicked from their middle, at 54 of 108 points, and go from 0 to 1 and -1.
    const Case cases[] = {
        {"channel", 1, 11,
         [&] {
             tap(p->chButtons[1]);
             choose(6);
         },
         6, 13, 0, [&] { return p->chButtons[1]->titleForState(ui::StateNormal).toInt() - 1; }},
        {"key bottom", 2, 8, [&] { flick(p->keyTevrins[2], 10, 20); }, 1, 0, 30,
         [&] { return p->keyTevrins[2]->lowerValue(); }},
        {"key top", 2, 7, [&] { flick(p->keyTevrins[2], 190, -20); }, 126, 0, 90,
         [&] { return p->keyTevrins[2]->upperValue(); }},
        {"velocity bottom", 3, 10, [&] { flick(p->velTevrins[3], 10, 20); }, 2, 0, 20,
         [&] { return p->velTevrins[3]->lowerValue(); }},
        {"velocity top", 3, 9, [&] { flick(p->velTevrins[3], 190, -20); }, 126, 0, 100,
         [&] { return p->velTevrins[3]->upperValue(); }},
        {"damper filter", 4, 15, [&] { tap(p->dpSwitches[4]); }, 0, 0, 0,
         [&] { return on(p->dpSwitches[4]); }},
        {"detune", 5, 17, [&] { flick(p->detuneSliders[5], 54, 20); }, 1, 0, -33,
         [&] { return p->detuneSliders[5]->value(); }},
        {"transpose", 6, 16, [&] { flick(p->transSliders[6], 54, -20); }, -1, 0, 12,
         [&] { return p->transSliders[6]->value(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.gesture();
        EXPECT_EQ(get(c.track, c.id), c.expected);
        drain();
        EXPECT_EQ(c.shown(), c.expected);
        // The channel row leaves its chooser open, and an open chooser would take the next row's
        // touch just to close itself.
        page->dismiss(false);
        settle();
        host().setTrackParameter(c.track, c.id, c.hostAlternative, c.hostValue, 0);
        // The value is read back, not taken from the table, because a filter's setter ignores its
        // argument and inverts: the damper row passes 0 and the engine ends up with 1.
        const int stored = get(c.track, c.id);
        EXPECT_NE(stored, c.expected) << "the engine-side change changes the value";
        drain();
        EXPECT_EQ(c.shown(), stored);
    }
}

} // namespace
} // namespace zem::test
