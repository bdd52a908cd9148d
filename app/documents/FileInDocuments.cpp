/*
 * Keeps a file entry as a small property map and derives the names from the stored URL on each
 * call. fileWithURL checks the URL before building an entry, while the constructor and setURL
 * store whatever they are given.
 */
#include "app/documents/FileInDocuments.h"

#include "app/documents/V9FileName.h"

#include <QFileInfo>

namespace zem {

std::optional<FileInDocuments> FileInDocuments::fileWithURL(const QUrl& url) {
    if (!isValid(url)) return std::nullopt;
    return FileInDocuments(url);
}

bool FileInDocuments::isValid(const QUrl& url) {
    if (!url.isLocalFile()) return false;
    const QFileInfo info(url.toLocalFile());
    return info.exists() && info.isFile(); // exists() and isFile() follow links
}

void FileInDocuments::setURL(const QUrl& url) {
    // Clearing first keeps the previous URL's date from staying when the new file has none.
    entries.clear();
    entries.insert(kURLKey, url);
    const QFileInfo info(url.toLocalFile());
    if (info.exists()) {
        const QDateTime modified = info.lastModified();
        if (modified.isValid()) entries.insert(kModifiedKey, modified);
    }
}

QUrl FileInDocuments::URL() const {
    return entries.value(kURLKey).toUrl();
}

QString FileInDocuments::fileName() const {
    return V9FileName::lastPathComponent(URL().toLocalFile());
}

QString FileInDocuments::name() const {
    return V9FileName::baseName(URL().toLocalFile());
}

QDateTime FileInDocuments::modifiedDate() const {
    // A missing key yields an invalid date, which the sort by date places last.
    return entries.value(kModifiedKey).toDateTime();
}

} // namespace zem
