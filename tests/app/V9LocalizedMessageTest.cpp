/*
 * Checks how a message index or key becomes text: the preferred language picks a table in the
 * resource folder, and the table answers with the text or with the key itself. The tests set two
 * pieces of global state, the preferred languages and the resource folder, through scoped objects
 * that must outlive the lookups. Some tests write small tables of their own, while others read the
 * shipped ones and hold them against the keys the code uses.
 */
#include "app/V9LocalizedMessage.h"

#include "app/LocalizedStringsTable.h"
#include "support/TestResourceFolder.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace zem {
namespace {

const QString kBuildResources = QStringLiteral(ZEM_RESOURCE_DIR);

// The user's preferred languages for the lifetime of the object.
class PreferredLanguages {
public:
    explicit PreferredLanguages(const QStringList& languages) {
        V9LocalizedMessage::setPreferredLanguagesForTesting(languages);
    }
    // Goes back to no override at all, not to the value set before, so nested objects do not
    // restore each other.
    ~PreferredLanguages() { V9LocalizedMessage::setPreferredLanguagesForTesting(std::nullopt); }
};

// A resource folder of language folders written by the test.
class TestTables {
public:
    // The file is closed when the local QFile is destroyed, so the table is complete on disk
    // before a lookup reads it.
    void write(const QString& lang, const QByteArray& table) {
        ASSERT_TRUE(QDir(folder.path()).mkpath(lang + ".lproj"));
        QFile file(folder.path() + "/" + lang + ".lproj/Localizable.strings");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(table);
    }
    void copyShipped() {
        for (const char* lang : {"en", "ja"}) {
            QFile shipped(kBuildResources + "/" + lang + ".lproj/Localizable.strings");
            ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << lang;
            write(lang, shipped.readAll());
        }
    }
    std::string path() const { return folder.path().toStdString(); }

private:
    QTemporaryDir folder;
};

QStringList expectedKeys() {
    QStringList keys;
    // Reserved indexes have an empty key and are left out. The three keys added below have no
    // index and are looked up by key.
    for (int index = 0; index <= kLastMessageIndex; ++index)
        if (!V9LocalizedMessage::keyForIndex(index).isEmpty()) keys << V9LocalizedMessage::keyForIndex(index);
    keys << kFileSaveFailedKey << kBackupSaveFailedKey << kAudioOutputUnavailableKey;
    return keys;
}

TEST(V9LocalizedMessage, TheLanguageIsTheFirstPreferredOneAndOnlyJapaneseIsNotEnglish) {
    struct Case {
        QStringList languages;
        const char* code;
        bool japanese;
    };
    // Only the first entry counts, so "en-GB" ahead of "ja-JP" gives English. The region and
    // encoding are cut off: "ja_JP.UTF-8" becomes "ja". "C", "POSIX" and an empty list count as
    // English.
    const Case cases[] = {
        {{"ja-JP", "en-US"}, "ja", true},
        {{"ja"}, "ja", true},
        {{"ja_JP.UTF-8"}, "ja", true},
        {{"en-GB", "ja-JP"}, "en", false},
        {{"de-DE"}, "de", false},
        {{"zh-Hans-CN"}, "zh", false},
        {{"C"}, "en", false},
        {{"POSIX"}, "en", false},
        {{}, "en", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languages.join(",").toStdString());
        // Lives for one round, so a case cannot inherit the languages of the one before.
        PreferredLanguages preferred(c.languages);
        EXPECT_EQ(V9LocalizedMessage::retrievePreferredLanguage(), c.code);
        EXPECT_EQ(V9LocalizedMessage::isPreferredLanguageJapanese(), c.japanese);
    }
}

TEST(V9LocalizedMessage, ReservedAndOutOfRangeIndexesAnswerEmptyText) {
    test::ScopedResourceFolder resources(kBuildResources.toStdString());
    PreferredLanguages preferred({"en-US"});
    for (int index : {27, 29, 31, 33, 34, 35, 36, 37, 38, 39, -1, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(V9LocalizedMessage::keyForIndex(index).isEmpty());
        const QString text = V9LocalizedMessage::getText(index);
        EXPECT_TRUE(text.isEmpty());
        // Empty but not null: a null string is the answer of retrieveLocalizableString when the
        // language has no folder.
        EXPECT_FALSE(text.isNull());
    }
}

TEST(V9LocalizedMessage, ATableAnswersItsTextsTheKeyForAMissingOneAndNothingWithoutItsFolder) {
    TestTables tables;
    // The second line lacks its closing quote. It must be skipped without taking the third line
    // with it.
    tables.write("en", "\"FileNew\" = \"Brand new\";\n"
                       "\"FileOpen\" = \"broken;\n"
                       "\"FileSave\" = \"Keep\";\n");
    test::ScopedResourceFolder resources(tables.path());
    // There is no French folder, so the lookups below show the fallback to the English table.
    PreferredLanguages preferred({"fr-FR"});
    EXPECT_EQ(V9LocalizedMessage::getText(kMessageFileNew), "Brand new");
    EXPECT_EQ(V9LocalizedMessage::getText(kMessageFileOpen), "FileOpen"); // malformed line
    EXPECT_EQ(V9LocalizedMessage::getText(kMessageFileSave), "Keep");     // read after it
    EXPECT_EQ(V9LocalizedMessage::getText(kMessageMiscRanking), "MiscRanking");
    EXPECT_EQ(V9LocalizedMessage::textForKey("FileSaveFailed"), "FileSaveFailed");
    // This direct lookup has no such fallback: a language without a folder gives null, and so does
    // a code containing a path.
    EXPECT_TRUE(V9LocalizedMessage::retrieveLocalizableString("FileNew", "ja").isNull());
    EXPECT_TRUE(V9LocalizedMessage::retrieveLocalizableString("FileNew", "../en").isNull());
}

TEST(V9LocalizedMessage, BothShippedTablesHoldExactlyTheKeysInUseEachWithText) {
    const QStringList keys = expectedKeys();
    ASSERT_EQ(keys.size(), 33);
    for (const char* lang : {"en", "ja"}) {
        SCOPED_TRACE(lang);
        const auto table =
            LocalizedStringsTable::load(kBuildResources + "/" + lang + ".lproj/Localizable.strings");
        ASSERT_TRUE(table.has_value());
        EXPECT_EQ(table->skippedLineCount(), 0);
        const QStringList shipped = table->keys();
        // The sizes are compared as well as the sets, since a set would hide a key listed twice.
        EXPECT_EQ(shipped.size(), keys.size());
        EXPECT_EQ(QSet<QString>(shipped.begin(), shipped.end()), QSet<QString>(keys.begin(), keys.end()));
        for (const QString& key : keys) EXPECT_FALSE(table->text(key).isEmpty()) << key.toStdString();
    }
}

TEST(V9LocalizedMessage, TheShippedTextsFollowTheLanguage) {
    test::ScopedResourceFolder resources(kBuildResources.toStdString());
    for (const char* language : {"en-US", "ja-JP"}) {
        PreferredLanguages preferred({language});
        // Prints the texts for reading in the test log; nothing is checked in this loop.
        for (int index = kMessageFileNew; index <= kMessageFileSyxImport; ++index)
            std::printf("%s getText %d: %s\n", language, index,
                        V9LocalizedMessage::getText(index).toUtf8().constData());
    }
    PreferredLanguages japanese({"ja-JP"});
    EXPECT_EQ(V9LocalizedMessage::getText(kMessageFileSave), QString::fromUtf8("保存"));
    EXPECT_EQ(V9LocalizedMessage::textForKey(kBackupSaveFailedKey).left(5), QString::fromUtf8("セッション"));
    // Overrides the Japanese choice while that object still lives, as the latest setting wins.
    // German has no shipped table here, so English texts are expected.
    PreferredLanguages german({"de-DE"});
    EXPECT_EQ(V9LocalizedMessage::getText(kMessageFileSave), "Save");
    EXPECT_EQ(V9LocalizedMessage::getText(kMessageMiscRanking), "Popular");
}

// Run under ThreadSanitizer: the first use parses the tables while other threads ask.
TEST(V9LocalizedMessageRaceTest, FourThreadsReadTextsFromTheFirstUseOn) {
    // The new temporary folder has a path that no earlier test has read, so the threads meet
    // tables that are not loaded yet.
    TestTables tables;
    tables.copyShipped();
    test::ScopedResourceFolder resources(tables.path());
    PreferredLanguages preferred({"ja-JP"});
    // Sized before the threads start, because they hold references to the elements and growing the
    // vector would move them. Each thread fills its own element, so no lock is needed.
    std::vector<std::vector<QString>> answers(4);
    std::vector<std::thread> threads;
    for (auto& answer : answers) {
        threads.emplace_back([&answer] {
            for (int round = 0; round < 50; ++round)
                for (int index = -1; index <= kLastMessageIndex + 1; ++index)
                    answer.push_back(V9LocalizedMessage::getText(index));
        });
    }
    // The answers may be read only after the threads have ended.
    for (std::thread& thread : threads) thread.join();
    for (const auto& answer : answers) EXPECT_EQ(answer, answers.front());
    // A round starts at index -1, so the text for an index stands one place further on: index 0 is
    // at position 1.
    EXPECT_EQ(answers.front()[1 + kMessageFileDelete], QString::fromUtf8("削除"));
}

} // namespace
} // namespace zem
