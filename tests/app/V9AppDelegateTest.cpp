// The application delegate with a fake MIDI system, a recording desktop session and
// recorded alerts, in a temporary HOME: the start-up order, the settings applied at a
// return to the foreground, the backup on going to the background and at every quit,
// opening files in place, and Preferences.
#include "app/bridge/AppEnvironment.h"
#include "engine/host/CV9Host.h"
#include "support/FileSizeLimit.h"

#include "app/V9AppDelegate.h"
#include "app/V9AppGlobal.h"
#include "app/V9LocalizedMessage.h"
#include "app/V9MainWindow.h"

#include "app/V9PreferencesDialog.h"
#include "app/audio/AudioIO.h"
#include "app/audio/AudioIOCompanion.h"
#include "app/documents/V9EditBuffer.h"
#include "app/midi/MidiDeviceManager.h"
#include "harness/TemporaryHome.h"
#include "platform/audio/OfflineAudioDriver.h"
#include "platform/foundation/DesktopSession.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/midi/AlsaMidiSystem.h"
#include "platform/ui/ViewHost.h"
#include "support/FakeMidiSystem.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/main/V9MainViewController.h"
#include <QGuiApplication>
#include <QScreen>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace zem {
namespace {

using test::FileSizeLimit;

using test::FakeMidiSystem;

// Keeps the idle timer requests in call order, so a test can check both how many were made and
// which came last.
class RecordingDesktop : public DesktopSession {
public:
    void setIdleTimerDisabled(bool disabled) override { idleCalls.push_back(disabled); }
    std::vector<bool> idleCalls;
};

class V9AppDelegateTest : public ::testing::Test {
protected:
    // The delegate goes first, while the audio and MIDI singletons still exist. Those are reached
    // through global accessors and would otherwise carry over into the next test. The fixture
    // members that the services point to are still alive at this point.
    void TearDown() override {
        delegate.reset();
        AudioIO::resetForTesting();
        resetMidiDeviceManagerForTesting();
    }

    // withOutput: the offline driver grants every open; otherwise every open fails.
    // midi: the MIDI layer; null: the fake system.
    void launch(bool withOutput = true, std::unique_ptr<MidiSystem> midiSystem = nullptr) {
        V9AppDelegate::Services services;
        auto audio = std::make_unique<OfflineAudioDriver>();
        // The raw pointer is taken before the move below, because the tests inspect the driver
        // after its ownership has passed on. It must not be used once the audio engine is deleted.
        driver = audio.get();
        if (!withOutput) audio->setOpenFailure("Offline: no device");
        services.audioBackend = std::move(audio);
        // Built even when the caller passes its own MIDI system; the fake is then dropped unused
        // and midiLog stays empty.
        auto midi = std::make_unique<FakeMidiSystem>();
        midi->alsoLogTo = &midiLog;
        services.midiSystem = midiSystem ? std::move(midiSystem) : std::move(midi);
        // The trace and alert callbacks write into fixture members instead of showing anything, so
        // the order of steps and the alert keys can be compared as plain lists.
        services.trace = [this](const char* step) { steps.emplace_back(step); };
        services.alert = [this](const QString& key) { alerts.push_back(key); };
        services.desktop = &desktop;
        delegate = std::make_unique<V9AppDelegate>(std::move(services));
        ASSERT_TRUE(delegate->didFinishLaunching());
        // Handles the events queued during the launch, such as those from showing the window,
        // before a test looks at the result.
        QApplication::processEvents();
    }

    UserDefaults& defaults() { return UserDefaults::standard(); }
    QString backupPath() const { return V9EditBuffer::sharedInstance()->backupPath(); }
    QString sessionPath() const {
        return QFile::decodeName(V9EditBuffer::sharedInstance()->host()->getAllFilePath().c_str());
    }
    // Compares whole log entries, so looking for endpoint 1 finds "connect 1" but not "connect
    // 12".
    static bool connected(const std::vector<std::string>& log, MidiEndpointRef ref) {
        return std::find(log.begin(), log.end(), "connect " + std::to_string(ref)) != log.end();
    }

    // Declared first, so the temporary HOME is in place before the other members are built and
    // outlasts them.
    test::TemporaryHome home;
    RecordingDesktop desktop;
    std::vector<std::string> midiLog;
    std::vector<std::string> steps;
    std::vector<QString> alerts;
    std::unique_ptr<V9AppDelegate> delegate;
    OfflineAudioDriver* driver = nullptr; // owned by the audio I/O engine
};

TEST_F(V9AppDelegateTest, StartUpRunsInOrderAndLeavesEveryPartConnected) {
    launch();
    EXPECT_TRUE(alerts.empty()); // there is an output
    // Comparing the whole list makes a missing, extra or swapped step fail. The backup is loaded
    // after the edit buffer exists and before MIDI and audio start.
    EXPECT_EQ(steps,
              (std::vector<std::string>{"analytics", "window", "environment", "editBuffer", "loadBackup",
                                        "midi", "audio", "settings", "viewController", "ratingPrompt"}));
    const QString version = defaults().stringForKey(kApplicationVersionKey);
    EXPECT_EQ(version, V9AppDelegate::applicationVersion());
    // The pattern wants three numeric parts and the build number 1 in brackets: "1.2.3 (1)" would
    // match, "1.2 (1)" would not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+ \\(1\\)$")).match(version).hasMatch())
        << version.toStdString();

    ASSERT_NE(delegate->environment(), nullptr);
    ASSERT_NE(midiDeviceManager(), nullptr);
    // The environment is the common point: it listens to MIDI, owns the host that the edit buffer
    // uses, and is handed to the root view controller. The checks down to the root controller
    // compare pointers, so a second host or environment would be noticed.
    EXPECT_EQ(midiDeviceManager()->listener(), delegate->environment());
    EXPECT_TRUE(midiDeviceManager()->clientCreated());
    ASSERT_NE(V9EditBuffer::sharedInstance(), nullptr);
    EXPECT_EQ(V9EditBuffer::sharedInstance()->host(), delegate->environment()->getHost());

    ui::V9MainViewController* root = delegate->viewController();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->environment(), delegate->environment());
    EXPECT_EQ(root->host(), delegate->environment()->getHost());
    EXPECT_EQ(root->uiIdiom(), 1);
    EXPECT_FALSE(root->scrollable());
    EXPECT_FALSE(root->keyboardViewOn());
    V9MainWindow* window = delegate->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Zem");
    EXPECT_EQ(window->size(),
              V9MainWindow::initialSize(QGuiApplication::primaryScreen()->availableGeometry()));
    EXPECT_EQ(root->view()->superview(), window->host().rootView());

    EXPECT_TRUE(delegate->analytics().isConfigured());
    EXPECT_EQ(delegate->ratingPrompt().conditions().daysUntilPrompt, 14);
    EXPECT_EQ(delegate->ratingPrompt().conditions().usesUntilPrompt, 30);
    EXPECT_EQ(delegate->ratingPrompt().conditions().significantEvents, -1);
    EXPECT_EQ(delegate->ratingPrompt().conditions().daysBeforeReminding, 2);
    EXPECT_EQ(delegate->ratingPrompt().useCount(), 0); // the launch is reported 3 s later

    // Audio runs on the environment, at the stored buffer size, and the MIDI latency follows it.
    AudioIO* audio = AudioIO::instance();
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->isGraphRunning());
    EXPECT_FALSE(audio->inputEnabled());
    // 128 frames is the default buffer size, since nothing is stored in the fresh HOME.
    EXPECT_EQ(driver->openRequests().back().frames, 128u);
    EXPECT_GT(audio->getLatency(), 0u);
    EXPECT_GT(delegate->environment()->getMidiLatency(), 0u);
    // A single pull of 512 frames counts as one callback, although the stream was opened with 128
    // frames.
    driver->pull(512);
    EXPECT_EQ(driver->callbackCount(), 1u);
}

TEST_F(V9AppDelegateTest, WithoutAnOutputZemRunsSilentAndSaysSo) {
    // The driver refuses to open, yet the launch inside still has to succeed: the audio object
    // exists with a closed output, and the alert is the one sign of the failure.
    launch(false);
    ASSERT_NE(AudioIO::instance(), nullptr);
    EXPECT_FALSE(AudioIO::instance()->outputStatus().open);
    EXPECT_EQ(alerts, (std::vector<QString>{kAudioOutputUnavailableKey}));
    EXPECT_NE(midiDeviceManager(), nullptr);
    EXPECT_TRUE(delegate->window()->isVisible());
}

// The ALSA layer on a sequencer that cannot be opened, as in a container.
TEST_F(V9AppDelegateTest, WithoutASequencerStartUpSaysOnceThatMidiInputIsOff) {
    // Starts from the real table of ALSA calls and replaces just the open call, which reports
    // failure the ALSA way, as a negative errno.
    AlsaSequencerCalls calls = alsaSequencerCalls();
    calls.open = [](snd_seq_t**) { return -ENOENT; };
    testing::internal::CaptureStderr();
    launch(true, std::make_unique<AlsaMidiSystem>(calls));
    // Other output on stderr is ignored by keeping the lines that contain "MIDI". Joined with a
    // bar, a message printed twice would read "text|text" and fail the comparison.
    const QStringList lines = QString::fromStdString(testing::internal::GetCapturedStderr()).split('\n');
    EXPECT_EQ(lines.filter("MIDI").join('|'), "zem: no ALSA sequencer, MIDI input off");
    ASSERT_NE(midiDeviceManager(), nullptr);
    EXPECT_FALSE(midiDeviceManager()->clientCreated());
    EXPECT_TRUE(midiDeviceManager()->inputs().empty());
    EXPECT_TRUE(delegate->window()->isVisible());
}

TEST_F(V9AppDelegateTest, OpenInPlaceTakesExactlyTheSessionExtension) {
    launch();
    V9EditBuffer* buffer = V9EditBuffer::sharedInstance();
    // Gives the copies below valid session content. The three files differ in name alone, so a
    // different outcome comes from the name or the in-place flag and not from the data.
    ASSERT_TRUE(buffer->saveBackup());
    const QString folder = home.home();
    for (const char* name : {"a.zemall", "a.ZEMALL", "b.zemall"})
        ASSERT_TRUE(QFile::copy(backupPath(), folder + "/" + name));
    const QString before = sessionPath();

    // The extension is compared with its case: ".ZEMALL" is refused, and the session path shows
    // that nothing was loaded on the way.
    EXPECT_FALSE(delegate->openURL(folder + "/a.ZEMALL", true, std::nullopt));
    EXPECT_EQ(sessionPath(), before);
    // Without open in place the URL scheme has it, whatever its extension: it loads nothing.
    EXPECT_FALSE(delegate->openURL(folder + "/b.zemall", false, std::nullopt));
    EXPECT_EQ(sessionPath(), before);
    EXPECT_TRUE(delegate->openURL(folder + "/a.zemall", true, std::nullopt));
    EXPECT_EQ(sessionPath(), folder + "/a.zemall");

    // Command-line arguments: a relative path is made absolute; a missing file does nothing.
    const QString saved = QDir::currentPath();
    // The relative name can be resolved only while the working directory is the test folder. The
    // old directory is restored before the check, so the stored path has to be absolute already.
    QDir::setCurrent(folder);
    delegate->handleArgument("b.zemall");
    QDir::setCurrent(saved);
    EXPECT_EQ(sessionPath(), folder + "/b.zemall");
    delegate->handleArgument(folder + "/missing.zemall");
    EXPECT_EQ(sessionPath(), folder + "/b.zemall");
}

TEST_F(V9AppDelegateTest, ReturnToTheForegroundAppliesTheSettingsWithoutARestart) {
    // Network MIDI is on by default, so it is switched off before the launch to see that start-up
    // reads the stored value.
    defaults().setBool(kEnableNetworkMidiKey, false);
    defaults().sync();
    launch();
    // Off at launch: the network session's endpoints were never connected.
    EXPECT_FALSE(connected(midiLog, FakeMidiSystem::kNetworkSource));
    EXPECT_FALSE(midiDeviceManager()->networkMidiEnabled());
    EXPECT_EQ(RotaryKnob::knobGestureMode(), 0);
    // The launch makes exactly one request, which leaves the idle timer enabled because auto-lock
    // is not disabled by default.
    EXPECT_EQ(desktop.idleCalls, std::vector<bool>{false});
    EXPECT_TRUE(delegate->analytics().collectionEnabled());

    struct Case {
        bool autoLockOff;
        bool networkMidi;
        int64_t knobGesture;
        bool analytics;
        int expectedKnobMode;
    };
    // The switches for auto-lock and network MIDI go on, off and on again, so both directions are
    // seen in one run. The knob gesture is not passed through as stored: 2 gives mode 1, just as 1
    // does, and 0 gives mode 0.
    for (const Case& c :
         {Case{true, true, 2, false, 1}, Case{false, false, 0, true, 0}, Case{true, true, 1, true, 1}}) {
        defaults().setBool(kDisableAutoLockKey, c.autoLockOff);
        defaults().setBool(kEnableNetworkMidiKey, c.networkMidi);
        defaults().setInteger(kKnobGestureKey, c.knobGesture);
        defaults().setBool(kEnableAnalyticsKey, c.analytics);
        defaults().sync();
        // One round trip through the background. The new values are stored before it, and the
        // checks follow the return, which is when they are applied.
        delegate->setInBackground(true);
        delegate->setInBackground(false);
        EXPECT_EQ(desktop.idleCalls.back(), c.autoLockOff);
        EXPECT_EQ(midiDeviceManager()->networkMidiEnabled(), c.networkMidi);
        EXPECT_EQ(RotaryKnob::knobGestureMode(), c.expectedKnobMode) << c.knobGesture;
        EXPECT_EQ(delegate->analytics().collectionEnabled(), c.analytics);
    }
    // The log is cumulative, so this shows that the network source was connected at some time
    // after the launch, where it was still absent.
    EXPECT_TRUE(connected(midiLog, FakeMidiSystem::kNetworkSource));
    // Three round trips make three uses. The launch itself has not been counted yet, because it is
    // reported with a delay.
    EXPECT_EQ(delegate->ratingPrompt().useCount(), 3); // each return to the foreground
}

TEST_F(V9AppDelegateTest, MinimizingSavesTheBackupThenPostsAndRestoringPostsTheForeground) {
    launch();
    // With the old backup gone, a file that the observer finds must have been written during this
    // change to the background.
    QFile::remove(backupPath());
    std::vector<std::string> posted;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    ObserverToken toBackground =
        center.addObserver(kApplicationDidEnterBackgroundNotification, [&](const Notification&) {
            // The size is read inside the observer, and QFileInfo gives 0 for a missing file. A
            // backup saved after the notification would therefore record plain "background".
            posted.push_back(QFileInfo(backupPath()).size() > 0 ? "background after the backup"
                                                                : "background");
        });
    ObserverToken toForeground =
        center.addObserver(kApplicationWillEnterForegroundNotification,
                           [&](const Notification&) { posted.push_back("foreground"); });

    ASSERT_TRUE(AudioIO::instance()->isGraphRunning());
    delegate->window()->showMinimized();
    // The window state reaches the delegate through the event loop, so the events must run before
    // inBackground is checked.
    QApplication::processEvents();
    EXPECT_TRUE(delegate->inBackground());
    // "background_audio" is off: the sound stops.
    EXPECT_FALSE(AudioIO::instance()->isGraphRunning());
    delegate->window()->showNormal();
    QApplication::processEvents();
    EXPECT_FALSE(delegate->inBackground());
    EXPECT_TRUE(AudioIO::instance()->isGraphRunning());
    EXPECT_EQ(posted, (std::vector<std::string>{"background after the backup", "foreground"}));

    // A failed backup in the background is told when the window returns.
    alerts.clear();
    {
        // While this object lives, files cannot grow past 4096 bytes, which makes the backup fail.
        // Its scope ends before the return to the foreground, yet the earlier failure still has to
        // be reported there.
        FileSizeLimit limit(4096);
        delegate->setInBackground(true);
    }
    EXPECT_TRUE(alerts.empty());
    // The failure is remembered as exit status 1 at once, although the alert waits until the
    // window is back.
    EXPECT_EQ(delegate->exitStatus(), 1);
    delegate->setInBackground(false);
    EXPECT_EQ(alerts, (std::vector<QString>{kBackupSaveFailedKey}));
}

TEST_F(V9AppDelegateTest, EveryQuitSavesTheBackupAndTakesMidiDown) {
    launch();
    // Removes any earlier backup, so the size check below proves that this quit wrote one.
    QFile::remove(backupPath());
    QSignalSpy quits(delegate.get(), &V9AppDelegate::quitRequested);
    EXPECT_TRUE(delegate->requestQuit(V9AppDelegate::QuitSource::other));
    EXPECT_GT(QFileInfo(backupPath()).size(), 0);
    EXPECT_TRUE(delegate->hasTerminated());
    EXPECT_EQ(AudioIO::instance(), nullptr);
    EXPECT_EQ(midiDeviceManager(), nullptr);
    // The list still holds the start-up steps, so the last two entries are compared: audio is
    // deleted before MIDI.
    EXPECT_EQ(std::vector<std::string>(steps.end() - 2, steps.end()),
              (std::vector<std::string>{"audioDeleted", "midiDeleted"}));
    ASSERT_EQ(quits.count(), 1);
    // The first argument of quitRequested is the exit status, 0 here because the backup was saved.
    EXPECT_EQ(quits.at(0).at(0).toInt(), 0);
    // The environment, the edit buffer and the engine stay.
    EXPECT_NE(V9EditBuffer::sharedInstance(), nullptr);
    EXPECT_NE(delegate->environment()->getHost(), nullptr);
}

TEST_F(V9AppDelegateTest, AFailedBackupCancelsTheFirstWindowQuitOnly) {
    launch();
    alerts.clear();
    QSignalSpy quits(delegate.get(), &V9AppDelegate::quitRequested);
    {
        FileSizeLimit limit(4096);
        // The first close is refused: the window stays, one alert is raised, no quit is signalled
        // and MIDI keeps running.
        EXPECT_FALSE(delegate->window()->close());
        EXPECT_TRUE(delegate->window()->isVisible());
        EXPECT_FALSE(delegate->hasTerminated());
        EXPECT_EQ(alerts, (std::vector<QString>{kBackupSaveFailedKey}));
        EXPECT_EQ(quits.count(), 0);
        EXPECT_NE(midiDeviceManager(), nullptr);

        // The size limit still holds, so the backup cannot be saved this time either, but the
        // second close goes through. The price is exit status 1, checked below.
        EXPECT_TRUE(delegate->window()->close());
    }
    EXPECT_TRUE(delegate->hasTerminated());
    ASSERT_EQ(quits.count(), 1);
    EXPECT_EQ(quits.at(0).at(0).toInt(), 1);
}

TEST_F(V9AppDelegateTest, AFailedBackupAtAnotherQuitExitsWithStatus1) {
    launch();
    QSignalSpy quits(delegate.get(), &V9AppDelegate::quitRequested);
    {
        FileSizeLimit limit(4096);
        // Unlike closing the window, this source is not refused at the first failure. The quit
        // goes ahead and the failed backup shows only in the status.
        EXPECT_TRUE(delegate->requestQuit(V9AppDelegate::QuitSource::other));
    }
    ASSERT_EQ(quits.count(), 1);
    EXPECT_EQ(quits.at(0).at(0).toInt(), 1);
    EXPECT_EQ(delegate->exitStatus(), 1);
}

TEST_F(V9AppDelegateTest, PreferencesOpenOnceOverTheWindow) {
    launch();
    // Three ways to the dialog follow one another: the direct call, Ctrl+comma and the global
    // function. The search for children of the window must then find one dialog, so a repeated
    // request does not stack a second.
    delegate->openPreferences();
    QTest::keyClick(delegate->window()->windowHandle(), Qt::Key_Comma, Qt::ControlModifier);
    openApplicationSettings();
    QApplication::processEvents();
    const QList<V9PreferencesDialog*> dialogs = delegate->window()->findChildren<V9PreferencesDialog*>();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(dialogs.front()->isVisible());
    EXPECT_EQ(dialogs.front()->windowModality(), Qt::WindowModal);

    // OK applies the knob gesture as a return to the foreground would, and the buffer size.
    const uint64_t latencyBefore = AudioIO::instance()->getLatency();
    V9PreferencesDialog* dialog = dialogs.front();
    dialog->knobGestureBox()->setCurrentIndex(1);
    // The entry is found by its data value 256 and not by its position, so the order of the list
    // does not matter.
    dialog->bufferSizeBox()->setCurrentIndex(dialog->bufferSizeBox()->findData(qint64(256)));
    dialog->apply();
    EXPECT_EQ(defaults().integerForKey(kKnobGestureKey), 1);
    EXPECT_EQ(RotaryKnob::knobGestureMode(), 1);
    // A new buffer size takes a fresh open of the driver, so the last request must carry 256
    // frames. The graph has to be running again afterwards.
    EXPECT_EQ(driver->openRequests().back().frames, 256u);
    EXPECT_EQ(AudioIO::instance()->outputStatus().frames, 256u);
    EXPECT_NE(AudioIO::instance()->getLatency(), latencyBefore);
    EXPECT_TRUE(AudioIO::instance()->isGraphRunning());
    EXPECT_EQ(dialog->outputLabel()->text().left(7), "Offline");
}

} // namespace
} // namespace zem

namespace zem::test {
namespace {

TEST(V9MainWindowTest, OpensAtTheLargest4By3SizeThatFitsTheScreen) {
    struct Case {
        QRect available;
        QSize size;
    };
    // Each side is limited to 90 % of the screen, and the tighter limit decides. For 1920x1050 the
    // height gives 945 and so a width of 945 * 4 / 3 = 1260. For 1280x1000 a height of 900 would
    // need a width of 1200, more than the allowed 1152, so the width decides and the height is
    // 1152 * 3 / 4 = 864. For 1100x800 the result would be 960x720, below the minimum, and
    // 1024x768 is used. An empty rectangle also gives the minimum.
    const Case cases[] = {
        {QRect(0, 0, 1920, 1050), QSize(1260, 945)},  // a desktop: 90 % of the height
        {QRect(0, 0, 3840, 2100), QSize(2520, 1890)}, // a 4K screen
        {QRect(0, 0, 1280, 1000), QSize(1152, 864)},  // a narrow one: 90 % of the width
        {QRect(0, 0, 1100, 800), QSize(1024, 768)},   // the design surface is the least
        {QRect(0, 0, 800, 600), QSize(800, 600)},     // unless the screen is smaller
        {QRect(), QSize(1024, 768)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(V9MainWindow::initialSize(c.available), c.size)
            << c.available.width() << "x" << c.available.height();
}

} // namespace
} // namespace zem::test
