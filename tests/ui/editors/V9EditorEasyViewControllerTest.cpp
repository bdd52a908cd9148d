/*
 * Runs the easy page against the test host: taps, drags and control edits go in, and the tests
 * check the stored parameters, the host's selection state and what the page shows. Sound values
 * are program parameters of the current track, effect settings are insert routing parameters, and
 * the selected filter, envelope and envelope point are separate host state. Tests call drain()
 * before they check what a host-side change shows. Many of them end with expectWritesNothing()
 * around updateUI(), which holds the page to the rule that a refresh reads the host and never
 * edits it.
 */
#include "harness/EditorPageTest.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "ui/browsers/EffectTypeNames.h"
#include "ui/browsers/V9FxBrowserViewController.h"
#include "ui/browsers/V9ProgramBrowserViewController.h"
#include "ui/controls/NameCharset.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/TransparentView.h"
#include "ui/controls/ValueSlider.h"
#include "ui/editors/EnvelopeEditView.h"
#include "ui/editors/FilterEditView.h"
#include "ui/editors/V9EditorEasyViewController.h"

namespace zem::test {
namespace {

using ui::V9EditorEasyViewController;

// Counts the refreshes of each section.
class CountingEasyPage : public V9EditorEasyViewController {
public:
    // One full refresh is expected to count once in each section as well, so a section counter of
    // 1 with full at 0 means that the section was refreshed alone.
    int full = 0, vdf = 0, vdfeg = 0, vda = 0, fx = 0;
    void reset() { full = vdf = vdfeg = vda = fx = 0; }
    // The overrides count first and then call the base method, so the page under test still does
    // its real work.
    void updateUI() override {
        ++full;
        V9EditorEasyViewController::updateUI();
    }
    void updateVdfWithTrack(int track) override {
        ++vdf;
        V9EditorEasyViewController::updateVdfWithTrack(track);
    }
    void updateVdfegWithTrack(int track) override {
        ++vdfeg;
        V9EditorEasyViewController::updateVdfegWithTrack(track);
    }
    void updateVdaWithTrack(int track) override {
        ++vda;
        V9EditorEasyViewController::updateVdaWithTrack(track);
    }
    void updateFxWithTrack(int track) override {
        ++fx;
        V9EditorEasyViewController::updateFxWithTrack(track);
    }
};

// Values of program parameter 0, the oscillator mode.
constexpr int kSingle = 0, kDouble = 1, kDrums = 2;

class EasyPageTest : public EditorPageTest {
protected:
    void SetUp() override {
        EditorPageTest::SetUp();
        track = host().getCurrentTrack();
        host().setTrackOnOff(track, 0, 0); // the test engine starts with every track off
        drain();
    }
    // The mode is set and drained before the page exists, so the page builds its first display
    // from it.
    CountingEasyPage* openPage(int oscMode) {
        setOscMode(oscMode);
        drain();
        page = open(new CountingEasyPage);
        return page;
    }
    // Passes the mode as the third argument, while setProg() passes its value as the fourth. It
    // doesn't drain, so the caller has to before it looks at the page.
    void setOscMode(int mode) { host().setProgramParameter(track, 0, mode, 0, 0); }
    int prog(int id) { return host().getProgramParameter(track, id, 0, 0); }
    void setProg(int id, int value) { host().setProgramParameter(track, id, 0, value, 0); }
    // The ids used in these tests are 0 and 1 for the effect types, 2 to 5 for the dry/wet values
    // and 9 and 10 for the switches.
    int routing(int id) { return host().getInsertEffectRoutingParameter(track, id, 0); }
    void setRouting(int id, int value) { host().setInsertEffectRoutingParameter(track, id, 0, value, 0); }
    void tap(ui::View* v) {
        touches().tap(v, v->bounds().center(), now());
        settle();
    }
    // Whether a touch at the centre of `v` reaches it.
    bool takesTouches(ui::View* v) {
        // The centre is converted to root coordinates because the hit test starts there. The
        // result must be `v` itself, so a view that is covered, or whose child takes the touch,
        // counts as not reached.
        return root()->hitTest(v->convertPointTo(v->bounds().center(), root())) == v;
    }
    // Stored names use the engine's character set; the expected text needs the same conversion as
    // the button titles.
    QString displayName(const std::string& stored) {
        return QString::fromStdString(toDisplayCharset(stored));
    }

    CountingEasyPage* page = nullptr;
    int track = 0;
};

TEST_F(EasyPageTest, TheSoundButtonsShowTheirNamesAndBrowseTheirOscillatorOrTheDrumKit) {
    V9ProgramBrowserViewController browser;
    browser.setEnvironment(environment.get());
    openPage(kSingle);
    page->setBrowser(&browser);
    struct Case {
        int mode;
        const char* caption;
        int osc1Type;
    };
    // The first button opens browser type 2 for a multisound in the single and double modes, but
    // type 5 in drums mode, where it stands for the drum kit.
    for (const Case& c : {Case{kSingle, "MULTI SOUND 1", 2}, Case{kDouble, "MULTI SOUND 1", 2},
                          Case{kDrums, "DRUM KIT", 5}}) {
        SCOPED_TRACE(c.mode);
        setOscMode(c.mode);
        drain();
        EXPECT_EQ(page->osc1MultisoundLabel->text(), c.caption);
        // In drums mode the first button shows the kit's name, while the second one keeps the name
        // of its multisound in all three modes.
        const QString osc1 = displayName(c.mode == kDrums ? host().getTrackDrumKitName(track)
                                                          : host().getTrackOscMultisoundName(track, 0));
        const QString osc2 = displayName(host().getTrackOscMultisoundName(track, 1));
        EXPECT_FALSE(osc1.isEmpty());
        EXPECT_EQ(page->osc1Button->currentTitle(), osc1);
        EXPECT_EQ(page->osc1Button->accessibilityLabel(), osc1 + ", tap to change");
        EXPECT_EQ(page->osc2Button->currentTitle(), osc2);
        EXPECT_EQ(page->osc2Button->accessibilityLabel(), osc2 + ", tap to change");
        expectWritesNothing([&] { page->updateUI(); });

        tap(page->osc1Button);
        EXPECT_TRUE(browser.isActive());
        EXPECT_EQ(browser.browserType(), c.osc1Type);
        EXPECT_EQ(browser.browserPosition(), 2);
        tap(page->osc1Button); // suspended first, so a second push browses again
        EXPECT_TRUE(browser.isActive());
        // In the other two modes the second oscillator's section takes no touches, so its button
        // can be tapped in double mode only. It opens type 3, where the first button opens type 2.
        if (c.mode == kDouble) {
            tap(page->osc2Button);
            EXPECT_TRUE(browser.isActive());
            EXPECT_EQ(browser.browserType(), 3);
            EXPECT_EQ(browser.browserPosition(), 2);
        }
        // Ends the browsing, so the next case has to start it anew for isActive() to hold.
        browser.stopBrowse();
        settle();
    }
}

TEST_F(EasyPageTest, TheOverlayFollowsTheOscillatorModeAndAnOffTrackDimsThePage) {
    openPage(kSingle);
    // A value for the second oscillator's level that the loop expects to see in each mode, even
    // where that section is dimmed or invisible.
    setProg(148, 37);
    struct Case {
        int mode;
        double alpha;
        bool double_;
    };
    // The section is invisible for drums, dimmed to 0.2 for single and fully shown for double;
    // only double lets touches through.
    for (const Case& c : {Case{kDrums, 0.0, false}, Case{kSingle, 0.2, false}, Case{kDouble, 1.0, true}}) {
        SCOPED_TRACE(c.mode);
        setOscMode(c.mode);
        drain();
        EXPECT_DOUBLE_EQ(page->osc2BaseView->alpha(), c.alpha);
        EXPECT_EQ(page->osc2BaseView->isUserInteractionEnabled(), c.double_);
        EXPECT_EQ(page->osc2BaseView->autoresizingMask(), 18u);
        EXPECT_EQ(page->view()->subviews().front()->frame(), QRectF(0, 0, 524, 150))
            << "the OSC section at the back";
        // Tests the real touch path as well as the flag: the slider and the knob are reached only
        // if the section above them accepts touches.
        EXPECT_EQ(takesTouches(page->osc2LevelSlider), c.double_);
        EXPECT_EQ(takesTouches(page->vdf2EgIntKnob), c.double_);
        EXPECT_TRUE(takesTouches(page->osc1LevelSlider));
        EXPECT_EQ(page->osc2LevelSlider->value(), 37) << "the overlay still shows OSC 2's values";
        EXPECT_EQ(page->vdf2Filter->isHidden(), !c.double_);
        EXPECT_EQ(page->vdf2Editor->isHidden(), !c.double_);
        EXPECT_EQ(page->vda2Editor->isHidden(), !c.double_);
        // Each button is compared with its own mode, so exactly one of the three may be on.
        EXPECT_TRUE(page->oscSingleButton->isOn() == (c.mode == kSingle) &&
                    page->oscDoubleButton->isOn() == (c.mode == kDouble) &&
                    page->oscDrumsButton->isOn() == (c.mode == kDrums));
        expectWritesNothing([&] { page->updateUI(); });
    }

    // In this call 1 switches the track off and 0 on. An off track dims the whole page, the first
    // oscillator's controls and the effect buttons included.
    host().setTrackOnOff(track, 1, 0);
    drain();
    EXPECT_DOUBLE_EQ(page->view()->alpha(), 0.2);
    EXPECT_FALSE(page->view()->isUserInteractionEnabled());
    EXPECT_FALSE(takesTouches(page->osc1LevelSlider));
    EXPECT_FALSE(takesTouches(page->fx1Button));
    // The refresh must stay free of writes on a page that is dimmed too.
    expectWritesNothing([&] { page->updateUI(); });
    host().setTrackOnOff(track, 0, 0);
    drain();
    EXPECT_DOUBLE_EQ(page->view()->alpha(), 1.0);
    EXPECT_TRUE(takesTouches(page->osc1LevelSlider));
}

TEST_F(EasyPageTest, ModeButtonsLevelSlidersAndEgIntensitiesReachTheHostAndComeBack) {
    openPage(kSingle);
    tap(page->oscDoubleButton);
    EXPECT_EQ(prog(0), kDouble);
    drain();
    EXPECT_TRUE(page->oscDoubleButton->isOn());
    EXPECT_FALSE(page->oscSingleButton->isOn());
    tap(page->oscDoubleButton); // flips itself off; the refresh puts it back
    EXPECT_EQ(prog(0), kDouble);
    drain();
    EXPECT_TRUE(page->oscDoubleButton->isOn());

    struct Control {
        ui::Control* control;
        int id;
    };
    // Two sliders and two knobs go through the same steps. They share only the ui::Control base
    // here, so the loop finds the actual type with dynamic_cast.
    for (const Control& c : {Control{page->osc1LevelSlider, 127}, Control{page->osc2LevelSlider, 148},
                             Control{page->vdf1EgIntKnob, 82}, Control{page->vdf2EgIntKnob, 107}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.control->tag(), c.id);
        if (auto* s = dynamic_cast<ValueSlider*>(c.control)) {
            EXPECT_EQ(s->minValue(), 0);
            EXPECT_EQ(s->maxValue(), 99);
            EXPECT_TRUE(s->valueLabel()->isHidden());
            s->setValue(55);
        } else {
            auto* k = dynamic_cast<RotaryKnob*>(c.control);
            ASSERT_NE(k, nullptr);
            EXPECT_EQ(k->maxValue(), 99);
            k->setValueInternal(55);
        }
        // Sent by hand in place of a user's gesture; this is the event by which the page learns of
        // the new value.
        c.control->sendActions(ui::ValueChanged);
        EXPECT_EQ(prog(c.id), 55);
        // Differs from the 55 just sent, so the control can show 12 only if the host's change came
        // back to it.
        setProg(c.id, 12);
        drain();
        const int shown = dynamic_cast<ValueSlider*>(c.control)
                              ? dynamic_cast<ValueSlider*>(c.control)->value()
                              : dynamic_cast<RotaryKnob*>(c.control)->value();
        EXPECT_EQ(shown, 12);
    }
    expectWritesNothing([&] { page->updateUI(); });
}

TEST_F(EasyPageTest, ParameterNotificationsRefreshOnlyWhatTheyShow) {
    openPage(kDouble);
    struct Case {
        int id, full, vdf;
    };
    // Three kinds of parameter: 77, 79, 102 and 104 shape the filter curves and refresh the filter
    // section alone; 127 and 148 are the levels and refresh no counted section; 82, 78 and 86
    // cause a full refresh, which runs each section once.
    for (const Case& c : {Case{77, 0, 1}, Case{79, 0, 1}, Case{102, 0, 1}, Case{104, 0, 1}, Case{127, 0, 0},
                          Case{148, 0, 0}, Case{82, 1, 1}, Case{78, 1, 1}, Case{86, 1, 1}}) {
        SCOPED_TRACE(c.id);
        page->reset();
        // Picks 34 when 33 is already stored, so the write is always a real change and not a
        // repeat of the present value.
        setProg(c.id, prog(c.id) == 33 ? 34 : 33);
        drain();
        EXPECT_EQ(page->full, c.full);
        EXPECT_EQ(page->vdf, c.vdf);
        // The table has no columns for these three sections, because with these ids they run only
        // as part of a full refresh.
        EXPECT_EQ(page->vdfeg, c.full);
        EXPECT_EQ(page->vda, c.full);
        EXPECT_EQ(page->fx, c.full);
    }
    // The narrow refreshes must still leave the display right. For example, 127 raises none of the
    // counters, yet its slider has to show the new level.
    EXPECT_EQ(page->vdf1Filter->cutoff(), prog(77));
    EXPECT_EQ(page->vdf2Filter->resonance(), prog(104));
    EXPECT_EQ(page->osc1LevelSlider->value(), prog(127));
    EXPECT_EQ(page->osc2LevelSlider->value(), prog(148));

    // Another track's program parameter changes nothing; an insert routing change of
    // any track refreshes the current track's effect section.
    const int other = (track + 1) % 8;
    page->reset();
    // On the current track 82 causes a full refresh, as the table shows, so zero counts here mean
    // that the page tells the tracks apart.
    host().setProgramParameter(other, 82, 0, 71, 0);
    drain();
    EXPECT_EQ(page->full + page->vdf + page->fx, 0);
    const QString shownType = page->fx1Button->currentTitle();
    // Writes a type that the current track does not have: 8 if that track has 7, otherwise 7. If
    // the refresh read the changed track, the title on the button would differ.
    host().setInsertEffectRoutingParameter(other, 0, 0, routing(0) == 7 ? 8 : 7, 0);
    drain();
    EXPECT_EQ(page->fx, 1);
    EXPECT_EQ(page->full, 0);
    EXPECT_EQ(page->fx1Button->currentTitle(), shownType);
}

TEST_F(EasyPageTest, DraggingTheUnselectedFilterSelectsItAndTheSameTouchEditsIt) {
    setOscMode(kDouble);
    // Values of 20 and 80 keep the two handles well apart, so the touch below lands on the second
    // filter's handle only.
    setProg(77, 20), setProg(79, 20), setProg(102, 80), setProg(104, 80);
    openPage(kDouble);
    ASSERT_EQ(host().getVdfSelect(track), 0);
    EXPECT_DOUBLE_EQ(page->vdf2Filter->alpha(), 0.5);
    EXPECT_FALSE(page->vdf2Filter->isOn());
    EXPECT_EQ(page->vdf1Filter->friendView(), page->vdf2Filter);
    EXPECT_EQ(page->vdf2Filter->friendView(), page->vdf1Filter);

    const QPointF handle = page->vdf2Filter->getLocation(0);
    auto& finger = touches().touch(1);
    const double t = now() + 1;
    // The press alone must already select the filter and bring it to the front; the checks up to
    // the move run before any value is edited.
    finger.down(page->vdf2Filter, handle, t);
    EXPECT_EQ(host().getVdfSelect(track), 1);
    EXPECT_EQ(page->view()->subviews().back(), page->vdf2Filter);
    EXPECT_DOUBLE_EQ(page->vdf2Filter->alpha(), 1.0);
    EXPECT_DOUBLE_EQ(page->vdf1Filter->alpha(), 0.5);
    EXPECT_TRUE(page->vdf2SelectButton->isOn());
    EXPECT_FALSE(page->vdf1SelectButton->isOn());

    // 30 points left and up in 0.1 s: the cutoff by -0.90, the resonance by +3.59.
    finger.move(page->vdf2Filter, handle + QPointF(-30, -30), t + 0.1);
    // The results are rounded to whole steps: 80 - 0.90 = 79.1 gives 79, and 80 + 3.59 = 83.59
    // gives 84.
    EXPECT_EQ(prog(102), 79);
    EXPECT_EQ(prog(104), 84);
    // The first filter had the selection until this touch, so its unchanged 20s show that the edit
    // went to the newly selected one.
    EXPECT_EQ(prog(77), 20);
    EXPECT_EQ(prog(79), 20);
    finger.up(t + 0.2);
    drain();
    EXPECT_EQ(page->vdf2Filter->cutoff(), 79);
    EXPECT_EQ(page->vdf2Filter->resonance(), 84);
    expectWritesNothing([&] { page->updateUI(); });

    // A host-side change shows on the curve after the drain.
    setProg(77, 45);
    drain();
    EXPECT_EQ(page->vdf1Filter->cutoff(), 45);
}

TEST_F(EasyPageTest, AHiddenSecondFilterOrEnvelopeTakesNoTouchesFromTheFirst) {
    // The second filter's handle at (382, 80), the first one's 38 points to its left.
    setProg(102, 99), setProg(104, 0), setProg(77, 89), setProg(79, 0);
    openPage(kDouble);
    // Fixes the geometry that the touch below depends on: cutoffs of 99 and 89 put the handles at
    // 382 and 344, that is 3.8 points for each step.
    ASSERT_EQ(page->vdf2Filter->getLocation(0), QPointF(382, 80));
    ASSERT_EQ(page->vdf1Filter->getLocation(0), QPointF(344, 80));
    setOscMode(kSingle);
    drain();
    ASSERT_TRUE(page->vdf2Filter->isHidden());
    // While the second oscillator is hidden the first views have no partner, so they cannot pass a
    // touch on to a view that isn't visible.
    EXPECT_EQ(page->vdf1Filter->friendView(), nullptr);
    EXPECT_EQ(page->vdf1Editor->friendView(), nullptr);
    EXPECT_EQ(page->vda1Editor->friendView(), nullptr);
    // A touch where the hidden filter's handle was: the first filter's far pass takes it.
    auto& finger = touches().touch(1);
    const double t = now() + 1;
    finger.down(page->vdf1Filter, QPointF(382, 80), t);
    finger.move(page->vdf1Filter, QPointF(352, 80), t + 0.1); // 30 points left: -0.90
    finger.up(t + 0.2);
    // 89 - 0.90 = 88.1 is stored as 88, and the hidden filter keeps its 99 although the touch
    // began at its handle.
    EXPECT_EQ(prog(77), 88);
    EXPECT_EQ(prog(102), 99);

    // The links must come back with double mode, in both directions, or a drag could no longer
    // change the selected filter.
    setOscMode(kDouble);
    drain();
    EXPECT_EQ(page->vdf1Filter->friendView(), page->vdf2Filter);
    EXPECT_EQ(page->vdf2Filter->friendView(), page->vdf1Filter);
    EXPECT_EQ(page->vda2Editor->friendView(), page->vda1Editor);
}

TEST_F(EasyPageTest, SwitchingTheResonanceOffChangesOnlyTheSwitchAndTheCurve) {
    setOscMode(kDouble);
    // The two filters start with opposite switches, so the test covers turning one off and the
    // other on. The resonance values 70 and 30 must outlast both.
    setProg(78, 1), setProg(79, 70), setProg(103, 0), setProg(104, 30);
    openPage(kDouble);
    ASSERT_TRUE(page->rez1SwButton->isOn());
    ASSERT_TRUE(page->vdf1Filter->rezsw());
    // The engine's switch decides, not the button: shown off, it still turns the switch off.
    page->rez1SwButton->setIsOn(false);
    tap(page->rez1SwButton);
    // Parameter 78 held 1 and the tap inverts that stored value, whatever the button showed
    // before.
    EXPECT_EQ(prog(78), 0);
    EXPECT_EQ(prog(79), 70);
    drain();
    EXPECT_FALSE(page->vdf1Filter->rezsw());
    // The curve keeps the resonance value while its switch is off, so turning it on again can
    // bring back the old shape.
    EXPECT_EQ(page->vdf1Filter->resonance(), 70);
    EXPECT_FALSE(page->rez1SwButton->isOn());

    tap(page->rez2SwButton);
    EXPECT_EQ(prog(103), 1);
    EXPECT_EQ(prog(104), 30);
    drain();
    EXPECT_TRUE(page->vdf2Filter->rezsw());
    EXPECT_TRUE(page->rez2SwButton->isOn());
}

TEST_F(EasyPageTest, ASwitchToSingleFromDoubleShowsTheFirstFilterSelected) {
    openPage(kDouble);
    // The second filter has to be selected first; the change to single mode then has a selection
    // to move away from a filter that it hides.
    tap(page->vdf2SelectButton);
    ASSERT_EQ(host().getVdfSelect(track), 1);
    EXPECT_TRUE(page->vdf2SelectButton->isOn());
    EXPECT_EQ(page->view()->subviews().back(), page->vdf2Filter);
    tap(page->oscSingleButton);
    EXPECT_EQ(prog(0), kSingle);
    drain();
    // The selection on the host itself goes back to 0, not just the buttons, so later filter edits
    // address the visible filter.
    EXPECT_EQ(host().getVdfSelect(track), 0);
    EXPECT_TRUE(page->vdf1SelectButton->isOn());
    EXPECT_FALSE(page->vdf2SelectButton->isOn());
    EXPECT_TRUE(page->vdf1Filter->isOn());
    EXPECT_DOUBLE_EQ(page->vdf1Filter->alpha(), 1.0);
    EXPECT_TRUE(page->vdf2Filter->isHidden());
}

TEST_F(EasyPageTest, EnvelopeEditorsHaveTheirLimitsAndEachPointItsParameters) {
    openPage(kDouble);
    for (EnvelopeEditView* e : {page->vdf1Editor, page->vdf2Editor}) {
        EXPECT_EQ(e->minLevel(), -99);
        EXPECT_EQ(e->maxLevel(), 99);
        // Index 0 is left out; it holds the limits of the start level, and the four points that
        // can be dragged are 1 to 4.
        for (int p = 1; p <= 4; ++p) {
            EXPECT_EQ(e->minLevels()[size_t(p)], -99);
            EXPECT_EQ(e->maxLevels()[size_t(p)], 99);
        }
    }
    for (EnvelopeEditView* e : {page->vda1Editor, page->vda2Editor}) {
        EXPECT_EQ(e->minLevel(), 0);
        EXPECT_EQ(e->maxLevel(), 99);
        // The start level runs from -64 to 63 and the first three points from 0 to 99. The last
        // point has 0 as both limits, which fixes it there.
        EXPECT_EQ(e->minLevels(), (EnvelopeEditView::Points{-64, 0, 0, 0, 0}));
        EXPECT_EQ(e->maxLevels(), (EnvelopeEditView::Points{63, 99, 99, 99, 0}));
    }
    EXPECT_EQ(page->vda1Editor->friendView(), page->vda2Editor);
    EXPECT_EQ(page->vdf2Editor->friendView(), page->vdf1Editor);

    struct Row {
        EnvelopeEditView* editor;
        int point, time, level; // level -1: fixed at 0
    };
    // Both filter envelopes have a time and a level for each of their four points. The last point
    // of the amplifier envelopes has a time only, hence the -1.
    const Row table[] = {
        {page->vdf1Editor, 1, 86, 87},   {page->vdf1Editor, 2, 88, 89},   {page->vdf1Editor, 3, 90, 91},
        {page->vdf1Editor, 4, 92, 93},   {page->vdf2Editor, 1, 111, 112}, {page->vdf2Editor, 2, 113, 114},
        {page->vdf2Editor, 3, 115, 116}, {page->vdf2Editor, 4, 117, 118}, {page->vda1Editor, 1, 133, 134},
        {page->vda1Editor, 2, 135, 136}, {page->vda1Editor, 3, 137, 138}, {page->vda1Editor, 4, 139, -1},
        {page->vda2Editor, 1, 154, 155}, {page->vda2Editor, 2, 156, 157}, {page->vda2Editor, 3, 158, 159},
        {page->vda2Editor, 4, 160, -1},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.time);
        const auto ids = page->pointIds(r.editor, r.point);
        EXPECT_EQ(ids.time, r.time);
        EXPECT_EQ(ids.level, r.level);
        // Takes a value other than the stored one, so the check after the call can't pass on an
        // old value.
        const int time = prog(r.time) == 17 ? 18 : 17;
        r.editor->setEnvelopeTime(r.point, time);
        // Called directly, as the editor would after a drag: the new time is put in the view
        // first, and the page then reads it from there and stores it.
        page->timeChanged(r.editor, r.point);
        EXPECT_EQ(prog(r.time), time);
        EXPECT_EQ(r.editor->getEnvelopeTime(r.point), time) << "the section shows the engine's value";
        if (r.level < 0) {
            r.editor->setEnvelopeLevel(r.point, 50);
            // With no parameter behind this level, the page must ignore the 50 that was put in the
            // view.
            expectWritesNothing([&] { page->levelChanged(r.editor, r.point); });
            continue;
        }
        const int level = prog(r.level) == 9 ? 10 : 9;
        r.editor->setEnvelopeLevel(r.point, level);
        page->levelChanged(r.editor, r.point);
        EXPECT_EQ(prog(r.level), level);
    }
    // Point 0 and a null editor have no parameters, and -1 says so in the same way as for a fixed
    // level.
    EXPECT_EQ(page->pointIds(page->vdf1Editor, 0).time, -1);
    EXPECT_EQ(page->pointIds(nullptr, 1).time, -1);
    drain();
    expectWritesNothing([&] { page->updateUI(); });
}

TEST_F(EasyPageTest, DraggingEachEnvelopeSelectsItsEditorAndPointAndEditsIt) {
    setOscMode(kDouble);
    // Attack points apart so that each touch reaches one editor only.
    setProg(86, 10), setProg(87, 50), setProg(111, 60), setProg(112, -50);
    setProg(133, 10), setProg(134, 90), setProg(154, 60), setProg(155, 30);
    // Starts both first envelopes at point 2, so the touch on the attack has to change the host's
    // point to 0 for the checks below to pass.
    host().setVdf1EgPoint(track, 2);
    host().setVda1EgPoint(track, 2);
    openPage(kDouble);
    struct Case {
        EnvelopeEditView* editor;
        int select, timeId, levelId;
        bool filter;
    };
    // The second envelope of each pair comes first. The following case then has to switch the
    // selection back from 1 to 0 and can't pass just because 0 was there at the start.
    const Case cases[] = {{page->vdf2Editor, 1, 111, 112, true},
                          {page->vdf1Editor, 0, 86, 87, true},
                          {page->vda2Editor, 1, 154, 155, false},
                          {page->vda1Editor, 0, 133, 134, false}};
    double t = now() + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeId);
        const int time = prog(c.timeId), level = prog(c.levelId);
        // Locations count the handles from 0, while the editor's points count from 1: location 0
        // is the attack, whose time and level are read as point 1.
        const QPointF attack = c.editor->getLocation(0);
        auto& finger = touches().touch(1);
        finger.down(c.editor, attack, t);
        EXPECT_EQ(c.filter ? host().getVdfEgSelect(track) : host().getVdaSelect(track), c.select);
        // Each of the four envelopes keeps its own point on the host, so the getter depends on the
        // kind of envelope and on which of the pair is meant.
        const int point = c.filter ? (c.select ? host().getVdf2EgPoint(track) : host().getVdf1EgPoint(track))
                                   : (c.select ? host().getVda2EgPoint(track) : host().getVda1EgPoint(track));
        EXPECT_EQ(point, 0) << "the attack";
        EXPECT_EQ(c.editor->point(), 1);
        EXPECT_TRUE((c.filter ? page->vdfAttackButton : page->vdaAttackButton)->isOn());
        EXPECT_EQ(page->view()->subviews().back(), c.editor);
        EXPECT_DOUBLE_EQ(c.editor->alpha(), 1.0);
        // 30 points right and down in 0.1 s: the time by +3.59, the level by -3.59.
        finger.move(c.editor, attack + QPointF(30, 30), t + 0.1);
        finger.up(t + 0.2);
        // Rounded to whole steps: a time of 10 becomes 13.59 and is stored as 14, and a level of
        // 50 becomes 46.41 and is stored as 46. A level of -50 ends at -54.
        EXPECT_EQ(prog(c.timeId), time + 4);
        EXPECT_EQ(prog(c.levelId), level - 4);
        drain();
        EXPECT_EQ(c.editor->getEnvelopeTime(1), time + 4);
        EXPECT_EQ(c.editor->getEnvelopeLevel(1), level - 4);
        // Moves the next gesture a second later, clear of this one, which ended at t + 0.2.
        t += 1;
    }
    expectWritesNothing([&] { page->updateUI(); });
}

TEST_F(EasyPageTest, SelectAndPointButtonsSetTheEditorStateAndRefreshTheirSection) {
    openPage(kDouble);
    tap(page->vdfeg2SelectButton);
    EXPECT_EQ(host().getVdfEgSelect(track), 1);
    EXPECT_TRUE(page->vdfeg2SelectButton->isOn());
    EXPECT_FALSE(page->vdfeg1SelectButton->isOn());
    EXPECT_DOUBLE_EQ(page->vdf1Editor->alpha(), 0.5);
    // The point buttons act on the selected envelope, here the second one. The host counts points
    // from 0 and the editor from 1, so release is 3 on the host and 4 in the view.
    tap(page->vdfReleaseButton);
    EXPECT_EQ(host().getVdf2EgPoint(track), 3);
    EXPECT_EQ(page->vdf2Editor->point(), 4);
    // An envelope that isn't selected shows no point, which the editor expresses as -1.
    EXPECT_EQ(page->vdf1Editor->point(), -1);
    EXPECT_TRUE(page->vdfReleaseButton->isOn());
    EXPECT_FALSE(page->vdfAttackButton->isOn());

    tap(page->vda2SelectButton);
    EXPECT_EQ(host().getVdaSelect(track), 1);
    tap(page->vdaSustainButton);
    EXPECT_EQ(host().getVda2EgPoint(track), 2);
    EXPECT_EQ(page->vda2Editor->point(), 3);
    EXPECT_TRUE(page->vdaSustainButton->isOn());
    tap(page->vda1SelectButton);
    // With the first envelope selected again, decay is stored for it alone; the second keeps the
    // sustain point 2 set above and would show it when selected again.
    tap(page->vdaDecayButton);
    EXPECT_EQ(host().getVda1EgPoint(track), 1);
    EXPECT_EQ(host().getVda2EgPoint(track), 2);
    EXPECT_EQ(page->vda1Editor->point(), 2);
    EXPECT_EQ(page->vda2Editor->point(), -1);
    expectWritesNothing([&] { page->updateUI(); });
}

TEST_F(EasyPageTest, EffectSwitchesAndDryWetKnobsWriteTheCurrentTracksInsertRouting) {
    // One switch starts off and the other on, so the taps below test both directions. Both are set
    // before the page opens and so must appear in its first display.
    setRouting(9, 0), setRouting(10, 1);
    openPage(kSingle);
    EXPECT_FALSE(page->fx1SwButton->isOn());
    EXPECT_TRUE(page->fx2SwButton->isOn());
    tap(page->fx1SwButton);
    EXPECT_EQ(routing(9), 1);
    EXPECT_TRUE(page->fx1SwButton->isOn());
    tap(page->fx2SwButton);
    EXPECT_EQ(routing(10), 0);
    EXPECT_FALSE(page->fx2SwButton->isOn());
    drain();
    EXPECT_TRUE(page->fx1SwButton->isOn());
    EXPECT_FALSE(page->fx2SwButton->isOn());

    // `first` is the lower of two neighbouring ids that each knob controls: 2 and 3 for the first
    // effect, 4 and 5 for the second.
    for (auto [knob, first] : {std::pair{page->ifx1Knob, 2}, std::pair{page->ifx2Knob, 4}}) {
        SCOPED_TRACE(first);
        EXPECT_EQ(knob->minValue(), 0);
        EXPECT_EQ(knob->maxValue(), 100);
        EXPECT_NE(knob->formatter(), nullptr);
        knob->setValueInternal(63);
        knob->sendActions(ui::ValueChanged);
        EXPECT_EQ(routing(first), 63);
        // A single edit writes the same value to both parameters of the pair, so 63 must be found
        // twice.
        EXPECT_EQ(routing(first + 1), 63);
    }
    drain();
    expectWritesNothing([&] { page->updateUI(); });
}

TEST_F(EasyPageTest, TheEffectChooserOpensForItsSlotWithItsTypeAndWritesTheChoice) {
    setRouting(0, 3), setRouting(1, 15);
    openPage(kSingle);
    EXPECT_EQ(page->fx1Button->currentTitle(), EffectTypeNames::name(3));
    EXPECT_EQ(page->fx1Button->accessibilityLabel(), EffectTypeNames::name(3) + ", tap to change");
    EXPECT_EQ(page->fx2Button->currentTitle(), EffectTypeNames::name(15));
    // Taken before the chooser opens and compared at the end, as picking an effect on this page
    // must not move the selection held by the host.
    const int insertSelect = host().getInsertEffectSelect(track);
    struct Case {
        ui::Button* button;
        int slot, type, choice;
    };
    for (const Case& c : {Case{page->fx1Button, 0, 3, 28}, Case{page->fx2Button, 1, 15, 5}}) {
        SCOPED_TRACE(c.slot);
        tap(c.button);
        // The chooser is presented inside a navigation controller, so it has to be fetched as that
        // controller's top view.
        auto* navigation = qobject_cast<ui::NavigationController*>(page->presentedViewController());
        ASSERT_NE(navigation, nullptr);
        auto* chooser = qobject_cast<V9FxBrowserViewController*>(navigation->topViewController());
        ASSERT_NE(chooser, nullptr);
        EXPECT_FALSE(chooser->isMfx());
        EXPECT_EQ(chooser->fxSlot(), c.slot);
        // The chooser opens with the type the slot has now, 3 or 15 from the setup above.
        EXPECT_EQ(chooser->fxIndex(), c.type);
        EXPECT_EQ(page->popupFx, c.slot);
        EXPECT_EQ(navigation->presentationOptions().sourceView, c.button);
        EXPECT_EQ(navigation->presentationOptions().arrowDirections, unsigned(ui::ArrowAny));
        // A push on the other effect button while one is open does nothing.
        page->fx1ButtonPushed();
        page->fx2ButtonPushed();
        EXPECT_EQ(page->popupFx, c.slot);

        // The choice: a row of the list (the chooser reports it at once).
        ui::TableView* table = chooser->fxTableView();
        // Looks the choice up by its effect type, since the list is divided into sections and a
        // row number alone does not identify a type.
        for (int s = 0; s < V9FxBrowserViewController::sectionCount(); ++s)
            for (int r = 0; r < V9FxBrowserViewController::rowCount(s); ++r)
                if (V9FxBrowserViewController::effectTypeAt({s, r}) == c.choice) {
                    // Scrolled into view without animation and settled first, so that the row has
                    // a cell in place when the tap is sent.
                    table->scrollRectTo(table->rectForRow({s, r}), ui::ScrollPosition::Middle, false);
                    settle();
                    ui::TableCell* cell = table->cellForRowAt({s, r});
                    ASSERT_NE(cell, nullptr);
                    touches().tap(cell, cell->bounds().center(), now());
                    settle();
                }
        // The choice is on the host before the drain; the button's title is checked after it.
        EXPECT_EQ(routing(c.slot), c.choice);
        drain();
        EXPECT_EQ(c.button->currentTitle(), EffectTypeNames::name(c.choice));
        // A touch outside closes it.
        touches().tap(root(), QPointF(930, 10), now());
        settle();
        // The chooser must be gone before the next case, because a push on an effect button does
        // nothing while one is open.
        ASSERT_EQ(page->presentedViewController(), nullptr);
    }
    // Both slots are read again at the end: the choice of 5 for the second slot must not have
    // replaced the 28 in the first.
    EXPECT_EQ(routing(0), 28);
    EXPECT_EQ(routing(1), 5);
    EXPECT_EQ(host().getInsertEffectSelect(track), insertSelect) << "the chooser leaves the insert select";
}

} // namespace
} // namespace zem::test
