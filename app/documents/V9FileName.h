// File names of the application frame: safe names from typed text, the " - N"
// numbering that finds a free path, and the one extension rule every caller uses.
// No state; any thread.
#pragma once

#include <QString>
#include <cstdint>

namespace zem {

class V9FileName {
public:
    // A copy of the text with each of the nine illegal characters " \ / < > ? : * |
    // replaced by the replacement. A replacement that itself holds an illegal
    // character is refused: the text comes back unchanged.
    static QString stringByReplacingIllegalPathCharactersWithString(const QString& text,
                                                                    const QString& replacement);
    static bool isIllegalPathCharacter(QChar c);

    // The name (without extension) cut before a trailing " - N" (ASCII digits), and
    // N + 1 in number; the whole name and 1 when there is no such ending or N + 1
    // does not fit 64 bits.
    static QString coreName(const QString& name, int64_t& number);

    // The path itself when nothing is there, else the first free path made by
    // numbering its base name: 'X.zemall', 'X - 1.zemall', 'X - 2.zemall', ...
    static QString getGoodPath(const QString& path);

    // The extension rule: the extension is what follows the last "." of the last path
    // component, even when that "." is its first character ('.zemall' has the base ""
    // and the extension "zemall"); a component without "." has no extension.
    static QString lastPathComponent(const QString& path);
    static QString extension(const QString& path);
    // The last path component without its "." and extension.
    static QString baseName(const QString& path);
};

} // namespace zem
