/*
 * Tests the insert effect page, where a router shows the signal path of the current track and an
 * editor below it shows the knobs of the selected effect. Edits go from a control through the page
 * to the host, and host changes come back as events that the tests deliver with drain(). What the
 * router offers depends on the track's program and on the playing mode, so tests set these up
 * around openIn(). Tables of edits and host changes run in order on one page, with state carried
 * from row to row.
 */
#include "ui/editors/FxPageTest.h"

#include "app/bridge/HostEventNames.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/controls/ToggleButton.h"
#include "ui/editors/FxRouter.h"
#include "ui/editors/FxRouterDelegate.h"
#include "ui/editors/V9EditorIfxViewController.h"

namespace zem::test {
namespace {

using ui::V9EditorIfxViewController;

// Counts its refreshes.
class CountingIfxPage : public V9EditorIfxViewController {
public:
    void updateUI() override {
        // Counted before the base class runs, so each call adds exactly one.
        ++refreshes;
        V9EditorIfxViewController::updateUI();
    }
    int refreshes = 0;
};

// Wraps the host calls for the current track, so tests name only the parameter. The track is
// looked up at each call and follows a change of track.
class V9EditorIfxViewControllerTest : public FxPageTest {
protected:
    // The current track's program as a single (0), double (1) or drum (2) program.
    void setOscMode(int oscMode) { host().setProgramParameter(track(), 0, oscMode, 0, 0); }
    // The page in a playing mode, its track switched on (the preset leaves some off).
    CountingIfxPage* openIn(int mode) {
        host().setMode(mode, 1);
        // The flag is reversed: 0 switches the track on and 1 switches it off.
        host().setTrackOnOff(track(), 0, 0);
        drain();
        page = open(new CountingIfxPage);
        return page;
    }
    int track() { return host().getCurrentTrack(); }
    // With `raw` at 1 another value is read under the same number: for the pans (6 and 7) the
    // switch instead of the position, for the wet levels the value the effect gets after the
    // balance offset.
    int routing(int id, int raw = 0) { return host().getInsertEffectRoutingParameter(track(), id, raw); }
    // `flag` chooses in the same way when writing: setRouting(7, 0, 80) moves pan 2, and
    // setRouting(7, 1, 1) sets its switch.
    void setRouting(int id, int flag, int value) {
        host().setInsertEffectRoutingParameter(track(), id, flag, value, 0);
    }
    // Parameters 2 and 3 are the two outputs: 0 is "----", 1 is "Main" and 2 is "Sub".
    int output(int id) { return host().getTrackParameter(track(), id, 0, 0); }
    // The outputs read the alternative value.
    void altOutputs(int output1, int output2) {
        host().setTrackParameter(track(), 2, output1, 0, 0);
        host().setTrackParameter(track(), 3, output2, 0, 0);
    }
    FxRouter* router() { return page->router; }
    FxEditor* editor() { return page->editor; }

    // The page opened last; each openIn() replaces the pointer.
    CountingIfxPage* page = nullptr;
};

// The serial flag counts only for drum programs. A single and a double program both give the plain
// insert layout, though their flags differ here.
TEST_F(V9EditorIfxViewControllerTest, TheRouterModeFollowsTheProgram) {
    struct Case {
        int oscMode, serial, routerMode;
    };
    const Case cases[] = {{0, 1, kFxRouterModeInsert},
                          {1, 0, kFxRouterModeInsert},
                          {2, 1, kFxRouterModeDrumSerial},
                          {2, 0, kFxRouterModeDrumParallel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routerMode);
        host().setMode(kHostModeCombination, 1);
        setOscMode(c.oscMode);
        setRouting(8, 0, c.serial);
        // The program and routing are set and delivered before the page opens, so the mode comes
        // from building the page and not from an event.
        drain();
        openIn(kHostModeCombination);
        EXPECT_EQ(router()->mode(), c.routerMode);
        // Drums alone get the serial switch and the second output.
        const bool drums = c.oscMode == 2;
        EXPECT_EQ(router()->serialSwitch()->isHidden(), !drums);
        EXPECT_EQ(router()->bus2Button()->isHidden(), !drums) << "one output unless drums";
        EXPECT_EQ(router()->frame(), QRectF(0, 48, 938, 246));
        EXPECT_EQ(editor()->frame(), QRectF(0, 308, 938, 234));
        EXPECT_EQ(page->fx1Button->frame(), QRectF(90, 2, 272, 32));
        EXPECT_EQ(page->fx2Label->frame(), QRectF(380, 2, 96, 34));
        expectWritesNothing([&] { page->updateUI(); });
    }
}

// Only Combination mode offers two buses, and only Program mode feeds the master directly, which
// the caption tells.
TEST_F(V9EditorIfxViewControllerTest, OutputsFollowThePlayingMode) {
    struct Case {
        int mode, busCount;
        const char* caption;
    };
    for (const Case& c : {Case{kHostModeCombination, 2, "MIXER"}, Case{kHostModeMulti, 1, "MIXER"},
                          Case{kHostModeProgram, 1, "MASTER"}}) {
        SCOPED_TRACE(c.mode);
        openIn(c.mode);
        EXPECT_EQ(router()->busCount(), c.busCount);
        EXPECT_EQ(router()->output1Label()->text(), QString::fromLatin1(c.caption));
    }
}

TEST_F(V9EditorIfxViewControllerTest, BusButtonsWriteTheTracksOutputs) {
    // A drum program is needed, because the second output button is hidden for the others.
    setOscMode(2);
    altOutputs(1, 1);
    openIn(kHostModeCombination);
    // The pushes go round from Main: 1 to 2, 2 to 0, 0 to 1. The host changes at once and the
    // title follows with the drain.
    for (auto [bus, title] : {std::pair{2, "Sub"}, {0, "----"}, {1, "Main"}}) {
        tap(router()->bus1Button());
        EXPECT_EQ(output(2), bus);
        drain();
        EXPECT_EQ(router()->bus1Button()->currentTitle(), QString::fromLatin1(title));
    }
    tap(router()->bus2Button());
    // The second output goes from 1 to 2 while the first stays at 1, so each button writes its own
    // parameter.
    EXPECT_EQ(output(3), 2) << "the second output of a drum program";
    EXPECT_EQ(output(2), 1);

    // Multi mode: "----" and "Main" only.
    openIn(kHostModeMulti);
    // Both outputs are put back to Main in the new mode, so the two pushes go 1 to 0 to 1 and
    // leave out Sub.
    altOutputs(1, 1);
    drain();
    tap(router()->bus1Button());
    EXPECT_EQ(output(2), 0);
    tap(router()->bus1Button());
    EXPECT_EQ(output(2), 1);
}

TEST_F(V9EditorIfxViewControllerTest, AnOffTrackDimsThePageAndTakesNoTouches) {
    openIn(kHostModeCombination);
    host().setTrackOnOff(track(), 1, 0);
    drain();
    // This is 0.2 as a float widened to double; comparing with 0.2 would fail.
    EXPECT_EQ(page->view()->alpha(), 0.20000000298023224);
    EXPECT_FALSE(page->view()->isUserInteractionEnabled());
    // A knob in the editor, a knob in the router and a switch are tried, as the whole page has to
    // refuse touches.
    expectWritesNothing([&] {
        drag(editor()->knobs()[7]);
        drag(router()->pan1Knob()->knob());
        tap(router()->fx2Switch());
    });
    host().setTrackOnOff(track(), 0, 0);
    drain();
    EXPECT_EQ(page->view()->alpha(), 1.0);
    EXPECT_TRUE(page->view()->isUserInteractionEnabled());
}

TEST_F(V9EditorIfxViewControllerTest, OnlyTheCurrentTracksOtherParametersRefresh) {
    openIn(kHostModeMulti);
    const int current = track();
    // Posts the event directly, without changing the host. The count is read right after the post,
    // so the page has to handle it before post() returns.
    auto post = [](int t, int id) {
        NotificationCenter::defaultCenter().post(V9HostEventTrackParameterDidChange, nullptr,
                                                 UserInfo({{"trackNumber", t}, {"parameterID", id}}));
    };
    struct Case {
        int track, id;
        bool refreshes;
    };
    // Parameters 0, 18, 19 and 20 are passed over even for the current track. The neighbour is
    // found with (current + 1) % 8, so track 7 wraps round to 0.
    for (const Case& c : {Case{current, 0, false}, Case{current, 18, false}, Case{current, 19, false},
                          Case{current, 20, false}, Case{(current + 1) % 8, 2, false}, Case{current, 1, true},
                          Case{current, 2, true}, Case{current, 25, true}}) {
        SCOPED_TRACE(c.id);
        // Opening the page has already refreshed it, so only the difference counts.
        const int before = page->refreshes;
        post(c.track, c.id);
        EXPECT_EQ(page->refreshes - before, c.refreshes ? 1 : 0);
    }
}

// Slot 7 is the second wet level of a delay combination and the only one of a single
// effect; either way it shows the user's value, the effect gets it through the offset.
TEST_F(V9EditorIfxViewControllerTest, DryWetKnobsShowTheUserValueBeforeTheBalanceOffset) {
    openIn(kHostModeCombination);
    // Track parameter 25 is the balance offset, here -20.
    host().setTrackParameter(track(), 25, 0, -20, 0);
    host().setInsertEffectSelect(track(), 0);
    // Type 26 is the delay combination, whose second wet level is routing parameter 3. Type 22 is
    // a single effect with its wet level in parameter 2. Both show it on slot 7.
    for (auto [type, id] : {std::pair{26, 3}, std::pair{22, 2}}) {
        SCOPED_TRACE(type);
        setRouting(0, 0, type);
        setRouting(id, 0, 10);
        drain();
        ASSERT_EQ(editor()->fxType(), type);
        EXPECT_EQ(editor()->knobs()[7]->value(), 10);
        // 10 with an offset of -20 would be -10, which is held at 0.
        EXPECT_EQ(routing(id, 1), 0) << "the effect gets the value through the offset";
        turn(editor()->knobs()[7], 50);
        EXPECT_EQ(routing(id), 50);
        // 50 with an offset of -20 gives 30.
        EXPECT_EQ(routing(id, 1), 30);
    }
}

TEST_F(V9EditorIfxViewControllerTest, EveryControlEditsTheEngine) {
    setOscMode(2);
    openIn(kHostModeCombination);
    // FX 1 gets a combination and FX 2 a single effect, so the slots for dry/wet lead to different
    // parameters once FX 2 is selected.
    setRouting(0, 0, 26);
    setRouting(1, 0, 1);
    host().setInsertEffectSelect(track(), 0);
    drain();
    page->updateUI();
    const int slot = rotarySlot(26);
    // The slot is used as an index below, so a negative result must stop the test here.
    ASSERT_GE(slot, 0);
    const EffectKnobDescriptor& row = FxParameterDescriptors(26, slot);

    // Each row gives a setup, a gesture, a reading and the expected value; an empty setup keeps
    // the state of the row before. The order matters: slots 3 and 7 reach routing parameters 2 and
    // 3 while FX 1 is selected, and after the row that pushes the FX 2 button slot 7 reaches
    // parameter 4.
    const Edit cases[] = {
        {"SERIAL", [&] { setRouting(8, 0, 0); }, [&] { tap(router()->serialSwitch()); },
         [&] { return routing(8); }, 1},
        {"PARALLEL", {}, [&] { tap(router()->parallelSwitch()); }, [&] { return routing(8); }, 0},
        {"FX 2 switch off", [&] { setRouting(10, 0, 1); }, [&] { tap(router()->fx2Switch()); },
         [&] { return routing(10); }, 0},
        {"FX 1 switch off", [&] { setRouting(9, 0, 1); }, [&] { tap(router()->fx1Switch()); },
         [&] { return routing(9); }, 0},
        {"pan switch 2 off", [&] { setRouting(7, 1, 1); }, [&] { tap(router()->pan2Switch()); },
         [&] { return routing(7, 1); }, 0},
        {"pan knob 1", {}, [&] { turn(router()->pan1Knob()->knob(), 30); }, [&] { return routing(6); }, 30},
        {"pan knob 2", {}, [&] { turn(router()->pan2Knob()->knob(), 90); }, [&] { return routing(7); }, 90},
        {"bus 1 push", [&] { altOutputs(1, 1); }, [&] { tap(router()->bus1Button()); },
         [&] { return output(2); }, 2},
        {"editor slot 3 (DRY/WET)",
         {},
         [&] { turn(editor()->knobs()[3], 33); },
         [&] { return routing(2); },
         33},
        {"editor slot 7 (DRY/WET)",
         {},
         [&] { turn(editor()->knobs()[7], 44); },
         [&] { return routing(3); },
         44},
        {"editor knob",
         {},
         [&] { turn(editor()->knobs()[size_t(slot)], row.minimum + 1); },
         [&] { return host().getInsertEffectKnobValue(track(), 0, row.parameterIndex); },
         row.minimum + 1},
        {"the router's FX 2 button",
         {},
         [&] { tap(router()->fx2Button()); },
         [&] { return host().getInsertEffectSelect(track()); },
         1},
        {"editor slot 7 of FX 2 (a single effect)",
         {},
         [&] { turn(editor()->knobs()[7], 66); },
         [&] { return routing(4); },
         66},
    };
    expectEdits(page, cases);
    // The end state sums up the rows: the PARALLEL push came after SERIAL, and the editor shows
    // type 1 because FX 2 was selected last.
    EXPECT_EQ(router()->mode(), kFxRouterModeDrumParallel);
    EXPECT_FALSE(router()->isFx1On());
    EXPECT_FALSE(router()->pan2Switch()->isOn());
    EXPECT_EQ(router()->pan1Knob()->knob()->value(), 30);
    EXPECT_EQ(router()->bus1Button()->currentTitle(), QStringLiteral("Sub"));
    EXPECT_EQ(editor()->fxType(), 1);
    EXPECT_EQ(editor()->knobs()[7]->value(), 66);
}

TEST_F(V9EditorIfxViewControllerTest, HostSideChangesShowAfterTheDrain) {
    openIn(kHostModeMulti);
    // Drums are needed for the rows on the parallel layout and the second output.
    setOscMode(2);
    host().setInsertEffectSelect(track(), 0);
    setRouting(0, 0, 1);
    drain();
    page->updateUI();
    // Each row gives a change, a reading and the expected value. In the last row the expected type
    // is read while the table is built, before any change runs; that holds because the rows before
    // it edit only the current track, not its neighbour. Type 1 is a single effect, so slot 7
    // shows routing parameter 2.
    const HostChange cases[] = {
        {"routing type", [&] { setRouting(8, 0, 0); }, [&] { return router()->mode(); },
         kFxRouterModeDrumParallel},
        {"FX 2 on", [&] { setRouting(10, 0, 0); }, [&] { return int(router()->fx2Switch()->isOn()); }, 0},
        {"pan switch 1", [&] { setRouting(6, 1, 0); }, [&] { return int(router()->pan1Switch()->isOn()); },
         0},
        {"pan 2", [&] { setRouting(7, 0, 80); }, [&] { return router()->pan2Knob()->knob()->value(); }, 80},
        {"dry/wet", [&] { setRouting(2, 0, 12); }, [&] { return editor()->knobs()[7]->value(); }, 12},
        {"output 2", [&] { altOutputs(1, 0); },
         [&] { return int(router()->bus2Button()->currentTitle() == QStringLiteral("----")); }, 1},
        {"type of FX 1", [&] { setRouting(0, 0, 12); }, [&] { return editor()->fxType(); }, 12},
        {"current track", [&] { host().setCurrentTrack((track() + 1) % 8); },
         [&] { return editor()->fxType(); }, host().getInsertEffectRoutingParameter((track() + 1) % 8, 0, 0)},
    };
    expectShown(cases);
}

// As on the master page, the type buttons select and show their effect before the
// chooser opens, so that an abandoned chooser leaves the editor on the effect it edits.
TEST_F(V9EditorIfxViewControllerTest, TypeButtonsSelectShowAndChoose) {
    openIn(kHostModeProgram);
    setRouting(0, 0, 1);
    setRouting(1, 0, 13);
    // FX 1 is selected first, so the tap on the FX 2 button has to move the selection.
    host().setInsertEffectSelect(track(), 0);
    drain();
    page->updateUI();
    EXPECT_EQ(page->fx2Button->accessibilityLabel(),
              page->fx2Button->currentTitle() + QStringLiteral(", tap to change"));

    tap(page->fx2Button);
    V9FxBrowserViewController* browser = chooser(page);
    ASSERT_NE(browser, nullptr);
    // Checked before anything is chosen: the selection and the editor have already moved to FX 2.
    EXPECT_EQ(host().getInsertEffectSelect(track()), 1);
    EXPECT_EQ(editor()->fxType(), 13);
    EXPECT_TRUE(router()->isFx2Selected());
    EXPECT_FALSE(browser->isMfx());
    // Slots count from 0, so 1 is FX 2, and the browser starts on the type it has now.
    EXPECT_EQ(browser->fxSlot(), 1);
    EXPECT_EQ(browser->fxIndex(), 13);

    choose(browser, 12);
    EXPECT_EQ(routing(1), 12);
    drain();
    EXPECT_EQ(editor()->fxType(), 12);
    EXPECT_EQ(page->fx2Button->currentTitle(), QStringLiteral("Stereo Chorus 1"));
    EXPECT_EQ(page->fx2Button->accessibilityLabel(), QStringLiteral("Stereo Chorus 1, tap to change"));
    EXPECT_EQ(routing(0), 1) << "FX 1 keeps its type";

    // A tap outside the popover closes it, which leaves the knobs free to touch. The time moves on
    // so that this touch comes after the earlier ones.
    touches().tap(root(), QPointF(20, 530), time += 1);
    settle();
    ASSERT_EQ(chooser(page), nullptr);
    const int knobSlot = rotarySlot(12);
    ASSERT_GE(knobSlot, 0);
    const EffectKnobDescriptor& row = FxParameterDescriptors(12, knobSlot);
    // The knob must now edit the new effect in slot 1, through the parameter index of type 12 and
    // not of the type it replaced.
    turn(editor()->knobs()[size_t(knobSlot)], row.minimum);
    EXPECT_EQ(host().getInsertEffectKnobValue(track(), 1, row.parameterIndex), row.minimum);
}

} // namespace
} // namespace zem::test
