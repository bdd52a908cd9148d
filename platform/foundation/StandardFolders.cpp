/*
 * Looks up per-user folders through QStandardPaths and builds a group's shared folder path below
 * the data folder.
 */
#include "platform/foundation/StandardFolders.h"

#include <QStandardPaths>

namespace zem {

QString StandardFolders::documents() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString StandardFolders::genericData() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString StandardFolders::sharedContainer(const QString& groupIdentifier) {
    // A slash or a dot name would lead to another folder than a direct child of the data folder,
    // so ".." or "a/b" gives an empty result.
    if (groupIdentifier.isEmpty() || groupIdentifier == QLatin1String(".") ||
        groupIdentifier == QLatin1String("..") || groupIdentifier.contains(QLatin1Char('/')))
        return {};
    const QString data = genericData();
    if (data.isEmpty()) return {};
    return data + QLatin1Char('/') + groupIdentifier;
}

} // namespace zem
