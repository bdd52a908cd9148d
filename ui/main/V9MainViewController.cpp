// The engine's headers come before Qt's, whose keyword `slots` they use as a name.
#include "app/bridge/AppEnvironment.h"

#include "ui/main/V9MainViewController.h"

#include "app/documents/V9EditBuffer.h"
#include "app/documents/V9FileMenuViewController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LongPressRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewHost.h"
#include "ui/info/V9InformationViewController.h"
#include "ui/perform/V9KeyboardViewController.h"
#include "ui/perform/V9MiniKeyboardViewController.h"
#include "ui/perform/V9ScaleChooserViewController.h"
#include "ui/perform/V9ScaledPad.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace zem::ui {

namespace {

// "Background_Extended" at the base view's size with the compact panel's band cleared;
// null without the picture.
Image baseImage(const QSizeF& size) {
    const Image picture = Image::named(QStringLiteral("Background_Extended"));
    if (picture.isNull()) return Image();
    return Image::draw(size, [picture, size](QPainter& p) {
        picture.drawIn(p, QRectF(QPointF(0, 0), size));
        // Clear mode erases the pixels under the fill; painting a transparent colour in the
        // default mode would leave the picture as it was. At 951 points high the erased strip runs
        // from y = 857 to the bottom.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillRect(QRectF(0, size.height() - V9MainViewController::kClearedBand, size.width(),
                          V9MainViewController::kClearedBand),
                   Qt::transparent);
    });
}

} // namespace

// Finds the scale and place of the design surface in the safe area. A fixed 1,180 x 820 area gives
// min(820/768, 1,180/1,024) = 1.068, so a surface about 1,093 x 820 with bars left and right and
// the full 1,024 x 768 in its bounds. A scrolling 844 x 390 area gives 844/1,024 = 0.824, and the
// bounds show 1,024 x 473 design points; the scroll view reaches the rest.
MainSurfaceFit V9MainViewController::fitSurface(const QRectF& safe, bool scrollable) {
    MainSurfaceFit fit;
    const double s = safe.width() / kContentWidth;
    QSizeF size;
    if (scrollable) {
        fit.scale = s;
        // The height stops at the scaled content height, so a tall narrow window gets a centred
        // surface with no empty space inside it.
        size = QSizeF(safe.width(), std::min(safe.height(), s * kContentHeight));
    } else {
        // The smaller of the two ratios keeps the whole design visible; the larger one would cut
        // off a side.
        fit.scale = std::min(safe.height() / kContentHeight, s);
        size = QSizeF(fit.scale * kContentWidth, fit.scale * kContentHeight);
    }
    // The origin is cut to whole points so the surface does not start on a fraction of a point;
    // the size keeps its fraction.
    const QPointF origin(std::trunc(safe.center().x() - size.width() / 2),
                         std::trunc(safe.center().y() - size.height() / 2));
    fit.rootFrame = QRectF(origin, size);
    // An empty safe area gives a scale of 0, which must not become a divisor; the bounds are then
    // empty.
    fit.rootBounds =
        fit.scale > 0 ? QRectF(0, 0, size.width() / fit.scale, size.height() / fit.scale) : QRectF();
    return fit;
}

// Takes 310 - 110 = 200 points off the height while the keyboard page is up, so 768 becomes 568.
// The page's top is then at 458, so 110 points of the scroll view stay covered, as many as the
// compact panel covers when the page is down.
QRectF V9MainViewController::scrollViewFrameIn(const QRectF& root, bool keyboardViewOn) {
    QRectF r = root;
    if (keyboardViewOn) r.setHeight(root.height() - (kFullKeyboardViewHeight - kMiniKeyboardViewHeight));
    return r;
}

// The base is 183 points taller than the content. At y = 0 the title band shows and the lowest 183
// points hang below the content; at y = -183 the band is above it and the base ends exactly at
// 768.
QRectF V9MainViewController::baseViewFrameIn(const QRectF& contentBounds, bool startupPosition) {
    return QRectF(contentBounds.left(), startupPosition ? 0 : -kScrollHeight, contentBounds.width(),
                  kContentHeight + kScrollHeight);
}

// In base coordinates the bar spans 183 to 243, directly under the title band, so it reaches the
// top of the content once the base has scrolled to -183.
QRectF V9MainViewController::modeBarViewFrameIn(const QRectF& b) {
    return QRectF(b.left(), b.top() + kScrollHeight, b.width(), kModeBarHeight);
}

// Follows the mode bar's bottom edge: 243 + 614 = 857, which is where the cleared band of the
// background begins. A change to one of these heights has to be matched in the others.
QRectF V9MainViewController::containerViewFrameIn(const QRectF& b) {
    return QRectF(b.left(), modeBarViewFrameIn(b).bottom(), b.width(), kContainerHeight);
}

// Covers the right 124 points of the mode bar's strip, x from 900 to 1,024. The last mode key ends
// 135.5 points from the right edge, so the two do not overlap. The y is fixed and does not follow
// b.top().
QRectF V9MainViewController::logoViewFrameIn(const QRectF& b) {
    return QRectF(b.right() - kLogoWidth, kScrollHeight, kLogoWidth, kLogoHeight);
}

QRectF V9MainViewController::miniKeyboardViewFrameIn(const QRectF& root) {
    return QRectF(root.left(), root.bottom() - kMiniKeyboardViewHeight, root.width(),
                  kMiniKeyboardViewHeight);
}

// When off, the page's top lies on the root's bottom edge, and the surface's clipping hides it.
// When on, it covers the last 310 points, compact panel included.
QRectF V9MainViewController::fullKeyboardViewFrameIn(const QRectF& root, bool keyboardViewOn) {
    return QRectF(root.left(), keyboardViewOn ? root.bottom() - kFullKeyboardViewHeight : root.bottom(),
                  root.width(), kFullKeyboardViewHeight);
}

V9MainViewController::V9MainViewController() = default;

// The child controllers are deleted here, while this object's members still exist; the mode bar,
// for one, holds this controller as its delegate.
V9MainViewController::~V9MainViewController() {
    tearDownOutlets();
}

// The host is looked up once and kept. setupOutlets passes the environment to the child
// controllers, so a later call would not reach them.
void V9MainViewController::setEnvironment(AppEnvironment* environment) {
    appEnvironment = environment;
    engineHost = environment != nullptr ? environment->getHost() : nullptr;
}

void V9MainViewController::loadView() {
    setView(new View(QRectF(QPointF(0, 0), retrieveContentSize())));
}

void V9MainViewController::viewDidLoad() {
    setupOutlets();
}

// Builds the tree from the outside in: view, surface, scroller, content, base, and on the base the
// container, mode bar and logo. The compact panel and the keyboard page are added to the surface
// beside the scroller, so they stay put when the content scrolls. Frames set here are starting
// values that layoutOutlets works out again.
void V9MainViewController::setupOutlets() {
    View* v = view();
    v->setBackgroundColor(Qt::black);
    surface = new View(QRectF(QPointF(0, 0), retrieveContentSize()));
    surface->setBackgroundColor(Qt::black);
    surface->setClipsToBounds(true);
    v->addSubview(surface);

    scroller = new ScrollView(QRectF(QPointF(0, 0), retrieveContentSize()));
    scroller->setBounces(false);
    // The content size stays at 1,024 x 768 while the scroller's frame changes. Scrolling becomes
    // possible when the frame is shorter, as on a low window or with the keyboard page up.
    scroller->setContentSize(retrieveContentSize());
    surface->addSubview(scroller);
    content = new View(QRectF(QPointF(0, 0), retrieveContentSize()));
    scroller->addSubview(content);

    // baseViewFrame reads content->bounds(), so the content view has to exist by now.
    base = new ImageView(baseViewFrame(startupPosition));
    base->setBackgroundColor(Qt::black);
    base->setClipsToBounds(true);
    base->setUserInteractionEnabled(true);
    base->setMultipleTouchEnabled(true);
    base->setImage(baseImage(base->bounds().size()));
    content->addSubview(base);

    container = new V9ContainerViewController(this);
    container->setEnvironment(appEnvironment);
    addChild(container);
    base->addSubview(container->view());
    container->view()->setFrame(containerViewFrame());

    modeBar = new V9ModeBarViewController(this);
    modeBar->setEnvironment(appEnvironment);
    // Presses on the mode keys come back through this delegate as requestDspMode.
    modeBar->setDelegate(this);
    modeBar->setMainQueue(barQueue);
    addChild(modeBar);
    base->addSubview(modeBar->view());
    modeBar->view()->setFrame(modeBarViewFrame());
    // Binds a key to a member action that runs on touch down, before the finger lifts. The mode
    // bar creates its keys in its viewDidLoad, so the wiring has to come after modeBar->view()
    // above.
    const auto wire = [this](Button* button, void (V9MainViewController::*action)(Button*)) {
        button->addTarget(this, TouchDown,
                          [this, button, action](Control*, ControlEvent) { (this->*action)(button); });
    };
    wire(modeBar->browserButton(), &V9MainViewController::browseButtonPushed);
    wire(modeBar->settingsButton(), &V9MainViewController::settingsMenuSelected);
    wire(modeBar->informationButton(), &V9MainViewController::informationMenuSelected);
    wire(modeBar->fileButton(), &V9MainViewController::fileMenuSelected);

    logo = new View(logoViewFrameIn(base->bounds()));
    new LongPressRecognizer(logo, [this](GestureRecognizer& r) { logoGestureRecognized(r); });
    base->addSubview(logo);

    // The scale host is the shared edit buffer's (none without one).
    if (V9EditBuffer* buffer = V9EditBuffer::sharedInstance()) scales = &buffer->scaleHost();

    // The compact panel along the surface's bottom, under the keyboard page.
    miniKeyboard = new V9MiniKeyboardViewController(this);
    miniKeyboard->setEnvironment(appEnvironment);
    miniKeyboard->setScale(scales);
    addChild(miniKeyboard);
    surface->addSubview(miniKeyboard->view());
    miniKeyboard->view()->setFrame(miniKeyboardViewFrame());
    // The compact panel's keys act on release inside the key, unlike the mode bar's, which act on
    // touch down.
    miniKeyboard->keyboardButton()->addTarget(this, TouchUpInside,
                                              [this](Control*, ControlEvent) { keyboardButtonPushed(); });
    miniKeyboard->jumelPadButton()->addTarget(this, TouchUpInside,
                                              [this](Control*, ControlEvent) { jumelPadButtonPushed(); });
    miniKeyboard->scaleButton()->addTarget(this, TouchUpInside, [this](Control*, ControlEvent) {
        if (miniKeyboard) scaleButtonPushed(miniKeyboard->scaleButton());
    });

    // The keyboard page: below the surface's bottom until the tray opens.
    keyboardPage = new V9KeyboardViewController(this);
    keyboardPage->setEnvironment(appEnvironment);
    keyboardPage->setScale(scales);
    addChild(keyboardPage);
    surface->addSubview(keyboardPage->view());
    keyboardPage->view()->setFrame(fullKeyboardViewFrame());
    // Shares the toggle with the compact panel's keyboard key; with the page open, the toggle
    // closes it.
    keyboardPage->closeButton()->addTarget(this, TouchUpInside,
                                           [this](Control*, ControlEvent) { keyboardButtonPushed(); });

    // There may be no host yet while the view loads; layoutOutlets makes the same assignment
    // later.
    if (ViewHost* h = v->host()) h->setPresentationSurface(surface);
}

// Detaches a controller from its parent before deleting it. The QPointers become null on deletion,
// so a second call finds nothing to do.
void V9MainViewController::tearDownOutlets() {
    if (container) {
        container->removeFromParent();
        delete container.data();
    }
    if (modeBar) {
        modeBar->removeFromParent();
        delete modeBar.data();
    }
    if (miniKeyboard) {
        miniKeyboard->removeFromParent();
        delete miniKeyboard.data();
    }
    if (keyboardPage) {
        keyboardPage->removeFromParent();
        delete keyboardPage.data();
    }
}

void V9MainViewController::viewWillLayoutSubviews() {
    layoutOutlets();
}

// Works from the outer views inward, because the later frames are computed from the bounds of
// views placed earlier: the scroller from the surface, the base from the content, the bars and
// logo from the base. Does nothing until setupOutlets has run.
void V9MainViewController::layoutOutlets() {
    if (!surface) return;
    // The surface is the presentation surface of whichever window shows it.
    if (ViewHost* h = view()->host(); h != nullptr && h->presentationSurface() != surface)
        h->setPresentationSurface(surface);
    content->setFrame(QRectF(QPointF(0, 0), retrieveContentSize()));
    const MainSurfaceFit fit = fitSurface(retrieveSafeArea(), scrollingEnabled);
    // The surface is placed by transform, bounds and centre instead of by frame: the bounds stay
    // in design points and the transform scales them up to rootFrame's size. Everything inside can
    // therefore use unscaled coordinates.
    surface->setTransform(QTransform::fromScale(fit.scale, fit.scale));
    surface->setBounds(fit.rootBounds);
    surface->setCenter(fit.rootFrame.center());
    scroller->setFrame(retrieveScrollViewFrame());
    // During a scroll the base is left alone, since startupPosition still names the starting end
    // and would pull it back. The scroll's completion asks for a new layout.
    if (!scrollRunning) base->setFrame(baseViewFrame(startupPosition));
    if (modeBar && modeBar->isViewLoaded()) modeBar->view()->setFrame(modeBarViewFrame());
    if (container && container->isViewLoaded()) container->view()->setFrame(containerViewFrame());
    if (keyboardPage && keyboardPage->isViewLoaded()) keyboardPage->view()->setFrame(fullKeyboardViewFrame());
    if (miniKeyboard && miniKeyboard->isViewLoaded()) miniKeyboard->view()->setFrame(miniKeyboardViewFrame());
    logo->setFrame(logoViewFrameIn(base->bounds()));
}

QRectF V9MainViewController::retrieveSafeArea() {
    const EdgeInsets insets = view()->safeAreaInsets();
    const QRectF b = view()->bounds();
    return QRectF(b.left() + insets.left, b.top() + insets.top, b.width() - insets.left - insets.right,
                  b.height() - insets.top - insets.bottom);
}

QRectF V9MainViewController::retrieveScrollViewFrame() {
    return scrollViewFrameIn(surface->bounds(), keyboardOn);
}

QRectF V9MainViewController::baseViewFrame(bool startup) {
    return baseViewFrameIn(content->bounds(), startup);
}

QRectF V9MainViewController::modeBarViewFrame() {
    return modeBarViewFrameIn(base->bounds());
}

QRectF V9MainViewController::containerViewFrame() {
    return containerViewFrameIn(base->bounds());
}

QRectF V9MainViewController::miniKeyboardViewFrame() {
    return miniKeyboardViewFrameIn(surface->bounds());
}

QRectF V9MainViewController::fullKeyboardViewFrame() {
    return fullKeyboardViewFrameIn(surface->bounds(), keyboardOn);
}

void V9MainViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (!beforeFirstAppearance) return;
    // Makes the scroll run from the title band to the working position. If the first-appearance
    // flag was switched off beforehand, this is skipped and the base stays where startupPosition
    // put it.
    startupPosition = true;
    startupAnimation(true, kStartupDelay);
    beforeFirstAppearance = false;
}

// Scrolls the base to whichever end it is not at. The running flag is set before the delay starts,
// so at start-up a press on the logo is ignored for 1.0 + 0.8 = 1.8 seconds.
void V9MainViewController::startupAnimation(bool run, double delay) {
    if (scrollRunning) return;
    if (!run || !base) {
        scrollRunning = false;
        return;
    }
    // The starting end is captured by value so that the animation and its completion agree on it;
    // the member flips only when the scroll is over.
    const bool from = startupPosition;
    base->setFrame(baseViewFrame(from));
    scrollRunning = true;
    QPointer<V9MainViewController> self(this);
    animate(
        kScrollSeconds, delay, AnimationCurve::EaseInOut,
        [this, from] { base->setFrame(baseViewFrame(!from)); },
        [self, from](bool) {
            // The controller may be gone when the completion runs; the QPointer is then null.
            if (!self) return;
            self->scrollRunning = false;
            self->startupPosition = !from;
            // Makes up for layouts that left the base out while the scroll ran.
            self->view()->setNeedsLayout();
        });
}

// Moves the page and the scroll view to the frames that keyboardOn now calls for, so callers flip
// the flag first. Opening takes the page's top from 768 to 458 and the scroller's height from 768
// to 568 in the same 0.3 seconds.
void V9MainViewController::trayAnimation() {
    QPointer<V9MainViewController> self(this);
    animate(
        kTraySeconds, 0, AnimationCurve::EaseInOut,
        [this] {
            if (keyboardPage) keyboardPage->view()->setFrame(fullKeyboardViewFrame());
            scroller->setFrame(retrieveScrollViewFrame());
        },
        [self](bool) {
            if (self) self->view()->setNeedsLayout();
        });
}

// Defined here because the header only forward-declares the class, and QPointer needs the full
// type to hand out its pointer.
V9MiniKeyboardViewController* V9MainViewController::miniKbdViewController() const {
    return miniKeyboard.data();
}

V9KeyboardViewController* V9MainViewController::keyboardViewController() const {
    return keyboardPage.data();
}

// A press with a popover open closes that popover and leaves the tray as it is.
void V9MainViewController::keyboardButtonPushed() {
    if (dismissPopover(true)) return;
    if (keyboardViewController() == nullptr) return;
    keyboardOn = !keyboardOn;
    if (keyboardOn) {
        // The mode is set on opening only, so the page keeps its look while it slides away.
        keyboardPage->setControlMode(0);
        keyboardPage->updateMode();
    }
    trayAnimation();
}

// Toggles the same tray as keyboardButtonPushed, but selects control mode 1 whichever way the tray
// moves.
void V9MainViewController::jumelPadButtonPushed() {
    if (dismissPopover(true)) return;
    if (keyboardViewController() == nullptr) return;
    keyboardOn = !keyboardOn;
    keyboardPage->setControlMode(1);
    keyboardPage->updateMode();
    trayAnimation();
}

void V9MainViewController::logoGestureRecognized(GestureRecognizer&) {
    // Every state change starts a scroll unless one runs, so a press held past the
    // scroll goes back on lift.
    startupAnimation(true, 0);
}

// Works in three stages: from a playing mode it enters the global mode; in the global mode with
// the program browser open it just hides the browser; otherwise it returns to the engine's playing
// mode. Without a host, hostMode() is -1, so the first branch is taken and setHostMode does
// nothing.
void V9MainViewController::settingsMenuSelected(Button*) {
    // Acts with a popover open: the key is a passthrough view of the menu popovers.
    if (hostMode() != kHostModeGlobal) {
        setHostMode(kHostModeGlobal);
        return;
    }
    if (container && container->isProgramBrowserActive()) {
        container->hideProgramBrowser();
        return;
    }
    setHostMode(hostDspMode());
}

// Closing comes first, so a second press on a menu key shuts its popover without opening it again.
// The second test stops a menu from opening over some other presented controller.
bool V9MainViewController::popoverGuards() {
    if (dismissPopover(true)) return true;
    return presentedViewController() != nullptr;
}

// The sender must not be null; the callers check that. The slot must point to a member of this
// controller, because the dismissal callback writes to it for as long as lifetime exists.
PresentationOptions V9MainViewController::menuOptions(Button* sender, QPointer<ViewController>* slot) {
    PresentationOptions o;
    o.style = PresentationStyle::Popover;
    o.sourceView = sender;
    o.sourceRect = sender->bounds();
    o.arrowDirections = ArrowAny;
    o.canOverlapSourceRect = true;
    if (modeBar && modeBar->settingsButton()) o.passthroughViews.push_back(modeBar->settingsButton());
    o.onDismiss = [slot, alive = std::weak_ptr<int>(lifetime)] {
        if (!alive.expired()) *slot = nullptr;
    };
    return o;
}

void V9MainViewController::informationMenuSelected(Button* sender) {
    if (popoverGuards() || sender == nullptr) return;
    auto* navigation = new NavigationController(new V9InformationViewController);
    setupNavigationBar(navigation);
    // Stored before presenting, so dismissPopover can find the sheet from then on.
    menuSheet = navigation;
    present(navigation, menuOptions(sender, &menuSheet), true);
}

void V9MainViewController::fileMenuSelected(Button* sender) {
    if (popoverGuards() || sender == nullptr) return;
    auto* menu = new V9FileMenuViewController;
    menu->setEnvironment(appEnvironment);
    auto* navigation = new NavigationController(menu);
    // The menu holds its navigation controller weakly, so a close request after that controller
    // has gone is ignored.
    menu->setCloseHandler([weak = QPointer<NavigationController>(navigation)] {
        if (weak) weak->dismiss(true);
    });
    setupNavigationBar(navigation);
    fileSheet = navigation;
    present(navigation, menuOptions(sender, &fileSheet), true);
}

// Builds its own options instead of using menuOptions because the arrow direction and the
// passthrough views differ. The chooser is presented directly, without a navigation controller.
void V9MainViewController::scaleButtonPushed(Button* sender) {
    if (popoverGuards() || sender == nullptr) return;
    auto* chooser = new V9ScaleChooserViewController;
    chooser->setScale(scales);
    PresentationOptions o;
    o.style = PresentationStyle::Popover;
    o.sourceView = sender;
    o.sourceRect = sender->bounds();
    o.arrowDirections = ArrowDown;
    // The pad under the chooser stays playable; the settings key acts without closing it.
    if (miniKeyboard && miniKeyboard->isViewLoaded())
        o.passthroughViews.push_back(miniKeyboard->miniKeyboardView());
    if (modeBar && modeBar->settingsButton()) o.passthroughViews.push_back(modeBar->settingsButton());
    // The lifetime check comes before any use of this, since the callback can run after the
    // members are destroyed.
    o.onDismiss = [this, alive = std::weak_ptr<int>(lifetime)] {
        if (!alive.expired()) scaleSheet = nullptr;
    };
    scaleSheet = chooser;
    present(chooser, o, true);
}

void V9MainViewController::browseButtonPushed(Button*) {
    if (dismissPopover(true)) return;
    if (container) container->toggleProgramBrowser();
}

void V9MainViewController::requestDspMode(V9ModeBarViewController*, int mode) {
    // Runs even if the mode is already current, so pressing the selected mode's key still closes
    // the browser although setHostMode then changes nothing.
    if (container) container->hideProgramBrowser();
    setHostMode(mode);
}

// Goes through all three slots and reports whether a sheet was open. Callers use a true result to
// end the press there.
bool V9MainViewController::dismissPopover(bool animated) {
    bool closed = false;
    for (QPointer<ViewController>* slot : {&menuSheet, &fileSheet, &scaleSheet}) {
        if (ViewController* sheet = slot->data()) {
            closed = true;
            *slot = nullptr;
            // The slot is already null here, so code that runs during the dismissal does not find
            // the closing sheet again.
            sheet->dismiss(animated);
        }
        *slot = nullptr;
    }
    return closed;
}

void V9MainViewController::setupNavigationBar(NavigationController*) {
    // Our navigation bar is always opaque and has no appearance objects.
}

// Reads the stored mode, which can be the global one; hostDspMode below gives the playing mode,
// which is what settingsMenuSelected returns to.
int V9MainViewController::hostMode() const {
    return engineHost != nullptr ? engineHost->getModeField() : -1;
}

int V9MainViewController::hostDspMode() const {
    return engineHost != nullptr ? engineHost->getMode() : -1;
}

void V9MainViewController::setHostMode(int mode) {
    // An unchanged mode is not sent to the engine again.
    if (engineHost == nullptr || engineHost->getModeField() == mode) return;
    engineHost->setMode(mode, 0);
}

} // namespace zem::ui
