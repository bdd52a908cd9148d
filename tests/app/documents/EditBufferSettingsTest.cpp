/*
 * Checks that the edit buffer settings survive a round trip through an INI file, and what loading
 * makes of missing, partial or hand-edited values. The tests also read and write that file
 * directly with QSettings, so key names and stored text are checked apart from the code under
 * test.
 */
#include "app/documents/EditBufferSettings.h"

#include "harness/TemporaryHome.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

namespace zem {
namespace {

class EditBufferSettingsTest : public ::testing::Test {
protected:
    test::TemporaryHome home;
    QString iniPath = home.config() + "/zem/zem.ini";

    // The QSettings object writes its changes to disk when it is destroyed at the end of this
    // function, so a load that follows sees them.
    void store(std::initializer_list<std::pair<const char*, QVariant>> values) {
        QSettings file(iniPath, QSettings::IniFormat);
        file.beginGroup("V9 Settings");
        for (const auto& [key, value] : values) file.setValue(key, value);
    }
};

TEST_F(EditBufferSettingsTest, NothingStoredOrAMissingKeyReadsTheDefaults) {
    EditBufferSettings settings;
    // Values unlike the defaults show that load resets a field whose key is missing instead of
    // leaving it as it was.
    settings.fileName = "stale";
    settings.scaleSteps = 3;
    settings.load();
    EXPECT_EQ(settings, EditBufferSettings{});
    EXPECT_EQ(settings.fileName, "");
    EXPECT_FALSE(settings.loadingEditBuffer);
    EXPECT_FALSE(settings.loadingLibrary);
    EXPECT_EQ(settings.scaleType, 0);
    EXPECT_EQ(settings.scaleKey, 0);
    EXPECT_EQ(settings.scalePosition, 4);
    EXPECT_EQ(settings.scaleRange, 2);
    EXPECT_EQ(settings.scaleSteps, 12);
    EXPECT_TRUE(settings.scaleChord);

    store({{"Scale Key", 7}, {"Loading Library", true}});
    settings.load();
    EditBufferSettings expected;
    expected.scaleKey = 7;
    expected.loadingLibrary = true;
    EXPECT_EQ(settings, expected);
}

TEST_F(EditBufferSettingsTest, SaveWritesAllNineKeysOfTheirKindsAndLoadRestoresThem) {
    EditBufferSettings saved;
    // Commas, quotes, = and ; have a meaning of their own in an INI file, and é lies outside
    // ASCII; the path must come back unchanged all the same. Each value here except loadingLibrary
    // differs from its default, so a key that was not stored would fail the final comparison.
    saved.fileName = home.documents() + "/Zem/Song, \"live\" = 2 ; été.zemall";
    saved.loadingEditBuffer = true;
    saved.loadingLibrary = false;
    saved.scaleType = 34;
    saved.scaleKey = 11;
    saved.scalePosition = 0;
    saved.scaleRange = 1;
    saved.scaleSteps = 7;
    saved.scaleChord = false;
    ASSERT_TRUE(saved.save());

    QSettings file(iniPath, QSettings::IniFormat);
    file.beginGroup("V9 Settings");
    EXPECT_EQ(file.childKeys().size(), 9);
    EXPECT_EQ(file.value("File Name").toString(), saved.fileName);
    EXPECT_EQ(file.value("Loading Edit Buffer").toString(), "true");
    EXPECT_EQ(file.value("Scale Chord").toString(), "false");
    EXPECT_EQ(file.value("Scale Type").toString(), "34");

    EditBufferSettings loaded;
    loaded.load();
    EXPECT_EQ(loaded, saved);
}

// Numbers are clamped to the ends of a 32-bit int, so 99999999999 becomes 2147483647. Text that is
// no number reads as 0 and not as the default 12, because the key does exist.
TEST_F(EditBufferSettingsTest, HandEditedValuesReadAsNumbersWithinThirtyTwoBits) {
    store({{"Scale Type", "99999999999"},
           {"Scale Key", "-99999999999"},
           {"Scale Steps", "many"},
           {"Scale Chord", "0"},
           {"Loading Edit Buffer", "1"}});
    EditBufferSettings settings;
    settings.load();
    EXPECT_EQ(settings.scaleType, 2147483647);
    // Written as a subtraction because 2147483648 by itself does not fit an int.
    EXPECT_EQ(settings.scaleKey, -2147483647 - 1);
    EXPECT_EQ(settings.scaleSteps, 0);
    EXPECT_FALSE(settings.scaleChord);
    EXPECT_TRUE(settings.loadingEditBuffer);
}

// A folder cannot be created over a regular file, so this failure does not rest on permissions,
// which root would bypass.
TEST_F(EditBufferSettingsTest, SaveAnswersFalseWhenTheFileCannotBeWritten) {
    // A file standing where the settings folder should be.
    QFile blocker(home.config() + "/zem");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(EditBufferSettings{}.save());
}

} // namespace
} // namespace zem
