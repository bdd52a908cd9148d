// The engine's headers (in the fixture) come before Qt's, whose keyword `slots` they use as a name.
#include "ui/perform/CompactPanelFixture.h"

#include "app/ScaleHostEventListener.h"
#include "app/documents/V9EditBuffer.h"
#include "engine/host/TrackParameters.h"
#include "harness/RecordingMidiSender.h"
#include "harness/TemporaryHome.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/LayerClock.h"
#include "scale/ScaleHost.h"
#include "scale/ScaleType.h"
#include "support/TestResourceFolder.h"
#include "ui/perform/V9KeyboardViewController.h"
#include "ui/perform/V9MiniKeyboardViewController.h"
#include "ui/perform/V9ScaledChordPad.h"
#include "ui/perform/V9ScaledKeyView.h"
#include "ui/perform/V9ScaledKeyboardPad.h"

#include <string>
#include <vector>

namespace zem::test {
namespace {

// The frames are in the panel's own coordinates, where y runs from 0 to 110. The two pads are
// expected at the same place because only one of them is visible at a time, so a change to one
// frame has to be made to the other as well.
TEST_F(CompactPanelTest, FramesUnderThePages) {
    const struct {
        const char* name;
        ui::View* view;
        QRectF frame;
    } cases[] = {
        {"background", panel->backgroundView(), {0, 0, 1024, 110}},
        {"keyboard", panel->keyboardButton(), {960, 83, 58, 21}},
        {"x/y pad", panel->jumelPadButton(), {960, 43, 58, 21}},
        {"keyboard pad", panel->scaledKeyboardView(), {142, 22, 812, 88}},
        {"chord pad", panel->scaledChordKeyboardView(), {142, 22, 812, 88}},
        {"scale", panel->scaleButton(), {70, 43, 58, 21}},
        {"octave down", panel->octaveButtons()[0], {12, 84, 58, 21}},
        {"octave up", panel->octaveButtons()[1], {70, 84, 58, 21}},
        {"chord", panel->modeButton(), {10, 37, 63, 29}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.view->frame(), c.frame) << c.name;
    EXPECT_EQ(panel->octaveButtons()[0]->tag(), -1);
    EXPECT_EQ(panel->octaveButtons()[1]->tag(), 1);
    // In the root view the panel ends at 658 + 110 = 768.
    EXPECT_EQ(panel->view()->frame(), QRectF(0, 658, 1024, 110));
    EXPECT_EQ(panel->view()->superview(), main->rootView());
    EXPECT_EQ(panel->scaledKeyboardView()->scale(), &scales());
}

TEST_F(CompactPanelTest, OnAPhoneThePanelSitsAtDesignY420) {
    // The main screen built by the fixture goes first, so that open() builds another one for the
    // resized window. The callback sets the idiom and the scrolling on that new screen.
    delete main.data();
    window->setWindowSize(QSize(724, 375));
    open([](ui::V9MainViewController& m) {
        m.setUiIdiom(ui::V9MainViewController::kPhoneIdiom);
        m.setScrollable(true);
    });
    const QRectF frame = main->miniKbdViewController()->view()->frame();
    // 375 / (724 / 1024) = 530.4 design points tall; the panel fills its bottom 110.
    EXPECT_NEAR(frame.y(), 420, 0.5);
    // The half point of tolerance above would also accept a small gap under the panel, so the
    // bottom edge is compared with the root view's own.
    EXPECT_DOUBLE_EQ(frame.bottom(), main->rootView()->bounds().bottom());
    EXPECT_EQ(frame.size(), QSizeF(1024, 110));
}

TEST(CompactPanelBackground, TheBottom110PointsOfTheBackgroundOrNothing) {
    {
        test::ScopedResourceFolder drawn(ZEM_RESOURCE_DIR);
        // Images are cached by name. Without this, a picture looked up earlier under another
        // resource folder could be found instead of the one drawn for this test.
        ui::Image::clearCache();
        const ui::Image whole = ui::Image::named(QStringLiteral("Background_Extended"));
        ASSERT_FALSE(whole.isNull()) << "artbuild draws the background into " << ZEM_RESOURCE_DIR;
        const ui::Image band = V9MiniKeyboardViewController::createBackgroundImage();
        EXPECT_EQ(band.size(), QSizeF(1024, 110));
        EXPECT_EQ(band.scale(), whole.scale());
        // The band's bottom row is the picture's bottom row.
        const QImage a = whole.pixelsAt(2), b = band.pixelsAt(2);
        EXPECT_EQ(a.pixel(500, a.height() - 1), b.pixel(500, b.height() - 1));
        // At scale 2 the band is 220 pixels high. Its row 1 is therefore the picture's row height
        // - 220 + 1 = height - 219, which checks the top end of the crop as the line above checks
        // the bottom.
        EXPECT_EQ(a.pixel(40, a.height() - 219), b.pixel(40, 1));
    }
    test::ScopedResourceFolder empty(test::emptyResourceFolder());
    // The background loaded in the block above would still be found by its name, so the cache has
    // to be emptied before a missing picture can be tested.
    ui::Image::clearCache();
    EXPECT_TRUE(V9MiniKeyboardViewController::createBackgroundImage().isNull());
    ui::Image::clearCache();
}

// miniKeyboardView() is not a third view: it returns whichever pad the chord mode currently shows.
// The second press proves that the button toggles and does not just switch the mode on.
TEST_F(CompactPanelTest, TheChordButtonSwapsThePads) {
    ASSERT_FALSE(panel->scaledKeyboardView()->isHidden());
    ASSERT_TRUE(panel->scaledChordKeyboardView()->isHidden());
    press(panel->modeButton());
    EXPECT_TRUE(scales().chordMode());
    EXPECT_TRUE(panel->modeButton()->isSelected());
    EXPECT_TRUE(panel->scaledKeyboardView()->isHidden());
    EXPECT_FALSE(panel->scaledChordKeyboardView()->isHidden());
    EXPECT_EQ(panel->miniKeyboardView(), panel->scaledChordKeyboardView());
    press(panel->modeButton());
    EXPECT_FALSE(scales().chordMode());
    EXPECT_EQ(panel->miniKeyboardView(), panel->scaledKeyboardView());
}

TEST_F(CompactPanelTest, OctaveSwitchesStopAtTheEndsWithoutANotification) {
    ui::Button* down = panel->octaveButtons()[0];
    ui::Button* up = panel->octaveButtons()[1];
    // Positions run from 0 to 7. A press beyond either end must leave the position alone and also
    // post nothing, so observers do not react to a change that did not happen.
    scales().setOctPosition(0);
    EXPECT_EQ(posts(ScaleOctPositionChangedNotification, [&] { press(down); }), 0);
    EXPECT_EQ(scales().octPosition(), 0);
    scales().setOctPosition(7);
    EXPECT_EQ(posts(ScaleOctPositionChangedNotification, [&] { press(up); }), 0);
    EXPECT_EQ(scales().octPosition(), 7);
    // One step down from 7 gives exactly one post. This also shows that the counter sees the
    // notification, so the zeros above mean something.
    EXPECT_EQ(posts(ScaleOctPositionChangedNotification, [&] { press(down); }), 1);
    EXPECT_EQ(scales().octPosition(), 6);
    // The pads scroll to the new position.
    EXPECT_EQ(panel->scaledKeyboardView()->octPosition(), 6);
    EXPECT_EQ(panel->scaledChordKeyboardView()->octPosition(), 6);
}

TEST_F(CompactPanelTest, NotesGoOutOnTheCurrentTracksChannelWithThePadsStamp) {
    // Channels count from 0, and 5 becomes the low digit of the status byte: 95 is a note-on and
    // 85 a note-off. Note 60 is 3C in hex and velocity 100 is 64.
    ASSERT_EQ(panel->retrieveCurrentTrackMIDIChannel(), 5);
    V9ScaledKeyboardPad& pad = *panel->scaledKeyboardView();
    panel->scaledKeyboardNoteOn(pad, 60, 100, 7);
    panel->scaledKeyboardNoteOn(pad, 60, 0, 8); // velocity 0: a note-off
    panel->scaledKeyboardNoteOff(pad, 62, 9);
    panel->scaledChordPadNoteOn(*panel->scaledChordKeyboardView(), 64, 100, 10);
    panel->scaledChordPadNoteOff(*panel->scaledChordKeyboardView(), 64, 11);
    EXPECT_EQ(midi.lines(), (Lines{"95 3C 64", "85 3C 00", "85 3E 00", "95 40 64", "85 40 00"}));
    // The five calls passed the stamps 7 to 11 in order, so message i has to carry 7 + i
    // unchanged.
    for (size_t i = 0; i < midi.messages.size(); ++i) EXPECT_EQ(midi.messages[i].time, 7 + i);
    midi.clear();

    // A touch on the pad: stamped with the layer clock's time of the touch.
    const double t = now() + 0.1;
    touches().touch(1).down(keyPoint(&pad, 60), t);
    ASSERT_EQ(take(), Lines{"95 3C 64"});
    touches().touch(1).up(t + 0.1);
    // take() has already emptied the recorder of the note-on, so the single message left is the
    // note-off.
    ASSERT_EQ(midi.messages.size(), 1u);
    EXPECT_EQ(midi.messages[0].time, ui::LayerClock::instance().nowTicks());
    EXPECT_EQ(take(), Lines{"85 3C 00"});
}

TEST_F(CompactPanelTest, ACurrentTrackChangeSilencesEveryChannelWithOneStamp) {
    // This is the time the recording sender reports. Finding it on all sixteen messages shows that
    // they carry the sender's time.
    midi.time = 4242;
    host().setCurrentTrack(3);
    drain();
    Lines expected;
    for (const char* status :
         {"B0", "B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8", "B9", "BA", "BB", "BC", "BD", "BE", "BF"})
        expected.push_back(std::string(status) + " 7B 00");
    EXPECT_EQ(midi.lines(), expected); // 48 bytes
    for (const auto& m : midi.messages) EXPECT_EQ(m.time, 4242u);
}

TEST_F(CompactPanelTest, ScaleNotificationsReloadScrollAndSwapThePads) {
    V9ScaledKeyboardPad* keys = panel->scaledKeyboardView();
    V9ScaledChordPad* chords = panel->scaledChordKeyboardView();
    // Seven notes in each of the ten full octaves make 70, and 120, 122, 124, 125 and 127 from the
    // cut-off last octave make 75.
    ASSERT_EQ(keys->noteTable().size(), 75u);
    // The tables as the scale host now gives them.
    const auto notesNow = [&] {
        std::vector<int> notes;
        // MIDI notes end at 127, so the first value of 128 or more marks the end of the table.
        for (int i = 0; scales().noteAt(i, 0) < 128; ++i) notes.push_back(scales().noteAt(i, 0));
        return notes;
    };
    const auto rootsNow = [&] {
        size_t count = 0;
        while (scales().chordAt(int(count), 0).Key < 128) ++count;
        return count;
    };
    // Both pads must start animating as soon as the host changes. The tables are compared only
    // after half a second, when the fade is over and the alpha is back at 1. The expected values
    // are read from the host at that moment, so the same check serves every setting.
    const auto reloadsOn = [&](const char* what, const std::function<void()>& change) {
        SCOPED_TRACE(what);
        change();
        EXPECT_TRUE(keys->isAnimating());
        EXPECT_TRUE(chords->isAnimating());
        step(0.5);
        EXPECT_EQ(keys->noteTable(), notesNow());
        EXPECT_EQ(chords->chordTable().size(), rootsNow());
        EXPECT_DOUBLE_EQ(keys->shownAlpha(), 1.0);
        EXPECT_DOUBLE_EQ(chords->shownAlpha(), 1.0);
    };
    reloadsOn("scale", [&] { scales().setScaleType(kScaleMajorPentatonic); });
    // Five notes in ten octaves make 50, and 120, 122, 124 and 127 bring it to 54.
    EXPECT_EQ(keys->noteTable().size(), 54u);
    reloadsOn("key", [&] { scales().setKey(7); });
    // The table starts at the key itself: with key 7 the first note is 7, and nothing below it is
    // listed.
    EXPECT_EQ(keys->noteTable().front(), 7);
    reloadsOn("steps", [&] { scales().setScaleSteps(3); });
    reloadsOn("range", [&] { scales().setOctRange(3); });
    // Three steps in each of three octaves plus one more key: 3 * 3 + 1 = 10.
    EXPECT_EQ(keys->numberOfKey(), 10);

    // A new position moves the base views. The pad reports the new position at once, while the
    // scrolling is still running.
    scales().setOctPosition(1);
    EXPECT_TRUE(keys->baseView()->isAnimating());
    EXPECT_TRUE(chords->baseView()->isAnimating());
    EXPECT_EQ(keys->octPosition(), 1);

    scales().setChordMode(true);
    EXPECT_TRUE(keys->isHidden());
    EXPECT_FALSE(chords->isHidden());
    EXPECT_TRUE(panel->modeButton()->isSelected());
}

TEST_F(CompactPanelTest, TheRestoredSessionsScaleReachesThePads) {
    scales().setScaleType(kScaleOctave);
    scales().setOctRange(1);
    scales().setOctPosition(2);
    scales().setChordMode(true);
    ASSERT_TRUE(buffer->saveBackup());
    // Every setting is now given a value different from the saved one, so only loadBackup() can
    // bring the first set back.
    scales().setScaleType(kScaleIonian);
    scales().setOctRange(2);
    scales().setOctPosition(5);
    scales().setChordMode(false);
    step(0.5);
    // The pads have to show the Ionian table before the restore, or the checks after it would
    // prove nothing.
    ASSERT_EQ(panel->scaledKeyboardView()->noteTable().size(), 75u);

    buffer->loadBackup();
    drain();
    step(0.5);
    V9ScaledKeyboardPad* keys = panel->scaledKeyboardView();
    // The scale has one note per octave: 0, 12, 24 and so on up to 120 make 11. One step in one
    // octave plus one gives the 2 keys below.
    EXPECT_EQ(keys->noteTable().size(), 11u);
    EXPECT_EQ(keys->numberOfKey(), 2);
    EXPECT_EQ(panel->scaledChordKeyboardView()->chordTable().size(), 11u);
    EXPECT_EQ(keys->octPosition(), 2);
    // Two keys share the 812 points of the pad, so each is 406 wide. Position 2 moves the base
    // view left by two of them, 812 points.
    EXPECT_NEAR(keys->baseView()->frame().x(), -2 * 406.0, 1e-9);
    EXPECT_TRUE(keys->isHidden());
    EXPECT_FALSE(panel->scaledChordKeyboardView()->isHidden());
}

TEST_F(CompactPanelTest, ThePanelsButtonsReachTheMainScreen) {
    press(panel->keyboardButton());
    step(0.4);
    EXPECT_TRUE(main->keyboardViewOn());
    // Both buttons open the same tray and differ only in its control mode: 0 from the keyboard
    // button, 1 from the x/y pad button. The tray is closed in between, so the second button has
    // to open it again.
    EXPECT_EQ(main->keyboardViewController()->controlMode(), 0);
    main->keyboardButtonPushed();
    step(0.4);
    press(panel->jumelPadButton());
    step(0.4);
    EXPECT_TRUE(main->keyboardViewOn());
    EXPECT_EQ(main->keyboardViewController()->controlMode(), 1);
    main->keyboardButtonPushed();
    step(0.4);
    ASSERT_FALSE(main->keyboardViewOn());

    // The scale button's action runs the main screen's scale action: with a menu open it closes it.
    main->informationMenuSelected(bar().informationButton());
    settle();
    ASSERT_NE(main->menuPopover(), nullptr);
    // The action is sent straight to the button. With a real touch it would be unclear whether the
    // action or the touch outside the menu had closed it.
    panel->scaleButton()->sendActions(ui::TouchUpInside);
    settle();
    EXPECT_EQ(main->menuPopover(), nullptr);
}

// A controller built on its own has neither a scale nor an environment. Its handlers must still be
// callable: the note table stays empty and the channel falls back to 0.
TEST_F(CompactPanelTest, WithoutScaleHostOrEnvironmentTheButtonsAndNotesDoNothing) {
    V9MiniKeyboardViewController alone;
    alone.view()->setFrame(QRectF(0, 0, 1024, 110));
    alone.modeButtonPushed();
    alone.octaveSwitchChanged(alone.octaveButtons()[1]);
    alone.refreshButtons();
    EXPECT_TRUE(alone.scaledKeyboardView()->noteTable().empty());
    EXPECT_EQ(alone.retrieveCurrentTrackMIDIChannel(), 0);
    // With a sender in place, the silence that follows is due to the missing environment and not
    // to having nowhere to send.
    alone.setMidiSender(&midi);
    alone.noteOn(60, 100, 1);
    alone.allNoteOff(1);
    EXPECT_TRUE(midi.messages.empty());
}

} // namespace
} // namespace zem::test
