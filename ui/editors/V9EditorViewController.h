// The base of the editor pages: takes the engine host from the environment, writes
// through the value and switch forms of the host setters, binds its controls by tag
// (the tag is the parameter id) and refreshes from the host-event notifications only
// while shown. Observers come from a per-page table registered in viewWillAppear and
// all dropped in viewDidDisappear. Without a host a page keeps its controls at their
// initial values and calls nothing. Main thread.
#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "ui/main/V9PageViewController.h"

#include <QRectF>

#include <array>
#include <functional>
#include <string_view>
#include <vector>

namespace zem {
class CV9Host;
}

namespace zem::ui {

class Control;
class NavigationController;
class View;

class V9EditorViewController : public V9PageViewController {
    Q_OBJECT
public:
    explicit V9EditorViewController(int page, QObject* parent = nullptr);
    ~V9EditorViewController() override;

    void setEnvironment(AppEnvironment* environment) override;
    CV9Host* host() const { return hostPointer; }
    // The notification center observed; the default one unless set before the page is shown.
    void setNotificationCenter(NotificationCenter* center) { notificationCenter = center; }

    // Refreshes every control from the host; does nothing without a host.
    virtual void updateUI() {}
    // Refreshes one parameter's control when `track` is the current track.
    virtual void updateUITrackParameter(int track, int id);
    virtual void updateUIProgParameter(int track, int id);
    // Handlers of the parameter notifications: ignore a missing key (-1) and tracks
    // outside 0-7, otherwise update the parameter.
    void trackParameterChanged(const Notification& notification);
    void programParameterChanged(const Notification& notification);

    // Host wrappers (nothing without a host).
    void setTrackParameter(int track, int id, int value);
    void altSetTrackParameter(int track, int id, int value);
    void setProgramValueParameter(int id, int value);
    void setProgramSwitchParameter(int id, int value);
    void setGlobalValueParameter(int id, int value);
    void setGlobalSwitchParameter(int id, int value);
    int currentTrack() const;

    // Control handlers: the sender's tag is the program parameter id.
    virtual void knobValueChanged(Control* sender);
    virtual void altKnobValueChanged(Control* sender);
    virtual void toggleButtonPushed(Control* sender);

    bool isObserving() const { return !tokens.empty(); }

    // Popover bookkeeping: the track or effect whose chooser is open, -1 when none.
    int popupTrack = -1;
    int popupFx = -1;

    // An int of the user info, -1 when the key is absent.
    static int userInt(const Notification& notification, std::string_view key);

    // Opens a chooser as a popover anchored on `source`: does nothing (and deletes the
    // chooser) while the page presents anything; otherwise wraps it in a navigation
    // controller whose bar setupNavigationBar prepares (unless `wrap` is false) and
    // presents it from the source's bounds with the given arrow directions. The popover
    // stays open after a choice until a touch outside closes it. Returns whether it opened.
    bool presentChooser(ViewController* chooser, View* source, unsigned arrowDirections, bool wrap = true);
    // Our navigation bar is always the opaque 44-point bar; nothing to configure.
    static void setupNavigationBar(NavigationController* navigation);

    // The rows of the per-track pages: row 0 at `firstY`, `firstHeight` high (it carries
    // the column captions), its controls in an inner view at `innerY` that is `pitch` high;
    // rows 1-7 follow at `pitch`. `fill` builds one row's controls into its inner view,
    // tagged with the track. Returns the inner views, track 0 first.
    struct TrackRowLayout {
        double x = 0;
        double width = 938;
        double firstY = 0;
        double firstHeight = 71.25;
        double innerY = 4;
        double pitch = 67.25;
        QRectF rowFrame(int track) const;   // in the parent
        QRectF innerFrame(int track) const; // in the parent
    };
    static std::array<View*, 8> buildTrackRows(View* parent, const TrackRowLayout& layout,
                                               const std::function<void(View* inner, int track)>& fill);
    // Root preparations: the track-row pages clip with a 6-point corner radius and lay a
    // subgroup frame of the whole content area behind everything; the side-container
    // pages clip the same way and lay a dark blur under their frames.
    void prepareTrackRowRoot();
    void prepareSideRoot();

protected:
    struct Observer {
        std::string_view name;
        std::function<void(const Notification&)> handler;
    };
    // The names this page observes and their handlers; the default refreshes the whole
    // page on a program parameter change.
    virtual std::vector<Observer> observers();
    void retrieveHost();
    // Resets the popover bookkeeping, then builds the page with setupOutlets.
    void viewDidLoad() override;
    // Builds the page's view tree and ends with updateUI; the default builds nothing.
    virtual void setupOutlets() {}
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Connects the handler matching each control's kind.
    void bindKnob(Control* knob, bool alternative = false);
    void bindToggle(Control* toggle);

private:
    CV9Host* hostPointer = nullptr;
    NotificationCenter* notificationCenter = nullptr;
    std::vector<ObserverToken> tokens;
};

} // namespace zem::ui
