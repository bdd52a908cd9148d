// The main screen on a real engine: the surface in the window, the start-up scroll and
// the logo's long press, the menu popovers and the settings key, the mode keys.
#include "ui/main/MainScreenFixture.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

namespace zem::test {
namespace {

using ui::V9MainViewController;

// The base view's top edge as shown (mid-animation included), design points.
double shownBaseY(V9MainViewController* m) {
    // Works from the shown centre less half the bounds height, since the centre carries the
    // animation. A base view resting at its scrolled position gives -183.
    ui::View* base = m->baseView();
    return base->shownCenter().y() - base->bounds().height() / 2;
}

TEST_F(MainScreenTest, FitsTheSurfaceIntoTheWindowOnEveryResize) {
    open();
    EXPECT_EQ(main->rootView()->frame(), QRectF(0, 0, 1024, 768));
    EXPECT_EQ(window->presentationSurface(), main->rootView());
    // The 1024 by 768 surface takes the smaller of the two ratios: 1600/1024 is 1.5625 and 900/768
    // is 1.171875. The width becomes 1024 * 1.171875 = 1200, and the 400 left over is halved into
    // a margin of 200 on either side.
    window->setWindowSize(QSize(1600, 900));
    window->layoutTree();
    EXPECT_EQ(main->rootView()->frame(), QRectF(200, 0, 1200, 900));
    // The scale shows in the root's frame alone. Its bounds stay in design points, so the frames
    // below keep the same numbers at any window size.
    EXPECT_EQ(main->rootView()->bounds().size(), QSizeF(1024, 768));
    EXPECT_EQ(main->modeBarViewController()->view()->frame(), QRectF(0, 183, 1024, 60));
    EXPECT_EQ(main->logoView()->frame(), QRectF(900, 183, 124, 60));
    EXPECT_EQ(main->scrollView()->frame(), QRectF(0, 0, 1024, 768));
}

TEST_F(MainScreenTest, PhoneIdiomFitsTheWidthAndScrollsTheRest) {
    // Here the width sets the scale: 724/1024 is about 0.707, and the window's 375 divided by that
    // leaves about 530.4 design points of height. That is the scroll view's height, and the rest
    // of the 768-point surface has to be scrolled to.
    window->setWindowSize(QSize(724, 375));
    open([](V9MainViewController& m) {
        m.setUiIdiom(V9MainViewController::kPhoneIdiom);
        m.setScrollable(true);
    });
    EXPECT_EQ(main->rootView()->frame(), QRectF(0, 0, 724, 375));
    EXPECT_EQ(int(main->scrollView()->frame().height()), 530);
    EXPECT_TRUE(main->scrollView()->canScrollVertically());
}

TEST_F(MainScreenTest, StartupScrollRunsOnceAfterTheFirstAppearance) {
    open();
    EXPECT_FALSE(main->firstAppear());
    // The flag is already set while the base view still rests at 0, so scrolling() also covers the
    // wait before the movement. Code that asks it must not take true to mean the view has moved.
    EXPECT_TRUE(main->scrolling());
    EXPECT_DOUBLE_EQ(shownBaseY(main), 0);
    step(1.0);
    EXPECT_NEAR(shownBaseY(main), 0, 1);
    // A resize mid-scroll leaves the base view to the animation.
    step(0.4);
    window->setWindowSize(QSize(1600, 900));
    window->layoutTree();
    EXPECT_TRUE(main->scrolling());
    // These bounds lie five points inside the two ends, 0 and -183. A layout pass that snapped the
    // base view to its start or its end would fail one of them.
    EXPECT_LT(shownBaseY(main), -5);
    EXPECT_GT(shownBaseY(main), -178);
    step(0.5);
    EXPECT_FALSE(main->scrolling());
    EXPECT_FALSE(main->isStartupPosition());
    EXPECT_DOUBLE_EQ(shownBaseY(main), -183);
    // A second appearance does not scroll again.
    main->view()->removeFromSuperview();
    // Detaching and attaching the same view makes it appear a second time with its controller
    // still alive.
    window->rootView()->addSubview(main->view());
    window->layoutTree();
    EXPECT_FALSE(main->scrolling());
    EXPECT_DOUBLE_EQ(shownBaseY(main), -183);
}

TEST_F(MainScreenTest, LogoLongPressScrollsBackAndReturnsOnLift) {
    open();
    // During the start-up scroll a long press does nothing.
    step(1.1);
    const QPointF logoCentre = main->logoView()->bounds().center();
    touches().touch(1).down(main->logoView(), logoCentre, now());
    // The finger has been down for 0.6 s, past the 0.5 s a long press needs, so the recogniser has
    // fired while the start-up scroll is still running.
    step(0.6); // recognised at 1.6 s
    EXPECT_TRUE(main->scrolling());
    touches().touch(1).up(now()); // ended at 1.7 s
    // At 2.0 s the start-up scroll is over. A press that had taken effect would show here as a
    // scroll still running or a base view away from -183.
    step(0.3);
    EXPECT_FALSE(main->scrolling());
    EXPECT_DOUBLE_EQ(shownBaseY(main), -183);

    // After it: recognised at 0.5 s, scrolled back by 1.3 s, held to 2 s, back on lift.
    touches().touch(2).down(main->logoView(), main->logoView()->bounds().center(), now());
    step(0.6);
    EXPECT_TRUE(main->scrolling());
    // The finger has now been down for 2 s and the scroll back is long finished. The base view
    // stays at 0 for as long as the press is held; the lift, not a timer, sends it down again.
    step(1.4);
    EXPECT_FALSE(main->scrolling());
    EXPECT_TRUE(main->isStartupPosition());
    EXPECT_DOUBLE_EQ(shownBaseY(main), 0);
    touches().touch(2).up(now());
    step(1.0);
    EXPECT_FALSE(main->isStartupPosition());
    EXPECT_DOUBLE_EQ(shownBaseY(main), -183);
}

TEST_F(MainScreenTest, EveryOtherActionOnlyClosesAnOpenPopover) {
    // The actions call the controller directly, without a touch, so the rule is tested in the
    // methods themselves. Six actions over two popovers give twelve rounds, and a round must end
    // with nothing presented for the next one to start correctly.
    const std::pair<const char*, std::function<void(V9MainViewController&)>> actions[] = {
        {"browse",
         [](V9MainViewController& m) { m.browseButtonPushed(m.modeBarViewController()->browserButton()); }},
        {"information",
         [](V9MainViewController& m) {
             m.informationMenuSelected(m.modeBarViewController()->informationButton());
         }},
        {"file",
         [](V9MainViewController& m) { m.fileMenuSelected(m.modeBarViewController()->fileButton()); }},
        {"scale", [](V9MainViewController& m) { m.scaleButtonPushed(nullptr); }},
        {"keyboard", [](V9MainViewController& m) { m.keyboardButtonPushed(); }},
        {"x/y pad", [](V9MainViewController& m) { m.jumelPadButtonPushed(); }},
    };
    open();
    pastScroll();
    for (const auto& [name, action] : actions) {
        for (bool file : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << name << (file ? " over the file menu" : " over the information"));
            // When the action is the one that opened the popover, as with "file" over the file
            // menu, the round checks that a second call closes it and does not open it afresh.
            if (file)
                main->fileMenuSelected(bar().fileButton());
            else
                main->informationMenuSelected(bar().informationButton());
            // The presentation has to finish before the action runs, or the action would meet a
            // popover that is still opening.
            settle();
            ASSERT_NE(main->presentedViewController(), nullptr);
            action(*main);
            settle();
            EXPECT_EQ(main->presentedViewController(), nullptr);
            // Both popovers are checked because an action could close one and open the other. The
            // keyboard and the mode are checked to show that the action's own work was dropped
            // too.
            EXPECT_EQ(main->menuPopover(), nullptr);
            EXPECT_EQ(main->fileBrowserPopover(), nullptr);
            EXPECT_FALSE(main->keyboardViewOn());
            EXPECT_EQ(main->hostMode(), kHostModeCombination);
        }
    }
}

TEST_F(MainScreenTest, ByTouchAPopoverClosesOnAnyPressOutsideAndOnItsOwnKey) {
    open();
    pastScroll();
    press(button("Info"));
    ASSERT_NE(main->menuPopover(), nullptr);
    EXPECT_EQ(main->presentedViewController(), main->menuPopover());
    // The press must be used up by the closing. If it also reached the key, the popover would open
    // again at once.
    press(button("Info"));
    EXPECT_EQ(main->presentedViewController(), nullptr);
    EXPECT_EQ(main->menuPopover(), nullptr);

    // A press on a mode key only closes the popover: it reaches nothing below.
    press(button("File"));
    ASSERT_NE(main->fileBrowserPopover(), nullptr);
    // The same press and drain do switch the engine when no popover is open, so an unchanged mode
    // below means the press was swallowed.
    press(button("program mode"));
    drain();
    EXPECT_EQ(main->presentedViewController(), nullptr);
    EXPECT_EQ(main->fileBrowserPopover(), nullptr);
    EXPECT_EQ(host().getMode(), kHostModeCombination);
}

TEST_F(MainScreenTest, SettingsKeyEntersAndLeavesTheGlobalModeUnderAnOpenPopover) {
    open();
    pastScroll();
    // Leaving the starting combination mode first makes the return from the global page telling:
    // it must come back to program, not to a default.
    press(button("program mode"));
    drain();
    press(button("Info"));
    ASSERT_NE(main->menuPopover(), nullptr);
    press(button("Settings"));
    drain();
    EXPECT_EQ(main->hostMode(), kHostModeGlobal);
    // While the global page is open the two getters differ: hostMode() gives the page,
    // hostDspMode() the mode it was entered from.
    EXPECT_EQ(main->hostDspMode(), kHostModeProgram);
    EXPECT_NE(main->menuPopover(), nullptr);
    // The program key stays lit for the mode the global page stands for.
    EXPECT_TRUE(button("program mode")->isSelected());
    press(button("Settings"));
    drain();
    EXPECT_EQ(main->hostMode(), kHostModeProgram);
    EXPECT_NE(main->menuPopover(), nullptr);
}

// The window and the screen go with the information popover still open.
TEST_F(MainScreenTest, ClosesWithAPopoverOpen) {
    open();
    pastScroll();
    press(button("Info"));
    ASSERT_NE(main->menuPopover(), nullptr);
    // The test destroys these itself, so that teardown of the screen happens while the popover is
    // still presented. `main` does not own the screen and reads null once the window has taken it
    // down.
    synthetic.reset();
    window.reset();
    EXPECT_TRUE(main.isNull());
}

TEST_F(MainScreenTest, ModeKeysSwitchTheEngineAndTheShownName) {
    // A name is stored while its own mode is current. In multi mode the name shown is the current
    // track's, in program mode that of track 0.
    host().setCombinationName("Combi One");
    host().setMode(kHostModeMulti, 1);
    host().setTrackProgramName(host().getCurrentTrack(), "Multi Prog");
    host().setMode(kHostModeProgram, 1);
    host().setTrackProgramName(0, "Solo Prog");
    host().setMode(kHostModeCombination, 1);
    drain();
    open();
    pastScroll();
    // The start-up title hides the name label for two seconds after the bar appears, so this wait
    // must outlast it.
    drain(2.0);
    // The order matters: starting from combination, each case moves to a different mode, so no key
    // press is a repeat.
    const struct {
        const char* key;
        int mode;
        const char* name;
    } cases[] = {{"program mode", kHostModeProgram, "Solo Prog"},
                 {"multi mode", kHostModeMulti, "Multi Prog"},
                 {"combi mode", kHostModeCombination, "Combi One"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        press(button(c.key));
        drain();
        EXPECT_EQ(host().getMode(), c.mode);
        EXPECT_EQ(main->hostMode(), c.mode);
        EXPECT_EQ(bar().nameLabel()->text(), QString::fromLatin1(c.name));
        EXPECT_TRUE(bar().nameLabel()->isHidden() == false);
        // A key's tag is the mode it selects, so this also checks that the other keys went dark.
        for (ui::Button* key : bar().modeButtons()) EXPECT_EQ(key->isSelected(), key->tag() == c.mode);
    }
}

TEST_F(MainScreenTest, WithoutHostNothingReachesTheEngine) {
    open([](V9MainViewController& m) { m.setHost(nullptr); });
    // -1 stands for no mode when there is no host to ask.
    EXPECT_EQ(main->hostMode(), -1);
    EXPECT_EQ(main->hostDspMode(), -1);
    main->setHostMode(kHostModeProgram);
    main->settingsMenuSelected(nullptr);
    // The fixture's engine still exists, though the screen was not given it, and must keep the
    // mode it had before both calls.
    EXPECT_EQ(host().getModeField(), kHostModeCombination);
}

} // namespace
} // namespace zem::test
