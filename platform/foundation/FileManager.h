// File and folder operations of the application frame on the local file system.
// None raises or shows anything: each answers whether it succeeded. Any thread.
#pragma once

#include <QString>

namespace zem {

class FileManager {
public:
    // YES when a file, folder or link (even a dangling one) is at the path.
    static bool itemExists(const QString& path);
    static bool isFolder(const QString& path);
    // Creates the folder with its missing parents; YES when a folder is there after.
    static bool createFolder(const QString& path);
    // Copies a file; never overwrites: NO when anything is at the destination. The
    // copy is written under a temporary name and renamed, so a failed copy leaves
    // nothing behind.
    static bool copyFile(const QString& source, const QString& destination);
    // Removes a file or link, or a folder with everything in it.
    static bool removeItem(const QString& path);
    // Desktop backups have no per-file exclusion: YES when the item is there.
    static bool excludeFromBackup(const QString& path);
};

} // namespace zem
