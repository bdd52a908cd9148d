/*
 * Turns the bytes of a strings table into a key-to-text hash, one line at a time. A cursor, pos,
 * passes by reference through the small readers; on success each leaves it at the first character
 * it did not consume, so parse() only checks the separators between them. A line has to match from
 * start to end to be stored, otherwise it is just counted.
 */
#include "app/LocalizedStringsTable.h"

#include <QFile>

namespace zem {

namespace {

// Reads one quoted string at pos (just after its opening quote is expected at pos);
// moves pos past the closing quote. Nothing on an unknown escape or a missing end.
std::optional<QString> readQuoted(QStringView line, qsizetype& pos) {
    if (pos >= line.size() || line[pos] != u'"') return std::nullopt;
    QString text;
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c == u'"') {
            ++pos;
            return text;
        }
        if (c != u'\\') {
            text += c;
            continue;
        }
        // A backslash that ends the line has nothing to escape, and the closing quote is missing
        // too.
        if (++pos >= line.size()) return std::nullopt;
        switch (line[pos].unicode()) {
        case u'"':
            text += u'"';
            break;
        case u'\\':
            text += u'\\';
            break;
        case u'n':
            text += u'\n';
            break;
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

void skipBlanks(QStringView line, qsizetype& pos) {
    while (pos < line.size() && (line[pos] == u' ' || line[pos] == u'\t')) ++pos;
}

bool atEndOrComment(QStringView line, qsizetype pos) {
    return pos >= line.size() || line.mid(pos).startsWith(u"//");
}

} // namespace

LocalizedStringsTable LocalizedStringsTable::parse(const QByteArray& utf8) {
    LocalizedStringsTable table;
    QString whole = QString::fromUtf8(utf8);
    // A byte order mark left in place would stand before the first quote and make the first line
    // malformed.
    if (whole.startsWith(QChar(0xFEFF))) whole.remove(0, 1);
    const QStringList lines = whole.split(u'\n');
    for (QStringView line : lines) {
        if (line.endsWith(u'\r')) line.chop(1);
        qsizetype pos = 0;
        skipBlanks(line, pos);
        if (atEndOrComment(line, pos)) continue;

        std::optional<QString> key = readQuoted(line, pos);
        skipBlanks(line, pos);
        // key is tested first: after a failed read pos may stand anywhere in the line.
        bool wellFormed = key && !key->isEmpty() && pos < line.size() && line[pos] == u'=';
        std::optional<QString> text;
        if (wellFormed) {
            ++pos;
            skipBlanks(line, pos);
            text = readQuoted(line, pos);
            skipBlanks(line, pos);
            // Unlike the key, the text may be empty: `"a" = "";` is an entry.
            wellFormed = text && pos < line.size() && line[pos] == u';';
        }
        if (wellFormed) {
            ++pos;
            skipBlanks(line, pos);
            wellFormed = atEndOrComment(line, pos);
        }
        if (wellFormed)
            table.texts.insert(*key, *text);
        else
            ++table.skippedLines;
    }
    return table;
}

std::optional<LocalizedStringsTable> LocalizedStringsTable::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return parse(file.readAll());
}

} // namespace zem
