/*
 * Makes safe file names from text and finds unused paths by counting up a number at the end of the
 * name. getGoodPath takes the last component apart with baseName and extension, has coreName give
 * the stem and the next number, and puts the path together again until FileManager finds nothing
 * there. extension and baseName cut the result of lastPathComponent at the same dot, so the two
 * parts always fit together again.
 */
#include "app/documents/V9FileName.h"

#include "platform/foundation/FileManager.h"

#include <limits>

namespace zem {

namespace {

constexpr char16_t kIllegalPathCharacters[] = u"\"\\/<>?:*|";

// Keeps the closing slash so that a name can be appended directly: "/a/X.zemall" gives "/a/". A
// path without a slash gives an empty folder and so stays relative.
QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

} // namespace

bool V9FileName::isIllegalPathCharacter(QChar c) {
    // The range includes the literal's terminating zero; without the test for it, a NUL character
    // in the text would count as illegal.
    for (char16_t illegal : kIllegalPathCharacters)
        if (illegal != 0 && c.unicode() == illegal) return true;
    return false;
}

QString V9FileName::stringByReplacingIllegalPathCharactersWithString(const QString& text,
                                                                     const QString& replacement) {
    for (QChar c : replacement) {
        if (isIllegalPathCharacter(c)) {
            // Debug builds stop here; where asserts are compiled out, the return below applies. An
            // empty replacement passes the check and simply deletes the illegal characters.
            Q_ASSERT_X(false, "V9FileName", "the replacement holds an illegal path character");
            return text;
        }
    }
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (isIllegalPathCharacter(c))
            result += replacement;
        else
            result += c;
    }
    return result;
}

QString V9FileName::coreName(const QString& name, int64_t& number) {
    number = 1;
    // Walks back over the digits at the end. For "Take 2 - 9" it stops at index 9, the separator
    // lies before it, and the result is "Take 2" with number 10.
    qsizetype digitsStart = name.size();
    while (digitsStart > 0 && name[digitsStart - 1] >= QLatin1Char('0') &&
           name[digitsStart - 1] <= QLatin1Char('9'))
        --digitsStart;
    const QLatin1String separator(" - ");
    // Both parts are needed: "X2" has digits but no separator, "X - " has a separator but no
    // digits, and both come back whole.
    if (digitsStart == name.size() || digitsStart < separator.size() ||
        !QStringView(name).left(digitsStart).endsWith(separator))
        return name;

    int64_t value = 0;
    for (qsizetype i = digitsStart; i < name.size(); ++i) {
        const int digit = name[i].unicode() - u'0';
        // Tests before multiplying, because signed overflow is undefined. number is still 1 on
        // this return and on the one after the loop, where the value itself fits but value + 1
        // would not.
        if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) return name;
        value = value * 10 + digit;
    }
    if (value == std::numeric_limits<int64_t>::max()) return name;
    number = value + 1;
    return name.left(digitsStart - separator.size());
}

QString V9FileName::getGoodPath(const QString& path) {
    QString candidate = path;
    while (candidate.size() > 1 && candidate.endsWith(QLatin1Char('/'))) candidate.chop(1);
    // A free path goes back exactly as given, including slashes at its end; only a numbered result
    // loses them.
    if (!FileManager::itemExists(candidate)) return path;
    // Each round parses the last candidate again, so the count goes on from a number already in
    // the name: with "X - 4.zemall" taken, "X - 5.zemall" is tried next.
    while (FileManager::itemExists(candidate)) {
        const QString component = lastPathComponent(candidate);
        int64_t number = 1;
        const QString core = coreName(baseName(candidate), number);
        QString numbered = core + QLatin1String(" - ") + QString::number(number);
        // Asks for the dot, not for a non-empty extension, so that "X." becomes "X - 1." and keeps
        // its dot.
        if (component.contains(QLatin1Char('.'))) numbered += QLatin1Char('.') + extension(candidate);
        candidate = folderOf(candidate) + numbered;
    }
    return candidate;
}

QString V9FileName::lastPathComponent(const QString& path) {
    qsizetype end = path.size();
    while (end > 1 && path[end - 1] == QLatin1Char('/')) --end;
    // Searches from the last character that is not a closing slash: "/a/b//" has end 4, finds the
    // slash at 2 and gives "b".
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'), end - 1);
    if (slash < 0) return path.left(end);
    if (end == 1) return path.left(1); // "/"
    return path.mid(slash + 1, end - slash - 1);
}

QString V9FileName::extension(const QString& path) {
    const QString component = lastPathComponent(path);
    // Looks only in the last component, so a dot in a folder name does not count. "X.tar.gz" has
    // the extension "gz" and the base "X.tar".
    const qsizetype dot = component.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : component.mid(dot + 1);
}

QString V9FileName::baseName(const QString& path) {
    const QString component = lastPathComponent(path);
    const qsizetype dot = component.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? component : component.left(dot);
}

} // namespace zem
