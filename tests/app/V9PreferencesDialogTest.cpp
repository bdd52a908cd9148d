// The Preferences dialog over the user defaults of a temporary HOME, with the build's
// Settings tables: what it shows of stored values, OK writing and Cancel not.
#include "app/V9PreferencesDialog.h"
#include "app/V9AppGlobal.h"
#include "app/V9LocalizedMessage.h"
#include "harness/TemporaryHome.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestResourceFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace zem {
namespace {

class V9PreferencesDialogTest : public ::testing::Test {
protected:
    // The expected texts below are the British English ones, so the language is pinned here and
    // does not follow the machine's locale.
    void SetUp() override { V9LocalizedMessage::setPreferredLanguagesForTesting(QStringList{"en-GB"}); }
    // The language list is static state that outlives the fixture, so it is handed back after each
    // test.
    void TearDown() override { V9LocalizedMessage::setPreferredLanguagesForTesting(std::nullopt); }
    // Gives the raw bytes of the defaults file, so a test can prove that nothing at all was
    // written. A file that cannot be opened reads as empty.
    QByteArray settingsFile() const {
        QFile file(UserDefaults::standard().filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Must exist before a test body first writes to UserDefaults::standard(), so that the stored
    // keys land in this home.
    test::TemporaryHome home;
    test::ScopedResourceFolder resources{ZEM_RESOURCE_DIR};
};

TEST_F(V9PreferencesDialogTest, ShowsTheStoredValuesAndAHandSetBufferSizeAsItIs) {
    // 100 is not one of the sizes the box offers by itself, so the dialog has to add an entry for
    // it and select that one.
    UserDefaults::standard().setInteger(kAudioLatencyKey, 100);
    UserDefaults::standard().setInteger(kKnobGestureKey, 2);
    UserDefaults::standard().setBool(kBackgroundAudioKey, true);
    UserDefaults::standard().setString(kApplicationVersionKey, "1.7.0 (1)");
    UserDefaults::standard().sync();
    V9PreferencesDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Preferences");
    // Before any output status is set the times fit a rate of 48,000 Hz: 100 / 48000 is 2.08 ms,
    // and 64 / 48000 is 1.33 ms.
    EXPECT_EQ(dialog.bufferSizeBox()->currentText(), "100 frames (2.1 ms)");
    EXPECT_EQ(dialog.bufferSizeBox()->count(), 7); // 64 to 2,048 and the stored 100
    EXPECT_EQ(dialog.bufferSizeBox()->itemText(0), "64 frames (1.3 ms)");
    EXPECT_EQ(dialog.knobGestureBox()->currentText(), "Turn around the knob");
    EXPECT_TRUE(dialog.backgroundAudioBox()->isChecked());
    EXPECT_FALSE(dialog.keepAwakeBox()->isChecked());
    EXPECT_EQ(dialog.audioSystemBox()->currentText(), "Automatic");
    EXPECT_EQ(dialog.outputLabel()->text(), "No audio output");
    EXPECT_EQ(dialog.versionLabel()->text(), "1.7.0 (1)");

    // A running output brings its own rate, and the size labels are worked out again from it: 256
    // / 44100 is 5.8 ms, and 64 frames go from 1.3 to 1.5 ms.
    dialog.setOutputStatus({true, "JACK", 44100.0, 256, {}});
    EXPECT_EQ(dialog.outputLabel()->text(), "JACK, 44100 Hz, 256 frames (5.8 ms)");
    EXPECT_EQ(dialog.bufferSizeBox()->itemText(0), "64 frames (1.5 ms)");
    // With no output running, the reasons collected from each audio system are joined by "; "
    // inside the brackets.
    dialog.setOutputStatus({false, {}, 0, 0, {"JACK: no server", "ALSA: no card"}});
    EXPECT_EQ(dialog.outputLabel()->text(), "No audio output (JACK: no server; ALSA: no card)");
}

TEST_F(V9PreferencesDialogTest, CancelChangesNoKeyAndOkWritesThemAll) {
    UserDefaults::standard().setInteger(kAudioLatencyKey, 128);
    UserDefaults::standard().sync();
    // Taken after sync(), so the snapshot already holds the 128 and a later difference could only
    // come from the dialog.
    const QByteArray before = settingsFile();
    V9PreferencesDialog dialog;
    QSignalSpy applied(&dialog, &V9PreferencesDialog::settingsApplied);
    dialog.audioSystemBox()->setCurrentIndex(dialog.audioSystemBox()->findText("ALSA"));
    // Looks the entry up by its frame count, as the visible text also carries a time that depends
    // on the rate.
    dialog.bufferSizeBox()->setCurrentIndex(dialog.bufferSizeBox()->findData(qint64(256)));
    dialog.keepAwakeBox()->setChecked(true);
    dialog.reject();
    EXPECT_EQ(settingsFile(), before);
    EXPECT_EQ(applied.count(), 0);

    // The same dialog still holds the rejected edits, so reload() has to bring the stored 128 back
    // over the 256.
    dialog.reload();
    EXPECT_EQ(dialog.bufferSizeBox()->currentData().toLongLong(), 128);
    dialog.audioSystemBox()->setCurrentIndex(dialog.audioSystemBox()->findText("ALSA"));
    dialog.bufferSizeBox()->setCurrentIndex(dialog.bufferSizeBox()->findData(qint64(256)));
    dialog.keepAwakeBox()->setChecked(true);
    dialog.knobGestureBox()->setCurrentIndex(1);
    dialog.apply();
    const V9AppGlobal& settings = V9AppGlobal::sharedInstance();
    EXPECT_EQ(settings.audioIOBufferSize(), 256);
    EXPECT_TRUE(settings.autoLockDisabled());
    // This box was not touched, so applying writes it as it was shown, unchecked.
    EXPECT_FALSE(settings.backgroundAudioEnabled());
    EXPECT_EQ(settings.knobGestureType(), 1);
    // The stored value is the lower-case identifier, not the "ALSA" shown in the box.
    EXPECT_EQ(UserDefaults::standard().stringForKey("audio_api"), "alsa");
    ASSERT_EQ(applied.count(), 1);
    EXPECT_TRUE(applied.at(0).at(0).toBool()); // the audio system changed

    // Applying again without an edit still emits the signal, but its flag is now false because the
    // stored audio system is already "alsa".
    dialog.apply();
    EXPECT_FALSE(applied.at(1).at(0).toBool());
}

TEST_F(V9PreferencesDialogTest, JapaneseTextsComeFromTheJapaneseTable) {
    // Replaces the English list from SetUp, and has to come before the dialog is built because its
    // texts are checked straight after construction.
    V9LocalizedMessage::setPreferredLanguagesForTesting(QStringList{"ja-JP"});
    V9PreferencesDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "環境設定");
    // No size is stored in this test, so 128 is the default; 128 / 48000 is 2.67 ms.
    EXPECT_EQ(dialog.bufferSizeBox()->currentText(), "128 フレーム（2.7 ms）");
    EXPECT_EQ(dialog.audioSystemBox()->itemText(0), "自動");
    EXPECT_EQ(dialog.audioSystemBox()->itemText(1), "JACK");
}

} // namespace
} // namespace zem
