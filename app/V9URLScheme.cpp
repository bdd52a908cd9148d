#include "app/V9URLScheme.h"

#include "app/V9ErrorReporter.h"
#include "app/V9LocalizedMessage.h"
#include "engine/host/BundleResourcePath.h"
#include "platform/foundation/MainQueue.h"
#include "platform/ui/ViewHost.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <mutex>
#include <utility>

#ifndef ZEM_SIBLING_APP_ID
#define ZEM_SIBLING_APP_ID ""
#endif

namespace zem {

namespace {

std::mutex servicesLock;
V9URLScheme::Services currentServices; // guarded by servicesLock

MainQueue& mainQueue() {
    MainQueue* queue = V9URLScheme::services().mainQueue;
    return queue != nullptr ? *queue : MainQueue::shared();
}

AppGroupContainer sharedContainer() {
    std::optional<AppGroupContainer> container = V9URLScheme::services().container;
    return container ? *container : AppGroupContainer::briselContainer();
}

QString folder() {
    return QString::fromLatin1(V9URLScheme::kSharedFolder);
}

// The whole file; nullopt when it cannot be read to its end.
std::optional<QByteArray> readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.size() != file.size()) return std::nullopt;
    return bytes;
}

// The reason a differing copy was replaced, the first that applies.
int staleReason(const QByteArray& installed, const QByteArray& source) {
    if (installed.isEmpty()) return V9URLScheme::kStaleCopyEmpty;
    if (installed.size() != source.size()) return V9URLScheme::kStaleCopyLength;
    if (V9URLScheme::isBlankFile(installed)) return V9URLScheme::kStaleCopyBlank;
    return V9URLScheme::kStaleCopyDigest;
}

using Alert = std::shared_ptr<URLSchemeAlertPresenter::ShownAlert>;

// On the main queue: the alert, then the work on every file in order, then one second
// later the dismissal and what follows it.
void runUnderAlert(const QString& title, const QString& message, std::function<void(const QString&)> perFile,
                   std::function<void()> afterDismissal) {
    MainQueue& queue = mainQueue();
    queue.post([&queue, title, message, perFile = std::move(perFile),
                afterDismissal = std::move(afterDismissal)]() mutable {
        const Alert alert = V9URLScheme::popupAlert(title, message);
        for (const char* name : V9URLScheme::kSharedResourceFiles) perFile(QString::fromLatin1(name));
        queue.postAfter(V9URLScheme::kAlertSeconds, [alert, afterDismissal = std::move(afterDismissal)] {
            if (alert) alert->close();
            if (afterDismissal) afterDismissal();
        });
    });
}

} // namespace

V9URLScheme::Services V9URLScheme::services() {
    std::lock_guard guard(servicesLock);
    return currentServices;
}

void V9URLScheme::setServices(Services services) {
    std::lock_guard guard(servicesLock);
    currentServices = std::move(services);
}

bool V9URLScheme::openURL(const QString& url, const std::optional<QString>& sourceApplication) {
    // The raw text, not a QUrl: parsing would lower-case the host and let other
    // spellings through.
    if (url == QLatin1String(kInstallSharedResourceURL)) {
        QThreadPool::globalInstance()->start(
            [sourceApplication] { installSharedResources(sourceApplication); });
    } else if (url == QLatin1String(kRemoveSharedResourceURL)) {
        QThreadPool::globalInstance()->start([] { removeSharedResource(); });
    }
    return false;
}

void V9URLScheme::installSharedResources(const std::optional<QString>& sourceApplication) {
    const QString title = V9LocalizedMessage::getText(kMessageInstallPellamTitle);
    const QString message = V9LocalizedMessage::getText(kMessageInstallPellamDesc);
    runUnderAlert(title, message, &installSharedResourceFile,
                  [sourceApplication] { launchSouceApplication(sourceApplication); });
}

void V9URLScheme::removeSharedResource() {
    const QString title = V9LocalizedMessage::getText(kMessageRemovePellamTitle);
    const QString message = V9LocalizedMessage::getText(kMessageRemovePellamDesc);
    runUnderAlert(title, message, &removeSharedResourceFile, nullptr);
}

void V9URLScheme::installSharedResourceFile(const QString& name) {
    try {
        const QString source = QString::fromStdString(bundleResourcePath(name.toStdString()));
        if (!QFileInfo(source).isFile()) {
            V9ErrorReporter::reportError(kSourceMissing);
            return;
        }
        const AppGroupContainer container = sharedContainer();
        if (container.hasItem(folder(), name)) {
            const std::optional<QByteArray> sourceBytes = readWholeFile(source);
            if (!sourceBytes) {
                V9ErrorReporter::reportError(kInstallFailed);
                return;
            }
            // A copy that cannot be read (a folder in its place, say) counts as empty.
            const QByteArray installed =
                readWholeFile(container.filePath(folder(), name)).value_or(QByteArray());
            // Equal bytes have equal digests: the digests (some 0.4 s for the wave data)
            // are computed only for a copy whose bytes differ.
            const bool current = installed.size() == sourceBytes->size() &&
                                 (installed == *sourceBytes || isSameFile(installed, *sourceBytes));
            if (!current) {
                // A copy that cannot be removed stays; it is not reported as replaced.
                if (!container.removeItem(folder(), name)) {
                    V9ErrorReporter::reportError(kInstallFailed);
                    return;
                }
                V9ErrorReporter::reportError(kStaleCopyRemoved);
                V9ErrorReporter::reportError(staleReason(installed, *sourceBytes));
                // The bundle's file is copied in the same request, so that the sibling
                // never gets control while the file is absent.
            }
        }
        // Refused over a current copy, which then stays as it is.
        container.copyItem(folder(), source);
        if (!container.hasItem(folder(), name)) V9ErrorReporter::reportError(kNotInstalled);
    } catch (...) {
        V9ErrorReporter::reportError(kInstallFailed);
    }
}

void V9URLScheme::removeSharedResourceFile(const QString& name) {
    try {
        const AppGroupContainer container = sharedContainer();
        // A missing file is no error; one that stays is.
        if (container.hasItem(folder(), name) && !container.removeItem(folder(), name))
            V9ErrorReporter::reportError(kRemoveFailed);
    } catch (...) {
        V9ErrorReporter::reportError(kRemoveFailed);
    }
}

bool V9URLScheme::isSameFile(const QByteArray& first, const QByteArray& second) {
    return QCryptographicHash::hash(first, QCryptographicHash::Sha256) ==
           QCryptographicHash::hash(second, QCryptographicHash::Sha256);
}

bool V9URLScheme::isBlankFile(const QByteArray& bytes) {
    for (const char byte : bytes)
        if (byte != 0) return false;
    return true;
}

QString V9URLScheme::siblingAppBundleIdentifier() {
    const std::optional<QString> injected = services().siblingAppBundleIdentifier;
    return injected ? *injected : QStringLiteral(ZEM_SIBLING_APP_ID);
}

void V9URLScheme::launchSouceApplication(const std::optional<QString>& sourceApplication) {
    const QString sibling = siblingAppBundleIdentifier();
    if (!sourceApplication || sibling.isEmpty() || *sourceApplication != sibling) return;
    const QUrl url(QString::fromLatin1(kSiblingURL));
    const UrlOpener opener = services().openUrl;
    if (opener) {
        opener(url);
    } else {
        QDesktopServices::openUrl(url);
    }
}

ui::ViewController* V9URLScheme::retrieveRootViewController() {
    for (const ui::ViewHost* host : ui::ViewHost::hosts())
        if (ui::ViewController* root = host->rootViewController()) return root;
    return nullptr;
}

std::shared_ptr<URLSchemeAlertPresenter::ShownAlert> V9URLScheme::popupAlert(const QString& title,
                                                                             const QString& desc) {
    const std::shared_ptr<URLSchemeAlertPresenter> presenter = services().presenter;
    return presenter ? presenter->popupAlert(title, desc) : nullptr;
}

} // namespace zem
