// A folder shared by this application and its sibling applications of one group
// (<XDG data>/<group> on this desktop): paths in it, tests, copies and removals. It is
// unavailable (every path empty, every test NO) when that folder cannot be named.
// Nothing is cached; any thread.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace zem {

class AppGroupContainer {
public:
    // The root folder of a group's container; empty when unavailable.
    using RootLookup = std::function<QString(const QString& groupName)>;

    static AppGroupContainer containerForName(const QString& groupName);
    // The container of the group the sibling applications join (the build setting
    // ZEM_SHARED_GROUP_ID); a new instance on every call.
    static AppGroupContainer briselContainer();
    static QString sharedGroupIdentifier();

    explicit AppGroupContainer(QString groupName);
    // For tests: a container whose root comes from the given lookup.
    AppGroupContainer(QString groupName, RootLookup rootLookup);

    const QString& groupName() const { return group; }

    QUrl rooturl() const;
    QString rootdir() const;
    // rootdir + "/" + sub-folder.
    QString directoryPath(const QString& folder) const;
    // directoryPath + "/" + the last path component of name (folders in it are
    // dropped); empty when that component is empty, "." or "..".
    QString filePath(const QString& folder, const QString& name) const;

    bool hasItem(const QString& folder, const QString& name) const;
    // Copies the source file into the sub-folder under its own name, creating the
    // sub-folder first; never overwrites. YES only when the copy and the backup
    // exclusion both succeeded.
    bool copyItem(const QString& folder, const QString& sourcePath) const;
    bool removeItem(const QString& folder, const QString& name) const;
    bool excludeFromBackup(const QString& folder, const QString& name) const;

private:
    QString group;
    RootLookup lookup;
};

} // namespace zem
