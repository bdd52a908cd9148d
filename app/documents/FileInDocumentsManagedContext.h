// The files with given extensions found directly in given folders (the Documents
// folder by default), filtered by a text and sorted by name or date, with removal of
// a file from disk and from the list. Main thread.
#pragma once

#include "app/documents/FileInDocuments.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace zem {

class NotificationCenter;

class FileInDocumentsManagedContext {
public:
    static constexpr char kFileRemoveNotification[] = "file_remove";
    static constexpr char kIndexPathKey[] = "FIDDUIIndexPath";

    enum SortKind : int {
        kSortByDate = 0, // newest first, entries without a date last
        kSortByName = 1, // the file names' bytes in ascending order
    };

    // What removing a file does; answers whether the file left its folder.
    using RemoveCall = std::function<bool(const QString& path)>;

    // A list over the Documents folder; `center` (default: the default center) hears
    // of removals.
    explicit FileInDocumentsManagedContext(const QStringList& extensions,
                                           NotificationCenter* center = nullptr);

    // Rebuilds the list from the folders: names containing the trimmed query (any
    // query when it is empty), of a listed extension, that are files. Any sort kind
    // other than the two above keeps the listing order.
    void fetch(const QString& query, int sort);

    // Orders entries as fetch does for the sort kind.
    static void sortFiles(std::vector<FileInDocuments>& files, int sort);

    int count() const { return int(files.size()); }
    QUrl fileUrlAt(int index) const;
    QString fileNameAt(int index) const; // the name without its extension
    QDateTime fileModifiedAt(int index) const;

    bool isValidType(const QString& fileName) const;
    static bool isOk(const QString& fileName, const QString& query);

    // Moves the entry's file to the desktop's trash (deletes it where there is none);
    // on success drops the entry and posts "file_remove" with this context as object
    // and the entry's index path (row = index, section 0). A failure changes nothing.
    bool removeFileAt(int index);

    // The file operation behind removeFileAt; tests replace it.
    void setRemoveCall(RemoveCall call) { remove = std::move(call); }
    static bool moveToTrashOrDelete(const QString& path);

    QStringList extensions;
    QStringList locations;
    std::vector<FileInDocuments> files;

private:
    NotificationCenter* center; // not owned
    RemoveCall remove = moveToTrashOrDelete;
};

} // namespace zem
