/*
 * Checks how settings are read as texts, numbers and groups, and that they pass through an ini
 * file in a temporary home. Registered defaults answer for keys that are not stored, without
 * making them count as present. Other tests change the file through a second object, QSettings or
 * plain text, and expect the next read to show it.
 */
#include "platform/foundation/UserDefaults.h"

#include "harness/TemporaryHome.h"

#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

namespace zem {
namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    // Must stay ahead of the defaults: members are built in this order, so the environment already
    // names the temporary folders when the settings object is made.
    test::TemporaryHome home;
    UserDefaults defaults;

    void writeFile(const QByteArray& text) {
        QFile file(defaults.filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
};

TEST_F(UserDefaultsTest, TheFileIsZemIniInTheXdgConfigFolder) {
    EXPECT_EQ(defaults.filePath(), home.config() + "/zem/zem.ini");
}

TEST_F(UserDefaultsTest, StoredTextsReadAsTheirBoolAndInteger) {
    struct Case {
        const char* text;
        bool asBool;
        int64_t asInteger;
    };
    // The two readings are independent. "true" is no number and gives 0, while "2.5" is true as a
    // bool but 0 as an integer, not 2. "yes" counts as false.
    const Case cases[] = {
        {"true", true, 0},
        {"false", false, 0},
        {"TRUE", true, 0},
        {"1", true, 1},
        {"0", false, 0},
        {"-5", true, -5},
        {"2.5", true, 0},
        {"yes", false, 0},
        {"garbage", false, 0},
        {"", false, 0},
        {"9223372036854775807", true, INT64_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UserDefaults::boolFromValue(QString::fromLatin1(c.text)), c.asBool);
        EXPECT_EQ(UserDefaults::integerFromValue(QString::fromLatin1(c.text)), c.asInteger);
    }
}

TEST_F(UserDefaultsTest, AnAbsentKeyIsToldApartAndReadsItsRegisteredDefault) {
    EXPECT_FALSE(defaults.contains("level"));
    EXPECT_FALSE(defaults.boolForKey("level"));
    EXPECT_EQ(defaults.integerForKey("level"), 0);
    // An absent text is null, which tells it apart from a stored empty one.
    EXPECT_TRUE(defaults.stringForKey("level").isNull());

    defaults.registerDefaults({{"level", 7}, {"on", true}});
    EXPECT_FALSE(defaults.contains("level"));
    EXPECT_EQ(defaults.integerForKey("level"), 7);
    EXPECT_TRUE(defaults.boolForKey("on"));

    // Stored values win even when they are 0 or false: "level" now reads 0, not the registered 7.
    // Removing the key brings the 7 back.
    defaults.setInteger("level", 0);
    defaults.setBool("on", false);
    EXPECT_TRUE(defaults.contains("level"));
    EXPECT_EQ(defaults.integerForKey("level"), 0);
    EXPECT_FALSE(defaults.boolForKey("on"));

    defaults.removeObject("level");
    EXPECT_EQ(defaults.integerForKey("level"), 7);
}

TEST_F(UserDefaultsTest, ValuesAndGroupsRoundTripThroughTheFile) {
    defaults.setString("application_version", "1.7.0");
    defaults.setDictionary("V9 Settings", {{"File Name", "Live set"}, {"Scale Type", 3}});
    ASSERT_TRUE(defaults.sync());

    // A second object on the same path has to get its values from the file.
    UserDefaults other(defaults.filePath());
    EXPECT_EQ(other.stringForKey("application_version"), "1.7.0");
    EXPECT_TRUE(other.contains("V9 Settings"));
    const QVariantMap group = other.dictionaryForKey("V9 Settings");
    EXPECT_EQ(group.size(), 2);
    EXPECT_EQ(group.value("File Name").toString(), "Live set");
    EXPECT_EQ(group.value("Scale Type").toInt(), 3);

    // Setting a group replaces it as a whole.
    defaults.setDictionary("V9 Settings", {{"Scale Key", 5}});
    EXPECT_EQ(other.dictionaryForKey("V9 Settings").keys(), QStringList{"Scale Key"});
    EXPECT_TRUE(other.dictionaryForKey("missing").isEmpty());
}

TEST_F(UserDefaultsTest, AnEditOfTheFileWhileRunningIsSeenAtTheNextRead) {
    defaults.setInteger("audio_latency", 256);
    EXPECT_EQ(defaults.integerForKey("audio_latency"), 256);

    {
        // The block matters: QSettings writes its pending change to the file when it is destroyed,
        // before the read below.
        QSettings another(defaults.filePath(), QSettings::IniFormat);
        another.setValue("audio_latency", 512);
    }
    EXPECT_EQ(defaults.integerForKey("audio_latency"), 512);

    // As a text editor writes it.
    writeFile("[General]\naudio_latency=1024\ndisable_auto_lock=true\n");
    EXPECT_EQ(defaults.integerForKey("audio_latency"), 1024);
    EXPECT_TRUE(defaults.boolForKey("disable_auto_lock"));
}

} // namespace
} // namespace zem
