/*
 * Turns a message index or key into text in steps: a fixed array gives the key, the user's first
 * language decides between English and Japanese, and that language's table gives the text.
 * Language folders are looked up once per path and kept for the life of the process. The folder
 * cache and the language list set by tests have a mutex each.
 */
#include "app/V9LocalizedMessage.h"

#include "app/LocalizedStringsTable.h"
#include "engine/host/BundleResourcePath.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zem {

namespace {

// Index -> key; an empty key marks a reserved index.
constexpr std::array<const char*, kLastMessageIndex + 1> kMessageKeys = {
    "FileNew",
    "FileOpen",
    "FileSave",
    "FileSaveAs",
    "FileImport",
    "FileExport",
    "FileNWTImport",
    "FileNWTExport",
    "FileSyxImport",
    "FileNWTImportNotFound",
    "FileSyxImportNotFound",
    "FileSyxImportAll",
    "FileSyxImportCombi",
    "FileSyxImportProg",
    "FileSyxImportGlobal",
    "FileSyxImportSuccess",
    "FileSyxImportFailure",
    "FileBack",
    "FileDelete",
    "BrowserPopularNotDownloaded",
    "BrowserCommentWriteToLibrary",
    "BrowserCommentWriteToUser",
    "InfoProductPage",
    "InstallPellamTitle",
    "InstallPellamDesc",
    "RemovePellamTitle",
    "RemovePellamDesc",
    "",
    "ErrorPellamLaunchFailed",
    "",
    "MiscFix",
    "",
    "MiscRanking",
    "",
    "",
    "",
    "",
    "",
    "",
};

constexpr const char* kTableName = "Localizable.strings";

// One language folder as found at its first use: whether it exists, and its table
// (empty when the folder holds none).
struct LanguageFolder {
    bool exists = false;
    LocalizedStringsTable table;
};

// Language folders by path, each read once; never changed after insertion.
std::mutex foldersLock;
// The values are const and shared, so a caller can go on reading a table after the lock is
// released.
std::unordered_map<std::string, std::shared_ptr<const LanguageFolder>> folders; // guarded

std::mutex languagesLock;
std::optional<QStringList> languagesForTesting; // guarded

std::shared_ptr<const LanguageFolder> languageFolder(const QString& lang) {
    const std::string path = bundleResourcePath(lang.toStdString() + ".lproj");
    // The lock is held through the parsing as well, so two threads that ask for a new language at
    // once still read its file once.
    std::lock_guard guard(foldersLock);
    auto found = folders.find(path);
    if (found != folders.end()) return found->second;

    auto folder = std::make_shared<LanguageFolder>();
    const QString folderPath = QString::fromStdString(path);
    // A missing folder is cached like a present one, so a folder that appears later goes unnoticed
    // until the next start.
    folder->exists = QFileInfo(folderPath).isDir();
    if (folder->exists) {
        if (std::optional<LocalizedStringsTable> table =
                LocalizedStringsTable::load(folderPath + QLatin1Char('/') + QLatin1String(kTableName)))
            folder->table = std::move(*table);
    }
    return folders.emplace(path, std::move(folder)).first->second;
}

// Languages other than Japanese, such as "fr", share the English table.
QString chosenLanguage() {
    return V9LocalizedMessage::isPreferredLanguageJapanese() ? QStringLiteral("ja") : QStringLiteral("en");
}

} // namespace

QString V9LocalizedMessage::keyForIndex(int index) {
    // The cast folds both bounds into one test: -1 becomes 4294967295, which is above 38, so
    // negative indexes fail along with those that are too large.
    if (static_cast<unsigned>(index) > static_cast<unsigned>(kLastMessageIndex)) return {};
    return QString::fromLatin1(kMessageKeys[static_cast<size_t>(index)]);
}

QString V9LocalizedMessage::getText(int index) {
    const QString key = keyForIndex(index);
    // Reserved and out-of-range indexes both end here, before any language or table is looked at.
    if (key.isEmpty()) return QStringLiteral("");
    return retrieveLocalizableString(key, chosenLanguage());
}

QString V9LocalizedMessage::textForKey(const QString& key) {
    return retrieveLocalizableString(key, chosenLanguage());
}

QString V9LocalizedMessage::retrieveLocalizableString(const QString& key, const QString& lang) {
    // A language code names one folder beside the others, never a path.
    if (lang.isEmpty() || lang.contains(QLatin1Char('/')) || lang.startsWith(QLatin1Char('.'))) return {};
    const std::shared_ptr<const LanguageFolder> folder = languageFolder(lang);
    if (!folder->exists) return {};
    const QString text = folder->table.text(key);
    // Only a null result falls back to the key; an entry whose text is empty stays empty.
    return text.isNull() ? key : text;
}

QString V9LocalizedMessage::languageCodeOf(const QStringList& preferredLanguages) {
    if (preferredLanguages.isEmpty()) return QStringLiteral("en");
    QString language = preferredLanguages.first().trimmed();
    // The encoding or modifier goes first: "ja_JP.UTF-8" becomes "ja_JP", then "ja-JP" and at last
    // "ja", while "sr@latin" becomes "sr".
    const qsizetype cut = language.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    if (cut >= 0) language.truncate(cut);
    language.replace(QLatin1Char('_'), QLatin1Char('-'));
    // This test follows the cut, so "C.UTF-8" counts as "C", and an entry of blanks alone gives
    // "en" too.
    if (language.isEmpty() || language == QLatin1String("C") || language == QLatin1String("POSIX"))
        return QStringLiteral("en");
    const qsizetype dash = language.indexOf(QLatin1Char('-'));
    return dash < 0 ? language : language.left(dash);
}

QString V9LocalizedMessage::retrievePreferredLanguage() {
    {
        // The block ends the lock before the desktop is asked for its languages.
        std::lock_guard guard(languagesLock);
        if (languagesForTesting) return languageCodeOf(*languagesForTesting);
    }
    return languageCodeOf(QLocale::system().uiLanguages());
}

bool V9LocalizedMessage::isPreferredLanguageJapanese() {
    return retrievePreferredLanguage() == QLatin1String("ja");
}

void V9LocalizedMessage::setPreferredLanguagesForTesting(std::optional<QStringList> languages) {
    std::lock_guard guard(languagesLock);
    languagesForTesting = std::move(languages);
}

} // namespace zem
