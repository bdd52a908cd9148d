// The 1,024 x 614 area under the mode bar: nine page buttons choosing the page of the
// current playing mode (remembered per mode), the timbre button opening the side panel
// over the page area, eight track buttons making a track current, and the page area
// showing one page at a time, with the program browser as an overlay on it. Follows
// the host's mode, track and sound changes through the host notifications. Main thread.
#pragma once

// The engine's headers come before Qt's, whose keyword `slots` they use as a name.
#include "ui/browsers/V9ProgramBrowserViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"
#include "ui/editors/V9SideContainerViewController.h"
#include "ui/main/V9PageViewController.h"

#include <QPointer>
#include <QRectF>
#include <array>
#include <vector>

class QPainter;

namespace zem {
class AppEnvironment;
class CV9Host;
class ComplementShadowView;
class ToggleButton;
class TransparentView;
} // namespace zem

namespace zem::ui {

class Button;
class Label;
class View;

// The container's rules, without views.
struct ContainerRules {
    // Valid pages: modes 0 and 1 all, mode 2 3-8, mode 3 those of the playing mode.
    static bool isPageValid(int mode, int dspMode, int page);
    // The browser type of a playing mode: 0 -> 0, 1 and 2 -> 1, other -> -1.
    static int browserType(int dspMode);
    static QRectF pageButtonFrame(int page);
    static QRectF trackLabelFrame(int track);
    static QRectF trackButtonFrame(int track);
    static QRectF timbreButtonFrame() { return QRectF(22, 1, 35, 40); }
    static QRectF pageViewFrame(const QRectF& bounds);
    static QRectF timbreViewFrame(const QRectF& clipBounds, bool open);
    static QRectF timbreShadowFrame(const QRectF& clipBounds);
};

class V9ContainerViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr double kSideWidth = 540, kSlideSeconds = 0.25;

    explicit V9ContainerViewController(QObject* parent = nullptr);
    ~V9ContainerViewController() override;

    void setEnvironment(AppEnvironment* environment); // before the view loads
    AppEnvironment* environment() const { return appEnvironment; }
    CV9Host* host() const { return engineHost; }
    void setHost(CV9Host* host) { engineHost = host; }

    int currentMode() const { return mode; }
    void setCurrentMode(int value) { mode = value; }
    int pageCombi() const { return page_combi; }
    int pageMulti() const { return page_multi; }
    int pageProg() const { return page_prog; }
    bool timbreOn() const { return sideOn; }
    const std::array<ToggleButton*, 9>& pageButtons() const { return pageKeys; }
    const std::array<Label*, 8>& trackLabels() const { return trackNumbers; }
    const std::array<Button*, 8>& trackButtons() const { return trackKeys; }
    ToggleButton* timbreButton() const { return timbreKey; }
    V9PageViewController* currentPageViewController() const { return shown; }
    V9ProgramBrowserViewController* programBrowserViewController() const { return browser; }
    TransparentView* timbreClipView() const { return clip; }
    ComplementShadowView* timbreShadowView() const { return shadow; }
    ViewController* timbreViewController() const;

    int hostMode() const;
    int hostDspMode() const;
    void setHostMode(int mode);
    int getCurrentTrackNumber() const;
    void setCurrentTrackNumber(int track);
    bool isTrackClearable(int track) const;

    void showProgramBrowser();
    void hideProgramBrowser();
    void toggleProgramBrowser();
    bool isProgramBrowserActive() const;

    int currentPage() const;
    bool isPageValid(int page) const;
    bool setCurrentPage(int page);
    void pageButtonPushed(int page);
    void trackButtonPushed(int track);
    void timbreButtonPushed();
    void timbreShadowTouched();

    QRectF pageViewFrame();
    static Image createTrackButtonImage(const QSizeF& size, bool isOn);
    static void drawTrackButton(QPainter& painter, const QRectF& bounds, bool isOn);

    void viewWillLayoutSubviews() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void setupOutlets();
    void setupPageButtons();
    void setupTrackButtons();
    void createProgramBrowserVc();
    void createCurrentPages();
    void setUpTimbreVc();
    void updatePageButtons();
    void updateTrackButtons();
    void updateTimbreButton();
    void layoutPageButtons();
    void createPage(int page);
    void setupCurrentPage(V9PageViewController* page);
    void disposeCurrentPages();
    void createTimbreVc();
    void timbreButtonChanged();
    void closeSidePanel();
    void addObserver();
    void removeObserver();
    void modeChanged();

    AppEnvironment* appEnvironment = nullptr; // not owned
    CV9Host* engineHost = nullptr;            // not owned
    int mode = -1;
    int page_combi = 3, page_multi = 3, page_prog = 3;
    bool sideOn = false;
    std::array<ToggleButton*, 9> pageKeys{};
    std::array<Label*, 8> trackNumbers{};
    std::array<Button*, 8> trackKeys{};
    ToggleButton* timbreKey = nullptr;
    QPointer<V9PageViewController> shown;
    QPointer<V9ProgramBrowserViewController> browser;
    TransparentView* clip = nullptr;
    ComplementShadowView* shadow = nullptr;
    QPointer<V9SideContainerViewController> side;
    std::vector<ObserverToken> observers;
};

} // namespace zem::ui
