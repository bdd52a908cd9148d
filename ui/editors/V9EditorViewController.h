// The base of the editor pages: takes the engine host from the environment, writes
// through the value and switch forms of the host setters, binds its controls by tag
// (the tag is the parameter id) and refreshes from the host-event notifications only
// while shown. Observers come from a per-page table registered in viewWillAppear and
// all dropped in viewDidDisappear. Without a host a page keeps its controls at their
// initial values and calls nothing. Main thread.
#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "ui/main/V9PageViewController.h"

#include <functional>
#include <string_view>
#include <vector>

namespace zem {
class CV9Host;
}

namespace zem::ui {

class Control;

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

protected:
    struct Observer {
        std::string_view name;
        std::function<void(const Notification&)> handler;
    };
    // The names this page observes and their handlers; the default refreshes the whole
    // page on a program parameter change.
    virtual std::vector<Observer> observers();
    void retrieveHost();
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
