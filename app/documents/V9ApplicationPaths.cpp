/*
 * Joins the application's folder names to the desktop's standard roots. Asking for the documents
 * or hidden data folder also creates it, while the edit buffer folder is created only by the
 * overload with create set.
 */
#include "app/documents/V9ApplicationPaths.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/StandardFolders.h"

namespace zem {

namespace {

QString ensuredSubfolder(const QString& root, const char* name) {
    if (root.isEmpty()) return {};
    const QString path = root + QLatin1Char('/') + QLatin1String(name);
    // The path is returned even if creation failed, so callers learn of it from their own file
    // operations.
    V9ApplicationPaths::ensureDirectory(path);
    return path;
}

} // namespace

QString V9ApplicationPaths::documentsDirectory() {
    return ensuredSubfolder(StandardFolders::documents(), "Zem");
}

QString V9ApplicationPaths::hiddenDataDirectory() {
    return ensuredSubfolder(StandardFolders::genericData(), "zem");
}

QString V9ApplicationPaths::editBufferDirectory() {
    const QString library = hiddenDataDirectory();
    if (library.isEmpty()) return {};
    return library + QLatin1String("/EditBuffer");
}

QString V9ApplicationPaths::editBufferDirectory(bool create) {
    const QString path = editBufferDirectory();
    if (create) ensureDirectory(path);
    return path;
}

void V9ApplicationPaths::ensureDirectory(const QString& path) {
    // Accepting an empty path lets editBufferDirectory(true) pass its result on without a test of
    // its own.
    if (path.isEmpty() || FileManager::itemExists(path)) return;
    FileManager::createFolder(path);
}

} // namespace zem
