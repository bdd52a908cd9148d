/*
 * Lists the matching files of some folders and serves them by index. fetch builds a new vector of
 * FileInDocuments entries, sorts it and only then replaces the current list, so an index holds
 * until the next fetch or removal. Removal runs a replaceable file operation, erases the entry and
 * then tells observers which index went. Changes made on disk by others appear only after another
 * fetch.
 */
#include "app/documents/FileInDocumentsManagedContext.h"

#include "app/documents/V9ApplicationPaths.h"
#include "app/documents/V9FileName.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace zem {

FileInDocumentsManagedContext::FileInDocumentsManagedContext(const QStringList& extensions,
                                                             NotificationCenter* center)
    : extensions(extensions), center(center ? center : &NotificationCenter::defaultCenter()) {
    const QString documents = V9ApplicationPaths::documentsDirectory();
    // Without a documents folder there are no locations, and fetch gives an empty list unless one
    // is added.
    if (!documents.isEmpty()) locations.append(documents);
}

void FileInDocumentsManagedContext::fetch(const QString& query, int sort) {
    const QString trimmed = query.trimmed();
    std::vector<FileInDocuments> found;
    for (const QString& folder : locations) {
        // Names only, in the order the folder lists them; hidden names count, since a
        // session typed without a name is '.zemall'.
        const QDir dir(folder);
        const QStringList names = dir.entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QString& name : names) {
            // The text tests come first because fileWithURL has to ask the file system about each
            // name.
            if (!isOk(name, trimmed) || !isValidType(name)) continue;
            if (auto file = FileInDocuments::fileWithURL(QUrl::fromLocalFile(dir.filePath(name))))
                found.push_back(std::move(*file));
        }
    }
    sortFiles(found, sort);
    files = std::move(found);
}

void FileInDocumentsManagedContext::sortFiles(std::vector<FileInDocuments>& found, int sort) {
    if (sort == kSortByDate) {
        // Two entries without a date compare as equal in both directions, which the sort requires
        // of its comparison. Equal entries keep their listing order.
        std::stable_sort(found.begin(), found.end(), [](const FileInDocuments& a, const FileInDocuments& b) {
            const QDateTime da = a.modifiedDate(), db = b.modifiedDate();
            if (da.isValid() != db.isValid()) return da.isValid();
            return da.isValid() && da > db;
        });
    } else if (sort == kSortByName) {
        std::stable_sort(found.begin(), found.end(), [](const FileInDocuments& a, const FileInDocuments& b) {
            // Comparing bytes makes the order independent of the locale but sensitive to case: "B"
            // (0x42) comes before "a" (0x61).
            return a.fileName().toUtf8() < b.fileName().toUtf8();
        });
    }
}

QUrl FileInDocumentsManagedContext::fileUrlAt(int index) const {
    return index >= 0 && index < count() ? files[size_t(index)].URL() : QUrl();
}

QString FileInDocumentsManagedContext::fileNameAt(int index) const {
    return index >= 0 && index < count() ? files[size_t(index)].name() : QString();
}

QDateTime FileInDocumentsManagedContext::fileModifiedAt(int index) const {
    return index >= 0 && index < count() ? files[size_t(index)].modifiedDate() : QDateTime();
}

bool FileInDocumentsManagedContext::isValidType(const QString& fileName) const {
    const QString ext = V9FileName::extension(fileName);
    // A name without an extension is refused whatever the list holds. The comparison ignores case,
    // so "zemall" accepts "Song.ZEMALL".
    if (ext.isEmpty()) return false;
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const QString& e) { return e.compare(ext, Qt::CaseInsensitive) == 0; });
}

bool FileInDocumentsManagedContext::isOk(const QString& fileName, const QString& query) {
    return query.isEmpty() || fileName.contains(query, Qt::CaseInsensitive);
}

bool FileInDocumentsManagedContext::moveToTrashOrDelete(const QString& path) {
    if (QFile::moveToTrash(path)) return true;
    // Permanent deletion is tried only after the move to the trash has failed.
    return QFile::remove(path);
}

bool FileInDocumentsManagedContext::removeFileAt(int index) {
    if (index < 0 || index >= count()) return false;
    // The entry supplies the path, so it is erased only after the file operation succeeds. An
    // empty remove call counts as a failure.
    if (!remove || !remove(files[size_t(index)].URL().toLocalFile())) return false;
    files.erase(files.begin() + index);
    UserInfo info;
    // The index is the entry's position before the erase. Observers run when the list is already
    // shorter, so count() gives them the new size.
    info.set(kIndexPathKey, IndexPath{index, 0});
    center->post(kFileRemoveNotification, this, info);
    return true;
}

} // namespace zem
