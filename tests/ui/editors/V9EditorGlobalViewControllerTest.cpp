/*
 * Tests the global settings page against a real host, with no application around it. The checks
 * run both ways: a host parameter is set and the page refreshed to see what it shows, or a control
 * is worked by touch or action and the host read back. The fixture puts the host in global mode
 * and drains it before the page opens. Its refresh helper also fails if showing the host writes
 * anything back, so tests can call it between steps without disturbing the state. The later tests
 * cover the two choosers, session files and SysEx dumps.
 */
#include "harness/EditorPageTest.h"

#include "engine/host/GlobalParameters.h"
#include "engine/host/SysExFormat.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "support/SysExPacker.h"
#include "support/TestResourceFolder.h"
#include "ui/browsers/V9MidiChannelBrowserViewController.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/SlideValueButton.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/TransparentView.h"
#include "ui/editors/V9EditorGlobalViewController.h"
#include "ui/editors/V9ScaleTypeBrowserViewController.h"

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

namespace zem::test {
namespace {

using ui::V9EditorGlobalViewController;

// Holds one page opened on a host in global mode, with short forms for reading and writing global
// parameters and for touching the page.
class GlobalPageTest : public EditorPageTest {
protected:
    void SetUp() override {
        EditorPageTest::SetUp();
        // The mode change is delivered before the page exists, so the page is built from a settled
        // host and no late event refreshes it in the middle of a test.
        host().setMode(kHostModeGlobal, 0);
        drain();
        page = open(new V9EditorGlobalViewController);
    }
    void TearDown() override {
        // A test that stops early can leave its alert open. Qt keeps deferred deletes until an
        // event loop handles them, so they are sent by hand here, before the base class tears down
        // the window.
        if (ui::Alert* alert = window->openAlert()) alert->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EditorPageTest::TearDown();
    }
    // `index` matters for parameters kept per note, such as 11, the micro tuning; the others are
    // read at 0.
    int global(int id, int index = 0) { return host().getGlobalParameter(id, index, 0); }
    // Which argument carries the value depends on the parameter. Channel (6), scale type (10) and
    // root key (12) take it in `alternative`, as in setGlobal(6, 15, 0); master tune (8),
    // transpose (9) and bend range (1) take it in `value`, as in setGlobal(8, 0, 44000). The micro
    // tuning (11) takes the note in `alternative` and the offset in `value`.
    void setGlobal(int id, int alternative, int value) {
        host().setGlobalParameter(id, alternative, value, 0, nullptr);
    }
    // Sets a toggled bit (pitch bend, the filters) to `bit`; the host flips on every write.
    void setBit(int id, int bit) {
        // The value passed is of no account, as the write only flips. With the bit at 1,
        // setBit(id, 1) must therefore write nothing, or it would end at 0.
        if (global(id) != bit) setGlobal(id, 0, 0);
    }
    // Touches the centre of the view and lets the results settle, so a test can check the page on
    // the next line.
    void tap(ui::View* v) {
        touches().tap(v, v->bounds().center(), now());
        settle();
    }
    // The page's own refresh shows the host and writes nothing back.
    void refresh() {
        expectWritesNothing([&] { page->updateUI(); });
    }
    // Null when nothing is presented, and also when what is presented is not a navigation
    // controller.
    ui::NavigationController* presented() {
        return qobject_cast<ui::NavigationController*>(page->presentedViewController());
    }
    // Null as well when the top controller is of another class, so a non-null result proves which
    // chooser is open.
    template <class Chooser> Chooser* presentedChooser() {
        ui::NavigationController* n = presented();
        return n ? qobject_cast<Chooser*>(n->topViewController()) : nullptr;
    }
    // Scrolls the row into view and taps it.
    void tapRow(ui::TableView* table, int row) {
        // The scroll is not animated, so after settling the row has its cell; a row out of view
        // may have none, hence the null check. That ASSERT is also why the helper returns void.
        table->scrollRectTo(table->rectForRow({0, row}), ui::ScrollPosition::Middle, false);
        settle();
        ui::TableCell* cell = table->cellForRowAt({0, row});
        ASSERT_NE(cell, nullptr);
        tap(cell);
    }
    // The offsets as the twelve buttons show them, in note order, to be compared as a whole with
    // hostMicroTune().
    std::vector<int> microTuneValues() {
        std::vector<int> values;
        for (SlideValueButton* b : page->microTuneButtons) values.push_back(b->value());
        return values;
    }
    // The offsets of the current scale type: the same notes read differently once parameter 10
    // changes.
    std::vector<int> hostMicroTune() {
        std::vector<int> values;
        for (int note = 0; note < V9EditorGlobalViewController::kNoteCount; ++note)
            values.push_back(global(kGlobalScaleOffset, note));
        return values;
    }
    // Both signs of a locked button are checked, since a button could be dimmed and still take
    // edits, or the reverse.
    void expectMicroTuneEnabled(bool enabled) {
        for (SlideValueButton* b : page->microTuneButtons) {
            EXPECT_EQ(b->isEnabled(), enabled);
            EXPECT_DOUBLE_EQ(b->alpha(), enabled ? 1.0 : 0.4);
        }
    }

    // The page opened in SetUp. Tests that open a second page keep their own pointer to it.
    V9EditorGlobalViewController* page = nullptr;
};

// The tags are part of the behaviour: on the knobs and the filter buttons the tag is the number of
// the global parameter that the control edits, so a changed tag would edit another setting.
TEST_F(GlobalPageTest, ControlsSitInTheirPlacesWithTheirRanges) {
    EXPECT_EQ(page->midiSectionView->frame(), QRectF(0, 0, 466, 542));
    EXPECT_EQ(page->keyboardSectionView->frame(), QRectF(472, 0, 466, 542));
    EXPECT_NE(findByLabel(page->midiSectionView, QStringLiteral("MIDI SETTING")), nullptr);
    EXPECT_NE(findByLabel(page->keyboardSectionView, QStringLiteral("KEYBOARD SETTING")), nullptr);
    struct Knob {
        RotaryKnob* knob;
        int tag, min, max;
        QRectF frame;
    };
    // Tags 1, 9 and 12 are the bend range, the transpose and the root key. The root key runs from
    // 0 to 11, one step for each note of the octave.
    for (const Knob& k : {Knob{page->pitchbendRangeKnob, 1, -12, 12, QRectF(279, 280, 64, 64)},
                          Knob{page->transposeKnob, 9, -24, 24, QRectF(758, 112, 64, 64)},
                          Knob{page->rootKeyKnob, 12, 0, 11, QRectF(568, 280, 64, 64)}}) {
        SCOPED_TRACE(k.tag);
        EXPECT_EQ(k.knob->tag(), k.tag);
        EXPECT_EQ(k.knob->minValue(), k.min);
        EXPECT_EQ(k.knob->maxValue(), k.max);
        EXPECT_EQ(k.knob->frame(), k.frame);
    }
    // The limits are in hundredths of a hertz, so the button runs from 420.00 to 460.00.
    EXPECT_EQ(page->masterTuneButton->frame(), QRectF(582, 126, 90, 26));
    EXPECT_EQ(page->masterTuneButton->minValue(), 42000);
    EXPECT_EQ(page->masterTuneButton->maxValue(), 46000);
    EXPECT_TRUE(page->masterTuneButton->detailEditEnabled());
    EXPECT_EQ(page->masterTuneButton->parameterName(), "Master Tune A4");
    EXPECT_EQ(page->masterTuneButton->controller(), page);
    // Keys stand 35 apart and are 35 wide, so their faces touch. Each button starts 2 to the right
    // of its face and is 31 wide: for note 11 the face spans 880 to 915 and the button 882 to 913.
    for (int note = 0; note < 12; ++note) {
        SCOPED_TRACE(note);
        SlideValueButton* b = page->microTuneButtons[note];
        EXPECT_EQ(b->frame(), QRectF(497 + 35 * note, 434, 31, 26));
        EXPECT_EQ(b->tag(), note);
        EXPECT_EQ(b->minValue(), -99);
        EXPECT_EQ(b->maxValue(), 99);
        EXPECT_EQ(page->microTuneImages[note]->frame(), QRectF(495 + 35 * note, 383, 35, 100));
    }
    struct Filter {
        ToggleButton* button;
        int tag;
        const char* label;
        QRectF frame;
    };
    // The labels are what accessibility finds the buttons by, so each lookup must give the very
    // button that carries the tag.
    for (const Filter& f :
         {Filter{page->ccFilterButton, 2, "control change filter", QRectF(134, 446, 200, 16)},
          Filter{page->programChangeFilterButton, 3, "combi program filter", QRectF(134, 476, 200, 16)},
          Filter{page->afterTouchFilterButton, 4, "after touch filter", QRectF(134, 506, 200, 16)}}) {
        EXPECT_EQ(f.button->tag(), f.tag);
        EXPECT_EQ(f.button->frame(), f.frame);
        EXPECT_EQ(findByLabel(page->view(), QString::fromLatin1(f.label)), f.button);
    }
}

TEST_F(GlobalPageTest, TheKeyFacesAreTheDrawnOnesDarkOnTheBlackNotes) {
    // The real images are used for this test alone. The cache is emptied after the folder changes,
    // or faces loaded earlier would be drawn again, and once more at the end so that later tests
    // do not get these.
    test::ScopedResourceFolder drawn(ZEM_RESOURCE_DIR);
    ui::Image::clearCache();
    auto* drawnPage = open(new V9EditorGlobalViewController);
    const QImage shot = render(drawnPage->view());
    // Each face is sampled at x = 512 + 35 * note, about its middle: the face of note 0 spans 495
    // to 530.
    for (int note = 0; note < 12; ++note) {
        SCOPED_TRACE(note);
        // Notes count from C, so these are C#, D#, F#, G# and A#.
        const bool black = note == 1 || note == 3 || note == 6 || note == 8 || note == 10;
        ASSERT_FALSE(drawnPage->microTuneImages[note]->image().isNull());
        EXPECT_EQ(drawnPage->microTuneImages[note]->image().size(), QSizeF(35, 100));
        // Above and below the tuning button: the face is drawn the full height.
        for (double y : {400.0, 475.0})
            EXPECT_EQ(colourAt(shot, QPointF(512 + 35 * note, y)).lightness() < 100, black) << y;
    }
    ui::Image::clearCache();
}

// Each case sets the host, refreshes the page and checks what it shows. The cases share one host,
// so a setting stays until a later case changes it.
TEST_F(GlobalPageTest, ShowsTheHostsGlobalSettings) {
    struct Case {
        const char* what;
        std::function<void()> set;
        std::function<void()> check;
    };
    // Channels are stored from 0 and shown from 1, so 15 shows as "16". Scale types 0 to 3 are
    // built in and the user scales follow, so User n is stored as n + 3: 15 is "User 12".
    const std::vector<Case> cases = {
        {"tune 440", [&] { setGlobal(8, 0, 44000); },
         [&] { EXPECT_EQ(page->masterTuneButton->label()->text(), "440.00"); }},
        {"tune bottom", [&] { setGlobal(8, 0, 42000); },
         [&] {
             // Compared with the button's own limit as well as the text, so the bottom of the
             // host's range and of the control's range must agree.
             EXPECT_EQ(page->masterTuneButton->value(), page->masterTuneButton->minValue());
             EXPECT_EQ(page->masterTuneButton->label()->text(), "420.00");
         }},
        {"tune top", [&] { setGlobal(8, 0, 46000); },
         [&] {
             EXPECT_EQ(page->masterTuneButton->value(), page->masterTuneButton->maxValue());
             EXPECT_EQ(page->masterTuneButton->label()->text(), "460.00");
         }},
        {"channel 16", [&] { setGlobal(6, 15, 0); },
         [&] { EXPECT_EQ(page->midiChButton->currentTitle(), "16"); }},
        {"channel 1", [&] { setGlobal(6, 0, 0); },
         [&] { EXPECT_EQ(page->midiChButton->currentTitle(), "1"); }},
        {"filters received", [&] { setBit(2, 1), setBit(3, 1), setBit(4, 1); },
         [&] {
             // The sense is reversed: bit 1 means the messages are received, so the filter button
             // is off.
             EXPECT_FALSE(page->ccFilterButton->isOn());
             EXPECT_FALSE(page->programChangeFilterButton->isOn());
             EXPECT_FALSE(page->afterTouchFilterButton->isOn());
         }},
        {"filters filtered", [&] { setBit(2, 0), setBit(3, 0), setBit(4, 0); },
         [&] {
             // With the bits at 0 the messages are filtered, so the buttons are on.
             EXPECT_TRUE(page->ccFilterButton->isOn());
             EXPECT_TRUE(page->programChangeFilterButton->isOn());
             EXPECT_TRUE(page->afterTouchFilterButton->isOn());
         }},
        {"bend off", [&] { setBit(0, 0); },
         [&] {
             EXPECT_FALSE(page->globalPitchbendButton->isOn());
             // The caption is also the accessibility label, and both must change with the state.
             EXPECT_EQ(page->globalPitchbendButton->label()->text(), "DISABLE");
             EXPECT_EQ(page->globalPitchbendButton->accessibilityLabel(), "DISABLE");
         }},
        {"bend on, range -12", [&] { setBit(0, 1), setGlobal(1, 0, -12); },
         [&] {
             // Unlike the filters, bit 1 here means that the button is on.
             EXPECT_TRUE(page->globalPitchbendButton->isOn());
             EXPECT_EQ(page->globalPitchbendButton->label()->text(), "ENABLE");
             EXPECT_EQ(page->pitchbendRangeKnob->value(), -12);
         }},
        {"root key C#", [&] { setGlobal(12, 1, 0); },
         [&] { EXPECT_EQ(page->rootKeyKnob->label()->text(), "C#"); }},
        {"transpose -24", [&] { setGlobal(9, 0, -24); },
         [&] { EXPECT_EQ(page->transposeKnob->value(), -24); }},
        {"transpose 24", [&] { setGlobal(9, 0, 24); }, [&] { EXPECT_EQ(page->transposeKnob->value(), 24); }},
        {"scale User 12", [&] { setGlobal(10, 15, 0); },
         [&] { EXPECT_EQ(page->scaleTypeButton->currentTitle(), "User 12"); }},
    };
    // The refresh comes between setting and checking because the page is not expected to follow a
    // direct write by itself here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        refresh();
        c.check();
    }
}

TEST_F(GlobalPageTest, WithoutAHostTheButtonsKeepTheirBuiltTitles) {
    // The last argument leaves the page without a host. The titles then stay as built: "01", where
    // a host on the first channel would give "1".
    auto* bare = open(new V9EditorGlobalViewController, kPageSize, false);
    EXPECT_EQ(bare->midiChButton->currentTitle(), "01");
    EXPECT_EQ(bare->scaleTypeButton->currentTitle(), "Equal Temp");
    EXPECT_EQ(bare->globalPitchbendButton->label()->text(), "DISABLE");
    // The handlers still run when a control is worked, and they must return without reaching for
    // the missing host.
    expectWritesNothing([&] {
        bare->transposeKnob->setValueInternal(3);
        bare->transposeKnob->sendActions(ui::ValueChanged);
        bare->microTuneButtons[0]->applyValue(5);
        bare->typeChanged(*new V9ScaleTypeBrowserViewController(bare));
    });
}

TEST_F(GlobalPageTest, EveryControlFamilyWritesThroughItsArgument) {
    // With a built-in scale the micro tuning buttons are disabled, so a user scale has to be set
    // and shown before the note cases below.
    setGlobal(10, 6, 0); // "User 3": the micro tuning takes edits
    refresh();
    struct Case {
        const char* what;
        std::function<void()> gesture;
        int id, index, expected;
    };
    // Sets the knob and sends its action by hand, which reaches the page's handler without the
    // geometry of a drag.
    auto turn = [](RotaryKnob* k, int v) {
        k->setValueInternal(v);
        k->sendActions(ui::ValueChanged);
    };
    // Goes through the alert for typing a value. The deferred deletes are sent at the end so that
    // the closed alert is gone before the next case looks at the window. The text is in hertz and
    // the host keeps hundredths: "441.5" becomes 44150.
    auto type = [&](const QString& text) {
        page->masterTuneButton->showDetailEdit();
        ui::Alert* alert = window->openAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->message(), "Master Tune A4");
        alert->textField()->setText(text);
        alert->button(QStringLiteral("Set"))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // Expected values are read with global(id, index), where index is the note for parameter 11.
    // The micro tuning cases take both ends of the keyboard and both limits, -99 and 99.
    const std::vector<Case> cases = {
        {"range knob", [&] { turn(page->pitchbendRangeKnob, -5); }, 1, 0, -5},
        {"transpose knob", [&] { turn(page->transposeKnob, 11); }, 9, 0, 11},
        {"root key knob (switch form)", [&] { turn(page->rootKeyKnob, 7); }, 12, 0, 7},
        {"master tune slide", [&] { page->masterTuneButton->applyValue(44321); }, 8, 0, 44321},
        {"master tune typed", [&] { type(QStringLiteral("441.5")); }, 8, 0, 44150},
        {"micro tune note 0", [&] { page->microTuneButtons[0]->applyValue(-40); }, 11, 0, -40},
        {"micro tune note 11", [&] { page->microTuneButtons[11]->applyValue(99); }, 11, 11, 99},
        {"micro tune note 5", [&] { page->microTuneButtons[5]->applyValue(-99); }, 11, 5, -99},
    };
    // The host is read twice: once after the gesture, and again after a refresh, which must not
    // put back an older value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.gesture();
        EXPECT_EQ(global(c.id, c.index), c.expected);
        refresh();
        EXPECT_EQ(global(c.id, c.index), c.expected);
    }
    // No case undoes another control's edit, so every value must still show at the end. The typed
    // master tune ran after the slide and replaced 44321, hence "441.50".
    EXPECT_EQ(page->pitchbendRangeKnob->value(), -5);
    EXPECT_EQ(page->transposeKnob->value(), 11);
    EXPECT_EQ(page->rootKeyKnob->value(), 7);
    EXPECT_EQ(page->masterTuneButton->label()->text(), "441.50");
    EXPECT_EQ(microTuneValues(), hostMicroTune());
}

// The engine flips its bit on each write and the button flips itself on each tap, so the two can
// drift apart. The page has to set the button from the engine after every push.
TEST_F(GlobalPageTest, FilterPushesFlipTheEngineAndTheButtonsEndOnItsBits) {
    for (ToggleButton* b :
         {page->ccFilterButton, page->programChangeFilterButton, page->afterTouchFilterButton}) {
        // The tag is the parameter number, so one loop serves the three filters.
        const int id = b->tag();
        SCOPED_TRACE(id);
        setBit(id, 1);
        refresh();
        ASSERT_FALSE(b->isOn());
        tap(b);
        EXPECT_EQ(global(id), 0);
        EXPECT_TRUE(b->isOn());
        // The engine's bit flipped behind the page's back: the button is out of step.
        setGlobal(id, 0, 0);
        ASSERT_EQ(global(id), 1);
        ASSERT_TRUE(b->isOn());
        // Button on and bit at 1 disagree. The tap turns the button off and flips the bit to 0,
        // which means filtered, so the page must turn the button back on.
        tap(b);
        EXPECT_EQ(global(id), 0);
        EXPECT_TRUE(b->isOn()) << "the button ends on the engine's bit";
        // In step again: the bit goes from 0 to 1 and the button goes off and stays off.
        tap(b);
        EXPECT_EQ(global(id), 1);
        EXPECT_FALSE(b->isOn());
    }
}

TEST_F(GlobalPageTest, PitchBendPushEnablesAndTheCaptionFollows) {
    setBit(0, 0);
    refresh();
    ToggleButton* b = page->globalPitchbendButton;
    ASSERT_EQ(b->label()->text(), "DISABLE");
    tap(b);
    EXPECT_EQ(global(0), 1);
    EXPECT_TRUE(b->isOn());
    EXPECT_EQ(b->label()->text(), "ENABLE");
    EXPECT_EQ(b->accessibilityLabel(), "ENABLE");
    // Out of step: the engine was disabled behind the page's back while the button
    // still shows on. The push flips the button off and the engine on; the button ends
    // on the engine's bit.
    setBit(0, 0);
    ASSERT_TRUE(b->isOn());
    tap(b); // the button flips itself off, the engine flips on
    EXPECT_EQ(global(0), 1);
    EXPECT_TRUE(b->isOn());
    EXPECT_EQ(b->label()->text(), "ENABLE");
}

TEST_F(GlobalPageTest, BuiltInScalesAreDimmedAndUser3ChosenInThePopoverEnablesAtOnce) {
    // User 3 holds its own offsets, made while it was the scale.
    setGlobal(10, 6, 0);
    // The values all differ, so an offset shown on the wrong note cannot pass unnoticed. The last
    // one is the lower limit.
    const int cents[12] = {1, -2, 3, -4, 5, -6, 7, -8, 9, -10, 11, -99};
    for (int note = 0; note < 12; ++note) setGlobal(11, note, cents[note]);
    // Taken from the host while User 3 is the scale, since parameter 11 then gives its offsets.
    const std::vector<int> user3 = hostMicroTune();
    // Types 0 to 3 are the built-in scales. The buttons still show the offsets of each, but are
    // locked.
    for (int builtIn = 0; builtIn < 4; ++builtIn) {
        SCOPED_TRACE(builtIn);
        setGlobal(10, builtIn, 0);
        refresh();
        EXPECT_EQ(microTuneValues(), hostMicroTune());
        expectMicroTuneEnabled(false);
    }
    // The scale left by the loop must differ from User 3, or the comparison after the choice would
    // prove nothing.
    ASSERT_NE(hostMicroTune(), user3);

    tap(page->scaleTypeButton);
    auto* chooser = presentedChooser<V9ScaleTypeBrowserViewController>();
    ASSERT_NE(chooser, nullptr);
    // The loop ended on type 3, and the chooser opens on the host's current type.
    EXPECT_EQ(chooser->type(), 3);
    EXPECT_EQ(chooser->delegate(), page);
    EXPECT_EQ(presented()->presentationOptions().sourceView, page->scaleTypeButton);
    EXPECT_EQ(presented()->presentationOptions().arrowDirections, unsigned(ui::ArrowAny));
    // Row numbers equal scale types, so row 6 is User 3.
    tapRow(chooser->scaleTypeTableView(), 6);
    EXPECT_EQ(global(10), 6);
    EXPECT_EQ(page->scaleTypeButton->currentTitle(), "User 3");
    // Checked before any call to refresh(): the choice itself must enable the buttons and load the
    // offsets.
    expectMicroTuneEnabled(true);
    EXPECT_EQ(microTuneValues(), user3);
    EXPECT_NE(presented(), nullptr) << "the popover stays open";
    refresh();
}

TEST_F(GlobalPageTest, ChannelChooserOpensOnTheGlobalChannelAndAppliesTheChoice) {
    setGlobal(6, 9, 0);
    refresh();
    tap(page->midiChButton);
    auto* chooser = presentedChooser<V9MidiChannelBrowserViewController>();
    ASSERT_NE(chooser, nullptr);
    // Channels count from 0 here, so 9 is the one the button shows as "10".
    EXPECT_EQ(chooser->channel(), 9);
    EXPECT_EQ(presented()->presentationOptions().sourceView, page->midiChButton);
    EXPECT_EQ(presented()->presentationOptions().sourceRect, page->midiChButton->bounds());
    EXPECT_EQ(presented()->presentationOptions().arrowDirections, unsigned(ui::ArrowAny));

    // Either chooser button pushed while it is open does nothing (handlers called
    // directly: by touch the open popover takes the touch first).
    ui::NavigationController* open = presented();
    // The same navigation controller must still be presented afterwards, so neither a second
    // popover nor a replacement may appear.
    page->midiChButtonPushed(page->midiChButton);
    page->scaleTypeButtonPushed(page->scaleTypeButton);
    EXPECT_EQ(presented(), open);

    // Row 0 is channel 0, shown as "1". As with the scale types, the popover stays open after the
    // choice.
    tapRow(chooser->channelTableView(), 0);
    EXPECT_EQ(global(6), 0);
    EXPECT_EQ(page->midiChButton->currentTitle(), "1");
    EXPECT_EQ(presented(), open);
    refresh();
}

TEST_F(GlobalPageTest, ALoadedSessionOrAnImportedGlobalDumpIsShownAfterTheDrain) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // These four settings go into the session file. Type 7 is User 4, so the offset of note 2
    // belongs to that scale.
    setGlobal(6, 3, 0);
    setGlobal(8, 0, 43210);
    setGlobal(10, 7, 0);
    setGlobal(11, 2, -33);
    const std::string session = (dir.path() + QStringLiteral("/globals.zem")).toStdString();
    ASSERT_TRUE(host().saveSessionFile(session.c_str())) << host().getLastFileFailure();
    // Other values are set and shown before loading, so that what the page shows afterwards can
    // only come from the file.
    setGlobal(6, 12, 0);
    setGlobal(8, 0, 45000);
    setGlobal(10, 1, 0);
    refresh();
    ASSERT_EQ(page->midiChButton->currentTitle(), "13");

    ASSERT_TRUE(host().loadSessionFile(session.c_str(), 0)) << host().getLastFileFailure();
    // There is no refresh() here: draining the host's events must be enough to bring the page up
    // to date.
    drain();
    EXPECT_EQ(page->midiChButton->currentTitle(), "4");
    EXPECT_EQ(page->masterTuneButton->label()->text(), "432.10");
    EXPECT_EQ(page->scaleTypeButton->currentTitle(), "User 4");
    EXPECT_EQ(page->microTuneButtons[2]->value(), -33);
    expectMicroTuneEnabled(true);

    // A global dump carries the transpose, the scale type, the root key and User 1's notes.
    Bytes data(sysExGlobalBytes(SysExModel::V9), 0);
    // Stored as a signed byte in two's complement: -5 becomes 251.
    data[1] = uint8_t(int8_t(-5)); // transpose
    data[5] = 0;                   // Equal Temp
    data[6] = 9;                   // root key A
    const Bytes dump = buildSysExDump(SysExModel::V9, sysExFunctionCode(kSysExGlobal), {0}, data);
    const QString syx = dir.path() + QStringLiteral("/global.syx");
    QFile file(syx);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(dump.data()), qint64(dump.size()));
    // Closing writes out what Qt still buffers, so the import reads the whole dump.
    file.close();
    int32_t kind = -1;
    ASSERT_TRUE(host().ImportSyx(syx.toStdString().c_str(), &kind, 0));
    // The engine has the new value as soon as the import returns; the page gets it with the drain
    // that follows.
    ASSERT_EQ(global(9), -5);
    drain();
    EXPECT_EQ(page->transposeKnob->value(), -5);
    // Root key 9 is A, counting up from C at 0.
    EXPECT_EQ(page->rootKeyKnob->label()->text().trimmed(), "A");
    EXPECT_EQ(page->scaleTypeButton->currentTitle(), "Equal Temp");
    // The dump changes the scale from User 4 to Equal Temp, so the buttons enabled by the session
    // must lock again.
    expectMicroTuneEnabled(false);
}

// Both ways of answering the push are ruled out, a presented controller and an alert.
TEST_F(GlobalPageTest, SearchPresentsNothing) {
    tap(page->btMidiButton);
    EXPECT_EQ(page->presentedViewController(), nullptr);
    EXPECT_EQ(window->openAlert(), nullptr);
}

} // namespace
} // namespace zem::test
