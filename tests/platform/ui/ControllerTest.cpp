/*
 * Tests how view controllers are shown, hidden and freed: as the host's root, as popovers and
 * full-screen covers, on a navigation stack, and as alerts, with two small tests for opening
 * addresses and choosing files. Recording controllers log their appearance callbacks, and
 * comparing the whole log makes a missing, repeated or swapped call fail. The popover fixture
 * builds a scaled surface with a presenter and two buttons. Animated changes need settle() before
 * the result is read, and checks that a controller is gone first deliver Qt's deferred deletes.
 */
#include "harness/UiTest.h"

#include "platform/ui/Alert.h"

#include "platform/ui/Button.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PresentationOverlay.h"
#include "platform/ui/ViewController.h"
#include <QPointer>

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace zem::ui {
namespace {

using test::UiTest;
using Controllers = UiTest;

// Records its calls in order.
class Recording : public ViewController {
public:
    std::vector<std::string> calls;
    int loads = 0;

protected:
    void loadView() override {
        ++loads;
        setView(new View(QRectF(0, 0, 100, 100)));
    }
    void viewWillAppear(bool) override { calls.push_back("willAppear"); }
    void viewDidAppear(bool) override { calls.push_back("didAppear"); }
    void viewWillDisappear(bool) override { calls.push_back("willDisappear"); }
    void viewDidDisappear(bool) override { calls.push_back("didDisappear"); }
};

using Calls = std::vector<std::string>;

} // namespace

// Catches the addresses handed to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> urls;
public slots:
    // QDesktopServices finds this slot by its name at run time, so the name and the single QUrl
    // parameter must stay as they are.
    void open(const QUrl& url) { urls.push_back(url); }
};

namespace {
const Calls kAppear{"willAppear", "didAppear"};
const Calls kDisappear{"willDisappear", "didDisappear"};

TEST_F(Controllers, ControllersLoadOnceAndAppearWithTheirChildren) {
    auto* parent = new Recording;
    auto* child = new Recording;
    parent->addChild(child);
    parent->view()->addSubview(child->view());
    EXPECT_EQ(parent->view(), parent->view());
    EXPECT_EQ(parent->loads, 1);
    host().setRootViewController(parent);
    EXPECT_EQ(parent->calls, kAppear);
    EXPECT_EQ(child->calls, kAppear);
    // loadView() made the view 100 by 100, so equal rectangles prove that the root controller's
    // view is resized to fill the root.
    EXPECT_EQ(parent->view()->frame(), root()->bounds());

    parent->view()->setHidden(true); // hiding is neither
    parent->view()->setHidden(false);
    EXPECT_EQ(parent->calls.size(), 2u);

    auto* late = new Recording;
    parent->addChild(late);
    parent->view()->addSubview(late->view());
    EXPECT_EQ(late->calls, kAppear);

    // The view is taken out before the controller leaves its parent. The log must then hold one
    // disappear pair, and the test frees the child itself.
    child->view()->removeFromSuperview();
    child->removeFromParent();
    EXPECT_EQ(child->calls, (Calls{"willAppear", "didAppear", "willDisappear", "didDisappear"}));
    delete child;
}

// A popover host on a surface scaled by 0.75, as the main screen's is.
class Popovers : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        host().setWindowSize(QSize(768, 576));
        // The surface is 1024 by 768 in its own points. Scaled by 0.75 it measures 768 by 576 and,
        // centred at (384, 288), covers the window exactly. The popover tests reckon in the
        // unscaled points.
        surface = add(new View(QRectF(0, 0, 1024, 768)));
        surface->setTransform(QTransform::fromScale(0.75, 0.75));
        surface->setCenter(QPointF(384, 288));
        host().setPresentationSurface(surface);
        presenter = new Recording;
        host().setRootViewController(presenter);
        // The presenter's view fills the root and was set after the surface was added, so the
        // surface has to come forward again to receive the touches.
        root()->bringSubviewToFront(surface);
        button = new Button(QRectF(500, 700, 60, 40));
        surface->addSubview(button);
        other = new Button(QRectF(100, 700, 60, 40));
        surface->addSubview(other);
        popover = new Recording;
        popover->setPreferredContentSize(QSizeF(280, 336));
    }
    // Fill passthrough before calling this, since the options take the list here. The presentation
    // is animated, and settle() lets it finish so that plate() reads the final place.
    void open(unsigned arrows = ArrowDown) {
        PresentationOptions o;
        o.sourceView = button;
        o.arrowDirections = arrows;
        o.onDismiss = [this] { ++dismissals; };
        o.passthroughViews = passthrough;
        presenter->present(popover, o, true);
        settle();
    }
    QRectF plate() {
        PopoverView* p = host().presentationOverlay()->popoverOf(popover);
        return p ? p->frame() : QRectF();
    }
    View* surface = nullptr;
    Recording* presenter = nullptr;
    // A guarded pointer, because the presentation deletes a popover that has no parent; it then
    // turns null instead of dangling.
    QPointer<Recording> popover;
    Button* button = nullptr;
    Button* other = nullptr;
    std::vector<QPointer<View>> passthrough;
    int dismissals = 0;
};

TEST_F(Popovers, PlacedAboveItsSourceInsideTheSurfaceAndShortenedWhenTooTall) {
    open();
    const QRectF r = plate();
    EXPECT_LE(r.bottom(), 700);
    EXPECT_NEAR(r.bottom(), 700, 1);
    EXPECT_NEAR(r.height(), 336 + PopoverView::kArrowLength, 0.5);
    EXPECT_NEAR(r.center().x(), 530, 0.5);
    EXPECT_EQ(presenter->presentedViewController(), popover.data());
    EXPECT_EQ(popover->calls, kAppear);
    EXPECT_TRUE(presenter->calls == kAppear) << "the presenter does not disappear";

    button->setFrame(QRectF(990, 700, 30, 40)); // near the right edge: clamped inside the surface
    // Centred on the button's middle at 1005, a plate 280 wide would reach from 865 to 1145, past
    // the surface's 1024. The new size is set after the button has moved, and the plate is read
    // without settling.
    popover->setPreferredContentSize(QSizeF(280, 330));
    EXPECT_LE(plate().right(), 1024);
    EXPECT_GE(plate().left(), 0);
    // arrowTip() is measured inside the plate, so adding the plate's left edge gives the surface
    // x. A tolerance of 15 lets the tip lie anywhere across the button, 990 to 1020.
    EXPECT_NEAR(host().presentationOverlay()->popoverOf(popover)->arrowTip().x() + plate().left(), 1005, 15);

    popover->setPreferredContentSize(QSizeF(280, 704)); // resized while shown, too tall
    const QRectF tall = plate();
    EXPECT_GE(tall.top(), 0);
    EXPECT_LE(tall.bottom(), 700.5);
    // There are just 700 points above the button, so a plate for 704 points of content must lose
    // height rather than run off the top.
    EXPECT_LT(tall.height(), 704);
}

TEST_F(Popovers, AnOutsideTouchClosesItAndReachesNothing) {
    test::ControlRecorder recorder;
    recorder.watch(other);
    open();
    touches().tap(other, QPointF(30, 20), now());
    settle();
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    EXPECT_EQ(dismissals, 1);
    // A deferred delete takes effect when its event is delivered, so the pending ones are sent by
    // hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popover.isNull()) << "an owned presented controller is deleted";

    // A second present does nothing while one is shown.
    popover = new Recording;
    open();
    auto* second = new Recording;
    bool completed = false;
    // The refused call neither runs its completion nor takes over the controller, so the test
    // still has to delete it.
    presenter->present(second, PresentationOptions(), false, [&] { completed = true; });
    EXPECT_EQ(presenter->presentedViewController(), popover.data());
    EXPECT_FALSE(completed);
    delete second;
}

TEST_F(Popovers, PassthroughViewsEscAndHeldTouches) {
    test::ControlRecorder recorder;
    recorder.watch(other);
    passthrough = {other};
    // This touch goes down before the popover opens. It must stay with the button, although a new
    // touch there would count as outside.
    touches().touch(7).down(button, QPointF(10, 10), now());
    open();
    touches().tap(other, QPointF(30, 20), now());
    EXPECT_FALSE(recorder.eventsOf(other).empty());
    EXPECT_EQ(presenter->presentedViewController(), popover.data());
    touches().touch(7).move(button, QPointF(12, 12), now());
    EXPECT_EQ(host().viewHoldingTouch(7), button) << "a touch held before keeps its moves";
    touches().touch(7).up(now());

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the host, so the test does not depend on the window having keyboard focus.
    QApplication::sendEvent(&host(), &esc);
    settle();
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    EXPECT_EQ(dismissals, 1);
}

TEST_F(Controllers, NavigationPushShowsBackAndTitlesAndSizeFollowsTheTop) {
    auto* first = new ViewController;
    first->setTitle(QStringLiteral("Sessions"));
    first->setPreferredContentSize(QSizeF(250, 300));
    auto* nav = new NavigationController(first);
    host().setRootViewController(nav);
    // The navigation controller adds 44 points of height to what its top controller prefers: 300
    // gives 344, and after the push 500 gives 544.
    EXPECT_EQ(nav->preferredContentSize(), QSizeF(250, 344));
    auto* second = new ViewController;
    second->setTitle(QStringLiteral("Files"));
    second->setPreferredContentSize(QSizeF(250, 500));
    nav->push(second, true);
    settle();
    EXPECT_EQ(nav->preferredContentSize(), QSizeF(250, 544));
    EXPECT_NE(test::findByLabel(nav->navigationBar(), QStringLiteral("Files")), nullptr);
    QPointer<ViewController> gone(second);
    // After the push the title of the controller below labels the way back, so searching for it
    // finds the back button.
    View* back = test::findByLabel(nav->navigationBar(), QStringLiteral("Sessions"));
    ASSERT_NE(back, nullptr);
    touches().tap(back, QPointF(10, 10), now());
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(nav->preferredContentSize(), QSizeF(250, 344));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull()) << "a popped controller is deleted once it slid out";
    EXPECT_FALSE(first->view()->isHidden());
    EXPECT_EQ(first->view()->superview() != nullptr, true);
}

TEST_F(Popovers, AControllerDestroyedWhileShownTakesItsPlateAlong) {
    auto* kept = new Recording;
    kept->setParent(presenter); // has a parent: not owned by the presentation
    PresentationOptions o;
    o.sourceView = button;
    presenter->present(kept, o, false);
    EXPECT_EQ(test::findAll<PopoverView>(root()).size(), 1u);
    delete kept;
    EXPECT_TRUE(test::findAll<PopoverView>(root()).empty());
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    // This popover from SetUp was never presented, so no presentation owns it and the test frees
    // it.
    delete popover.data();
}

TEST_F(Popovers, AFullScreenPresentationCoversTheVisibleSurfaceUntilDismissed) {
    host().setWindowSize(QSize(768, 400)); // the surface's bottom is cut off
    PresentationOptions o;
    o.style = PresentationStyle::FullScreen;
    presenter->present(popover, o, true);
    settle();
    const QRectF covered = popover->view()->convertRectTo(popover->view()->bounds(), surface);
    const QRectF visible = host().presentationOverlay()->visibleBounds();
    // The window is 400 high, which is 400 / 0.75 = about 533 of the surface's own 768 points.
    EXPECT_NEAR(visible.height(), 400 / 0.75, 1);
    EXPECT_NEAR(covered.top(), visible.top(), 0.5);
    EXPECT_NEAR(covered.height(), visible.height(), 0.5);
    touches().tap(other, QPointF(10, 10), now()); // inside the cover: nothing closes
    EXPECT_EQ(presenter->presentedViewController(), popover.data());
    popover->dismiss(false);
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    EXPECT_EQ(popover->calls, (Calls{"willAppear", "didAppear", "willDisappear", "didDisappear"}));
}

TEST(OpenUrlTest, AnAddressGoesToTheDesktop) {
    UrlCatcher handler;
    // From here https addresses go to the catcher instead of a browser. The handler must be unset
    // before the catcher goes out of scope, and before the ASSERT, which can leave the test early.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &handler, "open");
    openUrl(QUrl(QStringLiteral("https://example.org/help")));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(handler.urls.size(), 1u);
}

TEST_F(Controllers, AlertOpensWithoutBlockingAndRunsItsHandlersAfterClosing) {
    int set = 0, cancelled = 0;
    QString seen;
    auto* alert = new Alert(&host(), QStringLiteral("Tempo"), QStringLiteral("Beats per minute"));
    alert->addAction(QStringLiteral("Cancel"), AlertActionStyle::Cancel, [&] { ++cancelled; });
    alert->addAction(QStringLiteral("Set"), AlertActionStyle::Default, [&] {
        ++set;
        // Samples the host from inside the handler, which shows that the alert no longer counts as
        // open when its action runs.
        seen = host().openAlert() ? QStringLiteral("open") : QStringLiteral("closed");
    });
    alert->addTextField([](QLineEdit* e) { e->setText(QStringLiteral("120")); });
    alert->open();
    ASSERT_EQ(host().openAlert(), alert);
    EXPECT_EQ(alert->textField()->selectedText(), QStringLiteral("120"));
    QTest::keyClick(alert->textField(), Qt::Key_Return); // Return: the Default action
    EXPECT_EQ(set, 1);
    // The alert is already closed but its button still exists; a late click must not run the
    // action twice.
    alert->button(QStringLiteral("Set"))->click();
    EXPECT_EQ(set, 1);
    EXPECT_EQ(seen, QStringLiteral("closed"));
    EXPECT_EQ(cancelled, 0);

    auto* second = new Alert(&host(), QStringLiteral("Delete"), QString());
    second->addAction(QStringLiteral("Cancel"), AlertActionStyle::Cancel, [&] { ++cancelled; });
    second->open();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(second, &esc);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(host().openAlert(), nullptr);

    // An alert without actions stays through Esc and ends only when its owner dismisses it.
    QPointer<Alert> notice = new Alert(&host(), QStringLiteral("Sharing Sounds"), QString());
    notice->open();
    QKeyEvent escAgain(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(notice, &escAgain);
    EXPECT_EQ(host().openAlert(), notice.data());
    notice->dismiss();
    EXPECT_EQ(host().openAlert(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(notice.isNull());
}

TEST(FileChooserTest, ScriptedPickAndCancelReachDone) {
    std::vector<std::optional<QString>> answers;
    // The scripted answer must be set before the chooser is called. It replaces the user's choice,
    // and std::nullopt plays a cancelled one.
    FileChooser::setScriptedAnswer(QStringLiteral("/tmp/a.zem"));
    FileChooser::openFile({QStringLiteral("zem")},
                          [&](const std::optional<QString>& p) { answers.push_back(p); });
    FileChooser::setScriptedAnswer(std::nullopt);
    FileChooser::exportFile(QStringLiteral("/tmp/a.zem"), QStringLiteral("b.zem"),
                            [&](const std::optional<QString>& p) { answers.push_back(p); });
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], QStringLiteral("/tmp/a.zem"));
    EXPECT_FALSE(answers[1].has_value());
}

} // namespace
} // namespace zem::ui

#include "ControllerTest.moc"
