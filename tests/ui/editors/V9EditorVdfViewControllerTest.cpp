/*
 * Checks the VDF page, whose second column repeats the first 578 points to the right with
 * parameter ids 25 higher. The tests follow values both ways between controls and host, and also
 * check the envelope's selection, the MG section and which column is active. An edit is stored
 * during the touch, but its report waits in the main queue until drain(), so several tests look at
 * the page on both sides of that call. Others call updateUIProgParameter() themselves, ahead of
 * the queue, to see what a single id refreshes.
 */
#include "ui/editors/TwinColumnPageTest.h"

#include "app/bridge/HostEventNames.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "ui/controls/PolaritySwitch.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/TransparentView.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/EnvelopeEditView.h"
#include "ui/editors/MgSection.h"
#include "ui/editors/V9EditorVdfViewController.h"

namespace zem::test {
namespace {

using ui::V9EditorVdfViewController;

using VdfPageTest = TwinColumnPageTest<V9EditorVdfViewController>;

TEST_F(VdfPageTest, TheTwinColumnSits578RightWithIdsPlus25) {
    struct Case {
        // A pointer to a member, so one table row picks the same knob out of either column.
        RotaryKnob* V9EditorVdfViewController::Column::*knob;
        int id, minValue, maxValue;
        double x, y;
    };
    const Case cases[] = {
        {&V9EditorVdfViewController::Column::cutoffKnob, 77, 0, 99, 30, 66},
        {&V9EditorVdfViewController::Column::resonanceKnob, 79, 0, 99, 160, 66},
        {&V9EditorVdfViewController::Column::egIntKnob, 82, 0, 99, 266, 66},
        {&V9EditorVdfViewController::Column::velSensEgIntKnob, 85, -99, 99, 20, 346},
        {&V9EditorVdfViewController::Column::velSensEgTimeKnob, 84, 0, 99, 98, 346},
        {&V9EditorVdfViewController::Column::keyCutoffKnob, 81, -99, 99, 20, 472},
        {&V9EditorVdfViewController::Column::keyEgTimeKnob, 83, 0, 99, 98, 472},
        {&V9EditorVdfViewController::Column::keyCenterKnob, 80, 0, 127, 276, 472},
    };
    for (const Case& c : cases) {
        for (int column = 0; column < 2; ++column) {
            SCOPED_TRACE(testing::Message() << c.id << " column " << column);
            RotaryKnob* k = page->vdf[size_t(column)].*c.knob;
            // For the cutoff this gives id 77 at x 30 in the first column, and id 102 at x 608 in
            // the second.
            EXPECT_EQ(k->tag(), c.id + 25 * column);
            EXPECT_EQ(k->minValue(), c.minValue);
            EXPECT_EQ(k->maxValue(), c.maxValue);
            EXPECT_EQ(k->frame(), QRectF(c.x + 578 * column, c.y, 64, 64));
            // The parent matters as much as the place: dimming works on the base view, so a knob
            // in the wrong one would stay bright with the other column.
            EXPECT_TRUE(k->isDescendantOf(column == 0 ? page->osc1BaseView : page->osc2BaseView));
        }
    }
    EXPECT_EQ(page->vdf1Editor->frame(), QRectF(6, 162, 348, 122));
    EXPECT_EQ(page->vdf2Editor->frame(), QRectF(584, 162, 348, 122));
    EXPECT_EQ(page->vdf2ResonanceSwButton->tag(), 103);
    EXPECT_EQ(page->vdf2KeyPolarity->releaseSwitch()->tag(), 122);
    EXPECT_EQ(page->vdf1VelSensPolarity->attackSwitch()->tag(), 98);
    EXPECT_EQ(page->vdf2SectionView->frame(), QRectF(578, 0, 360, 542));
    EXPECT_EQ(page->vdf1EgView->frame(), QRectF(0, 137, 360, 153));
    EXPECT_EQ(page->view()->subviews().front(), page->osc1BaseView) << "VDF 2 lies over VDF 1";
    // Levels here go below zero, unlike those of the VDA envelopes, which is why this editor draws
    // a zero line.
    EXPECT_EQ(page->vdf1Editor->minLevel(), -99);
    EXPECT_TRUE(page->vdf1Editor->isDrawZeroLine());
}

TEST_F(VdfPageTest, Vdf2TakesPartOnlyInDoubleModeAndThePageOnlyWhileTheTrackIsOn) {
    const QColor off = V9UIFactory::subgroupDisableBackgroundColor();
    const QColor on = V9UIFactory::transparentBackgroundColor();
    struct Case {
        const char* name;
        int oscMode;
        bool trackOn;
        bool vdf1Active, vdf2Active;
    };
    // A drum program leaves VDF 2 out just as single mode does. The last row shows that a track
    // switched off overrides the double mode.
    const Case cases[] = {{"single", 0, true, true, false},
                          {"double", 1, true, true, true},
                          {"drums", 2, true, true, false},
                          {"double, track off", 1, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setOscMode(c.oscMode);
        host().setTrackOnOff(track, c.trackOn ? 0 : 1, 0);
        drain();
        EXPECT_DOUBLE_EQ(page->osc1BaseView->alpha(), c.vdf1Active ? 1.0 : 0.2);
        EXPECT_DOUBLE_EQ(page->osc2BaseView->alpha(), c.vdf2Active ? 1.0 : 0.2);
        for (ui::View* v : {page->vdf2View, page->vdf2EgView, page->vdf2VelSensView, page->vdf2KeyView})
            EXPECT_EQ(v->backgroundColor(), c.vdf2Active ? on : off);
        // The MG views are shared by both columns and follow the track's state alone, as VDF 1
        // does.
        for (ui::View* v : {page->vdf1View, page->vdf1KeyView, page->mg->mgView, page->mg->mgTempoView})
            EXPECT_EQ(v->backgroundColor(), c.vdf1Active ? on : off);
        EXPECT_TRUE(page->vdf2SwButton->isDescendantOf(page->osc2BaseView));
        // Comparing the hit result as a boolean lets one line cover both outcomes: an active
        // control is found at its own place, an inactive one is not.
        EXPECT_EQ(hitAt(page->vdf2SwButton) == page->vdf2SwButton, c.vdf2Active);
        EXPECT_EQ(hitAt(page->vdf2CutoffKnob) == page->vdf2CutoffKnob, c.vdf2Active);
        EXPECT_EQ(hitAt(page->vdf1SwButton) == page->vdf1SwButton, c.vdf1Active);
        EXPECT_EQ(hitAt(page->vdf1CutoffKnob) == page->vdf1CutoffKnob, c.vdf1Active);
    }
}

TEST_F(VdfPageTest, TheRoadOfOneCutoffEdit) {
    std::vector<std::pair<int, int>> reports; // track, id
    // The observer writes into the list above, so the list is declared first and outlives the
    // token.
    ObserverToken token = NotificationCenter::defaultCenter().addObserver(
        V9HostEventProgramParameterDidChange, [&](const Notification& n) {
            reports.emplace_back(ui::V9EditorViewController::userInt(n, HostEventKey::trackNumber),
                                 ui::V9EditorViewController::userInt(n, HostEventKey::parameterID));
        });
    store(77, 40);
    drain();
    // Drops the report caused by store(), so whatever is in the list later comes from the drag.
    reports.clear();
    RotaryKnob* cutoff = page->vdf1CutoffKnob;
    ControlRecorder recorder;
    recorder.watch(cutoff);
    // The centre of the cutoff knob: its frame starts at (30, 66) and is 64 wide and high.
    const QPointF c(62, 98);
    const double t = now() + 1;
    touches()
        .touch(1)
        .down(c, t)
        .move(c + QPointF(0, -4), t + 0.13)
        .move(c + QPointF(0, -60), t + 0.23)
        .up(t + 0.3);
    // The exact rise is left open; the test asks only that the knob went up and that the host
    // holds the same value.
    const int value = cutoff->value();
    ASSERT_GT(value, 40) << "the drag raised the cutoff";
    EXPECT_EQ(stored(77), value);
    EXPECT_TRUE(reports.empty()) << "the notification waits for the main queue";
    // Forgets the events of the drag itself, so that anything recorded from here on would come
    // from the refresh. An event sent there would be taken for another edit.
    recorder.clear();
    drain();
    ASSERT_FALSE(reports.empty());
    // The drag may report more than once, so only the last entry is compared.
    EXPECT_EQ(reports.back(), std::make_pair(track, 77));
    EXPECT_EQ(cutoff->value(), value);
    EXPECT_TRUE(recorder.events.empty()) << "the refresh sends no event";
    expectWritesNothing([&] { page->updateUI(); });
}

TEST_F(VdfPageTest, ANotificationRefreshesOneKnobEverythingOrNothing) {
    enum What { Nothing, OneKnob, Everything };
    struct Case {
        const char* name;
        int otherTrack; // 1: the notification names another track
        int id;
        What what;
    };
    const Case cases[] = {
        {"another track", 1, 77, Nothing},         {"OSC 1 level", 0, 127, Nothing},
        {"OSC 2 level", 0, 148, Nothing},          {"the cutoff knob", 0, 77, OneKnob},
        {"an envelope id", 0, 86, Everything},     {"an MG id", 0, 35, Everything},
        {"the oscillator mode", 0, 0, Everything}, {"a VDA id", 0, 140, Everything},
    };
    int v = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++v;
        // Both knobs get the same new value. If only the cutoff shows it, one knob was refreshed;
        // if both do, the whole page was; if neither, nothing was.
        store(77, v);
        store(79, v); // the resonance knob tells a full refresh from a single one
        // The track wraps at 8 so that "another track" stays a valid one. The call comes before
        // the drain, while the knobs still show the previous case's value.
        page->updateUIProgParameter((track + c.otherTrack) % 8, c.id);
        EXPECT_EQ(page->vdf1CutoffKnob->value() == v, c.what != Nothing);
        EXPECT_EQ(page->vdf[0].resonanceKnob->value() == v, c.what == Everything);
        drain();
    }
}

TEST_F(VdfPageTest, MgEnableButtonFlipsBitZeroAndPolaritiesStoreValuePlusOne) {
    // Both bits are set, so VDF 1 and VDF 2 start switched on. The tap clears bit 0 and must leave
    // bit 1, giving 2.
    host().setProgramParameter(track, 31, 3, 0, 0);
    drain();
    tap(page->vdf1SwButton);
    EXPECT_EQ(stored(31), 2) << "VDF 2 only";
    EXPECT_FALSE(page->vdf1SwButton->isOn());
    EXPECT_TRUE(page->vdf2SwButton->isOn());

    PolaritySwitch* attack = page->vdf1VelSensPolarity->attackSwitch();
    tap(attack->minusButton());
    EXPECT_EQ(stored(98), 0);
    EXPECT_EQ(attack->polarity(), -1);
    tap(page->vdf2KeyPolarity->sustainSwitch()->plusButton());
    EXPECT_EQ(stored(121), 2);
    // The way back from the host: a stored 1 is the middle position, polarity 0.
    store(121, 1);
    drain();
    EXPECT_EQ(page->vdf2KeyPolarity->sustainSwitch()->polarity(), 0);
}

TEST_F(VdfPageTest, TouchingAnEnvelopePointSelectsItsSegment) {
    EnvelopeEditView* e = page->vdf1Editor;
    // With every time and level 0 the markers lie on the start: it selects the attack.
    for (int id = 86; id <= 93; ++id) store(id, 0);
    // Another segment is selected first, so the 0 expected after the tap is a real change.
    host().setVdf1EgPoint(track, 3);
    drain();
    page->updateUI();
    touches().tap(e, QPointF(8, e->yOfLevel(0)), now() + 1);
    EXPECT_EQ(host().getVdf1EgPoint(track), 0);
    EXPECT_TRUE(page->vdf[0].egButtons[0]->isOn());
    // The editor counts its points from 1, the stored selection and the buttons from 0.
    EXPECT_EQ(e->point(), 1);

    // Equal times of 30 and levels of 80, 40, 20 and 0 spread the markers out, so each can be
    // touched on its own.
    const int values[] = {30, 80, 30, 40, 30, 20, 30, 0}; // time, level of points 1-4
    for (int i = 0; i < 8; ++i) store(86 + i, values[i]);
    drain();
    // Counts down because segment 0 is selected at this point: each tap then changes the
    // selection. It also ends on 0, which the last line of the test relies on.
    for (int segment = 3; segment >= 0; --segment) {
        SCOPED_TRACE(segment);
        touches().tap(e, e->getLocation(segment), now() + 1);
        EXPECT_EQ(host().getVdf1EgPoint(track), segment);
        for (int b = 0; b < 4; ++b) EXPECT_EQ(page->vdf[0].egButtons[size_t(b)]->isOn(), b == segment);
        EXPECT_EQ(e->point(), segment + 1);
    }
    // The point buttons select without a touch on the editor; VDF 2 keeps its own.
    tap(page->vdf[1].egButtons[2]);
    EXPECT_EQ(host().getVdf2EgPoint(track), 2);
    EXPECT_EQ(page->vdf2Editor->point(), 3);
    EXPECT_EQ(host().getVdf1EgPoint(track), 0);
}

TEST_F(VdfPageTest, TempoSyncShowsTheTimesKnobAndTheSelectedWaveformStays) {
    // The tap toggles, so the expectations below hold only if the sync is off to begin with.
    ASSERT_EQ(stored(33), 0);
    tap(page->mg->tempoSyncSwButton);
    EXPECT_EQ(stored(33), 1);
    EXPECT_EQ(page->mg->mgFrequencyLabel->text(), "TIMES");
    EXPECT_DOUBLE_EQ(page->mg->mgTimeKnob->alpha(), 1.0);
    EXPECT_DOUBLE_EQ(page->mg->mgFrequencyKnob->alpha(), 0.0);
    EXPECT_EQ(page->mg->mgTimeKnob->maxValue(), 15);
    EXPECT_TRUE(page->mg->mgBaseNoteKnob->isUserInteractionEnabled());

    // Waveform 2 is selected before its button is tapped. Unlike a toggle, the button must stay
    // lit and the stored value unchanged.
    host().setProgramParameter(track, 30, 2, 0, 0);
    drain();
    tap(page->mg->wfButtons[2]);
    EXPECT_EQ(stored(30), 2);
    EXPECT_TRUE(page->mg->wfButtons[2]->isOn());
}

TEST_F(VdfPageTest, EditsReachTheHostAndHostChangesComeBack) {
    // Every knob of both columns and of the MG.
    const KnobEdit knobs[] = {{77, 12, 13},  {79, 22, 23},   {82, 32, 33},  {85, -40, 41}, {84, 52, 53},
                              {81, -60, 61}, {83, 72, 73},   {80, 100, 64}, {102, 14, 15}, {104, 24, 25},
                              {107, 34, 35}, {110, -44, 45}, {109, 54, 55}, {106, 64, 65}, {108, 74, 75},
                              {105, 90, 60}, {36, 11, 12},   {37, 21, 22},  {35, 31, 32}};
    ASSERT_NO_FATAL_FAILURE(expectKnobEdits(knobs));
    // The resonance switch and the envelope's drag.
    tap(page->vdf2ResonanceSwButton);
    EXPECT_EQ(stored(103), page->vdf2ResonanceSwButton->isOn() ? 1 : 0);
    EnvelopeEditView* e = page->vdf2Editor;
    // Release time and level of VDF 2, 92 and 93 plus 25. Here the release level is free to move,
    // so the diagonal drag changes both by 3.
    store(117, 30);
    store(118, 0);
    drain();
    // Read after the drain, when the marker has moved to the stored time and level; an earlier
    // position would miss it.
    const QPointF release = e->convertPointTo(e->getLocation(3), nullptr);
    const double t = now() + 1;
    touches().touch(1).down(release, t).move(release + QPointF(28, -28), t + 0.1).up(t + 0.2);
    EXPECT_EQ(stored(117), 33);
    EXPECT_EQ(stored(118), 3);
    EXPECT_EQ(host().getVdf2EgPoint(track), 3);
    // A negative level must come through with its sign.
    store(118, -50);
    drain();
    EXPECT_EQ(e->getEnvelopeLevel(4), -50);
}

} // namespace
} // namespace zem::test
