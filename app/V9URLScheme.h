// The application's "zem://" URL actions for the sibling application: one installs the
// five shared resource files into the folder "Zem" of the shared container, checking
// every copy found there against the bundle's file by length and SHA-256 digest, then
// hands control back to the sibling when it asked; the other removes them. Each shows a
// short alert. openURL may be called from any thread; the texts are fetched on the
// global thread pool, the alert, the file work and its dismissal run on the main queue.
#pragma once

#include "app/URLSchemeAlertPresenter.h"
#include "app/documents/AppGroupContainer.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace zem::ui {
class ViewController;
}

namespace zem {

class MainQueue;

class V9URLScheme {
public:
    // The URLs are compared as their raw text arrives, exactly and with case.
    static constexpr const char* kInstallSharedResourceURL = "zem://InstallSharedResource";
    static constexpr const char* kRemoveSharedResourceURL = "zem://RemoveSharedResource";
    static constexpr const char* kSiblingURL = "vortel://";
    static constexpr const char* kSharedFolder = "Zem";
    // Installed and removed in this order.
    static constexpr std::array<const char*, 5> kSharedResourceFiles = {
        "v9pl.dat", "preset_prog.bin", "preset_combi.bin", "preset_drumkit.bin", "preset_best.cards"};
    static constexpr double kAlertSeconds = 1.0; // from the file work to the dismissal

    // Codes handed to V9ErrorReporter.
    enum ErrorCode : int {
        kSourceMissing = 11,    // the file is missing from the resource folder
        kNotInstalled = 12,     // after the copy the file is still not in the container
        kInstallFailed = 16,    // installing one file failed (a read, a removal, an exception)
        kRemoveFailed = 17,     // removing one file failed
        kStaleCopyRemoved = 18, // the container's copy differed from the bundle's; removed
        kStaleCopyEmpty = 19,   // with 18: the copy was empty
        kStaleCopyLength = 20,  // with 18: the lengths differ
        kStaleCopyBlank = 21,   // with 18: the copy holds only zero bytes
        kStaleCopyDigest = 22,  // with 18: same length, different SHA-256 digest
    };

    using UrlOpener = std::function<void(const QUrl&)>;

    // What the actions work with. The defaults serve the application; the view layer
    // installs its presenter, tests replace any of them.
    struct Services {
        std::shared_ptr<URLSchemeAlertPresenter> presenter; // null: no alerts
        UrlOpener openUrl;                                  // null: the desktop's handler
        MainQueue* mainQueue = nullptr;                     // not owned; null: MainQueue::shared()
        std::optional<AppGroupContainer> container;         // nullopt: briselContainer() at each use
        std::optional<QString> siblingAppBundleIdentifier;  // nullopt: the build setting
    };
    static Services services();
    static void setServices(Services services);

    // Starts the action the URL names on the global thread pool; every other URL
    // does nothing. sourceApplication: the sender's identifier, nullopt when unknown.
    // Answers NO in every case.
    static bool openURL(const QString& url, const std::optional<QString>& sourceApplication);

    // The actions, called on a background thread: each fetches its alert texts there
    // and hands the alert and the file work to the main queue, and one second later
    // the dismissal (and, after an install, the return to the sibling).
    static void installSharedResources(const std::optional<QString>& sourceApplication);
    static void removeSharedResource();

    // One file each; main thread. Failures go to the error reporter.
    static void installSharedResourceFile(const QString& name);
    static void removeSharedResourceFile(const QString& name);

    // YES when the SHA-256 digests of the two buffers are equal.
    static bool isSameFile(const QByteArray& first, const QByteArray& second);
    // YES when the buffer is empty or every byte is zero.
    static bool isBlankFile(const QByteArray& bytes);

    // Opens "vortel://" when the sender is the sibling application; an unknown sender
    // or an empty sibling setting never matches. Main thread.
    static void launchSouceApplication(const std::optional<QString>& sourceApplication);
    // The bundle identifier of the sibling (build setting ZEM_SIBLING_APP_ID).
    static QString siblingAppBundleIdentifier();

    // Shows an alert without buttons through the presenter; nullptr when nothing showed
    // it. The caller closes it. Main thread.
    static std::shared_ptr<URLSchemeAlertPresenter::ShownAlert> popupAlert(const QString& title,
                                                                           const QString& desc);

    // The root controller of the first view host that has one (the main window's host
    // is the first); nullptr before there is one. Main thread.
    static ui::ViewController* retrieveRootViewController();

    // The controller from which an alert can be shown, walking the presentation chain
    // from the root (nullptr: no window): the end of the chain, or the controller that
    // presents an alert; nullptr when the root itself presents one, so that no second
    // alert is stacked there. presentedOf(c) answers what c presents (nullptr: nothing),
    // isAlert(c) whether c is an alert. For the view layer's presenter.
    template <class Controller, class PresentedOf, class IsAlert>
    static Controller* controllerForPresentingAlert(Controller* root, PresentedOf presentedOf,
                                                    IsAlert isAlert) {
        Controller* current = root;
        while (current != nullptr) {
            Controller* presented = presentedOf(current);
            if (presented == nullptr) return current;
            if (isAlert(presented)) return current == root ? nullptr : current;
            current = presented;
        }
        return nullptr;
    }
};

} // namespace zem
