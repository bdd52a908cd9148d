// One strings table of a language folder: UTF-8 lines `"key" = "text";` with the
// escapes \" \\ \n and `//` comments. A malformed line is skipped and the rest of the
// table still loads. Immutable once built, so any thread may read it.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace zem {

class LocalizedStringsTable {
public:
    LocalizedStringsTable() = default;

    static LocalizedStringsTable parse(const QByteArray& utf8);
    // Nothing when the file cannot be read.
    static std::optional<LocalizedStringsTable> load(const QString& path);

    // A null string when the table lacks the key.
    QString text(const QString& key) const { return texts.value(key); }
    bool contains(const QString& key) const { return texts.contains(key); }
    QStringList keys() const { return texts.keys(); }
    // Lines that were neither blank, a comment nor an entry.
    int skippedLineCount() const { return skippedLines; }

private:
    QHash<QString, QString> texts;
    int skippedLines = 0;
};

} // namespace zem
