#include "app/ViewHostAlertPresenter.h"

#include "app/V9URLScheme.h"
#include "platform/ui/Alert.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewHost.h"

#include <QPointer>
#include <QUrl>

namespace zem {

namespace {

class ShownViewAlert final : public URLSchemeAlertPresenter::ShownAlert {
public:
    explicit ShownViewAlert(ui::Alert* shown) : alert(shown) {}
    void close() override {
        if (!alert) return;
        ui::Alert* closing = alert.data();
        alert = nullptr;
        closing->dismiss();
    }

private:
    QPointer<ui::Alert> alert;
};

} // namespace

std::shared_ptr<URLSchemeAlertPresenter::ShownAlert>
ViewHostAlertPresenter::popupAlert(const QString& title, const QString& message) {
    ui::ViewController* root = V9URLScheme::retrieveRootViewController();
    if (root == nullptr) return nullptr;
    ui::ViewHost* host = root->view()->host();
    if (host == nullptr) return nullptr;

    // The chain of presented controllers, ended by the alert open over the host.
    const auto presentedOf = [host](QObject* current) -> QObject* {
        auto* controller = qobject_cast<ui::ViewController*>(current);
        if (controller == nullptr) return nullptr;
        if (ui::ViewController* presented = controller->presentedViewController()) return presented;
        return host->openAlert();
    };
    const auto isAlert = [](QObject* object) { return qobject_cast<ui::Alert*>(object) != nullptr; };
    if (V9URLScheme::controllerForPresentingAlert<QObject>(root, presentedOf, isAlert) == nullptr)
        return nullptr;
    // A controller that already presents an alert presents no other: every alert of the
    // view layer is a dialog over the same window, so a second one would be stacked.
    if (host->openAlert() != nullptr) return nullptr;

    auto* alert = new ui::Alert(host, title, message);
    alert->open();
    return std::make_shared<ShownViewAlert>(alert);
}

void ViewHostAlertPresenter::install() {
    V9URLScheme::Services services = V9URLScheme::services();
    services.presenter = std::make_shared<ViewHostAlertPresenter>();
    services.openUrl = [](const QUrl& url) { ui::openUrl(url); };
    V9URLScheme::setServices(std::move(services));
}

} // namespace zem
