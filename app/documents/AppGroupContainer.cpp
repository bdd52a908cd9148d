/*
 * Builds paths inside a group's folder and runs file operations on them. Every path starts at
 * rootdir(), which asks the stored lookup again on each call, so an instance holds only a group
 * name and a lookup function. directoryPath adds a sub-folder, filePath adds one name to that, and
 * the item operations hand the result to FileManager. An empty root passes through each step as an
 * empty path.
 */
#include "app/documents/AppGroupContainer.h"

#include "app/documents/V9FileName.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/StandardFolders.h"

#ifndef ZEM_SHARED_GROUP_ID
#define ZEM_SHARED_GROUP_ID "zem-shared"
#endif

namespace zem {

AppGroupContainer AppGroupContainer::containerForName(const QString& groupName) {
    return AppGroupContainer(groupName);
}

AppGroupContainer AppGroupContainer::briselContainer() {
    return containerForName(sharedGroupIdentifier());
}

QString AppGroupContainer::sharedGroupIdentifier() {
    return QStringLiteral(ZEM_SHARED_GROUP_ID);
}

AppGroupContainer::AppGroupContainer(QString groupName)
    : AppGroupContainer(std::move(groupName), &StandardFolders::sharedContainer) {}

AppGroupContainer::AppGroupContainer(QString groupName, RootLookup rootLookup)
    : group(std::move(groupName)), lookup(std::move(rootLookup)) {}

QUrl AppGroupContainer::rooturl() const {
    const QString root = rootdir();
    return root.isEmpty() ? QUrl() : QUrl::fromLocalFile(root);
}

QString AppGroupContainer::rootdir() const {
    // Calling an empty std::function would throw, so a missing lookup is treated as an unavailable
    // container.
    return lookup ? lookup(group) : QString();
}

QString AppGroupContainer::directoryPath(const QString& folder) const {
    const QString root = rootdir();
    if (root.isEmpty()) return {};
    return root + QLatin1Char('/') + folder;
}

QString AppGroupContainer::filePath(const QString& folder, const QString& name) const {
    // Only the last component is used: with root "/r", folder "Cards" and name "x/y/a.bin" give
    // "/r/Cards/a.bin". The folder argument is joined unchanged.
    const QString component = V9FileName::lastPathComponent(name);
    if (component.isEmpty() || component == QLatin1String(".") || component == QLatin1String("..") ||
        component == QLatin1String("/"))
        return {};
    const QString directory = directoryPath(folder);
    if (directory.isEmpty()) return {};
    return directory + QLatin1Char('/') + component;
}

bool AppGroupContainer::hasItem(const QString& folder, const QString& name) const {
    return FileManager::itemExists(filePath(folder, name));
}

bool AppGroupContainer::copyItem(const QString& folder, const QString& sourcePath) const {
    const QString directory = directoryPath(folder);
    if (directory.isEmpty()) return false;
    if (!FileManager::itemExists(directory) && !FileManager::createFolder(directory)) return false;
    const QString destination = filePath(folder, sourcePath);
    const bool copied = FileManager::copyFile(sourcePath, destination);
    // Passing sourcePath as the name leads filePath to the same destination as above. This step
    // runs even after a failed copy, and the result needs both.
    const bool excluded = excludeFromBackup(folder, sourcePath);
    return copied && excluded;
}

bool AppGroupContainer::removeItem(const QString& folder, const QString& name) const {
    return FileManager::removeItem(filePath(folder, name));
}

bool AppGroupContainer::excludeFromBackup(const QString& folder, const QString& name) const {
    return FileManager::excludeFromBackup(filePath(folder, name));
}

} // namespace zem
