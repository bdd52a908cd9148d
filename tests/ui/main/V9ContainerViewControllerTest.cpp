// The page container: its layout and page rules, the placeholders, the side panel, the
// track column and the program browser overlay, on the main screen with a real engine.
#include "ui/main/MainScreenFixture.h"

#include "ui/browsers/V9ProgramBrowserViewController.h"
#include "ui/controls/ComplementShadowView.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/TransparentView.h"
#include "ui/editors/V9EditorEasyViewController.h"
#include "ui/main/V9ContainerViewController.h"

#include <gtest/gtest.h>

namespace zem::test {
namespace {

using ui::ContainerRules;
using ui::V9ContainerViewController;

TEST(ContainerRulesTest, LayoutFrames) {
    // Buttons 73 wide repeat every 83 points, but between the third and the fourth the step is
    // 166, which leaves one place empty. The fourth button, index 3, is also the first one valid
    // in program mode.
    const double xs[] = {100, 183, 266, 432, 515, 598, 681, 764, 847};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(ContainerRules::pageButtonFrame(i), QRectF(xs[i], 1, 73, 40)) << i;
    for (int i = 0; i < 8; ++i) {
        // The step of 67 leaves 1.5 points between buttons 65.5 high. The last one starts at 54 +
        // 469 = 523 and ends at 588.5, just above the page area's lower edge at 589.
        EXPECT_EQ(ContainerRules::trackButtonFrame(i), QRectF(24, 54 + 67 * i, 36, 65.5)) << i;
        EXPECT_EQ(ContainerRules::trackLabelFrame(i), QRectF(24, 54 + 67 * i, 28, 65.5)) << i;
    }
    EXPECT_EQ(ContainerRules::pageViewFrame(QRectF(0, 0, 1024, 614)), QRectF(64, 47, 938, 542));
    const QRectF clip(0, 0, 938, 542);
    // The closed panel is 540 wide and starts at -541, so its right edge lies one point outside
    // the clip. The shadow starts at the same place and reaches the clip's right edge: -541 + 1479
    // = 938.
    EXPECT_EQ(ContainerRules::timbreViewFrame(clip, false), QRectF(-541, 0, 540, 542));
    EXPECT_EQ(ContainerRules::timbreViewFrame(clip, true), QRectF(0, 0, 540, 542));
    EXPECT_EQ(ContainerRules::timbreShadowFrame(clip), QRectF(-541, 0, 938 + 541, 542));
}

TEST(ContainerRulesTest, ValidPagesAndBrowserTypes) {
    struct Case {
        int mode, dspMode, first, last; // valid range; first > last: none
    } cases[] = {{0, 0, 0, 8}, {1, 1, 0, 8}, {2, 2, 3, 8}, {3, 2, 3, 8}, {3, 0, 0, 8}, {-1, -1, 1, 0}};
    // Pages -1 and 9 lie one step beyond each end, so the limits themselves are tested. Mode 3
    // takes its range from dspMode: 3 to 8 with 2, but 0 to 8 with 0. The reversed range 1 to 0 of
    // mode -1 matches no page.
    for (const Case& c : cases)
        for (int page = -1; page <= 9; ++page)
            EXPECT_EQ(ContainerRules::isPageValid(c.mode, c.dspMode, page), page >= c.first && page <= c.last)
                << c.mode << " " << page;
    // Modes 1 and 2 share browser type 1; 3 and -1 have none, which is reported as -1.
    const int types[][2] = {{0, 0}, {1, 1}, {2, 1}, {-1, -1}, {3, -1}};
    for (const auto& t : types) EXPECT_EQ(ContainerRules::browserType(t[0]), t[1]) << t[0];
}

// Adds access to the container of the main screen. A test must call openContainer or open before
// box() or shownPage(), because main is null until then.
class ContainerTest : public MainScreenTest {
protected:
    V9ContainerViewController& openContainer() {
        // The flag goes through the callback because it has to be set before the main view loads.
        open([](ui::V9MainViewController& m) { m.setFirstAppear(false); });
        window->layoutTree();
        return *main->containerViewController();
    }
    V9ContainerViewController& box() { return *main->containerViewController(); }
    int shownPage() { return box().currentPageViewController()->page(); }
};

TEST_F(ContainerTest, SitsUnderTheModeBarWithItsButtons) {
    V9ContainerViewController& c = openContainer();
    EXPECT_EQ(c.view()->frame(), QRectF(0, 243, 1024, 614));
    EXPECT_EQ(c.timbreButton()->frame(), QRectF(22, 1, 35, 40));
    EXPECT_EQ(c.pageButtons()[3]->frame(), QRectF(432, 1, 73, 40));
    EXPECT_EQ(c.currentPageViewController()->view()->frame(), QRectF(64, 47, 938, 542));
    // The browser exists from the start and has exactly the page's frame, so its hidden state is
    // what leaves the page visible.
    EXPECT_EQ(c.programBrowserViewController()->view()->frame(), QRectF(64, 47, 938, 542));
    EXPECT_TRUE(c.programBrowserViewController()->view()->isHidden());
    EXPECT_NE(findByLabel(root(), QStringLiteral("timber page")), nullptr);
    EXPECT_NE(findByLabel(root(), QStringLiteral("Osc page")), nullptr);
    EXPECT_NE(findByLabel(root(), QStringLiteral("track 8")), nullptr);
    EXPECT_EQ(c.currentMode(), 0);
    EXPECT_EQ(shownPage(), 3);
    EXPECT_TRUE(c.pageButtons()[3]->isOn());
}

TEST_F(ContainerTest, PagesAreRememberedPerModeAndTheShownPageKeepsItsObject) {
    V9ContainerViewController& c = openContainer();
    // A QPointer becomes null when its object is destroyed, which lets the checks below tell a
    // kept page from a replaced one. A raw pointer could not, since a new page may get the old
    // address.
    QPointer<ui::V9PageViewController> easy = c.currentPageViewController();
    EXPECT_NE(qobject_cast<ui::V9EditorEasyViewController*>(easy.data()), nullptr);
    EXPECT_EQ(easy->browser(), c.programBrowserViewController());
    c.pageButtonPushed(3);
    EXPECT_EQ(c.currentPageViewController(), easy); // the shown page keeps its object
    c.pageButtonPushed(4);
    QPointer<ui::V9PageViewController> osc = c.currentPageViewController();
    EXPECT_TRUE(easy.isNull()); // disposed: a new page object
    EXPECT_EQ(osc->page(), 4);
    EXPECT_EQ(osc->browser(), c.programBrowserViewController());
    c.pageButtonPushed(3);
    EXPECT_TRUE(osc.isNull());
    EXPECT_EQ(shownPage(), 3);
    c.pageButtonPushed(0);
    EXPECT_EQ(c.pageCombi(), 0);

    // A mode change made on the engine reaches the container as a report on the manual queue, so
    // the checks have to wait for drain.
    host().setMode(kHostModeProgram, 0);
    drain();
    EXPECT_EQ(c.currentMode(), 2);
    EXPECT_EQ(shownPage(), 3); // Easy first in every mode
    // Pages 0 to 2 are not valid in program mode: their buttons are disabled and dimmed to 0.2,
    // and so is the whole track column.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(c.pageButtons()[i]->isEnabled(), i >= 3) << i;
        EXPECT_DOUBLE_EQ(c.pageButtons()[i]->alpha(), i >= 3 ? 1.0 : 0.2) << i;
    }
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(c.trackButtons()[i]->isEnabled());
        EXPECT_DOUBLE_EQ(c.trackLabels()[i]->alpha(), 0.2);
    }
    c.pageButtonPushed(1); // not valid in program mode
    EXPECT_EQ(c.pageProg(), 3);
    c.pageButtonPushed(6);
    EXPECT_EQ(shownPage(), 6);

    // Each mode has its own memory: returning brings back page 0, which was left there, while page
    // 6 stays stored for program mode.
    host().setMode(kHostModeCombination, 0);
    drain();
    EXPECT_EQ(shownPage(), 0);
    EXPECT_EQ(c.pageProg(), 6);
    EXPECT_TRUE(c.trackButtons()[0]->isEnabled());
}

TEST_F(ContainerTest, EachPageKeyShowsItsOwnPage) {
    V9ContainerViewController& c = openContainer();
    // The names are in page order, so the index is the page number. Reading the class from the
    // meta object, namespace included, spares this test the headers of the page classes.
    const char* classes[] = {"V9EditorPerformanceViewController", "V9EditorMidiViewController",
                             "V9EditorMfxViewController",         "V9EditorEasyViewController",
                             "V9EditorOscViewController",         "V9EditorVdfViewController",
                             "V9EditorVdaViewController",         "V9EditorControlViewController",
                             "V9EditorIfxViewController"};
    for (int i = 0; i < 9; ++i) {
        c.pageButtonPushed(i);
        ui::V9PageViewController* page = c.currentPageViewController();
        ASSERT_NE(page, nullptr) << i;
        EXPECT_EQ(page->page(), i);
        EXPECT_EQ(QString(page->metaObject()->className()), QStringLiteral("zem::ui::") + classes[i]) << i;
        EXPECT_EQ(page->view()->frame(), QRectF(64, 47, 938, 542)) << i;
    }
}

TEST_F(ContainerTest, GlobalModeShowsTheGlobalPageAndAPressReturnsToThePlayingMode) {
    V9ContainerViewController& c = openContainer();
    host().setMode(kHostModeProgram, 0);
    drain();
    // The side panel is opened first to show that entering mode 3 closes it.
    c.timbreButtonPushed();
    ASSERT_TRUE(c.timbreOn());
    host().setMode(3, 0);
    drain();
    EXPECT_EQ(c.currentMode(), 3);
    EXPECT_EQ(shownPage(), ui::kGlobalPage);
    EXPECT_FALSE(c.timbreOn());
    EXPECT_TRUE(c.timbreButton()->isHidden());
    // The global page belongs to none of the nine buttons, so none is on. Which of them are
    // enabled still follows program mode, the mode played before.
    for (int i = 0; i < 9; ++i) {
        EXPECT_FALSE(c.pageButtons()[i]->isOn()) << i;
        EXPECT_EQ(c.pageButtons()[i]->isEnabled(), i >= 3) << i;
    }
    // The press switches both the container and the engine back to mode 2 at once, without a drain
    // in between.
    c.pageButtonPushed(5);
    EXPECT_EQ(c.currentMode(), 2);
    EXPECT_EQ(host().getModeField(), 2);
    auto* vdf = c.currentPageViewController();
    EXPECT_EQ(vdf->page(), 5);
    // The engine's report arrives after the press has already changed the page. It must leave that
    // page object alone instead of building a second one.
    drain();
    EXPECT_EQ(c.currentPageViewController(), vdf);
    EXPECT_FALSE(c.timbreButton()->isHidden());
}

TEST_F(ContainerTest, SidePanelSlidesInOverThePageAreaAndClosesOnItsRules) {
    V9ContainerViewController& c = openContainer();
    // The panel is built on its first opening, so there is none before the press.
    EXPECT_EQ(c.timbreViewController(), nullptr);
    press(findByLabel(root(), QStringLiteral("timber page")));
    ASSERT_NE(c.timbreViewController(), nullptr);
    ui::ViewController* panel = c.timbreViewController();
    // The slide runs on the manual clock. 0.3 s are stepped as six frames of 0.05 before the end
    // position is read.
    step(0.3);
    EXPECT_EQ(panel->view()->frame(), QRectF(0, 0, 540, 542));
    EXPECT_DOUBLE_EQ(c.timbreShadowView()->alpha(), 1.0);
    EXPECT_TRUE(c.timbreButton()->isOn());

    // A touch on the panel (beside its controls) keeps it.
    touches().tap(panel->view(), QPointF(530, 2), now());
    settle();
    EXPECT_TRUE(c.timbreOn());
    // The point is in the shadow's own coordinates, which start at -541: 1200 - 541 = 659 in the
    // page area, to the right of the panel's edge at 540.
    touches().tap(c.timbreShadowView(), QPointF(1200, 300), now());
    settle();
    // The state changes with the touch, while the frame and the shadow need the following steps to
    // get there.
    EXPECT_FALSE(c.timbreOn());
    step(0.3);
    EXPECT_EQ(panel->view()->frame(), QRectF(-541, 0, 540, 542));
    EXPECT_DOUBLE_EQ(c.timbreShadowView()->alpha(), 0.0);

    c.timbreButtonPushed();
    c.pageButtonPushed(3); // any page press closes it
    EXPECT_FALSE(c.timbreOn());
    EXPECT_FALSE(c.timbreButton()->isOn());
    EXPECT_EQ(c.timbreViewController(), panel); // created once and kept
}

TEST_F(ContainerTest, TrackButtonsChooseTheTrackAndShowWhichAreOn) {
    V9ContainerViewController& c = openContainer();
    // The label counts from 1 and the engine from 0, so "track 4" is track 3. The engine knows the
    // choice at once, but the buttons show it only after its report has been drained.
    press(button(QStringLiteral("track 4")));
    EXPECT_EQ(host().getCurrentTrack(), 3);
    drain();
    EXPECT_TRUE(c.trackButtons()[3]->isSelected());
    EXPECT_FALSE(c.trackButtons()[0]->isSelected());
    // The starting state is compared with the engine's own answer, so the test does not depend on
    // the loaded sound. Below, the second argument of setTrackOnOff works as an off flag: 1 takes
    // the label's highlight away and 0 brings it back.
    const bool wasOn = c.trackLabels()[2]->isHighlighted();
    EXPECT_EQ(wasOn, host().isTrackOff(2) == 0);
    host().setTrackOnOff(2, 1, 0);
    drain();
    EXPECT_FALSE(c.trackLabels()[2]->isHighlighted());
    host().setTrackOnOff(2, 0, 0);
    drain();
    EXPECT_TRUE(c.trackLabels()[2]->isHighlighted());
}

TEST_F(ContainerTest, TapsOnPageAndTrackButtonsInMultiModeReachTheEngine) {
    // The mode is set before the screen opens, so the container starts in multi mode instead of
    // being switched into it.
    host().setMode(kHostModeMulti, 1);
    drain();
    V9ContainerViewController& c = openContainer();
    press(findByLabel(root(), QStringLiteral("Vda page")));
    EXPECT_EQ(shownPage(), 6);
    EXPECT_EQ(c.pageMulti(), 6);
    EXPECT_TRUE(c.pageButtons()[6]->isOn());
    EXPECT_FALSE(c.pageButtons()[3]->isOn());
    // At the start-up position the compact panel covers the lower tracks: scroll to the working one.
    main->startupAnimation(true, 0);
    // The scroll has to be over before the press, which touches the button at the place it has at
    // that moment.
    step(1.0);
    press(button(QStringLiteral("track 6")));
    EXPECT_EQ(host().getCurrentTrack(), 5);
    drain();
    EXPECT_TRUE(c.trackButtons()[5]->isSelected());
}

TEST_F(ContainerTest, TrackImageBarIsFilledOnlyWhenOn) {
    const QSizeF size(36, 65.5);
    for (bool on : {false, true}) {
        // The image is drawn with two pixels per point, so the point (9, 32) inside the bar is
        // pixel (18, 64). The point (25, 32) lies beside the bar and must stay clear in both
        // states.
        QImage image = V9ContainerViewController::createTrackButtonImage(size, on).pixelsAt(2);
        const QColor centre = image.pixelColor(QPoint(9 * 2, 32 * 2));
        EXPECT_EQ(centre.alpha() > 200, on) << on;
        EXPECT_EQ(image.pixelColor(QPoint(25 * 2, 32 * 2)).alpha(), 0);
    }
}

TEST_F(ContainerTest, BrowseButtonTogglesTheBrowserAndPagePressesCloseIt) {
    V9ContainerViewController& c = openContainer();
    auto* browser = c.programBrowserViewController();
    main->browseButtonPushed(nullptr);
    EXPECT_TRUE(c.isProgramBrowserActive());
    EXPECT_EQ(browser->browserType(), 0);
    main->browseButtonPushed(nullptr);
    EXPECT_FALSE(c.isProgramBrowserActive());

    // From here the browser is opened anew for each further way of closing it.
    main->browseButtonPushed(nullptr);
    auto* easy = c.currentPageViewController();
    c.pageButtonPushed(3); // the shown page: stops the browse and keeps the page
    EXPECT_FALSE(c.isProgramBrowserActive());
    EXPECT_EQ(c.currentPageViewController(), easy);

    main->browseButtonPushed(nullptr);
    c.timbreButtonPushed(); // only stops the browse
    EXPECT_FALSE(c.isProgramBrowserActive());
    EXPECT_FALSE(c.timbreOn());

    main->browseButtonPushed(nullptr);
    main->requestDspMode(&bar(), 2);
    EXPECT_FALSE(c.isProgramBrowserActive());
    EXPECT_EQ(host().getModeField(), 2);
    // The engine has changed its mode already, but its report must reach the container before the
    // next browse, which then opens type 1 for mode 2.
    drain();
    main->browseButtonPushed(nullptr);
    EXPECT_EQ(browser->browserType(), 1);

    main->settingsMenuSelected(nullptr); // into mode 3
    drain();
    main->browseButtonPushed(nullptr);
    main->settingsMenuSelected(nullptr); // only hides the browser
    EXPECT_FALSE(c.isProgramBrowserActive());
    EXPECT_EQ(host().getModeField(), 3);
}

TEST_F(ContainerTest, WithoutHostEverythingIsOffAndTheEasyPageShows) {
    open([](ui::V9MainViewController& m) {
        m.setFirstAppear(false);
        m.setHost(nullptr);
    });
    // The container fetched its host from the environment; take it away before it loads.
    auto* c = new V9ContainerViewController;
    c->setEnvironment(nullptr);
    // Called for its effect: it loads the view, and by then the environment must already be null.
    c->view();
    // Without a host, mode and track read as -1. No page is valid for mode -1, which leaves all
    // buttons disabled, yet page 3 is still shown so that the area is not empty.
    EXPECT_EQ(c->hostMode(), -1);
    EXPECT_EQ(c->getCurrentTrackNumber(), -1);
    EXPECT_EQ(c->currentPage(), 3);
    EXPECT_EQ(c->currentPageViewController()->page(), 3);
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(c->pageButtons()[i]->isEnabled());
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(c->trackButtons()[i]->isEnabled());
    // The handlers are called directly, past the disabled buttons, and must cope with the absent
    // host and keep the page.
    c->pageButtonPushed(4);
    c->trackButtonPushed(2);
    EXPECT_EQ(c->currentPageViewController()->page(), 3);
    delete c;
}

} // namespace
} // namespace zem::test
