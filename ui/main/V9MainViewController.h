// The window's root controller: a fixed 1,024 x 768 design surface scaled uniformly
// into the window (letterboxed on the tablet idiom, fitted to the width and scrolling
// on the phone idiom), carrying a 1,024 x 951 background with the start-up title band
// above the mode bar and the page container. It runs the start-up scroll from the
// title band to the working position, presents the menu popovers (information, file
// menu, scale chooser), switches the engine between the playing modes and the global
// settings mode, and slides the keyboard page in and out. Main thread.
#pragma once

#include "platform/ui/ViewController.h"
#include "ui/main/V9ContainerViewController.h"
#include "ui/main/V9ModeBarViewController.h"

#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <memory>

namespace zem {
class AppEnvironment;
class CV9Host;
class MainQueue;
class ScaleHost;
class V9KeyboardViewController;
class V9MiniKeyboardViewController;
} // namespace zem

namespace zem::ui {

class Button;
class GestureRecognizer;
class ImageView;
class NavigationController;
class ScrollView;

// Where the design surface goes in a safe area.
struct MainSurfaceFit {
    double scale = 1;  // design points to window points
    QRectF rootFrame;  // in the controller's view
    QRectF rootBounds; // design points the root view shows
};

class V9MainViewController : public ViewController, public V9ModeBarViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr int kPhoneIdiom = 0;
    static constexpr int kTabletIdiom = 1;
    static constexpr double kContentWidth = 1024, kContentHeight = 768; // points
    static constexpr double kScrollHeight = 183;                        // the start-up band
    static constexpr double kModeBarHeight = 60;
    static constexpr double kContainerHeight = 614;
    static constexpr double kMiniKeyboardViewHeight = 110;
    static constexpr double kFullKeyboardViewHeight = 310;
    static constexpr double kLogoWidth = 124, kLogoHeight = 60;
    static constexpr double kClearedBand = 94; // bottom of the background left to the compact panel
    static constexpr double kStartupDelay = 1.0, kScrollSeconds = 0.8, kTraySeconds = 0.3;

    static QSizeF retrieveContentSize() { return QSizeF(kContentWidth, kContentHeight); }
    // The layout arithmetic, in the parents' coordinates.
    static MainSurfaceFit fitSurface(const QRectF& safeArea, bool scrollable);
    static QRectF scrollViewFrameIn(const QRectF& rootBounds, bool keyboardViewOn);
    static QRectF baseViewFrameIn(const QRectF& contentBounds, bool startupPosition);
    static QRectF modeBarViewFrameIn(const QRectF& baseBounds);
    static QRectF containerViewFrameIn(const QRectF& baseBounds);
    static QRectF logoViewFrameIn(const QRectF& baseBounds);
    static QRectF miniKeyboardViewFrameIn(const QRectF& rootBounds);
    static QRectF fullKeyboardViewFrameIn(const QRectF& rootBounds, bool keyboardViewOn);

    // The tablet idiom, not scrolling, at the start-up position, before the first
    // appearance, the keyboard page off.
    V9MainViewController();
    ~V9MainViewController() override;

    // Not owned; fetches the engine host (null when there is none). Before the view loads.
    void setEnvironment(AppEnvironment* environment);
    AppEnvironment* environment() const { return appEnvironment; }
    CV9Host* host() const { return engineHost; }
    void setHost(CV9Host* host) { engineHost = host; }
    // The queue the mode bar's title delay runs on; default the Qt main queue.
    void setMainQueue(MainQueue* queue) { barQueue = queue; }

    int uiIdiom() const { return idiom; }
    void setUiIdiom(int value) { idiom = value; }
    bool scrollable() const { return scrollingEnabled; }
    void setScrollable(bool on) { scrollingEnabled = on; }
    bool isStartupPosition() const { return startupPosition; }
    bool scrolling() const { return scrollRunning; }
    bool firstAppear() const { return beforeFirstAppearance; }
    void setFirstAppear(bool on) { beforeFirstAppearance = on; } // off: no start-up scroll
    bool keyboardViewOn() const { return keyboardOn; }

    View* rootView() const { return surface; }
    ScrollView* scrollView() const { return scroller; }
    View* contentView() const { return content; }
    ImageView* baseView() const { return base; }
    View* logoView() const { return logo; }
    V9ModeBarViewController* modeBarViewController() const { return modeBar; }
    V9ContainerViewController* containerViewController() const { return container; }
    V9MiniKeyboardViewController* miniKbdViewController() const;
    V9KeyboardViewController* keyboardViewController() const;
    ScaleHost* scaleHost() const { return scales; } // the edit buffer's; null without one
    ViewController* menuPopover() const { return menuSheet; }
    ViewController* fileBrowserPopover() const { return fileSheet; }
    ViewController* scalePopover() const { return scaleSheet; }

    QRectF retrieveSafeArea();
    QRectF retrieveScrollViewFrame();
    QRectF baseViewFrame(bool startupPosition);
    QRectF modeBarViewFrame();
    QRectF containerViewFrame();
    QRectF miniKeyboardViewFrame();
    QRectF fullKeyboardViewFrame();

    void startupAnimation(bool run, double delay);
    void trayAnimation();
    void keyboardButtonPushed();
    void jumelPadButtonPushed();
    void logoGestureRecognized(GestureRecognizer& recognizer);
    void settingsMenuSelected(Button* sender);
    void informationMenuSelected(Button* sender);
    void fileMenuSelected(Button* sender);
    void scaleButtonPushed(Button* sender);
    void browseButtonPushed(Button* sender);
    void requestDspMode(V9ModeBarViewController* bar, int mode) override;
    bool dismissPopover(bool animated);
    static void setupNavigationBar(NavigationController* navigation);

    int hostMode() const;    // the stored mode 0-3; -1 without host
    int hostDspMode() const; // the playing mode 0-2; -1 without host
    void setHostMode(int mode);

    void viewWillLayoutSubviews() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void setupOutlets();
    void layoutOutlets();
    void tearDownOutlets();
    // Steps 1-2 of a menu popover: answers whether the press only closed one or the
    // screen already shows another controller.
    bool popoverGuards();
    PresentationOptions menuOptions(Button* sender, QPointer<ViewController>* slot);

    int idiom = kTabletIdiom;
    bool scrollingEnabled = false;
    bool startupPosition = true;
    bool scrollRunning = false;
    bool beforeFirstAppearance = true;
    bool keyboardOn = false;
    AppEnvironment* appEnvironment = nullptr; // not owned
    CV9Host* engineHost = nullptr;            // not owned
    MainQueue* barQueue = nullptr;            // not owned; null: the Qt main queue

    View* surface = nullptr; // the design surface; the view tree owns the views
    ScrollView* scroller = nullptr;
    View* content = nullptr;
    ImageView* base = nullptr;
    View* logo = nullptr;
    QPointer<V9ModeBarViewController> modeBar;
    QPointer<V9ContainerViewController> container;
    QPointer<V9MiniKeyboardViewController> miniKeyboard;
    QPointer<V9KeyboardViewController> keyboardPage;
    ScaleHost* scales = nullptr; // not owned: the shared edit buffer's
    QPointer<ViewController> menuSheet;
    QPointer<ViewController> fileSheet;
    QPointer<ViewController> scaleSheet;
    // Gone with the members, before the base class ends an open popover and calls its
    // dismissal callback.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

} // namespace zem::ui
