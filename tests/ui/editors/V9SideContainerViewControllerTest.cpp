/*
 * Checks how the side container exchanges its content page as the host's mode changes, and that it
 * hands its program browser to each page it shows. A mode set on the host takes effect in the
 * container once the pending notifications are drained, so setMode() does both. A mixer that logs
 * its calls shows what a replaced page still hears before it is destroyed. The last test follows
 * the same path on the main screen, from the key that opens the panel to browsing for one track.
 */
#include "harness/EditorPageTest.h"

#include "app/bridge/HostEventNames.h"
#include "ui/browsers/V9ProgramBrowserViewController.h"
#include "ui/editors/V9EditorMixerViewController.h"
#include "ui/editors/V9EditorTimbreViewController.h"
#include "ui/editors/V9SideContainerViewController.h"
#include "ui/main/MainScreenFixture.h"
#include "ui/main/V9ContainerViewController.h"

#include <QCoreApplication>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

namespace zem::test {
namespace {

using ui::V9EditorMixerViewController;
using ui::V9EditorTimbreViewController;
using ui::V9EditorViewController;
using ui::V9SideContainerViewController;

// A mixer writing what it is asked into a log that outlives it.
class RecordingMixer : public V9EditorMixerViewController {
public:
    // The parameter hides the field of the same name, so std::move() takes from the parameter and
    // the field is what it fills.
    explicit RecordingMixer(std::shared_ptr<std::vector<std::string>> log) : log(std::move(log)) {}
    ~RecordingMixer() override { log->push_back("destroyed"); }
    // Like the other overrides, logs before calling the base class, so the log keeps the order of
    // the calls and the mixer still behaves as usual.
    void updateUI() override {
        log->push_back("updateUI");
        V9EditorMixerViewController::updateUI();
    }
    void updateUITrackParameter(int track, int id) override {
        log->push_back("updateUITrackParameter");
        V9EditorMixerViewController::updateUITrackParameter(track, id);
    }

protected:
    void viewDidDisappear(bool animated) override {
        log->push_back("disappeared");
        V9EditorMixerViewController::viewDidDisappear(animated);
    }

private:
    std::shared_ptr<std::vector<std::string>> log;
};

class RecordingSideContainer : public V9SideContainerViewController {
public:
    // Shared with each mixer made below, so entries can still be read here after a mixer is gone.
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();

protected:
    // The container asks for its mixer through this hook, which is how the logging mixer gets in
    // without changing how pages are exchanged.
    V9EditorViewController* newMixerPage() override { return new RecordingMixer(log); }
};

class V9SideContainerViewControllerTest : public EditorPageTest {
protected:
    RecordingSideContainer* side = nullptr;
    // The environment is set before the window takes the container as its root, so it is in place
    // when the view appears. layoutTree() then gives the page the frame that the tests compare.
    void openSide() {
        side = new RecordingSideContainer;
        side->setEnvironment(environment.get());
        window->setWindowSize(kSideSize);
        window->setRootViewController(side);
        window->layoutTree();
    }
    // Drains after the change, because the container reacts to the host's notification and not to
    // the call itself.
    void setMode(int mode, int force = 1) {
        host().setMode(mode, force);
        drain();
    }
};

TEST_F(V9SideContainerViewControllerTest, ShowsTheMixerInCombinationAndMultiAndTheTimbrePageInProgramMode) {
    openSide();
    // A QPointer, so the test can see later that the replaced page was destroyed.
    QPointer<V9EditorViewController> mixer = side->contentViewController();
    ASSERT_TRUE(qobject_cast<V9EditorMixerViewController*>(mixer.data()));
    EXPECT_EQ(mixer->view()->superview(), side->view());
    EXPECT_EQ(mixer->view()->frame(), QRectF(0, 0, 540, 542));
    EXPECT_EQ(mixer->view()->autoresizingMask(), unsigned(ui::FlexibleWidth | ui::FlexibleHeight));
    EXPECT_EQ(mixer->parentController(), side);
    EXPECT_TRUE(mixer->isObserving());

    setMode(kHostModeMulti);
    // The same object, not just the same class: going from one mixer mode to another must not
    // rebuild the page.
    EXPECT_EQ(side->contentViewController(), mixer.data());

    setMode(kHostModeProgram);
    auto* timbre = qobject_cast<V9EditorTimbreViewController*>(side->contentViewController());
    ASSERT_NE(timbre, nullptr);
    EXPECT_TRUE(timbre->isObserving());
    // The old page must have left the child list too, otherwise the container would hold both.
    EXPECT_EQ(side->childControllers(), std::vector<ui::ViewController*>{timbre});
    // Qt carries out deleteLater() only when deferred delete events are dispatched. Sending them
    // here makes the mixer's end visible to the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(mixer.isNull());

    // The global mode keeps the page of the mode it came from.
    setMode(kHostModeGlobal, 0);
    EXPECT_EQ(side->contentViewController(), timbre);
    // Leaves global mode for one that needs the other page, so the mixer is made anew.
    setMode(kHostModeCombination);
    EXPECT_TRUE(qobject_cast<V9EditorMixerViewController*>(side->contentViewController()));
}

TEST_F(V9SideContainerViewControllerTest, TheReplacedMixerHearsNothingOfTheModeChangeThatReplacedIt) {
    openSide();
    ASSERT_TRUE(side->contentViewController()->isObserving());
    // The container observes the mode before its page does, so the page would be next.
    side->log->clear();
    // If the mixer were still observing when its turn came, it would add an update entry to the
    // log.
    setMode(kHostModeProgram);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An exact match: the page disappears first and is destroyed afterwards, with no update
    // before, between or after.
    EXPECT_EQ(*side->log, (std::vector<std::string>{"disappeared", "destroyed"}));
}

TEST_F(V9SideContainerViewControllerTest, TheBrowserReachesThePageShownAndTheNextPageMade) {
    openSide();
    auto* browser = new V9ProgramBrowserViewController(side);
    side->setBrowser(browser);
    EXPECT_EQ(side->browser(), browser);
    EXPECT_EQ(side->contentViewController()->browser(), browser);
    setMode(kHostModeProgram);
    // The timbre page did not exist when the browser was set, so the container must have kept the
    // browser and passed it on.
    EXPECT_EQ(side->contentViewController()->browser(), browser);
}

TEST_F(V9SideContainerViewControllerTest, OffTheWindowItNoLongerFollowsTheMode) {
    openSide();
    V9EditorViewController* mixer = side->contentViewController();
    side->view()->removeFromSuperview();
    setMode(kHostModeProgram);
    EXPECT_EQ(side->contentViewController(), mixer);
    // The mode became program while the view was away and that notification was missed. The page
    // below can be right only if the container asks the host for its present mode.
    window->rootView()->addSubview(side->view());
    side->setupContentPage(); // what the next mode notification would do
    EXPECT_TRUE(qobject_cast<V9EditorTimbreViewController*>(side->contentViewController()));
}

// On the main screen: the timbre key opens the mixer, whose program buttons browse for
// their track over the page area, and program mode turns the panel to the timbre page.
class SidePanelOnTheMainScreenTest : public MainScreenTest {};

TEST_F(SidePanelOnTheMainScreenTest, TheTimbreKeyOpensTheMixerWhichBrowsesForItsRows) {
    open([](ui::V9MainViewController& m) { m.setFirstAppear(false); });
    window->layoutTree();
    ui::V9ContainerViewController& box = *main->containerViewController();
    press(findByLabel(root(), QStringLiteral("timber page")));
    // Gives the panel time to open before its controllers are looked up.
    step(0.3);
    auto* side = qobject_cast<V9SideContainerViewController*>(box.timbreViewController());
    ASSERT_NE(side, nullptr);
    auto* mixer = qobject_cast<V9EditorMixerViewController*>(side->contentViewController());
    ASSERT_NE(mixer, nullptr);
    EXPECT_TRUE(mixer->isObserving());
    V9ProgramBrowserViewController* browser = box.programBrowserViewController();
    EXPECT_EQ(mixer->browser(), browser);

    // The button's index is the track it browses for: button 3 opens the browser for track 3, with
    // the mixer as delegate so the choice comes back to it.
    press(mixer->programButtons[3]);
    ASSERT_TRUE(browser->isActive());
    EXPECT_EQ(browser->track(), 3);
    EXPECT_EQ(browser->browserType(), 1);
    EXPECT_EQ(browser->delegate(), mixer);
    const auto& layers = box.view()->subviews();
    // The last subview is drawn on top.
    EXPECT_EQ(layers.back(), browser->view()); // over the panel
    // Ends browsing before the mode change below replaces the mixer, which is still the browser's
    // delegate here.
    browser->stopBrowse();
    settle();

    host().setMode(kHostModeProgram, 1);
    drain();
    EXPECT_TRUE(qobject_cast<V9EditorTimbreViewController*>(side->contentViewController()));
    // The page made for program mode gets the same browser as the mixer had.
    EXPECT_EQ(side->contentViewController()->browser(), browser);
}

} // namespace
} // namespace zem::test
