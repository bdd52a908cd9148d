// The engine's headers (in the fixture) come before Qt's, whose keyword `slots` they use as a name.
#include "ui/main/MainScreenFixture.h"

#include "app/ScaleHostEventListener.h"
#include "engine/host/TrackParameters.h"
#include "harness/RecordingMidiSender.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ScrollView.h"
#include "scale/ScaleHost.h"
#include "scale/ScaleType.h"
#include "ui/perform/JumelControlView.h"
#include "ui/perform/KeyboardControlView.h"
#include "ui/perform/ModWheelControl.h"
#include "ui/perform/V9Jumel.h"
#include "ui/perform/V9KeyboardViewController.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <string>
#include <vector>

namespace zem::test {
namespace {

using Lines = std::vector<std::string>;

// The page alone in the window on the main-screen fixture's environment, with its own
// scale host and a recorder in place of the environment's MIDI queue.
class KeyboardPageTest : public MainScreenTest {
protected:
    // The base class builds the environment and window first. The recorder is set after the
    // environment, so that it replaces the sender on the environment's queue. Channel 5 makes the
    // expected status bytes 95, 85, B5 and E5, which a message sent on channel 0 by mistake could
    // not match.
    void SetUp() override {
        MainScreenTest::SetUp();
        host().setTrackParameter(host().getCurrentTrack(), kTrackMidiChannel, 5, 0, 0);
        page = new V9KeyboardViewController;
        page->setEnvironment(environment.get());
        page->setScale(&scales);
        page->view()->setFrame(QRectF(0, 400, 1024, 310));
        page->setMidiSender(&midi);
        root()->addSubview(page->view());
        window->layoutTree();
    }
    // The page goes first, while the environment, the window and the root view it was added to
    // still exist.
    void TearDown() override {
        delete page;
        MainScreenTest::TearDown();
    }
    // Returns the messages sent since the last call and empties the recorder, so each check stands
    // on its own.
    Lines take() {
        Lines out = midi.lines();
        midi.messages.clear();
        return out;
    }
    ScaleHost scales{nullptr};
    RecordingMidiSender midi;
    V9KeyboardViewController* page = nullptr;
};

// Pins the layout of both faces in one table, whichever face is showing. The y values are relative
// to the page, which is 310 high.
TEST_F(KeyboardPageTest, FramesOfBothFaces) {
    const struct {
        const char* name;
        ui::View* view;
        QRectF frame;
    } cases[] = {
        {"strip", page->keyboardView(), {96, 59, 914, 251}},
        {"octave down", page->octaveSws()[0], {686, 20, 58, 21}},
        {"octave up", page->octaveSws()[1], {744, 20, 58, 21}},
        {"pitch wheel", page->pitchBendWheel(), {6, 87, 39, 184}},
        {"mod wheel", page->modWheel(), {48, 87, 39, 184}},
        {"close", page->closeButton(), {955, 19, 58, 21}},
        {"mode", page->modeButton(), {11, 19, 58, 21}},
        {"lcd", page->scaleLcd(), {912, 100, 87, 16}},
        {"scale", page->scaleButton(), {907, 95, 97, 26}},
        {"pad 0", page->jumel0(), {175, 49, 299, 233}},
        {"pad 1", page->jumel1(), {550, 49, 299, 233}},
        {"hold", page->userAssignXButton(), {28.5, 88, 82, 38}},
        {"joystick", page->assignModeSws()[0], {7, 203, 68, 34}},
        {"effect", page->assignModeSws()[3], {64, 246, 68, 34}},
        {"one voice", page->scaleModeSws()[0], {892, 203, 68, 34}},
        {"four voices", page->scaleModeSws()[3], {950, 246, 68, 34}},
        {"pad 0 x caption", page->pad0XAssign(), {234.5, 265, 180, 10}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.view->frame(), c.frame) << c.name;
    // The tags are the distance each switch moves the strip, counted in white keys, seven to an
    // octave.
    EXPECT_EQ(page->octaveSws()[0]->tag(), -7);
    EXPECT_EQ(page->octaveSws()[1]->tag(), 7);
    // This caption is checked by its centre and bounds instead of its frame: the centre lies 15 to
    // the right of pad 0's left edge at 175.
    EXPECT_NEAR(page->pad0YAssign()->center().x(), 175 + 15, 1e-9);
    EXPECT_EQ(page->pad0YAssign()->bounds().size(), QSizeF(180, 10));
}

TEST_F(KeyboardPageTest, OctaveSwitchesMoveTheStripAndStopAtTheEnds) {
    EXPECT_EQ(page->calcBottomKey(), 48);
    // Positions count white keys and notes count semitones, so one octave moves the position by 7
    // and the bottom note by 12, from 48 to 60.
    page->octaveSwitchChanged(page->octaveSws()[1]);
    EXPECT_EQ(page->calcBottomKey(), 60);
    EXPECT_EQ(page->keyboardView()->bottomNote(), 60);
    page->setKeyboardPosition(0);
    // Eight octaves of seven keys reach 56, the highest position. The nine steps back down include
    // one too many, which must stop at 0.
    for (int i = 0; i < 8; ++i) page->octaveSwitchChanged(page->octaveSws()[1]);
    EXPECT_EQ(page->getKeyboardPosition(), 56);
    EXPECT_EQ(page->calcBottomKey(), 96);
    for (int i = 0; i < 9; ++i) page->octaveSwitchChanged(page->octaveSws()[0]);
    EXPECT_EQ(page->getKeyboardPosition(), 0);
    // Position 28 is four octaves, 4 * 12 = 48. Positions below 0 and above 56 are held to the
    // ends, so -3 gives note 0 and 80 gives 96.
    for (const auto& [position, note] : {std::pair{0, 0}, {28, 48}, {35, 60}, {56, 96}, {-3, 0}, {80, 96}})
        EXPECT_EQ(V9KeyboardViewController::bottomKeyFor(position), note) << position;
}

TEST_F(KeyboardPageTest, MessagesOnTheCurrentTracksChannel) {
    ASSERT_EQ(page->currentMidiCh(), 5);
    // The strip and the pad controller report to the same page methods, so both kinds of sender
    // are tried here. Note-ons carry velocity 100, which is 64 in hex, and note-offs carry 0.
    page->noteOn(*page->keyboardView(), 60);
    page->noteOff(*page->keyboardView(), 60);
    page->noteOn(*page->jumel(), 64);
    page->noteOff(*page->jumel(), 64);
    EXPECT_EQ(take(), (Lines{"95 3C 64", "85 3C 00", "95 40 64", "85 40 00"}));

    // One wheel unit is 130 bend steps: 8192 + 130 = 8322 = 65 * 128 + 2, sent as 02 41. Fractions
    // are cut off, so 1.9 sends the same as 1. The ends at 63 and -63 must reach the full range,
    // 16383 and 0.
    ModWheelControl* bend = page->pitchBendWheel();
    const struct {
        float value;
        const char* bytes;
    } bends[] = {{63, "E5 7F 7F"}, {-63, "E5 00 00"},  {0, "E5 00 40"},
                 {1, "E5 02 41"},  {1.9f, "E5 02 41"}, {-1, "E5 7E 3E"}};
    for (const auto& c : bends) {
        bend->setValue(c.value);
        page->pitchBendValueChanged(bend);
        EXPECT_EQ(take(), Lines{c.bytes}) << c.value;
    }
    EXPECT_EQ(V9KeyboardViewController::pitchBendFromWheel(1), 130);

    ModWheelControl* mod = page->modWheel();
    // Fractions are cut off here too, 126.9 to 126, and values beyond 0..127 are clamped before
    // they become a data byte.
    const struct {
        float value;
        const char* bytes;
    } mods[] = {{126.9f, "B5 01 7E"}, {200, "B5 01 7F"}, {-5, "B5 01 00"}, {64.5f, "B5 01 40"}};
    for (const auto& c : mods) {
        page->midiModulation(V9KeyboardViewController::modulationFromWheel(c.value));
        EXPECT_EQ(take(), Lines{c.bytes}) << c.value;
    }
    // The end of tracking sends the wheel's present value, 90, which is 5A in hex.
    mod->setValue(90);
    page->endTrackingModWheel(mod);
    EXPECT_EQ(take(), Lines{"B5 01 5A"});
}

TEST_F(KeyboardPageTest, TouchesOnTheStripAndWheels) {
    KeyboardControlView* strip = page->keyboardView();
    settle();
    // Middle C is the strip's eighth white key from note 48.
    const QRectF c4 = strip->getKeyboardRect(60).translated(strip->baseView()->frame().topLeft());
    // Key rectangles are relative to the strip's base view, hence the shift by its origin. The tap
    // lands 20 above the bottom edge, on the part of a white key that no black key covers.
    touches().tap(strip, QPointF(c4.center().x(), strip->bounds().bottom() - 20), now());
    settle();
    EXPECT_EQ(take(), (Lines{"95 3C 64", "85 3C 00"}));

    // The pitch wheel dragged up and released: it springs back, the centre is sent twice.
    ModWheelControl* bend = page->pitchBendWheel();
    const QPointF middle = bend->bounds().center();
    // A press takes a point in the control's own coordinates, a move takes one in the window's, so
    // the second point is mapped first. Up is towards smaller y.
    touches().mousePress(bend, middle, now());
    touches().mouseMove(bend->transformToWindow().map(middle - QPointF(0, 60)), now() + 0.02);
    touches().mouseRelease(now() + 0.04);
    settle();
    const Lines sent = take();
    // At least four messages: the touch, a move and the two centres. The count of moves in between
    // is left open.
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(sent.front(), "E5 00 40"); // touch down at the centre
    EXPECT_NE(sent[1], "E5 00 40");
    EXPECT_EQ(sent[sent.size() - 2], "E5 00 40");
    EXPECT_EQ(sent.back(), "E5 00 40");
    EXPECT_EQ(bend->value(), 0);
}

TEST_F(KeyboardPageTest, ThreeFingersOnTheStripAndThePitchWheelLeaveNoNoteOn) {
    KeyboardControlView* strip = page->keyboardView();
    settle();
    // Gives a point on a key in window coordinates, which is what the numbered touches expect.
    const auto keyPoint = [&](int note) {
        const QRectF key = strip->getKeyboardRect(note).translated(strip->baseView()->frame().topLeft());
        return strip->transformToWindow().map(QPointF(key.center().x(), strip->bounds().bottom() - 20));
    };
    ModWheelControl* bend = page->pitchBendWheel();
    const QPointF wheel = bend->transformToWindow().map(bend->bounds().center());
    // The wheel is finger 2. These orders lift it between the keys, last and first.
    const int orders[][3] = {{1, 2, 3}, {3, 1, 2}, {2, 3, 1}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order[0] * 100 + order[1] * 10 + order[2]);
        const double t = now();
        touches().touch(1).down(keyPoint(60), t);
        touches().touch(2).down(wheel, t + 0.01).move(wheel - QPointF(0, 40), t + 0.02);
        touches().touch(3).down(keyPoint(64), t + 0.03);
        settle();
        const Lines held = take();
        // The bend messages from finger 2 fall between the two note-ons, so the first and last
        // lines belong to the keys.
        EXPECT_EQ(held.front(), "95 3C 64");
        EXPECT_EQ(held.back(), "95 40 64");
        EXPECT_GT(bend->value(), 0);
        for (int id : order) touches().touch(id).up(now() + 0.05 * id);
        settle();
        const Lines lifted = take();
        // Exactly one note-off for each key: none would leave a note hanging, and two would mean
        // that another finger's release was taken for this one.
        EXPECT_EQ(std::count(lifted.begin(), lifted.end(), "85 3C 00"), 1);
        EXPECT_EQ(std::count(lifted.begin(), lifted.end(), "85 40 00"), 1);
        // The wheel may be lifted at any point, so its centre message is either the last line or
        // one of exactly two somewhere in the list.
        EXPECT_EQ(lifted.back() == "E5 00 40" || std::count(lifted.begin(), lifted.end(), "E5 00 40") == 2,
                  true);
        EXPECT_EQ(bend->value(), 0);
        EXPECT_TRUE(strip->trackingInfo().empty());
    }
}

TEST_F(KeyboardPageTest, AWindowDeactivationReleasesEverything) {
    KeyboardControlView* strip = page->keyboardView();
    settle();
    const QRectF c4 = strip->getKeyboardRect(60).translated(strip->baseView()->frame().topLeft());
    ModWheelControl* mod = page->modWheel();
    const QPointF wheel = mod->transformToWindow().map(mod->bounds().center());
    const double t = now();
    touches().touch(1).down(strip->transformToWindow().map(QPointF(c4.center().x(), 200)), t);
    touches().touch(2).down(wheel, t).move(wheel - QPointF(0, 30), t + 0.02);
    settle();
    // Drops the note-on and wheel messages, so what is counted later was caused by the
    // deactivation.
    take();
    QEvent deactivate(QEvent::WindowDeactivate);
    // The fingers are never lifted here. The window's deactivation alone must end both touches,
    // since their release may never arrive once the window is inactive.
    QCoreApplication::sendEvent(window.get(), &deactivate);
    settle();
    const Lines released = take();
    EXPECT_EQ(std::count(released.begin(), released.end(), "85 3C 00"), 1);
    EXPECT_TRUE(strip->trackingInfo().empty());
    EXPECT_FALSE(mod->tracking());
}

TEST_F(KeyboardPageTest, FacesAndTheXYSwitches) {
    // A finger held on D3 is released when the X/Y face comes.
    KeyboardControlView* strip = page->keyboardView();
    settle();
    const QRectF d3 = strip->getKeyboardRect(50).translated(strip->baseView()->frame().topLeft());
    touches().mousePress(strip, QPointF(d3.center().x(), strip->bounds().bottom() - 20), now());
    settle();
    EXPECT_EQ(take(), Lines{"95 32 64"});
    // Switching faces hides the strip under a held finger, so the note-off, 32 in hex for note 50,
    // has to come from the switch itself.
    page->modeChanged(page->modeButton());
    EXPECT_EQ(page->controlMode(), 1);
    EXPECT_TRUE(page->keyboardBackgroundView()->isHidden());
    EXPECT_FALSE(page->jumelBackgroundView()->isHidden());
    EXPECT_EQ(page->modeButton()->accessibilityLabel(), QStringLiteral("keyboard"));
    EXPECT_EQ(take(), Lines{"85 32 00"});
    // The finger goes up after its note has already ended, and this must not send a second
    // note-off.
    touches().mouseRelease(now());
    settle();
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(page->scaleLcd()->text(), QString::fromLatin1(scaleTypeName(scales.type())));

    const struct {
        int mode;
        const char* x;
        const char* y;
    } captions[] = {{0, "PITCH", "MG"},
                    {1, "OSC BALANCE", "LEVEL"},
                    {2, "CUTOFF", "RESONANCE"},
                    {3, "MFX 1 WET LEVEL", "MFX 2 WET LEVEL"}};
    // The index of a switch in the row is the same as its tag and its pad mode, which is why one
    // number checks the mode, the captions and the selection.
    for (const auto& c : captions) {
        press(page->assignModeSws()[c.mode]);
        EXPECT_EQ(page->jumel()->paramPadMode(), c.mode);
        EXPECT_EQ(page->pad0XAssign()->text(), QString::fromLatin1(c.x));
        EXPECT_EQ(page->pad0YAssign()->text(), QString::fromLatin1(c.y));
        for (ui::Button* sw : page->assignModeSws()) EXPECT_EQ(sw->isSelected(), sw->tag() == c.mode);
    }
    // In program mode the effect captions name the insert effects instead of the master ones. The
    // queue is drained before the refresh, so the host's mode change has been delivered by then.
    host().setMode(kHostModeProgram, 0);
    drain();
    page->updateJumelUI();
    EXPECT_EQ(page->pad0XAssign()->text(), QStringLiteral("IFX 1 WET LEVEL"));
    EXPECT_EQ(page->pad0YAssign()->text(), QStringLiteral("IFX 2 WET LEVEL"));

    // From code, without a touch, the assign switches change nothing.
    page->paramAssignModeChanged(page->assignModeSws()[0]);
    EXPECT_EQ(page->jumel()->paramPadMode(), 3);

    press(page->scaleModeSws()[2]);
    // The switches are tagged from 1, so index 2 stands for three voices.
    EXPECT_EQ(scales.voiceCount(), 3);
    for (ui::Button* sw : page->scaleModeSws()) EXPECT_EQ(sw->isSelected(), sw->tag() == 3);
    press(page->userAssignXButton());
    EXPECT_TRUE(page->jumel()->isParameterHold());
    EXPECT_TRUE(page->userAssignXButton()->isSelected());

    scales.setScaleType(kScaleTypeCount - 1);
    NotificationCenter::defaultCenter().post(ScaleScaleChangedNotification);
    EXPECT_EQ(page->scaleLcd()->text(), QString::fromLatin1(scaleTypeName(kScaleTypeCount - 1)));

    page->modeChanged(page->modeButton());
    EXPECT_EQ(page->controlMode(), 0);
    EXPECT_TRUE(page->jumelBackgroundView()->isHidden());
    EXPECT_EQ(page->modeButton()->accessibilityLabel(), QStringLiteral("jumel pad"));
}

TEST_F(KeyboardPageTest, LeavingTheXYFaceReleasesThePitchPadsNotes) {
    // The face is set directly and then applied by the update call, without going through the mode
    // button.
    page->setControlMode(1);
    page->updateMode();
    settle();
    JumelControlView* pitch = page->jumel1();
    touches().mousePress(pitch, pitch->bounds().center(), now());
    settle();
    const Lines played = take();
    // Without at least one note played, the comparisons below would pass on empty lists.
    ASSERT_FALSE(played.empty());
    for (const std::string& line : played) EXPECT_EQ(line.substr(0, 2), "95") << line;
    page->modeChanged(page->modeButton());
    const Lines released = take();
    ASSERT_EQ(released.size(), played.size());
    for (size_t i = 0; i < played.size(); ++i)
        EXPECT_EQ(released[i].substr(0, 5), "85" + played[i].substr(2, 3));
    touches().mouseRelease(now());
    settle();
    EXPECT_TRUE(take().empty());
}

TEST_F(KeyboardPageTest, NothingIsSentWithoutEnvironment) {
    V9KeyboardViewController alone;
    alone.view();
    EXPECT_EQ(alone.currentMidiCh(), 0);
    // With no host the mode reads as -1, and the captions then fall back to the master effect
    // names, as the text check below shows.
    EXPECT_EQ(alone.hostDspMode(), -1);
    alone.noteOn(*alone.keyboardView(), 60);
    alone.setControlMode(1);
    alone.updateMode();
    alone.jumel()->setParamPadMode(3);
    alone.updateJumelUI();
    EXPECT_EQ(alone.pad0XAssign()->text(), QStringLiteral("MFX 1 WET LEVEL"));
    EXPECT_TRUE(alone.scaleLcd()->text().isEmpty());
    EXPECT_TRUE(midi.messages.empty());
}

TEST_F(MainScreenTest, TheTrayButtonsSlideTheKeyboardPage) {
    open();
    pastScroll();
    V9KeyboardViewController* page = main->keyboardViewController();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(main->scaleHost(), nullptr); // no shared edit buffer here
    const QRectF root = main->rootView()->bounds();
    const double closedHeight = main->scrollView()->frame().height();
    // While closed the page keeps its full size and lies just below the bottom edge of the root
    // view.
    EXPECT_EQ(page->view()->frame(), QRectF(0, root.bottom(), root.width(), 310));

    main->keyboardButtonPushed();
    step(0.15);
    // Uses the shown centre, the position on screen during the slide. Taking away 155, half of the
    // page height, gives the top edge.
    const double halfway = page->view()->shownCenter().y() - 155;
    EXPECT_GT(halfway, root.bottom() - 310);
    EXPECT_LT(halfway, root.bottom());
    step(0.2);
    EXPECT_TRUE(main->keyboardViewOn());
    // 768 - 310 = 458 puts the page flush with the bottom. The scroll view gives up only 200 of
    // its height, not the page's full 310.
    EXPECT_EQ(page->view()->frame(), QRectF(0, 458, 1024, 310));
    EXPECT_EQ(main->scrollView()->frame().height(), closedHeight - 200);
    EXPECT_EQ(page->controlMode(), 0);
    EXPECT_FALSE(page->view()->isHidden());

    // The X/Y pad button shows the X/Y face whether it closes or opens.
    main->jumelPadButtonPushed();
    step(0.4);
    EXPECT_FALSE(main->keyboardViewOn());
    EXPECT_EQ(page->controlMode(), 1);
    EXPECT_EQ(page->view()->frame().y(), root.bottom());
    main->jumelPadButtonPushed();
    step(0.4);
    EXPECT_TRUE(main->keyboardViewOn());
    EXPECT_EQ(page->controlMode(), 1);
    // The keyboard button leaves the face when it closes, sets the keyboard face when it opens.
    main->keyboardButtonPushed();
    step(0.4);
    EXPECT_EQ(page->controlMode(), 1);
    main->keyboardButtonPushed();
    step(0.4);
    EXPECT_EQ(page->controlMode(), 0);

    press(page->closeButton());
    step(0.4);
    EXPECT_FALSE(main->keyboardViewOn());
    EXPECT_EQ(page->view()->frame().y(), root.bottom());
    // Closing by the page's own button must also give the scroll view its height back.
    EXPECT_EQ(main->scrollView()->frame().height(), closedHeight);
}

TEST_F(MainScreenTest, OnThePhoneTheTrayStopsAtDesignY220) {
    window->setWindowSize(QSize(724, 375));
    // The idiom and the scrolling flag are handed to the controller through the open call, so the
    // screen comes up with the phone layout from the start.
    open([](ui::V9MainViewController& m) {
        m.setUiIdiom(ui::V9MainViewController::kPhoneIdiom);
        m.setScrollable(true);
    });
    pastScroll();
    V9KeyboardViewController* page = main->keyboardViewController();
    ASSERT_NE(page, nullptr);
    main->keyboardButtonPushed();
    step(0.4);
    EXPECT_TRUE(main->keyboardViewOn());
    EXPECT_NEAR(page->view()->frame().y(), 220, 0.5);
    EXPECT_EQ(page->view()->frame().height(), 310);
}

} // namespace
} // namespace zem::test
