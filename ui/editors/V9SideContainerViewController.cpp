// CV9Host before any Qt header: its members named `slots` clash with the Qt keyword.
#include "engine/host/CV9Host.h"

#include "ui/editors/V9SideContainerViewController.h"

#include "app/bridge/AppEnvironment.h"
#include "app/bridge/HostEventNames.h"
#include "engine/host/HostMode.h"
#include "platform/ui/View.h"
#include "ui/browsers/V9ProgramBrowserViewController.h"
#include "ui/editors/V9EditorMixerViewController.h"
#include "ui/editors/V9EditorTimbreViewController.h"

namespace zem::ui {

V9SideContainerViewController::V9SideContainerViewController(QObject* parent) : ViewController(parent) {}

V9SideContainerViewController::~V9SideContainerViewController() = default;

void V9SideContainerViewController::setEnvironment(AppEnvironment* environment) {
    appEnvironment = environment;
    // The host is read once here, so an environment that changes its host later must be set again.
    engineHost = environment ? environment->getHost() : nullptr;
}

void V9SideContainerViewController::setBrowser(V9ProgramBrowserViewController* browser) {
    programBrowser = browser;
    // Only a page already on show needs this; showPage hands the stored browser to later ones.
    if (content) content->setBrowser(browser);
}

V9EditorViewController* V9SideContainerViewController::contentViewController() const {
    return content.data();
}

int V9SideContainerViewController::hostDspMode() const {
    return engineHost ? engineHost->getMode() : -1;
}

void V9SideContainerViewController::loadView() {
    setView(new View(QRectF(QPointF(0, 0), kSize)));
}

void V9SideContainerViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setupOutlets();
}

void V9SideContainerViewController::setupOutlets() {
    view()->setClipsToBounds(true);
    setupContentPage();
}

void V9SideContainerViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The handler captures this, so the token is a member and is reset once the panel has
    // disappeared; no mode change reaches a hidden panel.
    modeToken = NotificationCenter::defaultCenter().addObserver(
        V9HostEventModeDidChange, [this](const Notification&) { setupContentPage(); });
}

void V9SideContainerViewController::viewDidDisappear(bool animated) {
    modeToken.reset();
    ViewController::viewDidDisappear(animated);
}

void V9SideContainerViewController::setupContentPage() {
    if (hostDspMode() == kHostModeProgram)
        createTimbrePage();
    else
        createMixerPage();
}

V9EditorViewController* V9SideContainerViewController::newMixerPage() {
    return new V9EditorMixerViewController;
}

V9EditorViewController* V9SideContainerViewController::newTimbrePage() {
    return new V9EditorTimbreViewController;
}

void V9SideContainerViewController::createMixerPage() {
    // The cast of a null page is null, so the first call always builds. A mode notification that
    // asks for the same kind of page leaves the present one, with its state, in place. An
    // overridden newMixerPage should return a subclass of the mixer page, or each call would
    // replace it.
    if (qobject_cast<V9EditorMixerViewController*>(content.data())) return;
    // The old page goes first because showPage overwrites content without disposing of what it
    // held.
    disposeContentPage();
    showPage(newMixerPage());
}

void V9SideContainerViewController::createTimbrePage() {
    if (qobject_cast<V9EditorTimbreViewController*>(content.data())) return;
    disposeContentPage();
    showPage(newTimbrePage());
}

void V9SideContainerViewController::showPage(V9EditorViewController* page) {
    // The environment comes before the first call of view(), which loads the page: its controls
    // are built and refreshed from the host at that point, and without a host they would keep
    // their initial values.
    page->setEnvironment(appEnvironment);
    addChild(page);
    view()->addSubview(page->view());
    page->setBrowser(programBrowser.data());
    page->view()->setFrame(view()->bounds());
    // The page fills the panel, 540 by 542 at the initial size, and the mask keeps it filling when
    // the panel is resized.
    page->view()->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    content = page;
}

void V9SideContainerViewController::disposeContentPage() {
    V9EditorViewController* page = content.data();
    if (!page) return;
    // Cleared before the removal steps, so anything they call finds no current page instead of one
    // half taken down. The local pointer carries the page through the rest.
    content.clear();
    // Leaving the window drops the page's observers, also from a notification being
    // posted; the page itself goes once control is back in the event loop, so a caller
    // up the stack never finds it freed.
    if (page->isViewLoaded()) page->view()->removeFromSuperview();
    page->removeFromParent();
    page->deleteLater();
}

} // namespace zem::ui
