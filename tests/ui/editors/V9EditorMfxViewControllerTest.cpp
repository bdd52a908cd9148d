/*
 * Opens the master-effects page against a real engine host and checks traffic both ways: touches
 * on the page must end up as engine values, and engine changes must end up on the page. The
 * fixture's openIn sets the mode and builds the page; the tests then act through router(),
 * editor() or the page's own controls and read results back with routing(). Engine writes are seen
 * at once, while the display is compared after drain() or an explicit updateUI(). Which effect the
 * editor's knobs write depends on the engine's current selection, so the order of steps inside a
 * test matters.
 */
#include "ui/editors/FxPageTest.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/controls/FxWaveSelector.h"
#include "ui/controls/ToggleButton.h"
#include "ui/editors/FxRouter.h"
#include "ui/editors/FxRouterDelegate.h"
#include "ui/editors/V9EditorMfxViewController.h"

namespace zem::test {
namespace {

using ui::V9EditorMfxViewController;

// Every test has to call openIn before anything else: page is null until then, and router() and
// editor() dereference it without a check.
class V9EditorMfxViewControllerTest : public FxPageTest {
protected:
    // The mode is set and drained before the page is built, so the page starts out in that mode
    // instead of being switched to it.
    void openIn(int mode) {
        host().setMode(mode, 1);
        drain();
        page = open(new V9EditorMfxViewController);
    }
    // The flag picks between two values under one id. For id 6, flag 0 is the position of pan knob
    // 1 and flag 1 is the state of its switch.
    int routing(int id, int flag = 0) { return host().getMasterEffectRoutingParameter(id, flag); }
    // Writes to the engine directly, past the page's controls, so the page shows the value only
    // after a drain or a refresh.
    void setRouting(int id, int flag, int value) { host().setMasterEffectRoutingParameter(id, flag, value); }
    FxRouter* router() { return page->router; }
    FxEditor* editor() { return page->editor; }

    V9EditorMfxViewController* page = nullptr;
};

// Switches one open page between modes and routings and checks that its frames and hidden controls
// follow each time.
TEST_F(V9EditorMfxViewControllerTest, TheLayoutFollowsTheModeOnTheSamePage) {
    openIn(kHostModeCombination);
    V9EditorMfxViewController* first = page;
    // x and width are shared by the router and the editor, and the button and label fields are
    // left edges. In multi mode 198 + 740 = 938, the full width that combination mode uses from 0,
    // so the 198 points on the left are what the send knobs gain.
    struct Case {
        int mode, serial, routerMode;
        double x, width, button1, button2, label1, label2;
        bool multi;
    };
    // The last row repeats the first, so the way back from combination to multi is covered as
    // well: controls hidden in between must reappear and the frames must move right again.
    const Case cases[] = {
        {kHostModeMulti, 1, kFxRouterModeMultiSerial, 198, 740, 286, 662, 202, 578, true},
        {kHostModeMulti, 0, kFxRouterModeMultiParallel, 198, 740, 286, 662, 202, 578, true},
        {kHostModeCombination, 1, kFxRouterModeCombiSerial, 0, 938, 90, 466, 6, 380, false},
        {kHostModeCombination, 0, kFxRouterModeCombiParallel, 0, 938, 90, 466, 6, 380, false},
        {kHostModeMulti, 1, kFxRouterModeMultiSerial, 198, 740, 286, 662, 202, 578, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routerMode);
        // Mode and routing are both changed before a single drain, so the page has to end up right
        // when the two changes arrive together.
        host().setMode(c.mode, 1);
        setRouting(8, 0, c.serial);
        drain();
        ASSERT_EQ(page, first);
        EXPECT_EQ(router()->mode(), c.routerMode);
        // The router ends at 48 + 246 = 294 and the editor starts at 308, a gap of 14 in either
        // mode; the editor then ends at 308 + 234 = 542.
        EXPECT_EQ(router()->frame(), QRectF(c.x, 48, c.width, 246));
        EXPECT_EQ(editor()->frame(), QRectF(c.x, 308, c.width, 234));
        EXPECT_EQ(page->fx1Button->frame(), QRectF(c.button1, 2, 272, 32));
        EXPECT_EQ(page->fx2Button->frame(), QRectF(c.button2, 2, 272, 32));
        EXPECT_EQ(page->fx1Label->frame(), QRectF(c.label1, 2, 96, 34));
        EXPECT_EQ(page->fx2Label->frame(), QRectF(c.label2, 2, 96, 34));
        // The sends, the bus buttons and the level knobs belong to multi mode alone; the router's
        // controls are checked one by one because each is hidden separately.
        EXPECT_EQ(page->sendBaseView->isHidden(), !c.multi);
        EXPECT_EQ(router()->bus1Button()->isHidden(), !c.multi);
        EXPECT_EQ(router()->bus2Button()->isHidden(), !c.multi);
        EXPECT_EQ(router()->level1Knob()->isHidden(), !c.multi);
        EXPECT_EQ(router()->level2Knob()->isHidden(), !c.multi);
        EXPECT_EQ(router()->output1Label()->text(), QStringLiteral("MIXER"));
        // A refresh sets many controls from engine values. None of that may be taken for a user's
        // edit and written back.
        expectWritesNothing([&] { page->updateUI(); });
    }
    EXPECT_EQ(page->fx1Label->text(), QStringLiteral("FX 1\nEFFECT TYPE"));
}

// Parameter 26 of a track is its first send and 27 its second. Tracks 0, 3 and 7 stand for the
// first, a middle and the last row.
TEST_F(V9EditorMfxViewControllerTest, SendKnobsWriteTheirTracksSends) {
    openIn(kHostModeMulti);
    // Stops the test here if knobs are missing, since the loop below indexes up to 7.
    ASSERT_EQ(page->send1Knobs.size(), 8u);
    for (int track : {0, 3, 7}) {
        SCOPED_TRACE(track);
        SmallRotaryKnob* send1 = page->send1Knobs[size_t(track)];
        SmallRotaryKnob* send2 = page->send2Knobs[size_t(track)];
        // Rows are 67 points apart: track 3 sits at 21 + 201 = 222 and track 7 at 490.
        EXPECT_EQ(send1->frame(), QRectF(6, 21 + 67 * track, 84, 46));
        EXPECT_EQ(send2->frame(), QRectF(100, 21 + 67 * track, 84, 46));
        EXPECT_EQ(send1->knob()->maxValue(), 99);
        // The two bases differ, so swapped sends or tracks would show up: track 3 must give 43 and
        // 63, track 7 must give 47 and 67.
        turn(send1->knob(), 40 + track);
        turn(send2->knob(), 60 + track);
        EXPECT_EQ(host().getTrackParameter(track, 26, 0, 0), 40 + track);
        EXPECT_EQ(host().getTrackParameter(track, 27, 0, 0), 60 + track);
    }
    drain();
    // The drain delivers the page's own writes back to it; the knob must still read 60 + 7 after
    // that.
    EXPECT_EQ(page->send2Knobs[7]->knob()->value(), 67);
}

// Each control of the page, used as a user would, reaches the engine; the page then
// shows what the engine holds.
TEST_F(V9EditorMfxViewControllerTest, EveryControlEditsTheEngine) {
    openIn(kHostModeMulti);
    setRouting(0, 0, 26); // a delay combination: two DRY/WET knobs
    setRouting(1, 0, 1);
    // With FX 1 selected, editor slots 3 and 7 write routing ids 2 and 3. With FX 2 selected they
    // would write 4 and 5.
    host().setMasterEffectSelect(0);
    drain();
    page->updateUI();
    // The slot is looked up, not fixed, because which slots hold a rotary knob depends on the
    // effect type. The assertion below keeps a negative result from being used as an index.
    const int fx1Slot = rotarySlot(26);
    ASSERT_GE(fx1Slot, 0);
    const EffectKnobDescriptor& fx1Row = FxParameterDescriptors(26, fx1Slot);

    // Each row holds a name, an optional preparation, the gesture, the engine value to read and
    // the result expected. Preparations set the opposite value first, so that a tap has something
    // to change: SERIAL starts from 0 and must give 1. The rows share one page and depend on their
    // order. Slot 7 writes id 3 while FX 1 is selected, but id 4 after the row that taps the
    // router's FX 2 button, and the last row returns to FX 1 for the checks that follow.
    const Edit cases[] = {
        {"SERIAL", [&] { setRouting(8, 0, 0); }, [&] { tap(router()->serialSwitch()); },
         [&] { return routing(8); }, 1},
        {"PARALLEL", [&] { setRouting(8, 0, 1); }, [&] { tap(router()->parallelSwitch()); },
         [&] { return routing(8); }, 0},
        {"FX 2 switch off", [&] { setRouting(10, 0, 1); }, [&] { tap(router()->fx2Switch()); },
         [&] { return routing(10); }, 0},
        {"FX 1 switch on", [&] { setRouting(9, 0, 0); }, [&] { tap(router()->fx1Switch()); },
         [&] { return routing(9); }, 1},
        {"pan switch 1 off", [&] { setRouting(6, 1, 1); }, [&] { tap(router()->pan1Switch()); },
         [&] { return routing(6, 1); }, 0},
        {"pan knob 2", {}, [&] { turn(router()->pan2Knob()->knob(), 80); }, [&] { return routing(7); }, 80},
        {"pan knob 1", {}, [&] { turn(router()->pan1Knob()->knob(), 20); }, [&] { return routing(6); }, 20},
        {"level knob 1",
         {},
         [&] { turn(router()->level1Knob()->knob(), 50); },
         [&] { return routing(13); },
         50},
        {"level knob 2",
         {},
         [&] { turn(router()->level2Knob()->knob(), 70); },
         [&] { return routing(14); },
         70},
        {"bus 2 push", [&] { setRouting(12, 0, 0); }, [&] { tap(router()->bus2Button()); },
         [&] { return routing(12); }, 1},
        {"bus 1 push", [&] { setRouting(11, 0, 1); }, [&] { tap(router()->bus1Button()); },
         [&] { return routing(11); }, 0},
        {"editor slot 3 (DRY/WET of FX 1)",
         {},
         [&] { turn(editor()->knobs()[3], 33); },
         [&] { return routing(2); },
         33},
        {"editor slot 7 (DRY/WET of FX 1)",
         {},
         [&] { turn(editor()->knobs()[7], 44); },
         [&] { return routing(3); },
         44},
        {"editor knob of FX 1",
         {},
         [&] { turn(editor()->knobs()[size_t(fx1Slot)], fx1Row.minimum + 1); },
         [&] { return host().getMasterEffectKnobValue(0, fx1Row.parameterIndex); },
         fx1Row.minimum + 1},
        {"send 1 of track 2",
         {},
         [&] { turn(page->send1Knobs[2]->knob(), 17); },
         [&] { return host().getTrackParameter(2, 26, 0, 0); },
         17},
        {"the router's FX 2 button",
         {},
         [&] { tap(router()->fx2Button()); },
         [&] { return host().getMasterEffectSelect(); },
         1},
        {"editor slot 7 (DRY/WET of FX 2, a single effect)",
         {},
         [&] { turn(editor()->knobs()[7], 55); },
         [&] { return routing(4); },
         55},
        {"the router's FX 1 button",
         {},
         [&] { tap(router()->fx1Button()); },
         [&] { return host().getMasterEffectSelect(); },
         0},
    };
    expectEdits(page, cases);
    // What came back is shown.
    EXPECT_EQ(router()->mode(), kFxRouterModeMultiParallel);
    // These follow from the last write to each id in the table: 9 was left at 1, and 10 at 0.
    EXPECT_TRUE(router()->isFx1On());
    EXPECT_FALSE(router()->isFx2On());
    EXPECT_FALSE(router()->pan1Switch()->isOn());
    EXPECT_EQ(router()->pan2Knob()->knob()->value(), 80);
    EXPECT_EQ(router()->level2Knob()->knob()->value(), 70);
    // A bus button shows its state as its title: id 11 ended at 0 and reads as dashes, id 12 ended
    // at 1 and reads "Main".
    EXPECT_EQ(router()->bus1Button()->currentTitle(), QStringLiteral("----"));
    EXPECT_EQ(router()->bus2Button()->currentTitle(), QStringLiteral("Main"));
    EXPECT_EQ(editor()->fxType(), 26);
    // FX 1's 33 must reappear in slot 3 although the editor showed FX 2 in the meantime.
    EXPECT_EQ(editor()->knobs()[3]->value(), 33);
}

TEST_F(V9EditorMfxViewControllerTest, TheEditorWritesTheSelectedEffect) {
    openIn(kHostModeCombination);
    setRouting(0, 0, 1);
    setRouting(1, 0, 27);
    drain();
    // Selecting through the router must move both the engine's selection and the editor, whose
    // knobs are used next.
    tap(router()->fx2Button());
    ASSERT_EQ(host().getMasterEffectSelect(), 1);
    EXPECT_EQ(editor()->fxType(), 27);
    EXPECT_TRUE(router()->isFx2Selected());
    const int before = routing(2);
    // The level ids are 2 and 3 for FX 1 and 4 and 5 for FX 2. Type 27 is above 25, so the engine
    // does not copy the first level over the second and 21 and 31 can be told apart.
    turn(editor()->knobs()[3], 21);
    turn(editor()->knobs()[7], 31);
    EXPECT_EQ(routing(4), 21);
    EXPECT_EQ(routing(5), 31);
    EXPECT_EQ(routing(2), before) << "FX 1 untouched";

    const int slot = rotarySlot(27);
    ASSERT_GE(slot, 0);
    const EffectKnobDescriptor& row = FxParameterDescriptors(27, slot);
    // Both effects have a value under this parameter index; FX 1's is remembered to show that
    // turning the knob for FX 2 leaves it alone.
    const int fx1Value = host().getMasterEffectKnobValue(0, row.parameterIndex);
    // The highest value of a stepped parameter is minimum + steps - 1: with a minimum of 0 and 5
    // steps it would be 4.
    turn(editor()->knobs()[size_t(slot)], row.minimum + row.steps - 1);
    EXPECT_EQ(host().getMasterEffectKnobValue(1, row.parameterIndex), row.minimum + row.steps - 1);
    EXPECT_EQ(host().getMasterEffectKnobValue(0, row.parameterIndex), fx1Value);
}

// A single effect mixes by its first wet level alone (the engine copies it into the
// second): its DRY/WET knob in slot 7 edits that one, or turning it would not be heard.
TEST_F(V9EditorMfxViewControllerTest, TheDryWetKnobOfASingleEffectEditsTheLevelThatIsHeard) {
    openIn(kHostModeCombination);
    // heardId is given for FX 1; the loop adds 2 for FX 2.
    struct Case {
        int type, slot, heardId;
    };
    // Type 29 has two DRY/WET knobs, slot 3 for the first level and slot 7 for the second. In the
    // other types slot 7 edits the first level. Type 34 is the case of such a type above 25, where
    // the second level must stay as it was.
    for (const Case& c : {Case{10, 7, 2}, Case{12, 7, 2}, Case{34, 7, 2}, Case{29, 7, 3}, Case{29, 3, 2}}) {
        for (int fx : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " slot " << c.slot << " FX " << fx + 1);
            setRouting(fx, 0, c.type);
            drain();
            tap(fx == 0 ? router()->fx1Button() : router()->fx2Button());
            ASSERT_EQ(editor()->fxType(), c.type);
            // The id of the level that the knob does not edit. Type 12 on FX 2 edits 2 + 2 = 4, so
            // the other is 2 + 3 = 5; type 29, slot 7 on FX 1 edits 3, so the other is 0 + 2 = 2.
            const int other = 2 * fx + (c.heardId == 2 ? 3 : 2);
            const int otherBefore = routing(other);
            turn(editor()->knobs()[size_t(c.slot)], 77);
            EXPECT_EQ(routing(c.heardId + 2 * fx), 77);
            // Types 0-25 copy the first level into the second; the others keep it.
            EXPECT_EQ(routing(other), c.type <= 25 ? 77 : otherBefore);
            drain();
            EXPECT_EQ(editor()->knobs()[size_t(c.slot)]->value(), 77);
            // The opposite direction: a level written in the engine must move the same knob, so
            // reading and writing agree on the id.
            setRouting(c.heardId + 2 * fx, 0, 20);
            drain();
            EXPECT_EQ(editor()->knobs()[size_t(c.slot)]->value(), 20);
        }
    }
}

TEST_F(V9EditorMfxViewControllerTest, HostSideChangesShowAfterTheDrain) {
    openIn(kHostModeMulti);
    host().setMasterEffectSelect(0);
    setRouting(0, 0, 1);
    drain();
    page->updateUI();
    // Each row changes one engine value and then reads what the page shows as an int, which is why
    // switches and the title comparison are converted. FX 1 has type 1 when its level is changed,
    // so the level is looked for in slot 7. The type row leaves FX 1 on type 12, and the checks
    // after the table rely on that.
    const HostChange cases[] = {
        {"routing type", [&] { setRouting(8, 0, 0); }, [&] { return router()->mode(); },
         kFxRouterModeMultiParallel},
        {"FX 1 on", [&] { setRouting(9, 0, 0); }, [&] { return int(router()->fx1Switch()->isOn()); }, 0},
        {"pan switch 1", [&] { setRouting(6, 1, 0); }, [&] { return int(router()->pan1Switch()->isOn()); },
         0},
        {"pan 2", [&] { setRouting(7, 0, 80); }, [&] { return router()->pan2Knob()->knob()->value(); }, 80},
        {"level 1", [&] { setRouting(13, 0, 50); }, [&] { return router()->level1Knob()->knob()->value(); },
         50},
        {"bus 2", [&] { setRouting(12, 0, 0); },
         [&] { return int(router()->bus2Button()->currentTitle() == QStringLiteral("----")); }, 1},
        {"dry/wet of FX 1", [&] { setRouting(2, 0, 12); }, [&] { return editor()->knobs()[7]->value(); }, 12},
        {"type of FX 1", [&] { setRouting(0, 0, 12); }, [&] { return editor()->fxType(); }, 12},
        {"send 1 of track 5", [&] { host().setTrackParameter(5, 26, 0, 77, 0); },
         [&] { return page->send1Knobs[5]->knob()->value(); }, 77},
        {"send 2 of track 1", [&] { host().setTrackParameter(1, 27, 0, 9, 0); },
         [&] { return page->send2Knobs[1]->knob()->value(); }, 9},
    };
    expectShown(cases);
    EXPECT_EQ(page->fx1Button->currentTitle(), QStringLiteral("Stereo Chorus 1"));

    // A loaded session reports only itself: the page reads it all again.
    const std::vector<uint8_t> saved = chunk();
    setRouting(0, 0, 3);
    drain();
    // Proves that the page had left type 12, so the 12 expected after loading cannot be a leftover
    // on the display.
    ASSERT_EQ(editor()->fxType(), 3);
    ASSERT_TRUE(host().setChunk(saved));
    drain();
    EXPECT_EQ(editor()->fxType(), 12);
    EXPECT_EQ(page->fx1Button->currentTitle(), QStringLiteral("Stereo Chorus 1"));
}

// The type buttons select their effect before the chooser opens; the page shows that
// selection at once, so that an abandoned chooser leaves the editor on the effect its
// knobs write.
TEST_F(V9EditorMfxViewControllerTest, ATypeButtonSelectsAndShowsItsEffectEvenWithoutAChoice) {
    openIn(kHostModeCombination);
    setRouting(0, 0, 1);
    setRouting(1, 0, 12);
    host().setMasterEffectSelect(0);
    drain();
    page->updateUI();
    ASSERT_EQ(editor()->fxType(), 1);

    tap(page->fx2Button);
    V9FxBrowserViewController* browser = chooser(page);
    ASSERT_NE(browser, nullptr);
    // popupFx counts from 0, so 1 stands for FX 2, like the engine's selection.
    EXPECT_EQ(page->popupFx, 1);
    EXPECT_EQ(host().getMasterEffectSelect(), 1);
    EXPECT_TRUE(router()->isFx2Selected());
    EXPECT_EQ(editor()->fxType(), 12);
    // The chooser must know that it serves a master effect, which slot it serves and which type to
    // show as current.
    EXPECT_TRUE(browser->isMfx());
    EXPECT_EQ(browser->fxSlot(), 1);
    EXPECT_EQ(browser->fxIndex(), 12);
    EXPECT_EQ(page->presentedViewController()->presentationOptions().sourceView, page->fx2Button);
    EXPECT_EQ(page->presentedViewController()->presentationOptions().arrowDirections, unsigned(ui::ArrowAny));

    // A tap on the page's lower left, outside the chooser, closes it without a choice. The clock
    // moves on by a second so that this counts as a separate touch.
    touches().tap(root(), QPointF(20, 530), time += 1);
    settle();
    ASSERT_EQ(chooser(page), nullptr);
    EXPECT_EQ(host().getMasterEffectSelect(), 1);
    EXPECT_EQ(editor()->fxType(), 12);

    const int slot = rotarySlot(12);
    ASSERT_GE(slot, 0);
    const EffectKnobDescriptor& row = FxParameterDescriptors(12, slot);
    RotaryKnob* knob = editor()->knobs()[size_t(slot)];
    EXPECT_EQ(knob->maxValue(), row.minimum + row.steps - 1) << "FX 2's own range";
    // FX 1 was selected before the button was tapped, so a knob still bound to it would change
    // this value.
    const int fx1Value = host().getMasterEffectKnobValue(0, row.parameterIndex);
    turn(knob, knob->maxValue());
    EXPECT_EQ(host().getMasterEffectKnobValue(1, row.parameterIndex), row.minimum + row.steps - 1);
    EXPECT_EQ(host().getMasterEffectKnobValue(0, row.parameterIndex), fx1Value);
}

TEST_F(V9EditorMfxViewControllerTest, AChosenTypeReachesTheEngineAndComesBackWithItsValues) {
    openIn(kHostModeMulti);
    setRouting(1, 0, 1);
    drain();
    tap(page->fx2Button);
    V9FxBrowserViewController* browser = chooser(page);
    ASSERT_NE(browser, nullptr);
    choose(browser, 12);
    // Read before the drain: the choice reaches the engine at once, and only the display has to
    // wait.
    EXPECT_EQ(routing(1), 12);
    drain();
    EXPECT_EQ(editor()->fxType(), 12);
    EXPECT_FALSE(editor()->waves()[3]->isHidden()) << "slot 3 of the chorus is a waveform selector";
    // Stops before slot 7, which holds the DRY/WET knob and is compared with routing id 4 after
    // the loop.
    for (int slot = 0; slot < 7; ++slot) {
        const EffectKnobDescriptor& row = FxParameterDescriptors(12, slot);
        // Unused slots and slots with another kind of control have no rotary value to compare.
        if (!row.used || row.kind != kFxKnobRotary) continue;
        SCOPED_TRACE(slot);
        EXPECT_EQ(editor()->knobs()[size_t(slot)]->value(),
                  host().getMasterEffectKnobValue(1, row.parameterIndex));
    }
    EXPECT_EQ(editor()->knobs()[7]->value(), routing(4));
    EXPECT_EQ(page->fx2Button->currentTitle(), QStringLiteral("Stereo Chorus 1"));
    EXPECT_EQ(chooser(page), browser) << "the chooser stays open";

    // A second choice in the same open chooser must work like the first. The blank at the end of
    // the expected title is part of the effect's name.
    choose(browser, 15);
    drain();
    EXPECT_EQ(page->fx2Button->currentTitle(), QStringLiteral("Cross Flanger "));
}

} // namespace
} // namespace zem::test
