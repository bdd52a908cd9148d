/*
 * Checks where the application keeps its folders and at which call they come into being, each test
 * in a temporary home that starts without them.
 */
#include "app/documents/V9ApplicationPaths.h"

#include "harness/TemporaryHome.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace zem {
namespace {

class V9ApplicationPathsTest : public ::testing::Test {
protected:
    test::TemporaryHome home;
};

TEST_F(V9ApplicationPathsTest, DocumentsIsTheZemFolderOfTheUsersDocumentsAndExistsAfterTheFirstCall) {
    // Checked first, so that the folder found below is known to come from the call.
    EXPECT_FALSE(QFileInfo::exists(home.documents() + "/Zem"));
    EXPECT_EQ(V9ApplicationPaths::documentsDirectory(), home.documents() + "/Zem");
    EXPECT_TRUE(QFileInfo(home.documents() + "/Zem").isDir());
}

TEST_F(V9ApplicationPathsTest, TheEditBufferFolderLiesInTheLibraryAndIsCreatedOnlyWhenAsked) {
    EXPECT_EQ(V9ApplicationPaths::hiddenDataDirectory(), home.data() + "/zem");
    const QString editBuffer = home.data() + "/zem/EditBuffer";
    EXPECT_EQ(V9ApplicationPaths::editBufferDirectory(), editBuffer);
    EXPECT_EQ(V9ApplicationPaths::editBufferDirectory(false), editBuffer);
    // By now both the default and an explicit false have been asked, and neither made the folder.
    EXPECT_FALSE(QFileInfo::exists(editBuffer));
    EXPECT_EQ(V9ApplicationPaths::editBufferDirectory(true), editBuffer);
    EXPECT_TRUE(QFileInfo(editBuffer).isDir());
}

TEST_F(V9ApplicationPathsTest, EnsureDirectoryCreatesParentsAndLeavesAFileInTheWayUntouched) {
    const QString nested = home.home() + "/a/b/c";
    V9ApplicationPaths::ensureDirectory(nested);
    EXPECT_TRUE(QFileInfo(nested).isDir());

    // Its parent `a` exists already, made along with the nested folder above.
    const QString inTheWay = home.home() + "/a/file";
    {
        // Leaving the block closes the file, so "keep" is on disk before the calls below meet it.
        QFile file(inTheWay);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    V9ApplicationPaths::ensureDirectory(inTheWay);
    V9ApplicationPaths::ensureDirectory(inTheWay + "/below"); // fails quietly
    QFile file(inTheWay);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "keep");
}

} // namespace
} // namespace zem
