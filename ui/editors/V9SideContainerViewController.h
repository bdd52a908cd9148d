// The panel the timbre button slides in over the left of the page area: it shows the
// mixer page in combination and multi mode and the timbre page in program mode (in
// the global mode, the page of the mode it came from), follows mode changes while it
// is shown and hands its page the program browser. Main thread.
#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace zem {
class AppEnvironment;
class CV9Host;
class V9ProgramBrowserViewController;
} // namespace zem

namespace zem::ui {

class V9EditorViewController;

class V9SideContainerViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr QSizeF kSize{540, 542}; // the panel, as the page container lays it out

    explicit V9SideContainerViewController(QObject* parent = nullptr);
    ~V9SideContainerViewController() override;

    // Before the view loads.
    void setEnvironment(AppEnvironment* environment);
    AppEnvironment* environment() const { return appEnvironment; }
    CV9Host* host() const { return engineHost; }
    // Stored, and handed to the page shown and to every page made later.
    void setBrowser(V9ProgramBrowserViewController* browser);
    V9ProgramBrowserViewController* browser() const { return programBrowser.data(); }
    V9EditorViewController* contentViewController() const; // the page shown, or null

    // CV9Host::getMode (mode 3 answers the stored mode); -1 without a host.
    int hostDspMode() const;
    // The timbre page in program mode, the mixer page otherwise.
    void setupContentPage();
    // Each keeps a page of its class already shown.
    void createMixerPage();
    void createTimbrePage();
    void disposeContentPage();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // The pages made by createMixerPage and createTimbrePage.
    virtual V9EditorViewController* newMixerPage();
    virtual V9EditorViewController* newTimbrePage();

private:
    void setupOutlets();
    void showPage(V9EditorViewController* page);

    AppEnvironment* appEnvironment = nullptr; // not owned
    CV9Host* engineHost = nullptr;            // not owned
    QPointer<V9ProgramBrowserViewController> programBrowser;
    QPointer<V9EditorViewController> content;
    ObserverToken modeToken;
};

} // namespace zem::ui
