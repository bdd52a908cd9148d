/*
 * Checks the static helpers that clean, split and number document file names. The first tests work
 * on plain strings, most of them through tables of inputs and expected results, with SCOPED_TRACE
 * naming the failing row. The GoodPath fixture works on real entries in a temporary folder,
 * because whether a path is free depends on what is on disk.
 */
#include "app/documents/V9FileName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zem {
namespace {

TEST(V9FileName, IllegalCharactersAreReplaced) {
    struct Case {
        const char* text;
        const char* safe;
    };
    const Case cases[] = {
        {"a/b:c", "a_b_c"}, {"::", "__"},       {"\"", "_"}, {"\\", "_"},
        {"/", "_"},         {"<", "_"},         {">", "_"},  {"?", "_"},
        {":", "_"},         {"*", "_"},         {"|", "_"},  {"Grand Piano", "Grand Piano"},
        {"", ""},           {"a<>b|", "a__b_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(V9FileName::stringByReplacingIllegalPathCharactersWithString(c.text, "_"), c.safe);
    }
    // The replacement may be longer than the character it stands for, so the result can grow:
    // three characters become four.
    EXPECT_EQ(V9FileName::stringByReplacingIllegalPathCharactersWithString("a:b", "--"), "a--b");
}

TEST(V9FileName, AReplacementHoldingAnIllegalCharacterIsRefused) {
#ifdef QT_NO_DEBUG
    // With QT_NO_DEBUG the refusal shows as the text coming back unchanged, even when just part of
    // the replacement is illegal, as in "x:".
    EXPECT_EQ(V9FileName::stringByReplacingIllegalPathCharactersWithString("a:b", "/"), "a:b");
    EXPECT_EQ(V9FileName::stringByReplacingIllegalPathCharactersWithString("a:b", "x:"), "a:b");
#else
    EXPECT_DEATH(V9FileName::stringByReplacingIllegalPathCharactersWithString("a:b", "/"), "illegal");
#endif
}

TEST(V9FileName, CoreNameCutsATrailingNumberAndCountsOnFromIt) {
    struct Case {
        const char* name;
        const char* core;
        int64_t number;
    };
    // Only " - " followed by ASCII digits up to the end is cut, and the number handed back is the
    // next one to use: "Take - 05" gives 6. Without such a suffix it is 1. A number that cannot be
    // raised within int64_t leaves the name whole.
    const Case cases[] = {
        {"Piano - 12", "Piano", 13},
        {"Piano -12", "Piano -12", 1},
        {"Take - 05", "Take", 6},
        {"Piano", "Piano", 1},
        {"Piano - ", "Piano - ", 1},
        {" - 1", "", 2},
        {"A - 1 - 2", "A - 1", 3},
        {"Take - 9223372036854775806", "Take", INT64_MAX},
        {"Take - 9223372036854775807", "Take - 9223372036854775807", 1},
        {"Take - 12345678901234567890", "Take - 12345678901234567890", 1},
        {"Take - \u0663", "Take - \u0663", 1}, // a non-ASCII digit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No row expects -1, so a call that leaves the number unset fails.
        int64_t number = -1;
        EXPECT_EQ(V9FileName::coreName(QString::fromUtf8(c.name), number), QString::fromUtf8(c.core));
        EXPECT_EQ(number, c.number);
    }
}

TEST(V9FileName, TheExtensionFollowsTheLastDotOfTheLastComponent) {
    struct Case {
        const char* path;
        const char* base;
        const char* extension;
    };
    // Dots in folder names don't count, and a trailing slash is ignored, so "/a/b/" has the base
    // "b".
    const Case cases[] = {
        {"/a/X.zemall", "X", "zemall"}, {"/a/.zemall", "", "zemall"}, {"/a.b/X", "X", ""},
        {"X.tar.gz", "X.tar", "gz"},    {"/a/X.", "X", ""},           {"/a/b/", "b", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(V9FileName::baseName(c.path), c.base);
        EXPECT_EQ(V9FileName::extension(c.path), c.extension);
    }
}

class GoodPath : public ::testing::Test {
protected:
    QTemporaryDir folder;

    QString path(const QString& name) const { return folder.path() + "/" + name; }
    void create(const QString& name) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
};

TEST_F(GoodPath, NumbersTheNameUntilAPathIsFree) {
    EXPECT_EQ(V9FileName::getGoodPath(path("X.zemall")), path("X.zemall"));

    create("X.zemall");
    create("X - 1.zemall");
    create("X - 2.zemall");
    EXPECT_EQ(V9FileName::getGoodPath(path("X.zemall")), path("X - 3.zemall"));

    // Counting resumes from the name's own number, and the zero padding is lost: 05 leads to 6.
    create("Take - 05.zemall");
    EXPECT_EQ(V9FileName::getGoodPath(path("Take - 05.zemall")), path("Take - 6.zemall"));

    create(".zemall");
    EXPECT_EQ(V9FileName::getGoodPath(path(".zemall")), path(" - 1.zemall"));

    ASSERT_TRUE(QDir(folder.path()).mkdir("Folder.zemall")); // a folder counts as taken
    EXPECT_EQ(V9FileName::getGoodPath(path("Folder.zemall")), path("Folder - 1.zemall"));
}

} // namespace
} // namespace zem
