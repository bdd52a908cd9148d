// One file of a document list: its URL, its names and the modification date read
// from its attributes when the URL is set. Main thread.
#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>

namespace zem {

class FileInDocuments {
public:
    static constexpr char kURLKey[] = "URL";
    static constexpr char kModifiedKey[] = "MODIFIED";

    // An entry for the URL, or nothing when isValid says no.
    static std::optional<FileInDocuments> fileWithURL(const QUrl& url);
    // Something is at the URL's path and it is a file (a link to a file counts).
    static bool isValid(const QUrl& url);

    explicit FileInDocuments(const QUrl& url) { setURL(url); }

    // Fills "URL" and, when the attributes can be read, "MODIFIED".
    void setURL(const QUrl& url);
    QUrl URL() const;
    QString fileName() const; // last path component
    QString name() const;     // without its extension
    // Invalid when the attributes could not be read.
    QDateTime modifiedDate() const;
    const QVariantMap& properties() const { return entries; }

private:
    QVariantMap entries;
};

} // namespace zem
