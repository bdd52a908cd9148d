/*
 * Sorts a help address into local page, web address or refusal. Web addresses are judged by scheme
 * and host alone. File URLs and addresses without a scheme both become a file path, which is
 * cleaned, made canonical and compared with the equally canonical resource folder, so the
 * comparison can be plain text.
 */
#include "ui/info/HelpAddress.h"

#include "engine/host/BundleResourcePath.h"

#include <QDir>
#include <QFileInfo>

namespace zem {

namespace {

HelpAddress refused(const QString& reason) {
    HelpAddress a;
    a.reason = reason;
    return a;
}

bool isInside(const QString& path, const QString& folder) {
    // The added slash keeps siblings out: with the folder /app/res, /app/res/a.html passes but
    // /app/res-old/a.html does not. An empty folder admits nothing.
    return !folder.isEmpty() && (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

} // namespace

QString HelpAddress::resourceFolder() {
    const QString folder = QString::fromStdString(bundleResourcePath(""));
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // The canonical path is empty when the folder does not exist; the cleaned absolute path then
    // stands in.
    return canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
}

HelpAddress HelpAddress::resolve(const QString& address, const QUrl& base) {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) return refused(QStringLiteral("The page has no address."));
    const QUrl url(trimmed);
    if (!url.isValid()) return refused(QStringLiteral("The address \"%1\" is not valid.").arg(trimmed));
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (url.host().isEmpty())
            return refused(QStringLiteral("The address \"%1\" is not valid.").arg(trimmed));
        HelpAddress a;
        a.kind = Kind::Web;
        a.url = url;
        return a;
    }
    const QString folder = resourceFolder();
    QString path;
    if (scheme == QLatin1String("file")) {
        path = url.toLocalFile();
    } else if (scheme.isEmpty()) {
        // Relative to the page it is on, or to the resource folder.
        const QString dir = base.isLocalFile() ? QFileInfo(base.toLocalFile()).absolutePath() : folder;
        // The path leaves out the fragment: on /app/res/help/a.html, "b.html#x" gives
        // /app/res/help/b.html and x is put back at the end, while "#x" alone gives an empty path
        // and stays on the base page.
        const QString relative = url.path();
        path = QDir::isAbsolutePath(relative) ? relative : dir + QLatin1Char('/') + relative;
        if (url.hasFragment() && relative.isEmpty() && base.isLocalFile()) path = base.toLocalFile();
    } else {
        return refused(QStringLiteral("Addresses of the kind \"%1:\" are not opened.").arg(scheme));
    }
    // ".." first, then links: both must stay inside the resource folder.
    path = QDir::cleanPath(path);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // A missing file has no canonical path, so its cleaned path is checked instead and it can
    // still resolve as Local.
    if (!canonical.isEmpty()) path = canonical;
    if (!isInside(path, folder))
        return refused(
            QStringLiteral("The page \"%1\" lies outside the application's resources.").arg(trimmed));
    HelpAddress a;
    a.kind = Kind::Local;
    a.path = path;
    a.url = QUrl::fromLocalFile(path);
    if (url.hasFragment()) a.url.setFragment(url.fragment());
    return a;
}

} // namespace zem
