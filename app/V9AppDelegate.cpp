// The engine's headers come before Qt's, whose keyword `slots` they use as a name.
#include "app/bridge/AppEnvironment.h"

#include "app/V9AppDelegate.h"

#include "app/V9AppGlobal.h"
#include "app/V9LocalizedMessage.h"
#include "app/V9MainWindow.h"
#include "app/V9PreferencesDialog.h"
#include "app/V9URLScheme.h"
#include "app/documents/V9EditBuffer.h"
#include "app/midi/MidiDeviceManager.h"
#include "platform/foundation/DesktopSession.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/midi/MidiSystem.h"
#include "platform/ui/ViewHost.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/main/V9MainViewController.h"

#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMessageBox>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <QWindow>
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

V9AppDelegate::V9AppDelegate(Services given)
    : services(std::move(given)),
      ownDesktop(services.desktop == nullptr ? std::make_unique<DesktopSession>() : nullptr),
      desktopSession(services.desktop != nullptr ? services.desktop : ownDesktop.get()) {
    sharedDelegate = this;
}

V9AppDelegate::~V9AppDelegate() {
    if (!terminated) terminateApp();
    for (const QPointer<QDialog>& dialog : alertDialogs) delete dialog.data();
    delete preferencesDialog.data();
    rootController.reset();
    mainWindow.reset();
    // The session document reaches into the engine: it goes before the environment.
    V9EditBuffer::releaseSharedInstance();
    delete appEnvironment;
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

bool V9AppDelegate::didFinishLaunching() {
    step("analytics");
    analyticsClient.configure();

    step("window");
    mainWindow = std::make_unique<V9MainWindow>();
    mainWindow->setCloseHandler([this] { return requestQuit(QuitSource::window); });
    auto* preferencesShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), mainWindow.get());
    connect(preferencesShortcut, &QShortcut::activated, this, &V9AppDelegate::openPreferences);
    auto* quitShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), mainWindow.get());
    connect(quitShortcut, &QShortcut::activated, mainWindow.get(), &QWidget::close);

    setupSynth();

    step("settings");
    loadSettingBundle();

    step("viewController");
    rootController = std::make_unique<ui::V9MainViewController>();
    rootController->setEnvironment(appEnvironment);
    mainWindow->host().rootView()->addSubview(rootController->view());
    rootController->view()->setFrame(mainWindow->host().rootView()->bounds());
    mainWindow->show();
    mainWindow->raise();
    mainWindow->activateWindow();
    rootController->viewDidAppear();
    watchWindowState();

    step("ratingPrompt");
    configureRatingPrompt();

    desktopSession->watchSleep();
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
    if (midi == nullptr || !midi->clientCreated())
        std::fprintf(stderr, "zem: no ALSA sequencer, MIDI input off\n");

    step("audio");
    setupAudio();
}

void V9AppDelegate::setupAudio() {
    // The audio I/O engine is not part of this build yet: the application runs silent
    // and says so.
    audioUnavailable = true;
    reportAudioStatus();
}

void V9AppDelegate::reportAudioStatus() {
    if (audioUnavailable) std::fprintf(stderr, "zem: no audio output (the audio engine is not built in)\n");
}

void V9AppDelegate::loadSettingBundle() {
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setString(kApplicationVersionKey, applicationVersion());
    defaults.sync();

    const V9AppGlobal& settings = V9AppGlobal::sharedInstance();
    desktopSession->setIdleTimerDisabled(settings.autoLockDisabled());
    if (MidiDeviceManager* midi = midiDeviceManager())
        midi->setNetworkMidiEnabled(settings.networkMIDIEnabled());
    ui::RotaryKnob::setKnobGestureMode(settings.knobGestureType() != 0 ? 1 : 0);
    analyticsClient.setCollectionEnabled(settings.analyticsEnabled());
}

void V9AppDelegate::configureRatingPrompt() {
    rating.configure({V9RatingPrompt::storeIdentifierSetting(), kRatingDaysUntilPrompt,
                      kRatingUsesUntilPrompt, kRatingSignificantEvents, kRatingDaysBeforeReminding});
    QTimer::singleShot(kRatingLaunchDelay, this, [this] { rating.appLaunched(true); });
}

void V9AppDelegate::applicationDidEnterBackground() {
    V9EditBuffer* editBuffer = V9EditBuffer::sharedInstance();
    const bool saved = editBuffer != nullptr && editBuffer->saveBackup();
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

void V9AppDelegate::terminateApp() {
    terminated = true;
    destroyMidiDeviceManager();
}

void V9AppDelegate::setInBackground(bool entering) {
    if (entering == background || terminated) return;
    background = entering;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    if (entering) {
        applicationDidEnterBackground();
        desktopSession->releaseSleepInhibitor();
        center.post(kApplicationDidEnterBackgroundName);
    } else {
        applicationWillEnterForeground();
        center.post(kApplicationWillEnterForegroundName);
        if (backupAlertPending) {
            backupAlertPending = false;
            showAlert(QString::fromLatin1(kBackupSaveFailedKey));
        }
    }
}

void V9AppDelegate::watchWindowState() {
    QWindow* handle = mainWindow->windowHandle();
    if (handle == nullptr) return;
    connect(handle, &QWindow::windowStateChanged, this,
            [this](Qt::WindowState state) { setInBackground(state == Qt::WindowMinimized); });
}

bool V9AppDelegate::openURL(const QString& url, bool openInPlace,
                            const std::optional<QString>& sourceApplication) {
    if (openInPlace) {
        const QUrl file = QUrl::fromLocalFile(url);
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
    if (argument.startsWith(QLatin1String("zem:"))) {
        openURL(argument, false, std::nullopt);
        return;
    }
    const QFileInfo file(argument);
    if (!file.isFile()) return;
    openURL(file.absoluteFilePath(), true, std::nullopt);
}

bool V9AppDelegate::requestQuit(QuitSource source) {
    if (terminated) return true;
    V9EditBuffer* editBuffer = V9EditBuffer::sharedInstance();
    const bool saved = editBuffer != nullptr && editBuffer->saveBackup();
    status = saved ? 0 : 1;
    if (!saved) {
        std::fprintf(stderr, "zem: the backup could not be saved\n");
        // Once: the user can still save the session elsewhere, and the next quit goes through.
        if (source == QuitSource::window && !windowQuitCancelled) {
            windowQuitCancelled = true;
            showAlert(QString::fromLatin1(kBackupSaveFailedKey));
            return false;
        }
    }
    applicationWillTerminate();
    emit quitRequested(status);
    return true;
}

void V9AppDelegate::quitAfter(int seconds) {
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
    if (!preferencesDialog->isVisible()) {
        preferencesDialog->reload();
        preferencesDialog->open();
    }
    preferencesDialog->raise();
}

void V9AppDelegate::applySettings(bool audioSystemChanged) {
    (void)audioSystemChanged;
    loadSettingBundle();
}

V9PreferencesDialog* V9AppDelegate::preferences() const {
    return preferencesDialog.data();
}

void V9AppDelegate::showAlert(const QString& key) {
    shownAlerts.push_back(key);
    if (services.alert) {
        services.alert(key);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::NoIcon, QString::fromLatin1(kAlertTitle),
                                V9LocalizedMessage::textForKey(key), QMessageBox::NoButton, mainWindow.get());
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(mainWindow ? Qt::WindowModal : Qt::NonModal);
    alertDialogs.emplace_back(box);
    box->open();
}

std::vector<QDialog*> V9AppDelegate::openAlerts() const {
    std::vector<QDialog*> open;
    for (const QPointer<QDialog>& dialog : alertDialogs)
        if (dialog && dialog->isVisible()) open.push_back(dialog.data());
    return open;
}

} // namespace zem
