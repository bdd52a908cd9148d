// The engine's headers come before Qt's, whose keyword `slots` they use as a name.
#include "app/bridge/AppEnvironment.h"

#include "app/V9AppDelegate.h"

#include "app/V9AppGlobal.h"
#include "app/V9LocalizedMessage.h"
#include "app/V9MainWindow.h"
#include "app/V9PreferencesDialog.h"
#include "app/V9URLScheme.h"
#include "app/ViewHostAlertPresenter.h"
#include "app/audio/AudioIO.h"
#include "app/audio/AudioIOCompanion.h"
#include "app/documents/V9EditBuffer.h"
#include "app/midi/MidiDeviceManager.h"
#include "platform/foundation/DesktopSession.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/midi/MidiSystem.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ViewHost.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/main/V9MainViewController.h"

#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cstdio>

#ifndef ZEM_SHORT_VERSION
#define ZEM_SHORT_VERSION "0.0.0"
#endif
#ifndef ZEM_BUILD_NUMBER
#define ZEM_BUILD_NUMBER "1"
#endif

namespace zem {
namespace {

V9AppDelegate* sharedDelegate = nullptr;

} // namespace

// Members are initialised in declaration order: services is filled before the other two read it,
// and ownDesktop before desktopSession takes its pointer. A session of its own is made only when
// none was passed in.
V9AppDelegate::V9AppDelegate(Services given)
    : services(std::move(given)),
      ownDesktop(services.desktop == nullptr ? std::make_unique<DesktopSession>() : nullptr),
      desktopSession(services.desktop != nullptr ? services.desktop : ownDesktop.get()) {
    sharedDelegate = this;
}

V9AppDelegate::~V9AppDelegate() {
    // Audio and MIDI go down while the environment they were connected to still exists. After a
    // normal quit this has already happened.
    if (!terminated) terminateApp();
    // A QPointer turns null when its dialog was destroyed elsewhere, and deleting null does
    // nothing. The dialogs go before the window they were opened over.
    for (const QPointer<QDialog>& dialog : alertDialogs) delete dialog.data();
    delete preferencesDialog.data();
    mainWindow.reset();
    // The session document reaches into the engine: it goes before the environment.
    V9EditBuffer::releaseSharedInstance();
    delete appEnvironment;
    // A delegate made later has taken over the pointer and must stay reachable, so only the
    // registered one clears it.
    if (sharedDelegate == this) sharedDelegate = nullptr;
}

V9AppDelegate* V9AppDelegate::shared() {
    return sharedDelegate;
}

QString V9AppDelegate::applicationVersion() {
    return QStringLiteral("%1 (%2)").arg(QStringLiteral(ZEM_SHORT_VERSION), QStringLiteral(ZEM_BUILD_NUMBER));
}

void V9AppDelegate::step(const char* name) {
    if (services.trace) services.trace(name);
}

// The order carries dependencies: setupSynth() makes the environment that the root controller
// receives, and it sets audioUnavailable, which is read at the end.
bool V9AppDelegate::didFinishLaunching() {
    step("analytics");
    analyticsClient.configure();

    step("window");
    mainWindow = std::make_unique<V9MainWindow>();
    mainWindow->setCloseHandler([this] { return requestQuit(QuitSource::window); });
    auto* preferencesShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), mainWindow.get());
    connect(preferencesShortcut, &QShortcut::activated, this, &V9AppDelegate::openPreferences);
    auto* quitShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), mainWindow.get());
    // Ctrl+Q closes the window instead of calling requestQuit(), so both ways of quitting share
    // the close handler and its chance to cancel.
    connect(quitShortcut, &QShortcut::activated, mainWindow.get(), &QWidget::close);
    // The "zem://" alerts show over this window's host, the sibling opens on the desktop.
    ViewHostAlertPresenter::install();

    setupSynth();

    step("settings");
    loadSettingBundle();

    step("viewController");
    auto* rootController = new ui::V9MainViewController;
    rootController->setEnvironment(appEnvironment);
    mainWindow->host().setRootViewController(rootController);
    mainWindow->show();
    mainWindow->raise();
    mainWindow->activateWindow();
    // A widget's windowHandle() is null until its native window exists, so this has to follow
    // show().
    watchWindowState();

    step("ratingPrompt");
    configureRatingPrompt();

    desktopSession->watchSleep();
    // Waking up with the window still minimized leaves the application in the background;
    // restoring the window then ends that state through watchWindowState().
    connect(desktopSession, &DesktopSession::preparingForSleep, this, [this](bool sleeping) {
        if (sleeping)
            setInBackground(true);
        else if (mainWindow == nullptr || !mainWindow->isMinimized())
            setInBackground(false);
    });

    // Told once the window shows, so the alert has somewhere to appear.
    if (audioUnavailable)
        QTimer::singleShot(0, this, [this] { showAlert(QString::fromLatin1(kAudioOutputUnavailableKey)); });
    return true;
}

// Each stage builds on the ones before it: the edit buffer takes the environment, the backup is
// loaded into the edit buffer, and MIDI and audio are connected only once the session is in place.
void V9AppDelegate::setupSynth() {
    step("environment");
    appEnvironment = new AppEnvironment(kSampleRate);

    step("editBuffer");
    V9EditBuffer* editBuffer = V9EditBuffer::prepareSharedInstance(appEnvironment);
    step("loadBackup");
    editBuffer->loadBackup();

    step("midi");
    createMidiDeviceManager(kMidiClientName, appEnvironment, std::move(services.midiSystem));
    const MidiDeviceManager* midi = midiDeviceManager();
    // Missing MIDI does not stop the start-up; it is only noted on stderr.
    if (midi == nullptr || !midi->clientCreated())
        std::fprintf(stderr, "zem: no ALSA sequencer, MIDI input off\n");

    step("audio");
    setupAudio();
}

namespace {

// The settings' buffer size as the audio engine takes it; a hand-edited value far
// out of range is clamped before it is narrowed.
int32_t bufferFramesSetting() {
    // With the narrowing done first, a stored 4294967424 would wrap to 128 and look like an
    // ordinary size instead of being held to the maximum.
    return int32_t(std::clamp<int64_t>(V9AppGlobal::sharedInstance().audioIOBufferSize(),
                                       AudioIO::kMinBufferFrames, AudioIO::kMaxBufferFrames));
}

} // namespace

// The listener, latency source, buffer size and background flag are all set before buildGraph()
// and start(), so the stream never runs without them.
void V9AppDelegate::setupAudio() {
    AudioIO* audio = AudioIO::create(false, kSampleRate, std::move(services.audioBackend));
    if (audio == nullptr) { // made and deleted before in this process
        reportAudioStatus();
        return;
    }
    audio->setListener(appEnvironment);
    // The instance is looked up at each call, not captured: terminateApp() destroys AudioIO while
    // the environment lives on, and the latency then reads as 0.
    appEnvironment->setLatencySource([] {
        const AudioIO* io = AudioIO::instance();
        return io != nullptr ? io->getLatency() : uint64_t(0);
    });
    audio->setBufferFrames(bufferFramesSetting());
    audio->setBackgroundAudioEnabled(V9AppGlobal::sharedInstance().backgroundAudioEnabled());
    // A graph that cannot be built leaves the application running silent.
    if (audio->buildGraph()) audio->start();
    reportAudioStatus();
}

// audioUnavailable matters only at the end of didFinishLaunching(), which raises the alert. A
// failure found later, from applySettings(), appears on stderr and in the Preferences dialog
// instead.
void V9AppDelegate::reportAudioStatus() {
    const AudioIO* audio = AudioIO::instance();
    const AudioOutputStatus output = audio != nullptr ? audio->outputStatus() : AudioOutputStatus{};
    audioUnavailable = !output.open;
    if (output.open) {
        std::fprintf(stderr, "zem: audio output: %s, %.0f Hz, %u frames\n", output.system.c_str(),
                     output.sampleRate, output.frames);
        return;
    }
    std::string reasons;
    // The separator goes before each failure but the first: "A" and "B" become "A; B".
    for (const std::string& failure : output.failures) reasons += (reasons.empty() ? "" : "; ") + failure;
    std::fprintf(stderr, "zem: no audio output (%s)\n",
                 reasons.empty() ? "no audio system answered" : reasons.c_str());
}

// Pushes the stored settings to the objects that act on them, at start-up, at each return to the
// foreground and from applySettings(). Buffer size and background audio are not among them:
// setupAudio() and applySettings() pass those to AudioIO.
void V9AppDelegate::loadSettingBundle() {
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setString(kApplicationVersionKey, applicationVersion());
    defaults.sync();

    const V9AppGlobal& settings = V9AppGlobal::sharedInstance();
    desktopSession->setIdleTimerDisabled(settings.autoLockDisabled());
    if (MidiDeviceManager* midi = midiDeviceManager())
        midi->setNetworkMidiEnabled(settings.networkMIDIEnabled());
    // Any nonzero stored value, such as 2, becomes mode 1.
    RotaryKnob::setKnobGestureMode(settings.knobGestureType() != 0 ? 1 : 0);
    analyticsClient.setCollectionEnabled(settings.analyticsEnabled());
}

void V9AppDelegate::configureRatingPrompt() {
    rating.configure({V9RatingPrompt::storeIdentifierSetting(), kRatingDaysUntilPrompt,
                      kRatingUsesUntilPrompt, kRatingSignificantEvents, kRatingDaysBeforeReminding});
    // With this as context object, the call is dropped if the delegate is destroyed before the
    // delay is over.
    QTimer::singleShot(kRatingLaunchDelay, this, [this] { rating.appLaunched(true); });
}

// A missing edit buffer counts as a failed save. The alert is only marked as pending here;
// setInBackground() shows it on the return to the foreground.
void V9AppDelegate::applicationDidEnterBackground() {
    V9EditBuffer* editBuffer = V9EditBuffer::sharedInstance();
    const bool saved = editBuffer != nullptr && editBuffer->saveBackup();
    // Follows the latest attempt, so a later successful save sets it back to 0.
    status = saved ? 0 : 1;
    if (!saved) {
        std::fprintf(stderr, "zem: the backup could not be saved\n");
        backupAlertPending = true;
    }
}

void V9AppDelegate::applicationWillEnterForeground() {
    loadSettingBundle();
    rating.appEnteredForeground(true);
}

void V9AppDelegate::applicationWillTerminate() {
    terminateApp();
}

// The flag is set first: from then on setInBackground() ignores events, requestQuit() answers true
// at once, and the destructor does not repeat the teardown.
void V9AppDelegate::terminateApp() {
    terminated = true;
    AudioIO::destroy();
    step("audioDeleted");
    destroyMidiDeviceManager();
    step("midiDeleted");
}

// Minimizing and sleep both report here, so going to sleep while minimized is a repeat and is
// dropped. The delegate's own work comes before the notification, so observers run after the
// backup attempt or the settings reload.
void V9AppDelegate::setInBackground(bool entering) {
    if (entering == background || terminated) return;
    background = entering;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    if (entering) {
        applicationDidEnterBackground();
        center.post(kApplicationDidEnterBackgroundNotification);
    } else {
        applicationWillEnterForeground();
        center.post(kApplicationWillEnterForegroundNotification);
        if (backupAlertPending) {
            // Cleared before showing, so a failed save is reported at one return only.
            backupAlertPending = false;
            showAlert(QString::fromLatin1(kBackupSaveFailedKey));
        }
    }
}

void V9AppDelegate::watchWindowState() {
    QWindow* handle = mainWindow->windowHandle();
    if (handle == nullptr) return;
    // Maximized and full screen count as foreground too; switching between them repeats false and
    // does nothing.
    connect(handle, &QWindow::windowStateChanged, this,
            [this](Qt::WindowState state) { setInBackground(state == Qt::WindowMinimized); });
}

// For a file opened in place, true means that the suffix matched, not that the session was loaded.
bool V9AppDelegate::openURL(const QString& url, bool openInPlace,
                            const std::optional<QString>& sourceApplication) {
    if (openInPlace) {
        const QUrl file = QUrl::fromLocalFile(url);
        // suffix() is the part after the last dot, and the comparison is case-sensitive.
        if (QFileInfo(url).suffix() != V9EditBuffer::sessionFileExtension()) return false;
        V9EditBuffer* editBuffer = V9EditBuffer::sharedInstance();
        if (editBuffer != nullptr) editBuffer->loadSessionFrom(file);
        return true;
    }
    return V9URLScheme::openURL(url, sourceApplication);
}

void V9AppDelegate::handleArgument(const QString& argument) {
    if (argument.isEmpty()) {
        if (mainWindow) {
            if (mainWindow->isMinimized()) mainWindow->showNormal();
            mainWindow->raise();
            mainWindow->activateWindow();
        }
        return;
    }
    // Tested before the path, so a file in the current directory whose name begins with "zem:" has
    // to be given as "./zem:..." to be opened.
    if (argument.startsWith(QLatin1String("zem:"))) {
        openURL(argument, false, std::nullopt);
        return;
    }
    const QFileInfo file(argument);
    // Directories and missing files are dropped here without a message.
    if (!file.isFile()) return;
    openURL(file.absoluteFilePath(), true, std::nullopt);
}

bool V9AppDelegate::requestQuit(QuitSource source) {
    // quitAfter() closes the window after a successful request, which comes back through the close
    // handler; this answer keeps the second pass from saving and emitting again.
    if (terminated) return true;
    V9EditBuffer* editBuffer = V9EditBuffer::sharedInstance();
    const bool saved = editBuffer != nullptr && editBuffer->saveBackup();
    status = saved ? 0 : 1;
    if (!saved) {
        std::fprintf(stderr, "zem: the backup could not be saved\n");
        // Once: the user can still save the session elsewhere, and the next quit goes through.
        if (source == QuitSource::window && !windowQuitCancelled) {
            // The flag is not reset, so a later window quit is not held back even if a save
            // succeeded in between.
            windowQuitCancelled = true;
            showAlert(QString::fromLatin1(kBackupSaveFailedKey));
            return false;
        }
    }
    // Comes before the signal, so whoever ends the event loop finds audio and MIDI already down.
    applicationWillTerminate();
    emit quitRequested(status);
    return true;
}

void V9AppDelegate::quitAfter(int seconds) {
    // The command line caps the seconds at 86400, which gives 86,400,000 ms and fits an int.
    QTimer::singleShot(seconds * 1000, this, [this] {
        if (requestQuit(QuitSource::other) && mainWindow) mainWindow->close();
    });
}

void V9AppDelegate::openPreferences() {
    if (!preferencesDialog) {
        preferencesDialog = new V9PreferencesDialog(mainWindow.get());
        connect(preferencesDialog, &V9PreferencesDialog::settingsApplied, this,
                &V9AppDelegate::applySettings);
    }
    // A dialog already on screen is only raised: reloading it could overwrite choices the user is
    // still making.
    if (!preferencesDialog->isVisible()) {
        preferencesDialog->reload();
        refreshPreferencesOutput();
        preferencesDialog->open();
    }
    preferencesDialog->raise();
}

// The buffer size is set before reopen(), so a new stream is opened after the change. With no
// output open, each OK is also a fresh attempt to get one.
void V9AppDelegate::applySettings(bool audioSystemChanged) {
    loadSettingBundle();
    if (AudioIO* audio = AudioIO::instance()) {
        audio->setBackgroundAudioEnabled(V9AppGlobal::sharedInstance().backgroundAudioEnabled());
        audio->setBufferFrames(bufferFramesSetting());
        if (audioSystemChanged || !audio->outputStatus().open) {
            audio->reopen();
            reportAudioStatus();
        }
    }
    refreshPreferencesOutput();
}

void V9AppDelegate::refreshPreferencesOutput() {
    // Nothing is lost without a dialog: openPreferences() refreshes the status before it shows
    // one.
    if (!preferencesDialog) return;
    const AudioIO* audio = AudioIO::instance();
    const AudioOutputStatus output = audio != nullptr ? audio->outputStatus() : AudioOutputStatus{};
    V9PreferencesDialog::OutputStatus shown{
        output.open, QString::fromStdString(output.system), output.sampleRate, int(output.frames), {}};
    for (const std::string& failure : output.failures) shown.failures << QString::fromStdString(failure);
    preferencesDialog->setOutputStatus(shown);
}

ui::V9MainViewController* V9AppDelegate::viewController() const {
    // qobject_cast also gives null when the root is missing or is another kind of controller.
    return mainWindow ? qobject_cast<ui::V9MainViewController*>(mainWindow->host().rootViewController())
                      : nullptr;
}

V9PreferencesDialog* V9AppDelegate::preferences() const {
    return preferencesDialog.data();
}

// The key is recorded before anything else, so alertsShown() also lists alerts taken by
// services.alert and those raised while there was no window.
void V9AppDelegate::showAlert(const QString& key) {
    shownAlerts.push_back(key);
    if (services.alert) {
        services.alert(key);
        return;
    }
    if (!mainWindow) return;
    auto* alert = new ui::Alert(&mainWindow->host(), QString::fromLatin1(kAlertTitle),
                                V9LocalizedMessage::textForKey(key));
    alert->addAction(QStringLiteral("OK"), ui::AlertActionStyle::Default);
    // Tracked so that openAlerts() can find the dialog and the destructor can delete it if it
    // still exists.
    alertDialogs.emplace_back(alert);
    alert->open();
}

// Entries of destroyed dialogs stay in the list as null pointers and are passed over here.
std::vector<QDialog*> V9AppDelegate::openAlerts() const {
    std::vector<QDialog*> open;
    for (const QPointer<QDialog>& dialog : alertDialogs)
        if (dialog && dialog->isVisible()) open.push_back(dialog.data());
    return open;
}

} // namespace zem
