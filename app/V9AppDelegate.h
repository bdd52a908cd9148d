// The application delegate: puts the system together in its fixed start-up order
// (analytics, window, engine and session, MIDI, audio, settings, root controller,
// rating prompt), applies the settings at every return to the foreground, saves the
// backup on going to the background and at every quit, opens session files and
// "zem:" URLs, and takes audio and MIDI down at the end. The environment is kept for
// the life of the process. Main thread.
#pragma once

#include "app/V9Analytics.h"
#include "app/V9RatingPrompt.h"
#include "platform/audio/AudioBackend.h"
#include "platform/midi/MidiSystem.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDialog;

namespace zem::ui {
class V9MainViewController;
}

namespace zem {

class AppEnvironment;
class DesktopSession;
class V9MainWindow;
class V9PreferencesDialog;

inline constexpr const char* kAlertTitle = "OVRA Zem";

// What the delegate works with; empty members take the application's own.
struct V9AppDelegateServices {
    std::unique_ptr<MidiSystem> midiSystem;        // null: the ALSA sequencer
    std::unique_ptr<AudioBackend> audioBackend;    // null: RtAudio
    std::function<void(const char* step)> trace;   // each start-up step, as it runs
    std::function<void(const QString& key)> alert; // null: a dialog over the window
    DesktopSession* desktop = nullptr;             // not owned; null: the delegate's own
};

class V9AppDelegate : public QObject {
    Q_OBJECT
public:
    using Services = V9AppDelegateServices;
    enum class QuitSource { window, other }; // window: closed, Ctrl+Q

    static constexpr float kSampleRate = 44100.0f; // Hz
    static constexpr const char* kMidiClientName = "Zem";
    static constexpr int kRatingDaysUntilPrompt = 14;
    static constexpr int kRatingUsesUntilPrompt = 30;
    static constexpr int kRatingSignificantEvents = -1;
    static constexpr int kRatingDaysBeforeReminding = 2;
    static constexpr int kRatingLaunchDelay = 3000; // ms after start-up

    explicit V9AppDelegate(Services services = {});
    ~V9AppDelegate() override;

    // The one delegate of the process (the last made); null when none.
    static V9AppDelegate* shared();

    // ---- the life cycle ----
    bool didFinishLaunching();
    void setupSynth();
    void loadSettingBundle();
    void configureRatingPrompt();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationWillTerminate();
    void terminateApp();
    void applicationDidBecomeActive() {}
    void applicationWillResignActive() {}
    void applicationDidReceiveMemoryWarning() {}
    // openInPlace: a session file handed over to be opened where it lies; otherwise the
    // URL scheme handles the raw text. Answers whether the URL was taken.
    bool openURL(const QString& url, bool openInPlace, const std::optional<QString>& sourceApplication);

    // ---- the desktop's events ----
    // Minimized or about to sleep (true), restored or awake (false); repeats do nothing.
    void setInBackground(bool background);
    bool inBackground() const { return background; }
    // A command-line argument or one from a later start: a "zem:" URL or a file path;
    // empty raises the window.
    void handleArgument(const QString& argument);
    // Saves the backup and terminates; a window quit whose backup failed is cancelled
    // (answers false) and tells the user, and the next quit goes through.
    bool requestQuit(QuitSource source);
    bool hasTerminated() const { return terminated; }
    // 0, or 1 when the last backup could not be saved.
    int exitStatus() const { return status; }
    // Quits by the normal path that long after the window shows.
    void quitAfter(int seconds);
    // Opens the Preferences dialog over the window; a second call shows the same one.
    void openPreferences();
    V9PreferencesDialog* preferences() const;
    // What OK in Preferences does: the settings applied as at a return to the
    // foreground, with the buffer size, background audio and, when the system changed
    // or there is no output, a new stream.
    void applySettings(bool audioSystemChanged);
    // Shows a message table alert titled "OVRA Zem" with "OK"; never blocks.
    void showAlert(const QString& key);
    // The alerts shown so far, by key, and the dialogs still open.
    const std::vector<QString>& alertsShown() const { return shownAlerts; }
    std::vector<QDialog*> openAlerts() const;

    V9MainWindow* window() const { return mainWindow.get(); }
    ui::V9MainViewController* viewController() const;
    AppEnvironment* environment() const { return appEnvironment; }
    V9Analytics& analytics() { return analyticsClient; }
    V9RatingPrompt& ratingPrompt() { return rating; }
    DesktopSession& desktop() { return *desktopSession; }

    // "1.7.0 (1)": the short version and the build number.
    static QString applicationVersion();

signals:
    void quitRequested(int status); // the event loop should end with this status

private:
    void step(const char* name);
    void setupAudio();
    void reportAudioStatus();
    void refreshPreferencesOutput();
    void watchWindowState();

    Services services;
    V9Analytics analyticsClient;
    V9RatingPrompt rating;
    std::unique_ptr<DesktopSession> ownDesktop;
    DesktopSession* desktopSession;
    std::unique_ptr<V9MainWindow> mainWindow;
    AppEnvironment* appEnvironment = nullptr; // kept for the life of the process
    QPointer<V9PreferencesDialog> preferencesDialog;
    std::vector<QString> shownAlerts;
    std::vector<QPointer<QDialog>> alertDialogs;
    bool background = false;
    bool backupAlertPending = false;
    bool windowQuitCancelled = false;
    bool terminated = false;
    bool audioUnavailable = false;
    int status = 0;
};

} // namespace zem
