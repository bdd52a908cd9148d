// What the "zem://" URL actions ask of the view layer for their alerts: an alert with a
// title and a message and no buttons over the application's window, which stays until
// its owner closes it. Until the view layer installs one, there is none and nothing
// shows. Main thread.
#pragma once

#include <QString>
#include <memory>

namespace zem {

class URLSchemeAlertPresenter {
public:
    // An alert on screen.
    class ShownAlert {
    public:
        virtual ~ShownAlert() = default;
        // Takes the alert down; later calls do nothing.
        virtual void close() = 0;
    };

    virtual ~URLSchemeAlertPresenter() = default;

    // Shows the alert from the controller that can present it (see
    // V9URLScheme::controllerForPresentingAlert); nullptr when there is none: no
    // window yet, or an alert already shown directly over the root.
    virtual std::shared_ptr<ShownAlert> popupAlert(const QString& title, const QString& message) = 0;
};

} // namespace zem
