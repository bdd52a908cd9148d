/*
 * Checks the oscillator page against the current track's program parameters: switches, knobs and
 * envelope drags have to write the right id and value, and writes to the host have to come back to
 * the controls after a drain. The program's mode, parameter 0, decides which layers can be seen
 * and touched, so most tests set it before they use a control. Drum parameters go to the key
 * selected in the host, so there the selection has to come before the write. Other tests follow a
 * played MIDI note through a render to the page and log how the sound buttons set up the browser.
 */
#include "harness/EditorPageTest.h"

#include "app/bridge/HostEventNames.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/browsers/V9ProgramBrowserViewController.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/SlideValueButton.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/TransparentView.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/EnvelopeEditView.h"
#include "ui/editors/V9EditorOscViewController.h"

#include <string>
#include <vector>

namespace zem::test {
namespace {

using ui::V9EditorOscViewController;

constexpr double kHoldOff = 0.13; // s, past the value controls' 0.12 s hold-off

// A browser that records the type and position calls with whether it was browsing.
class RecordingBrowser : public V9ProgramBrowserViewController {
public:
    // The suffix " active" appears just when the browser is still running at the call, so an entry
    // without it proves that the browse was stopped first.
    std::vector<std::string> calls;
    void setBrowserType(int type) override {
        calls.push_back("type " + std::to_string(type) + (isActive() ? " active" : ""));
        V9ProgramBrowserViewController::setBrowserType(type);
    }
    void setBrowserPosition(int position) override {
        calls.push_back("position " + std::to_string(position) + (isActive() ? " active" : ""));
        V9ProgramBrowserViewController::setBrowserPosition(position);
    }
};

class V9EditorOscViewControllerTest : public EditorPageTest {
protected:
    V9EditorOscViewController* page = nullptr;
    // Read once, before the page opens; the host reads and writes in the tests are aimed at this
    // track.
    int track = 0;
    void SetUp() override {
        EditorPageTest::SetUp();
        track = host().getCurrentTrack();
        // 0 means on. With the track off the page dims its oscillator layers and they refuse
        // touches, so the taps in the tests below would do nothing.
        host().setTrackOnOff(track, 0, 0); // the preset combination starts with it off
        drain();
        page = open(new V9EditorOscViewController);
    }
    // Reads the host and not the page, so it is right even before a drain.
    int param(int id) { return host().getProgramParameter(track, id, 0, 0); }
    // 0 is single, 1 is double and 2 is drums. The assertion confirms that the host took the mode
    // before the test relies on its layers.
    void setMode(int mode) {
        host().setProgramParameter(track, 0, mode, 0, 0);
        drain();
        ASSERT_EQ(param(0), mode);
    }
    // A tap on a control through the window, then the drain of what the engine reports.
    void tap(ui::View* control) {
        touches().tap(control, control->bounds().center(), now());
        drain();
    }
};

TEST_F(V9EditorOscViewControllerTest, SwitchesWriteTheirIdsInTheSwitchForm) {
    // Oscillator 2 takes touches in double mode but not in single or drums, and its octave
    // switches are among the cases.
    setMode(1);
    struct Case {
        const char* name;
        ToggleButton* button;
        int id, expected;
    };
    // The octave is stored as a signed step: 16' is -1, 8' is 0 and 4' is 1. The mode switches
    // stand last because DRUMS and SINGLE make the oscillator 2 buttons deaf to taps.
    const Case cases[] = {
        {"4'", page->osc1Oct4Button, 3, 1},        {"16'", page->osc1Oct16Button, 3, -1},
        {"8'", page->osc1Oct8Button, 3, 0},        {"OSC 2 16'", page->osc2Oct16Button, 4, -1},
        {"OSC 2 4'", page->osc2Oct4Button, 4, 1},  {"OSC 2 8'", page->osc2Oct8Button, 4, 0},
        {"MONO", page->basicMonoButton, 1, 1},     {"POLY", page->basicPolyButton, 1, 0},
        {"DRUMS", page->basicDrumsButton, 0, 2},   {"SINGLE", page->basicSingleButton, 0, 0},
        {"DOUBLE", page->basicDoubleButton, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tap(c.button);
        EXPECT_EQ(param(c.id), c.expected);
        EXPECT_TRUE(c.button->isOn());
        tap(c.button); // the one already on stays on after the refresh
        EXPECT_EQ(param(c.id), c.expected);
        EXPECT_TRUE(c.button->isOn());
    }
    // The last octave tap on oscillator 1 was 8', so the 4' button, on earlier in the loop, must
    // have gone off again.
    EXPECT_FALSE(page->osc1Oct4Button->isOn());
    EXPECT_FALSE(page->basicPolyButton->isOn() && page->basicMonoButton->isOn());

    // The preset may start with hold on or off, so the expected value and text are worked out from
    // what is found.
    const int hold = param(2);
    tap(page->basicHoldButton);
    EXPECT_EQ(param(2), hold == 0 ? 1 : 0);
    EXPECT_EQ(page->basicHoldButton->textLabel()->text(), hold == 0 ? "ENABLE" : "DISABLE");
    EXPECT_EQ(page->basicHoldButton->accessibilityLabel(), hold == 0 ? "ENABLE" : "DISABLE");
}

// Parameter 22 holds both switches: bit 0 is oscillator 1 and bit 1 is oscillator 2. A tap flips
// one bit and must keep the other, so from 2 the first button gives 3 and the second gives 0.
TEST_F(V9EditorOscViewControllerTest, PitchMgSwitchesFlipTheirOscillatorBits) {
    setMode(1);
    struct Case {
        const char* name;
        ToggleButton* button;
        int from, to;
    };
    ToggleButton* first = page->pitchMg.firstSwButton;
    ToggleButton* second = page->pitchMg.secondSwButton;
    // The second switch sits in the oscillator 2 layer, which is why this test needs double mode
    // for its taps.
    ASSERT_EQ(second->superview(), page->osc2BaseView);
    const Case cases[] = {{"OSC 1", first, 0, 1},  {"OSC 1", first, 1, 0},  {"OSC 1", first, 2, 3},
                          {"OSC 1", first, 3, 2},  {"OSC 2", second, 0, 2}, {"OSC 2", second, 1, 3},
                          {"OSC 2", second, 2, 0}, {"OSC 2", second, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(c.from));
        host().setProgramParameter(track, 22, c.from, 0, 0);
        drain();
        tap(c.button);
        EXPECT_EQ(param(22), c.to);
        EXPECT_EQ(first->textLabel()->text(), (c.to & 1) ? "ENABLE" : "DISABLE");
        EXPECT_EQ(second->accessibilityLabel(), (c.to & 2) ? "ENABLE" : "DISABLE");
    }
    // The index of a wave button is the value it writes to parameter 21. After each tap that
    // button alone may be on.
    for (int tag : {4, 0, 3, 1, 2, 5}) {
        SCOPED_TRACE(tag);
        ToggleButton* wave = page->pitchMg.wfButtons[size_t(tag)];
        tap(wave);
        EXPECT_EQ(param(21), tag);
        tap(wave); // pressing the one already on keeps it on
        EXPECT_EQ(param(21), tag);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(page->pitchMg.wfButtons[size_t(i)]->isOn(), i == tag);
    }
}

TEST_F(V9EditorOscViewControllerTest, TempoSyncSwapsTheFrequencyForTheTimes) {
    ui::MgSection& mg = page->pitchMg;
    if (param(24) == 0) host().setProgramParameter(track, 24, 1, 0, 0); // the row toggles
    drain();
    ASSERT_EQ(param(24), 1);
    EXPECT_EQ(mg.mgFrequencyLabel->text(), "TIMES");
    // The frequency and time knobs share one place. The one not in use is made fully transparent
    // and also closed to touches, as it would otherwise still be there for a finger to find.
    EXPECT_DOUBLE_EQ(mg.mgFrequencyKnob->alpha(), 0.0);
    EXPECT_FALSE(mg.mgFrequencyKnob->isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(mg.mgTimeKnob->alpha(), 1.0);
    EXPECT_EQ(mg.mgTimeKnob->minValue(), 0);
    EXPECT_EQ(mg.mgTimeKnob->maxValue(), 15);
    EXPECT_TRUE(mg.mgBaseNoteKnob->isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(mg.mgBaseNoteLabel->alpha(), 1.0);
    EXPECT_EQ(page->pitchMg.tempoSyncSwButton->accessibilityLabel(), "ENABLE");
    // The centre of the time knob in window coordinates. It is used again after sync goes off,
    // when the same spot must lead to the frequency knob.
    const QPointF knobCentre = mg.mgTimeKnob->convertPointTo(mg.mgTimeKnob->bounds().center(), nullptr);
    EXPECT_EQ(root()->hitTest(knobCentre), mg.mgTimeKnob);
    // Both knobs carry tag 26 and write parameter 26; sync decides whether the number is one of
    // the 16 times or a frequency.
    mg.mgTimeKnob->setValueInternal(11);
    mg.mgTimeKnob->sendActions(ui::ValueChanged);
    EXPECT_EQ(param(26), 11);

    host().setProgramParameter(track, 24, 0, 0, 0);
    drain();
    ASSERT_EQ(param(24), 0);
    EXPECT_EQ(mg.mgFrequencyLabel->text(), "FREQ");
    // The base note has no other control in its place, so it is dimmed and closed to touches but
    // stays visible.
    EXPECT_DOUBLE_EQ(mg.mgBaseNoteKnob->alpha(), 0.2);
    EXPECT_DOUBLE_EQ(mg.mgBaseNoteLabel->alpha(), 0.2);
    EXPECT_FALSE(mg.mgBaseNoteKnob->isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(mg.mgTimeKnob->alpha(), 0.0);
    EXPECT_EQ(root()->hitTest(knobCentre), mg.mgFrequencyKnob);
    // 70 lies far above the time knob's top of 15, so it can come from the frequency knob's own
    // range alone.
    mg.mgFrequencyKnob->setValueInternal(70);
    mg.mgFrequencyKnob->sendActions(ui::ValueChanged);
    EXPECT_EQ(param(26), 70);
    EXPECT_EQ(mg.mgFrequencyKnob->tag(), 26);
    EXPECT_EQ(mg.mgTimeKnob->tag(), 26);
    // Parameter 26 is now 70, outside the range of the hidden time knob. A redraw must not send
    // anything back, such as a value cut down to 15.
    expectWritesNothing([&] { page->updateUI(); });
}

TEST_F(V9EditorOscViewControllerTest, PitchEnvelopeDragsWriteTheirParameters) {
    setMode(1);
    // Ids 61 to 66 belong to oscillator 1 and 69 to 74 to oscillator 2, in the same order: start
    // level, attack time, attack level, decay time, release time, release level.
    const std::pair<int, int> values[] = {{61, 10}, {62, 40}, {63, 50}, {64, 40}, {65, 40}, {66, -20},
                                          {69, 0},  {70, 40}, {71, 30}, {72, 40}, {73, 40}, {74, 0}};
    for (auto [id, v] : values) host().setProgramParameter(track, id, 0, v, 0);
    drain();
    EnvelopeEditView* editor = page->osc1Editor;
    EXPECT_EQ(editor->mode(), 1);
    EXPECT_EQ(editor->getEnvelopeLevel(0), 10);
    // Slot 3 is compared with itself, so whatever stands there passes; it is not one of the points
    // used for pitch.
    EXPECT_EQ(editor->maxLevels(), (EnvelopeEditView::Points{99, 99, 0, editor->maxLevels()[3], 99}));
    // Grabs the point of `target` and moves it 28 points right and up in 0.1 s (about 3 steps).
    auto drag = [&](EnvelopeEditView* v, int target) {
        const QPointF from = v->convertPointTo(v->getLocation(target), nullptr);
        const double t = now() + 1;
        // y grows downwards, so -28 is up. The distance and the time together decide the change,
        // which comes to 3 steps here: a start level of 10 becomes 13.
        touches().touch(1).down(from, t).move(from + QPointF(28, -28), t + 0.1).up(t + 0.2);
        drain();
    };
    struct Case {
        const char* name;
        EnvelopeEditView* editor;
        int target, egPoint;
        std::vector<std::pair<int, int>> expected; // every EG id of that oscillator
    };
    // The cases run on the same program without a reset, so each list carries the earlier results:
    // 61 stays at 13 after START and 64 at 43 after DECAY. Listing the untouched ids shows that a
    // drag along a locked direction writes nothing there.
    const Case cases[] = {
        {"START: only the start level",
         page->osc1Editor,
         0,
         0,
         {{61, 13}, {62, 40}, {63, 50}, {64, 40}, {65, 40}, {66, -20}}},
        {"DECAY: only sideways",
         page->osc1Editor,
         2,
         2,
         {{61, 13}, {62, 40}, {63, 50}, {64, 43}, {65, 40}, {66, -20}}},
        {"RELEASE: time and level",
         page->osc1Editor,
         3,
         3,
         {{61, 13}, {62, 40}, {63, 50}, {64, 43}, {65, 43}, {66, -17}}},
        {"OSC 2 ATTACK", page->osc2Editor, 1, 1, {{69, 0}, {70, 43}, {71, 33}, {72, 40}, {73, 40}, {74, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drag(c.editor, c.target);
        const bool first = c.editor == page->osc1Editor;
        // Grabbing a point also selects it in the host for that oscillator, and the row of buttons
        // follows.
        EXPECT_EQ(first ? host().getOsc1EgPoint(track) : host().getOsc2EgPoint(track), c.egPoint);
        for (auto [id, v] : c.expected) EXPECT_EQ(param(id), v) << id;
        const auto& buttons = first ? page->osc1EgButtons : page->osc2EgButtons;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(buttons[size_t(i)]->isOn(), i == c.egPoint) << i;
        // The editor skips its point 3, so EG point 3 is point 4 there; 0, 1 and 2 are the same on
        // both sides.
        EXPECT_EQ(c.editor->point(), c.egPoint == 3 ? 4 : c.egPoint);
    }
    // Point 3 is no pitch point: it selects EG point 0.
    page->osc1Editor->setPoint(3);
    page->pointChanged(page->osc1Editor);
    EXPECT_EQ(host().getOsc1EgPoint(track), 0);
    EXPECT_TRUE(page->osc1EgButtons[0]->isOn());
}

TEST_F(V9EditorOscViewControllerTest, DrumsModeShowsTheDrumKitEvenWithTheTrackOff) {
    setMode(2);
    // 1 switches the track off. It comes after the mode is set, so both conditions hold when the
    // layers are checked.
    host().setTrackOnOff(track, 1, 0);
    drain();
    ASSERT_FALSE(host().isTrackEnabled(track));
    EXPECT_DOUBLE_EQ(page->osc2BaseView->alpha(), 0.0);
    EXPECT_FALSE(page->osc2BaseView->isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(page->drumBaseView->alpha(), 1.0);
    EXPECT_TRUE(page->drumBaseView->isUserInteractionEnabled());
    // These two layers are dimmed because the track is off. The drum layer is left out of that and
    // stays bright and usable.
    for (ui::View* layer : {page->osc1BaseView, page->pitchBaseView}) {
        EXPECT_DOUBLE_EQ(layer->alpha(), 0.2);
        EXPECT_FALSE(layer->isUserInteractionEnabled());
    }
    EXPECT_EQ(page->osc1Label->text(), "DRUMS");
    EXPECT_EQ(page->osc1MultisoundLabel->text(), "DRUM KIT");
    EXPECT_EQ(page->pitchOsc1Label->text(), "DRUMS");
    EXPECT_EQ(page->osc1Button->currentTitle().toStdString(), host().getTrackDrumKitName(track));

    // A drum knob still takes its touch.
    RotaryKnob* tune = page->drumInstTuneKnob;
    EXPECT_EQ(root()->hitTest(tune->convertPointTo(tune->bounds().center(), nullptr)), tune);
}

TEST_F(V9EditorOscViewControllerTest, SingleModeDimsOscillatorTwoButShowsItsValues) {
    // Written before the switch to single, so the dimmed knobs have values of their own to show.
    host().setProgramParameter(track, 5, 0, -7, 0);
    host().setProgramParameter(track, 148, 0, 42, 0);
    setMode(0);
    EXPECT_DOUBLE_EQ(page->osc2BaseView->alpha(), 0.2);
    EXPECT_FALSE(page->osc2BaseView->isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(page->drumBaseView->alpha(), 0.0);
    EXPECT_FALSE(page->drumBaseView->isUserInteractionEnabled());
    for (ui::View* v : {page->osc2View, page->osc2SoundView, page->osc2PitchEgView, page->osc2VelSensView})
        EXPECT_EQ(v->backgroundColor(), V9UIFactory::subgroupDisableBackgroundColor());
    EXPECT_EQ(page->osc2IntervalKnob->value(), -7);
    EXPECT_EQ(page->osc2LevelKnob->value(), param(148));
    EXPECT_EQ(page->osc1Label->text(), "OSC 1");
    EXPECT_EQ(page->osc1MultisoundLabel->text(), "MULTI SOUND 1");
    EXPECT_EQ(page->pitchOsc1Label->text(), "OSC 1");
    RotaryKnob* interval = page->osc2IntervalKnob;
    // The knob is still drawn, but its layer no longer takes touches, so the hit test at its
    // centre has to find something else. In double mode the same spot gives the knob again.
    EXPECT_NE(root()->hitTest(interval->convertPointTo(interval->bounds().center(), nullptr)), interval);

    setMode(1);
    EXPECT_DOUBLE_EQ(page->osc2BaseView->alpha(), 1.0);
    for (ui::View* v : {page->osc2View, page->osc2SoundView, page->osc2PitchEgView, page->osc2VelSensView})
        EXPECT_EQ(v->backgroundColor(), V9UIFactory::transparentBackgroundColor());
    EXPECT_EQ(root()->hitTest(interval->convertPointTo(interval->bounds().center(), nullptr)), interval);
}

TEST_F(V9EditorOscViewControllerTest, DrumKitEditsTheSelectedKey) {
    setMode(2);
    EXPECT_EQ(page->drumInstTuneKnob->minValue(), -120);
    EXPECT_EQ(page->drumInstTuneKnob->maxValue(), 120);
    // One position for each whole number from -120 to 120: 2 * 120 + 1 = 241.
    EXPECT_EQ(page->drumInstTuneKnob->knobResolution(), 241);

    // The index button picks key 60; the page then shows that key's settings.
    host().setSelectedDrumKey(track, 61);
    host().setProgramParameter(track, 10, 0, 33, 0);
    host().setSelectedDrumKey(track, 60);
    host().setProgramParameter(track, 10, 0, -44, 0);
    host().setSelectedDrumKey(track, 61);
    drain();
    EXPECT_EQ(page->drumInstTuneKnob->value(), 33);
    page->drumIndexButton->applyValue(60);
    EXPECT_EQ(host().getSelectedDrumKey(track), 60);
    drain();
    // Key 60 reads as C 4: 60 / 12 is 5 with nothing left over, and the octave shown is one less.
    EXPECT_EQ(page->drumIndexButton->label()->text(), "C 4");
    EXPECT_EQ(page->drumInstTuneKnob->value(), -44);
    EXPECT_EQ(page->drumButton->currentTitle().toStdString(), host().getTrackDrumKeySoundName(track));

    // Main / Sub flips the stored bus whatever the button shows.
    host().setProgramParameter(track, 18, 0, 0, 0);
    page->drumIfxButtonPushed();
    EXPECT_EQ(param(18), 1);
    EXPECT_EQ(page->drumIfxButton->currentTitle(), "Sub");
    EXPECT_EQ(page->drumIfxButton->accessibilityLabel(), "Sub");
    // The title is set to Main by hand while the stored bus is 1. A handler that went by the title
    // would write 1 again; the stored value flips to 0.
    page->drumIfxButton->setTitle(QStringLiteral("Main"));
    page->drumIfxButtonPushed();
    EXPECT_EQ(param(18), 0);
    EXPECT_EQ(page->drumIfxButton->currentTitle(), "Main");

    // Key chase posts nothing: the handler refreshes the drum section itself.
    ASSERT_EQ(host().getKeyChase(track), 0);
    expectWritesNothing([&] {}); // settle the queue
    page->drumKeyChaseButton->setIsOn(true);
    page->keyChaseButtonPushed();
    EXPECT_EQ(host().getKeyChase(track), 1);
    // There is no drain before this check, so the text can't come from a queued refresh.
    EXPECT_EQ(page->drumKeyChaseButton->textLabel()->text(), "ENABLE");

    // Note receive toggles in the value form.
    for (ToggleButton* t : {page->drumNoteOnButton, page->drumNoteOffButton}) {
        const int before = param(t->tag());
        tap(t);
        EXPECT_EQ(param(t->tag()), before == 0 ? 1 : 0) << t->tag();
        EXPECT_EQ(t->textLabel()->text(), before == 0 ? "ENABLE" : "DISABLE");
    }
}

TEST_F(V9EditorOscViewControllerTest, DrumGroupShowsOffAtZeroAlsoMidDrag) {
    setMode(2);
    host().setProgramParameter(track, 19, 0, 0, 0);
    drain();
    RotaryKnob* group = page->drumGroupKnob;
    EXPECT_EQ(group->valueLabel()->text(), "OFF");
    host().setProgramParameter(track, 19, 0, 5, 0);
    drain();
    EXPECT_EQ(group->valueLabel()->text(), "5");

    // The gesture mode is set on the class and holds for the other knobs too, so it is put back to
    // 0 at the end of the test.
    RotaryKnob::setKnobGestureMode(1); // the value under the finger's angle
    const QPointF centre = group->convertPointTo(group->bounds().center(), nullptr);
    const QPointF lowerLeft = centre + QPointF(-22, 22); // the start of the scale
    double t = now();
    auto& finger = touches().touch(1).down(centre + QPointF(0, -22), t);
    // The finger rests on the spot until the hold-off has run out, so that the next move counts as
    // a change of value.
    finger.move(centre + QPointF(0, -22), t += kHoldOff);
    // Moving to the start of the scale takes the group from 5 to 0. The text must turn to OFF
    // during the drag, before any refresh from the host.
    finger.move(lowerLeft, t += 0.02);
    EXPECT_EQ(group->value(), 0);
    EXPECT_EQ(param(19), 0);
    EXPECT_EQ(group->valueLabel()->text(), "OFF");
    drain(); // the refresh sets nothing on a knob under a finger
    EXPECT_EQ(group->valueLabel()->text(), "OFF");
    finger.up(t + 0.02);
    RotaryKnob::setKnobGestureMode(0);
}

TEST_F(V9EditorOscViewControllerTest, EgPointButtonsSelectTheEnginePoint) {
    setMode(1);
    // Oscillator 2 gets 3 - p, which is never equal to p, so a button that selected the point on
    // the wrong oscillator would show. Each of the four points comes up once on both sides.
    for (int p : {2, 0, 3, 1}) {
        SCOPED_TRACE(p);
        tap(page->osc1EgButtons[size_t(p)]);
        EXPECT_EQ(host().getOsc1EgPoint(track), p);
        tap(page->osc2EgButtons[size_t(3 - p)]);
        EXPECT_EQ(host().getOsc2EgPoint(track), 3 - p);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(page->osc1EgButtons[size_t(i)]->isOn(), i == p);
            EXPECT_EQ(page->osc2EgButtons[size_t(i)]->isOn(), i == 3 - p);
        }
    }
}

TEST_F(V9EditorOscViewControllerTest, AnyParameterOfTheCurrentTrackRedrawsThePage) {
    // Clears what the opening left in the queue, so that the count starts from a page at rest.
    drain();
    int count = page->updateCount();
    for (int id : {0, 21, 66, 127, 148, 168}) {
        host().setProgramParameter(track, id, 0, 1, 0);
        drain();
        // A parameter may lead to more than one redraw, so the count just has to rise; for another
        // track it has to stay exactly the same.
        EXPECT_GT(page->updateCount(), count) << id;
        count = page->updateCount();
    }
    const int other = track == 0 ? 1 : 0;
    host().setProgramParameter(other, 127, 0, 12, 0);
    drain();
    EXPECT_EQ(page->updateCount(), count);
    // The name event carries no track and is delivered during the post, so one redraw is counted
    // without a drain.
    NotificationCenter::defaultCenter().post(V9HostEventMultisoundNameDidChange, {});
    EXPECT_EQ(page->updateCount(), count + 1);
    expectWritesNothing([&] { page->updateUI(); });
    // The redraw fills other controls in drums mode, so the rule that it writes nothing is checked
    // there as well.
    setMode(2);
    expectWritesNothing([&] { page->updateUI(); });
}

TEST_F(V9EditorOscViewControllerTest, SoundButtonsOpenTheBrowserOnTheirTypes) {
    RecordingBrowser browser;
    page->setBrowser(&browser);
    browser.startBrowse(); // browsing already: each push suspends it first
    // Drops whatever the start itself may have logged, leaving the calls made by the pushes.
    browser.calls.clear();
    setMode(1);
    page->osc1ButtonPushed();
    EXPECT_TRUE(browser.isActive());
    page->osc2ButtonPushed();
    setMode(2);
    page->osc1ButtonPushed();
    page->drumButtonPushed();
    EXPECT_TRUE(browser.isActive());
    EXPECT_EQ(browser.browserType(), 4);
    // Type comes before position at each push. The first sound button asks for type 2 in double
    // mode and 5 in drums, at position 2 both times; the oscillator 2 and drum buttons use types 3
    // and 4 at position 1.
    EXPECT_EQ(browser.calls, (std::vector<std::string>{"type 2", "position 2", "type 3", "position 1",
                                                       "type 5", "position 2", "type 4", "position 1"}));
    browser.suspendBrowse();
    // The browser lives on this test's stack and the page outlasts it, so the page has to let go
    // of it before the function ends.
    page->setBrowser(nullptr);
}

TEST_F(V9EditorOscViewControllerTest, KnobsReachTheEngineAndComeBack) {
    setMode(1);
    // The knob writes `value`; the engine's `back` shows on it after the drain.
    struct Case {
        RotaryKnob* knob;
        int id, value, back;
    };
    // The value written by the host differs from the one the knob sent, so the final check can't
    // pass on what the knob still held from its own edit.
    const Case cases[] = {{page->osc1LevelKnob, 127, 55, 54},      {page->osc1VelSensIntKnob, 68, -30, -31},
                          {page->osc1VelSensTimeKnob, 67, 12, 11}, {page->osc2IntervalKnob, 5, -12, 12},
                          {page->osc2DetuneKnob, 6, 50, -50},      {page->osc2DelayStartKnob, 7, 9, 8},
                          {page->osc2LevelKnob, 148, 77, 76},      {page->osc2VelSensIntKnob, 76, 99, 98},
                          {page->osc2VelSensTimeKnob, 75, -99, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.knob->tag(), c.id);
        c.knob->setValueInternal(c.value);
        c.knob->sendActions(ui::ValueChanged);
        EXPECT_EQ(param(c.id), c.value);
        host().setProgramParameter(track, c.id, 0, c.back, 0);
        drain();
        EXPECT_EQ(c.knob->value(), c.back);
    }
    setMode(2);
    const Case drum[] = {{page->drumCutoffKnob, 14, -5, -6},    {page->drumResonanceKnob, 15, 40, 39},
                         {page->drumPanKnob, 13, 100, 99},      {page->drumInstTuneKnob, 10, -120, 120},
                         {page->drumInstLevelKnob, 11, 20, 19}, {page->drumInstDecayKnob, 12, -3, -4},
                         {page->drumGroupKnob, 19, 127, 126}};
    for (const Case& c : drum) {
        SCOPED_TRACE(c.id);
        c.knob->setValueInternal(c.value);
        c.knob->sendActions(ui::ValueChanged);
        EXPECT_EQ(param(c.id), c.value);
        host().setProgramParameter(track, c.id, 0, c.back, 0);
        drain();
        EXPECT_EQ(c.knob->value(), c.back);
    }
    // The last pan value written by the host was 99, and 99 - 50 = 49 to the right.
    EXPECT_EQ(page->drumPanKnob->valueLabel()->text(), "R49");
}

TEST_F(V9EditorOscViewControllerTest, KeyChaseFollowsANotePlayedOnTheTracksChannel) {
    setMode(2);
    // Key 36 gets a tune of 0 and key 50 a tune of 17, then 36 is selected again, so following the
    // note changes both the index and the tune on the page.
    host().setSelectedDrumKey(track, 36);
    host().setProgramParameter(track, 10, 0, 0, 0);
    host().setSelectedDrumKey(track, 50);
    host().setProgramParameter(track, 10, 0, 17, 0);
    host().setSelectedDrumKey(track, 36);
    drain();
    page->drumKeyChaseButton->setIsOn(true);
    page->keyChaseButtonPushed();
    ASSERT_EQ(host().getKeyChase(track), 1);
    EXPECT_EQ(page->drumIndexButton->value(), 36);

    const int channel = host().getTrackParameter(track, 11, 0, 0);
    // The engine adds the program's octave to an incoming note, so it is taken off here: with an
    // octave of 1, key 38 is sent to reach drum key 50.
    const int key = 50 - host().getProgramParameter(track, 3, 0, 0) * 12;
    const std::vector<uint8_t> note{uint8_t(0x90 | channel), uint8_t(key), 100};
    MidiInputListener& input = *environment;
    input.receiveMidiAtTime(1, note, kStart);
    float left[256] = {}, right[256] = {};
    float* outputs[2] = {left, right};
    // The note takes effect when a block is rendered, so the block is needed although its sound is
    // not looked at. The host has the new key right after it; the page learns of it from the poll
    // that follows.
    environment->render(kStart, {}, std::span<float* const>(outputs, 2), 256);
    EXPECT_EQ(host().getSelectedDrumKey(track), 50);
    queue.advance(0.02); // the bridge's poll of the render thread's events
    drain();
    EXPECT_EQ(page->drumIndexButton->value(), 50);
    EXPECT_EQ(page->drumIndexButton->label()->text(), "D 3");
    EXPECT_EQ(page->drumInstTuneKnob->value(), 17);

    // Three notes in one slice: one redraw each, in order, the last key shown.
    const int before = page->updateCount();
    const int octave = host().getProgramParameter(track, 3, 0, 0) * 12;
    for (int k : {40, 45, 36}) {
        const std::vector<uint8_t> on{uint8_t(0x90 | channel), uint8_t(k - octave), 90};
        input.receiveMidiAtTime(1, on, kStart + 1);
    }
    environment->render(kStart + 1, {}, std::span<float* const>(outputs, 2), 256);
    queue.advance(0.02);
    drain();
    EXPECT_EQ(page->updateCount() - before, 3);
    // Key 36 was played last, and its tune of 0 replaces the 17 of key 50.
    EXPECT_EQ(page->drumIndexButton->value(), 36);
    EXPECT_EQ(page->drumInstTuneKnob->value(), 0);
}

} // namespace
} // namespace zem::test
