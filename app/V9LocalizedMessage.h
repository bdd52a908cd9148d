// The texts of the application's menus, dialogs and alerts, by message index, in
// English or Japanese as the user's first preferred language asks. The tables lie in
// the resource folder ("en.lproj", "ja.lproj"); each is parsed once, on first use.
// Any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace zem {

enum LocalizedMessageIndex : int {
    kMessageFileNew = 0,
    kMessageFileOpen = 1,
    kMessageFileSave = 2,
    kMessageFileSaveAs = 3,
    kMessageFileImport = 4,
    kMessageFileExport = 5,
    kMessageFileNWTImport = 6,
    kMessageFileNWTExport = 7,
    kMessageFileSyxImport = 8,
    kMessageFileNWTImportNotFound = 9,
    kMessageFileSyxImportNotFound = 10,
    kMessageFileSyxImportAll = 11,
    kMessageFileSyxImportCombi = 12,
    kMessageFileSyxImportProg = 13,
    kMessageFileSyxImportGlobal = 14,
    kMessageFileSyxImportSuccess = 15,
    kMessageFileSyxImportFailure = 16,
    kMessageFileBack = 17,
    kMessageFileDelete = 18,
    kMessageBrowserPopularNotDownloaded = 19,
    kMessageBrowserCommentWriteToLibrary = 20,
    kMessageBrowserCommentWriteToUser = 21,
    kMessageInfoProductPage = 22,
    kMessageInstallPellamTitle = 23,
    kMessageInstallPellamDesc = 24,
    kMessageRemovePellamTitle = 25,
    kMessageRemovePellamDesc = 26,
    kMessageErrorPellamLaunchFailed = 28,
    kMessageMiscFix = 30,
    kMessageMiscRanking = 32,
    kLastMessageIndex = 38, // 27, 29, 31 and 33-38 are reserved
};

// Messages of our own, outside the index table, read with textForKey.
inline constexpr const char* kFileSaveFailedKey = "FileSaveFailed";
inline constexpr const char* kBackupSaveFailedKey = "BackupSaveFailed";
inline constexpr const char* kAudioOutputUnavailableKey = "AudioOutputUnavailable";

class V9LocalizedMessage {
public:
    // The text of the index in the chosen language; "" for a reserved index or one
    // that, taken as unsigned, exceeds 38.
    static QString getText(int index);
    // The text of a key outside the index table, by the same language rule.
    static QString textForKey(const QString& key);

    // The text of the key in the table of the language folder <lang>.lproj; the key
    // itself when the table lacks it; a null string when the folder is missing.
    static QString retrieveLocalizableString(const QString& key, const QString& lang);
    // The user's first preferred language cut before its first "-"; "en" when there
    // is none.
    static QString retrievePreferredLanguage();
    static bool isPreferredLanguageJapanese();

    // The key of an index; empty for reserved and out-of-range ones.
    static QString keyForIndex(int index);
    // The language code of a list of preferred languages, first entry first: a POSIX
    // form "ja_JP.UTF-8" counts as "ja-JP"; "C", "POSIX" and an empty list give "en".
    static QString languageCodeOf(const QStringList& preferredLanguages);

    // Tests: answer this list in place of the desktop's; nullopt goes back to the desktop's.
    static void setPreferredLanguagesForTesting(std::optional<QStringList> languages);
};

} // namespace zem
