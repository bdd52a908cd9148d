/*
 * Wraps Qt's file calls and turns away empty paths before they reach Qt. Copying and removal share
 * itemExists, so both notice dangling links.
 */
#include "platform/foundation/FileManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zem {

bool FileManager::itemExists(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    // exists() follows a link and answers false when its target is gone; isSymLink() looks at the
    // link itself.
    return info.exists() || info.isSymLink();
}

bool FileManager::isFolder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool FileManager::createFolder(const QString& path) {
    if (path.isEmpty()) return false;
    return QDir().mkpath(path) && isFolder(path);
}

bool FileManager::copyFile(const QString& source, const QString& destination) {
    if (source.isEmpty() || destination.isEmpty() || itemExists(destination)) return false;
    if (!QFileInfo(source).isFile()) return false;
    return QFile::copy(source, destination);
}

bool FileManager::removeItem(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    // isDir() follows links too, so without the link test, removing a link would delete the
    // contents of its target folder.
    if (info.isDir() && !info.isSymLink()) return QDir(path).removeRecursively();
    if (!itemExists(path)) return false;
    return QFile::remove(path);
}

bool FileManager::excludeFromBackup(const QString& path) {
    return itemExists(path);
}

} // namespace zem
