/*
 * Checks a container that keeps files in a per-group folder below the home's data directory. A
 * temporary home gives each test a directory of its own, and results are compared with paths the
 * fixture builds itself and with the bytes found on disk. A name or group without a valid path
 * must give an empty path, and the item operations then answer false and leave the disk as it was.
 */
#include "app/documents/AppGroupContainer.h"

#include "harness/TemporaryHome.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace zem {
namespace {

class AppGroupContainerTest : public ::testing::Test {
protected:
    // Declared first because root is worked out from it, and because the temporary home must be in
    // place before the container is made.
    test::TemporaryHome home;
    AppGroupContainer container = AppGroupContainer::briselContainer();
    QString root = home.data() + "/" + AppGroupContainer::sharedGroupIdentifier();

    // EXPECT is used because a failing ASSERT cannot return from a function that has a result. The
    // file closes on leaving the scope, so its bytes are written before a caller uses the path.
    QString writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Only the last part of a name counts, so a/b/library.cards cannot reach a subfolder. A last part
// that is empty, "." or ".." gives no path, since joining it would name the folder itself or its
// parent.
TEST_F(AppGroupContainerTest, PathsLieInTheGroupFolderAndDropTheFoldersOfTheName) {
    EXPECT_EQ(AppGroupContainer::sharedGroupIdentifier(), "zem-shared");
    EXPECT_EQ(container.rootdir(), root);
    EXPECT_EQ(container.rooturl().toLocalFile(), root);
    EXPECT_EQ(container.directoryPath("Zem"), root + "/Zem");
    EXPECT_EQ(container.filePath("Zem", "a/b/library.cards"), root + "/Zem/library.cards");
    EXPECT_EQ(container.filePath("Zem", "library.cards"), root + "/Zem/library.cards");
    for (const char* name : {"", ".", "..", "a/..", "/"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(container.filePath("Zem", name).isEmpty());
    }
}

TEST_F(AppGroupContainerTest, CopyCreatesTheFolderAndNeverOverwrites) {
    const QString source = writeFile(home.home() + "/library.cards", "new bytes");
    EXPECT_FALSE(container.hasItem("Zem", "library.cards"));
    // The item takes its name from the last part of the source path. The Zem folder is not there
    // before this call.
    EXPECT_TRUE(container.copyItem("Zem", source));
    EXPECT_TRUE(container.hasItem("Zem", "library.cards"));
    EXPECT_EQ(readFile(root + "/Zem/library.cards"), "new bytes");
    EXPECT_TRUE(container.excludeFromBackup("Zem", "library.cards"));

    // Different bytes are put in place, so an overwrite would show even if the call answered
    // false.
    writeFile(root + "/Zem/library.cards", "existing bytes");
    EXPECT_FALSE(container.copyItem("Zem", source));
    EXPECT_EQ(readFile(root + "/Zem/library.cards"), "existing bytes");

    EXPECT_FALSE(container.copyItem("Zem", home.home() + "/missing.cards"));
    EXPECT_FALSE(container.hasItem("Zem", "missing.cards"));
}

TEST_F(AppGroupContainerTest, RemoveAnswersWhetherAnItemWasRemoved) {
    const QString source = writeFile(home.home() + "/user.cards", "bytes");
    ASSERT_TRUE(container.copyItem("Zem", source));
    EXPECT_TRUE(container.removeItem("Zem", "user.cards"));
    EXPECT_FALSE(container.hasItem("Zem", "user.cards"));
    EXPECT_FALSE(container.removeItem("Zem", "user.cards"));
    EXPECT_TRUE(QFileInfo(source).isFile());
    // This name has no path, so the folder that holds the items survives.
    EXPECT_FALSE(container.removeItem("Zem", ".."));
    EXPECT_TRUE(QFileInfo(root + "/Zem").isDir());
}

TEST_F(AppGroupContainerTest, AnUnavailableContainerAnswersEmptyPathsAndNo) {
    // A lookup answering an empty string makes the container unavailable. The empty root must
    // carry through to each path, or files would end up relative to the working directory.
    const AppGroupContainer unavailable("zem-shared", [](const QString&) { return QString(); });
    const QString source = writeFile(home.home() + "/library.cards", "bytes");
    EXPECT_TRUE(unavailable.rooturl().isEmpty());
    EXPECT_TRUE(unavailable.rootdir().isEmpty());
    EXPECT_TRUE(unavailable.directoryPath("Zem").isEmpty());
    EXPECT_TRUE(unavailable.filePath("Zem", "library.cards").isEmpty());
    EXPECT_FALSE(unavailable.hasItem("Zem", "library.cards"));
    EXPECT_FALSE(unavailable.copyItem("Zem", source));
    EXPECT_FALSE(unavailable.removeItem("Zem", "library.cards"));
    EXPECT_FALSE(unavailable.excludeFromBackup("Zem", "library.cards"));

    // These group names would mean the data directory itself, its parent, or a nested folder.
    for (const char* group : {"", "..", "a/b"}) {
        SCOPED_TRACE(group);
        EXPECT_TRUE(AppGroupContainer::containerForName(group).rootdir().isEmpty());
    }
}

} // namespace
} // namespace zem
