// The mode bar on a real engine: the name per mode and its characters, the start-up
// title, the MIDI lights, the controls' labels.
#include "ui/main/MainScreenFixture.h"

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "support/TestResourceFolder.h"

#include <QCoreApplication>
#include <QDir>

#include <QPointer>
#include <vector>

namespace zem::test {
namespace {

TEST_F(MainScreenTest, ModeBarShowsTheNameOfThePlayingMode) {
    host().setCombinationName("Combi  ");
    host().setMode(kHostModeMulti, 1);
    // Track 2 is made current and track 0 gets another name, so the test fails if the bar reads
    // the first track instead of the current one.
    host().setCurrentTrack(2);
    // The name uses the instrument's character set: a backslash shows as ¥, ~ as → and 0x7F as ←,
    // and the trailing blanks are dropped.
    host().setTrackProgramName(2, "Tr\\ee~\x7f  ");
    host().setTrackProgramName(0, "Track One");
    drain();
    open();
    EXPECT_EQ(bar().retrieveName(), QStringLiteral("Tr¥ee→←"));
    host().setMode(kHostModeGlobal, 0);
    drain();
    // The global page keeps the stored mode's name and key.
    EXPECT_EQ(bar().retrieveName(), QStringLiteral("Tr¥ee→←"));
    // modeButtons() is indexed by the host mode constants, so the order of the keys must follow
    // them.
    EXPECT_TRUE(bar().modeButtons()[kHostModeMulti]->isSelected());
    host().setMode(kHostModeCombination, 0);
    drain();
    EXPECT_EQ(bar().nameLabel()->text(), QStringLiteral("Combi"));
    // The browser button speaks the trimmed name, so its label has to be renewed whenever the name
    // changes.
    EXPECT_EQ(bar().browserButton()->accessibilityLabel(), QStringLiteral("Combi, tap to change"));
}

TEST_F(MainScreenTest, ModeBarWithoutHostShowsNoNameAndNoKey) {
    // This local bar hides the fixture's bar() and is never put in a window.
    V9ModeBarViewController bar;
    bar.setEnvironment(nullptr);
    bar.view();
    bar.updateModeButtons();
    bar.updateName();
    EXPECT_EQ(bar.hostDspMode(), -1);
    EXPECT_EQ(bar.retrieveName(), QString());
    for (ui::Button* key : bar.modeButtons()) EXPECT_FALSE(key->isSelected());
    bar.midiTimerFired(); // no environment: nothing
    // A light that has been through a tick has a colour, dim or full; transparent shows that the
    // tick returned before touching it.
    EXPECT_EQ(bar.midiIndicators()[0]->backgroundColor(), QColor(Qt::transparent));
}

TEST_F(MainScreenTest, ModeBarTitleGivesWayAfterTwoSecondsForGood) {
    open();
    EXPECT_EQ(bar().startLabel()->text(), QStringLiteral("OVRA  Music Workstation  V9"));
    EXPECT_FALSE(bar().startLabel()->isHidden());
    EXPECT_TRUE(bar().nameLabel()->isHidden());
    // The checks at 1.9 s and 2.1 s enclose the two-second delay from both sides.
    drain(1.9);
    EXPECT_FALSE(bar().startLabel()->isHidden());
    drain(0.2);
    EXPECT_TRUE(bar().startLabel()->isHidden());
    EXPECT_FALSE(bar().nameLabel()->isHidden());
    // Shown again: no second title.
    ui::View* v = bar().view();
    // The parent is taken before the removal, after which the view no longer has one.
    ui::View* parent = v->superview();
    v->removeFromSuperview();
    parent->addSubview(v);
    window->layoutTree();
    drain(3);
    EXPECT_TRUE(bar().startLabel()->isHidden());
}

TEST_F(MainScreenTest, ModeBarGoneBeforeItsTitleDelayIsNotCalled) {
    auto* shown = new V9ModeBarViewController;
    shown->setEnvironment(environment.get());
    shown->setMainQueue(&queue);
    // Other work may already be waiting in the queue, so the count is compared with its value
    // before the bar appears.
    const std::size_t before = queue.pendingCount();
    root()->addSubview(shown->view());
    window->layoutTree();
    EXPECT_EQ(queue.pendingCount(), before + 1);
    // The queued call outlives the bar, so it must not reach it through a bare pointer.
    delete shown;
    queue.advance(3); // runs, and finds the bar gone
}

TEST_F(MainScreenTest, MidiLightShowsOneTickOfInputOnItsChannel) {
    open();
    V9ModeBarViewController& b = bar();
    ASSERT_NE(b.midiInTimer(), nullptr);
    EXPECT_TRUE(b.midiInTimer()->isRunning());
    ASSERT_EQ(b.midiIndicators().size(), 16u);
    EXPECT_EQ(b.midiIndicators()[15]->frame(), QRectF(263, 40, 8, 4));
    MidiInputListener& input = *environment;
    // 0x9F is a note-on for the sixteenth channel, which is index 15 among the lights; 60 is the
    // note and 100 the velocity.
    const std::vector<uint8_t> note{0x9F, 60, 100};
    input.receiveMidiAtTime(1, note, kStart);
    float left[256] = {}, right[256] = {};
    float* outputs[2] = {left, right};
    // The message is stamped with the block's start time, so this block takes it in. Rendering has
    // to come before the tick, which shows the input that has arrived since the last one.
    environment->render(kStart, {}, std::span<float* const>(outputs, 2), 256);
    b.midiInTimer()->timerFired();
    const auto alphaOf = [&b](int n) { return b.midiIndicators()[size_t(n)]->backgroundColor().alphaF(); };
    EXPECT_FLOAT_EQ(alphaOf(15), 1.0f);
    EXPECT_NEAR(alphaOf(0), 0.2, 0.01);
    // With no new input the next tick puts the light back to its resting alpha of 0.2.
    b.midiInTimer()->timerFired();
    EXPECT_NEAR(alphaOf(15), 0.2, 0.01);
}

TEST_F(MainScreenTest, ModeBarControlsCarryTheirLabelsAndPictures) {
    // Our drawings, written by the build's image generator beside the test binary's folder.
    const ScopedResourceFolder folder(
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../resources"))
            .absolutePath()
            .toStdString());
    // Images cached earlier could have been looked up in another folder. The cache must be emptied
    // after the folder is set and before open() loads the pictures.
    ui::Image::clearCache();
    open();
    for (const char* label : {"combi mode", "multi mode", "program mode", "Settings", "Info", "File"}) {
        SCOPED_TRACE(label);
        ui::Button* key = button(QString::fromLatin1(label));
        ASSERT_NE(key, nullptr);
        EXPECT_TRUE(key->isAccessibilityElement());
    }
    EXPECT_FALSE(button("combi mode")->imageForState(ui::StateNormal).isNull());
    EXPECT_FALSE(button("combi mode")->imageForState(ui::StateSelected | ui::StateHighlighted).isNull());
    EXPECT_FALSE(button("Info")->backgroundImageForState(ui::StateHighlighted).isNull());
    EXPECT_FALSE(main->baseView()->image().isNull());
    // 951 is the surface's 768 plus the 183 of the start-up scroll, so the picture still fills the
    // screen at the scrolled position.
    EXPECT_EQ(main->baseView()->image().size(), QSizeF(1024, 951));
    // The compact panel's band of the background is cleared.
    EXPECT_EQ(main->baseView()->image().pixelsAt(1).pixelColor(500, 900).alpha(), 0);
    // At scale 1 pixels equal design points: row 800 keeps the picture and row 900 lies in the
    // cleared band.
    EXPECT_EQ(main->baseView()->image().pixelsAt(1).pixelColor(500, 800).alpha(), 255);
    // Later tests must not find this folder's pictures in the cache.
    ui::Image::clearCache();
}

} // namespace
} // namespace zem::test
