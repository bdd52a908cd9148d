// The engine's headers come before Qt's, whose keyword `slots` they use as a name.
#include "app/bridge/AppEnvironment.h"
#include "app/bridge/HostEventNames.h"

#include "ui/main/V9ContainerViewController.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "ui/browsers/V9ProgramBrowserViewController.h"
#include "ui/controls/ComplementShadowView.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/TransparentView.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/V9EditorControlViewController.h"
#include "ui/editors/V9EditorEasyViewController.h"
#include "ui/editors/V9EditorGlobalViewController.h"
#include "ui/editors/V9EditorIfxViewController.h"
#include "ui/editors/V9EditorMfxViewController.h"
#include "ui/editors/V9EditorMidiViewController.h"
#include "ui/editors/V9EditorOscViewController.h"
#include "ui/editors/V9EditorPerformanceViewController.h"
#include "ui/editors/V9EditorVdaViewController.h"
#include "ui/editors/V9EditorVdfViewController.h"
#include "ui/main/V9PageViewController.h"

#include <QPainter>
#include <QPainterPath>

namespace zem::ui {

namespace {

// The index is the page number that pageButtonPushed and createPage use, so the order has to match
// the cases in createPage. Each entry is also the stem of the image names: page 0 loads
// "PerformButton_Off" and "PerformButton_On".
constexpr const char* kPageNames[kEditorPageCount] = {"Perform", "Midi", "MasterFx", "Easy", "Osc",
                                                      "Vdf",     "Vda",  "Control",  "Ifx"};
const QColor kTrackColour(219, 255, 132);
const QColor kTrackLabelColour(88, 91, 95);
constexpr double kTrackWidth = 36, kTrackHeight = 65.5;

} // namespace

// Mode 3 has no pages of its own here, so the playing mode takes its place: mode 3 over playing
// mode 2 accepts page 3 and refuses page 1. A mode of -1, which is what the host getters give
// without a host, accepts nothing.
bool ContainerRules::isPageValid(int mode, int dspMode, int page) {
    if (mode == 3) mode = dspMode;
    if (mode == 0 || mode == 1) return page >= 0 && page <= 8;
    if (mode == 2) return page >= 3 && page <= 8;
    return false;
}

int ContainerRules::browserType(int dspMode) {
    if (dspMode == 0) return 0;
    if (dspMode == 1 || dspMode == 2) return 1;
    return -1;
}

// Buttons are 73 wide on an 83 pitch, with one empty slot before page 3. Page 2 starts at 100 +
// 166 = 266, page 3 at 100 + 249 + 83 = 432, and page 8 at 847.
QRectF ContainerRules::pageButtonFrame(int page) {
    const double x = 100 + 83 * page + (page >= 3 ? 83 : 0);
    return QRectF(x, 1, 73, 40);
}

// Shares its origin and height with the track's button but is only 28 wide against 36, so the
// number lies within the button. The 67 pitch leaves 1.5 between rows of 65.5.
QRectF ContainerRules::trackLabelFrame(int track) {
    return QRectF(24, 54 + 67 * track, 28, kTrackHeight);
}

QRectF ContainerRules::trackButtonFrame(int track) {
    return QRectF(24, 54 + 67 * track, kTrackWidth, kTrackHeight);
}

// Insets the bounds by 64 on the left, 47 at the top, 22 on the right and 25 at the bottom; 86 and
// 72 are the sums of each pair. A 1024 x 614 view gives (64, 47, 938, 542).
QRectF ContainerRules::pageViewFrame(const QRectF& b) {
    return QRectF(b.x() + 64, b.y() + 47, b.width() - 86, b.height() - 72);
}

// Closed, the panel is shifted left by 541, one more than its width of 540, so it lies wholly
// outside the clip view. If kSideWidth changes, this shift has to change with it.
QRectF ContainerRules::timbreViewFrame(const QRectF& c, bool open) {
    return QRectF(open ? c.left() : c.left() - 541, c.top(), V9ContainerViewController::kSideWidth,
                  c.height());
}

// Runs from the closed panel's left edge to the clip's right edge, whether the panel is open or
// not. For a clip 938 wide starting at 0 that is x = -541 and width 1479.
QRectF ContainerRules::timbreShadowFrame(const QRectF& c) {
    const double x = timbreViewFrame(c, false).left();
    return QRectF(x, c.top(), c.right() - x, c.height());
}

V9ContainerViewController::V9ContainerViewController(QObject* parent) : ViewController(parent) {}

V9ContainerViewController::~V9ContainerViewController() {
    removeObserver();
}

// The host is fetched once, here. Child controllers receive the environment when they are created,
// so a later call does not reach those that already exist. A null environment clears the host too.
void V9ContainerViewController::setEnvironment(AppEnvironment* environment) {
    appEnvironment = environment;
    engineHost = environment != nullptr ? environment->getHost() : nullptr;
}

ViewController* V9ContainerViewController::timbreViewController() const {
    return side.data();
}

// The mode has to be read before the outlets are built, because it decides which page is created
// and which buttons are enabled.
void V9ContainerViewController::viewDidLoad() {
    mode = hostMode();
    setupOutlets();
}

// Order matters: the browser must exist before the pages and the side panel, which are handed its
// pointer, and the buttons must exist before the update calls that set their state.
void V9ContainerViewController::setupOutlets() {
    view()->setClipsToBounds(true);
    setupPageButtons();
    setupTrackButtons();
    createProgramBrowserVc();
    createCurrentPages();
    setUpTimbreVc();
    updatePageButtons();
    updateTrackButtons();
    updateTimbreButton();
}

void V9ContainerViewController::setupPageButtons() {
    timbreKey = V9UIFactory::generateTinyEnvelopeSelectButtonAt(QRectF(0, 0, 27, 21), QString());
    timbreKey->setOffImage(Image::named(QStringLiteral("TimbreButton_Off")));
    timbreKey->setOnImage(Image::named(QStringLiteral("TimbreButton_On")));
    timbreKey->setImageEdgeInsets(EdgeInsets{8, 4, 11, 4});
    timbreKey->setAccessibilityLabel(QStringLiteral("timber page"));
    timbreKey->addTarget(this, TouchDown, [this](Control*, ControlEvent) { timbreButtonPushed(); });
    view()->addSubview(timbreKey);
    for (int i = 0; i < kEditorPageCount; ++i) {
        const QString name = QString::fromLatin1(kPageNames[i]);
        ToggleButton* b = V9UIFactory::generateTinyEnvelopeSelectButtonAt(QRectF(0, 0, 73, 40), QString());
        b->setOffImage(Image::named(name + QStringLiteral("Button_Off")));
        b->setOnImage(Image::named(name + QStringLiteral("Button_On")));
        b->setTag(i);
        b->setAccessibilityLabel(QStringLiteral("%1 page").arg(name));
        b->addTarget(this, TouchDown, [this, i](Control*, ControlEvent) { pageButtonPushed(i); });
        view()->addSubview(b);
        pageKeys[i] = b;
    }
    layoutPageButtons();
}

void V9ContainerViewController::setupTrackButtons() {
    const Image off = createTrackButtonImage(QSizeF(kTrackWidth, kTrackHeight), false);
    const Image on = createTrackButtonImage(QSizeF(kTrackWidth, kTrackHeight), true);
    for (int i = 0; i < 8; ++i) {
        auto* label = new Label(ContainerRules::trackLabelFrame(i), QString::number(i + 1));
        label->setBackgroundColor(Qt::transparent);
        label->setFont(font(QStringLiteral("Futura-CondensedMedium"), 16));
        label->setTextAlignment(Qt::AlignRight);
        label->setTextColor(kTrackLabelColour);
        label->setHighlightedTextColor(kTrackColour);
        label->setTag(i);
        view()->addSubview(label);
        trackNumbers[i] = label;
    }
    // A second loop, so that every button is added after the labels and lies over them.
    for (int i = 0; i < 8; ++i) {
        auto* b = new Button(ContainerRules::trackButtonFrame(i));
        b->setBackgroundImage(off, StateNormal);
        b->setBackgroundImage(on, StateSelected);
        b->setBackgroundImage(on, StateHighlighted);
        // The combined state has its own image, so that pressing the track that is already current
        // shows the lit bar.
        b->setBackgroundImage(on, StateSelected | StateHighlighted);
        b->setTag(i);
        b->setAccessibilityLabel(QStringLiteral("track %1").arg(i + 1));
        b->addTarget(this, TouchDown, [this, i](Control*, ControlEvent) { trackButtonPushed(i); });
        view()->addSubview(b);
        trackKeys[i] = b;
    }
}

// Buttons are created at the origin and get their real places here, both at setup and on each
// layout pass.
void V9ContainerViewController::layoutPageButtons() {
    if (timbreKey) timbreKey->setFrame(ContainerRules::timbreButtonFrame());
    for (int i = 0; i < kEditorPageCount; ++i)
        if (pageKeys[i]) pageKeys[i]->setFrame(ContainerRules::pageButtonFrame(i));
}

// Does nothing when the browser already exists, so showProgramBrowser can call it freely. The view
// stays hidden at first.
void V9ContainerViewController::createProgramBrowserVc() {
    if (browser) return;
    browser = new V9ProgramBrowserViewController(this);
    browser->setEnvironment(appEnvironment);
    browser->view()->setFrame(pageViewFrame());
    browser->view()->setHidden(true);
    addChild(browser);
    view()->addSubview(browser->view());
}

void V9ContainerViewController::showProgramBrowser() {
    createProgramBrowserVc();
    // Set on each showing, since the playing mode may have changed since the last one. It uses the
    // playing mode and not the mode field, which can be 3.
    browser->setBrowserType(ContainerRules::browserType(hostDspMode()));
    browser->startBrowse();
}

void V9ContainerViewController::hideProgramBrowser() {
    if (browser) browser->stopBrowse();
}

void V9ContainerViewController::toggleProgramBrowser() {
    if (isProgramBrowserActive())
        hideProgramBrowser();
    else
        showProgramBrowser();
}

bool V9ContainerViewController::isProgramBrowserActive() const {
    return browser && browser->isActive();
}

// Any mode other than 0, 1 or 2 falls back to page 3. Mode 3 never shows that page, because
// createCurrentPages and updatePageButtons test for it separately.
int V9ContainerViewController::currentPage() const {
    switch (mode) {
    case 0:
        return page_combi;
    case 1:
        return page_multi;
    case 2:
        return page_prog;
    default:
        return 3;
    }
}

bool V9ContainerViewController::isPageValid(int page) const {
    return ContainerRules::isPageValid(mode, hostDspMode(), page);
}

void V9ContainerViewController::createCurrentPages() {
    if (mode == 3) {
        createPage(kGlobalPage);
        // The timbre button is hidden in mode 3, so an open panel is closed along with the change.
        if (sideOn) closeSidePanel();
    } else {
        const int page = currentPage();
        if (page >= 0 && page < kEditorPageCount)
            createPage(page);
        else
            disposeCurrentPages();
    }
    // Every refresh of the page also ends browsing; setCurrentPage relies on this to dismiss the
    // browser.
    hideProgramBrowser();
    // A new page's view is added on top of its siblings, so the side panel's clip view has to be
    // raised again.
    if (clip) view()->bringSubviewToFront(clip);
}

// Each page keeps its object while it is shown; a page number outside the table shows
// nothing.
void V9ContainerViewController::createPage(int page) {
    // Going from mode 0 to mode 1 with page 3 remembered in both keeps the same controller, since
    // only the page number is compared.
    if (shown && shown->page() == page) return;
    disposeCurrentPages();
    V9PageViewController* p = nullptr;
    switch (page) {
    case 0:
        p = new V9EditorPerformanceViewController(this);
        break;
    case 1:
        p = new V9EditorMidiViewController(this);
        break;
    case 2:
        p = new V9EditorMfxViewController(this);
        break;
    case 3:
        p = new V9EditorEasyViewController(this);
        break;
    case 4:
        p = new V9EditorOscViewController(this);
        break;
    case 5:
        p = new V9EditorVdfViewController(this);
        break;
    case 6:
        p = new V9EditorVdaViewController(this);
        break;
    case 7:
        p = new V9EditorControlViewController(this);
        break;
    case 8:
        p = new V9EditorIfxViewController(this);
        break;
    case kGlobalPage:
        p = new V9EditorGlobalViewController(this);
        break;
    default:
        return;
    }
    p->setEnvironment(appEnvironment);
    // These two pages are given the shared browser, before setupCurrentPage puts their view on
    // screen.
    if (page == 3 || page == 4) p->setBrowser(browser);
    setupCurrentPage(p);
}

void V9ContainerViewController::setupCurrentPage(V9PageViewController* page) {
    addChild(page);
    view()->addSubview(page->view());
    shown = page;
    page->view()->setFrame(pageViewFrame());
}

// The member is cleared before the teardown begins, so code that runs during it finds no current
// page. The view and the parent link are undone before the delete, mirroring setupCurrentPage.
void V9ContainerViewController::disposeCurrentPages() {
    if (!shown) return;
    V9PageViewController* page = shown;
    shown = nullptr;
    page->view()->removeFromSuperview();
    page->removeFromParent();
    delete page;
}

// With the panel off, nothing is built at load; timbreButtonChanged creates it on the first
// opening.
void V9ContainerViewController::setUpTimbreVc() {
    if (sideOn) createTimbreVc();
}

// Builds the clip view, then the shadow, then the panel, so the panel lies over its shadow. The
// panel starts in its closed frame and the shadow at alpha 0, which gives the first opening a
// position to slide from.
void V9ContainerViewController::createTimbreVc() {
    if (side) return;
    clip = new TransparentView(pageViewFrame());
    clip->setClipsToBounds(true);
    clip->setCornerRadius(6);
    view()->addSubview(clip);
    shadow = new ComplementShadowView(ContainerRules::timbreShadowFrame(clip->bounds()));
    shadow->setAlpha(0);
    shadow->setBackgroundColor(Qt::transparent);
    // Converts the open panel's frame into the shadow's own coordinates. The shadow begins 541
    // left of the clip, so the panel's area starts at x = 541 inside it.
    shadow->setContentFrame(ContainerRules::timbreViewFrame(clip->bounds(), true)
                                .translated(-shadow->frame().left(), -shadow->frame().top()));
    shadow->setCornerRadius(6);
    shadow->setShadowColor(QColor(0, 0, 0, 128));
    shadow->addTarget(this, TouchDown, [this](Control*, ControlEvent) { timbreShadowTouched(); });
    clip->addSubview(shadow);
    side = new V9SideContainerViewController(this);
    side->setEnvironment(appEnvironment);
    addChild(side);
    clip->addSubview(side->view());
    side->setBrowser(browser);
    side->view()->setFrame(ContainerRules::timbreViewFrame(clip->bounds(), false));
}

// Brings the views in line with sideOn, which callers set first. Closing a panel that was never
// created has nothing to move and returns.
void V9ContainerViewController::timbreButtonChanged() {
    if (sideOn && !side) createTimbreVc();
    if (!side) return;
    const bool open = sideOn;
    QPointer<V9SideContainerViewController> panel = side;
    // The block holds a guarded pointer and its own copy of the target state, so it does nothing
    // if the panel is gone by the time it runs.
    animate(kSlideSeconds, [this, panel, open] {
        if (!panel) return;
        panel->view()->setFrame(ContainerRules::timbreViewFrame(clip->bounds(), open));
        shadow->setAlpha(open ? 1 : 0);
    });
}

void V9ContainerViewController::closeSidePanel() {
    sideOn = false;
    timbreButtonChanged();
    updateTimbreButton();
}

// Returns whether the page area needs a refresh, not just whether the page number changed. In mode
// 3 over playing mode 1, choosing page 5 switches the host to mode 1, stores 5 in page_multi and
// returns true.
bool V9ContainerViewController::setCurrentPage(int page) {
    bool changed = false;
    if (mode == 3 && isPageValid(page)) {
        const int playing = hostDspMode();
        setHostMode(playing);
        // Recorded here as well, so a mode notification that arrives afterwards finds no
        // difference and modeChanged returns early.
        mode = playing;
        // Counts as a change even if the page equals the remembered one, because the global page
        // still has to be replaced.
        changed = true;
    }
    if (mode >= 0 && mode <= 2 && isPageValid(page)) {
        int& memory = mode == 0 ? page_combi : mode == 1 ? page_multi : page_prog;
        if (memory != page) {
            memory = page;
            changed = true;
        }
    }
    // With the browser open, pressing the current page's button must still lead to
    // createCurrentPages, which hides the browser.
    return changed || isProgramBrowserActive();
}

void V9ContainerViewController::pageButtonPushed(int page) {
    if (setCurrentPage(page)) {
        createCurrentPages();
        updateTrackButtons();
    }
    updatePageButtons();
    if (sideOn) closeSidePanel();
}

// Only tells the host. The buttons follow through the track number notification, which runs
// updateTrackButtons.
void V9ContainerViewController::trackButtonPushed(int track) {
    setCurrentTrackNumber(track);
}

// While the browser is open, a press only closes it and leaves the panel's state alone. The button
// is then set from sideOn in either case.
void V9ContainerViewController::timbreButtonPushed() {
    if (isProgramBrowserActive()) {
        browser->stopBrowse();
    } else {
        sideOn = !sideOn;
        timbreButtonChanged();
    }
    updateTimbreButton();
}

void V9ContainerViewController::timbreShadowTouched() {
    closeSidePanel();
}

// In mode 3 no button is lit, but those valid for the playing mode stay enabled, as they are the
// way back out of it. In mode 2, pages 0 to 2 are dimmed and disabled.
void V9ContainerViewController::updatePageButtons() {
    if (timbreKey) timbreKey->setHidden(mode == 3);
    const int current = currentPage();
    for (int i = 0; i < kEditorPageCount; ++i) {
        ToggleButton* b = pageKeys[i];
        if (!b) continue;
        const bool valid = isPageValid(i);
        b->setIsOn(mode != 3 && i == current);
        b->setEnabled(valid);
        b->setAlpha(valid ? 1.0 : 0.2);
    }
}

// Tracks can be chosen only in modes 0 and 1. The button's selection shows the current track,
// while the number's highlight shows that the host does not report the track as off. Without a
// host the current track is -1 and none is selected.
void V9ContainerViewController::updateTrackButtons() {
    const bool e = mode == 0 || mode == 1;
    const int current = getCurrentTrackNumber();
    for (int i = 0; i < 8; ++i) {
        if (Button* b = trackKeys[i]) {
            b->setEnabled(e);
            b->setSelected(i == current);
            b->setAlpha(e ? 1.0 : 0.2);
        }
        if (Label* l = trackNumbers[i]) {
            l->setEnabled(e);
            l->setHighlighted(isTrackClearable(i));
            l->setAlpha(e ? 1.0 : 0.2);
        }
    }
}

void V9ContainerViewController::updateTimbreButton() {
    if (timbreKey) timbreKey->setIsOn(sideOn);
}

QRectF V9ContainerViewController::pageViewFrame() {
    return ContainerRules::pageViewFrame(view()->bounds());
}

// The clip is resized first, because the shadow and panel frames derive from its bounds. The
// panel's frame follows sideOn, so a layout pass keeps it open or closed. The isViewLoaded tests
// keep layout from loading a view early.
void V9ContainerViewController::viewWillLayoutSubviews() {
    layoutPageButtons();
    if (clip) clip->setFrame(pageViewFrame());
    if (shadow) shadow->setFrame(ContainerRules::timbreShadowFrame(clip->bounds()));
    if (side && side->isViewLoaded())
        side->view()->setFrame(ContainerRules::timbreViewFrame(clip->bounds(), sideOn));
    if (shown) shown->view()->setFrame(pageViewFrame());
    if (browser && browser->isViewLoaded()) browser->view()->setFrame(pageViewFrame());
}

void V9ContainerViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    addObserver();
}

void V9ContainerViewController::viewDidDisappear(bool animated) {
    removeObserver();
    ViewController::viewDidDisappear(animated);
}

void V9ContainerViewController::addObserver() {
    // Drops earlier registrations first, so a repeated viewWillAppear does not make each handler
    // run twice per event.
    removeObserver();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    const auto observe = [&](std::string_view event, void (V9ContainerViewController::*handler)()) {
        observers.push_back(
            center.addObserver(event, [this, handler](const Notification&) { (this->*handler)(); }));
    };
    observe(V9HostEventModeDidChange, &V9ContainerViewController::modeChanged);
    observe(V9HostEventCurrentTrackNumberDidChange, &V9ContainerViewController::updateTrackButtons);
    observe(V9HostEventCombinationDidChange, &V9ContainerViewController::updateTrackButtons);
    observe(V9HostEventProgramDidChange, &V9ContainerViewController::updateTrackButtons);
    observe(V9HostEventTrackOnOffDidChange, &V9ContainerViewController::updateTrackButtons);
}

void V9ContainerViewController::removeObserver() {
    observers.clear();
}

// Shows the page remembered for the new mode. An open side panel survives a change among modes 0
// to 2 and is closed on entering mode 3.
void V9ContainerViewController::modeChanged() {
    const int m = hostMode();
    if (m == mode) return;
    mode = m;
    createCurrentPages();
    updatePageButtons();
    updateTrackButtons();
}

// This value becomes the controller's mode and may be 3; hostDspMode supplies the playing mode
// that stands in for it then. Both give -1 without a host.
int V9ContainerViewController::hostMode() const {
    return engineHost != nullptr ? engineHost->getModeField() : -1;
}

int V9ContainerViewController::hostDspMode() const {
    return engineHost != nullptr ? engineHost->getMode() : -1;
}

void V9ContainerViewController::setHostMode(int value) {
    if (engineHost == nullptr || engineHost->getModeField() == value) return;
    engineHost->setMode(value, 0);
}

int V9ContainerViewController::getCurrentTrackNumber() const {
    return engineHost != nullptr ? engineHost->getCurrentTrack() : -1;
}

void V9ContainerViewController::setCurrentTrackNumber(int track) {
    if (engineHost == nullptr || engineHost->getCurrentTrack() == track) return;
    engineHost->setCurrentTrack(track);
}

bool V9ContainerViewController::isTrackClearable(int track) const {
    return engineHost != nullptr && engineHost->isTrackOff(track) == 0;
}

Image V9ContainerViewController::createTrackButtonImage(const QSizeF& size, bool isOn) {
    return Image::draw(size,
                       [size, isOn](QPainter& p) { drawTrackButton(p, QRectF(QPointF(0, 0), size), isOn); });
}

// The bar spans x 5 to 13 and stops 4 short of the top and bottom, so a height of 65.5 gives a bar
// of 57.5. The radius of 4 is half its width, which makes the ends round.
void V9ContainerViewController::drawTrackButton(QPainter& p, const QRectF& bounds, bool isOn) {
    const QRectF bar = QRectF(5, bounds.top(), 8, bounds.height()).adjusted(0, 4, 0, -4);
    QPainterPath outline;
    outline.addRoundedRect(bar, 4, 4);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline, so clipping to it keeps only the inner half of the 1-wide
    // stroke and nothing spills outside the bar.
    p.setClipPath(outline);
    if (isOn) p.fillPath(outline, kTrackColour);
    p.setPen(QPen(kTrackColour, 1));
    p.drawPath(outline);
    p.restore();
}

} // namespace zem::ui
