/*
 * Checks that the application settings fall back to defaults when nothing is stored and otherwise
 * follow the ini file. Values are written to the file behind the back of the settings object,
 * which is one shared instance for the tests here, so a value it had cached would show up as a
 * wrong answer.
 */
#include "app/V9AppGlobal.h"

#include "harness/TemporaryHome.h"
#include "platform/foundation/UserDefaults.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace zem {
namespace {

class V9AppGlobalTest : public ::testing::Test {
protected:
    test::TemporaryHome home;
    V9AppGlobal& settings = V9AppGlobal::sharedInstance();

    // The local QSettings writes its changes to disk when it is destroyed, so the value is in the
    // file once this returns.
    void store(const char* key, const QVariant& value) {
        QSettings file(home.config() + "/zem/zem.ini", QSettings::IniFormat);
        file.setValue(key, value);
    }
};

TEST_F(V9AppGlobalTest, WithNothingStoredTheSettingsReadTheirDefaults) {
    EXPECT_TRUE(settings.networkMIDIEnabled());
    EXPECT_FALSE(settings.autoLockDisabled());
    EXPECT_FALSE(settings.backgroundAudioEnabled());
    EXPECT_EQ(settings.audioIOBufferSize(), 128);
    EXPECT_EQ(settings.knobGestureType(), 0);
    EXPECT_TRUE(settings.analyticsEnabled());
}

TEST_F(V9AppGlobalTest, StoredValuesWinOverTheDefaults) {
    store(kEnableNetworkMidiKey, false);
    store(kEnableAnalyticsKey, false);
    store(kDisableAutoLockKey, true);
    store(kBackgroundAudioKey, true);
    store(kKnobGestureKey, 1);
    EXPECT_FALSE(settings.networkMIDIEnabled());
    EXPECT_FALSE(settings.analyticsEnabled());
    EXPECT_TRUE(settings.autoLockDisabled());
    EXPECT_TRUE(settings.backgroundAudioEnabled());
    EXPECT_EQ(settings.knobGestureType(), 1);
}

TEST_F(V9AppGlobalTest, TheBufferSizeIsPassedOnUnclampedAndReadLive) {
    // Zero, a negative and a large size come back unchanged, so a caller must do its own range
    // check.
    for (int frames : {0, -5, 4096}) {
        store(kAudioLatencyKey, frames);
        EXPECT_EQ(settings.audioIOBufferSize(), frames);
    }
    // Removing the key brings the default back, without a new settings object.
    UserDefaults::standard().removeObject(kAudioLatencyKey);
    EXPECT_EQ(settings.audioIOBufferSize(), 128);
}

} // namespace
} // namespace zem
