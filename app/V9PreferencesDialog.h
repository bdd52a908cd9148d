// The Preferences dialog (Ctrl+,), in place of the system's settings page: the audio
// system, the output now, the buffer size, background audio, keeping the screen
// awake, the knob gesture and the version. OK writes the keys and has them applied as
// a return to the foreground would; Cancel changes nothing. Texts come from the
// "Settings.strings" tables by the message tables' language rule. Main thread.
#pragma once

#include "app/audio/AUCPULoadView.h"

#include <QDialog>
#include <QString>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;

namespace zem {

class V9PreferencesDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinBufferFrames = 64;
    static constexpr int kMaxBufferFrames = 2048;
    static constexpr double kFallbackRate = 48000.0; // Hz, for the milliseconds without output

    // What the dialog shows of the output; the audio engine's status.
    struct OutputStatus {
        bool open = false;
        QString system;
        double sampleRate = 0; // Hz
        int frames = 0;
        QStringList failures;
    };

    // meterSources: where the load meter reads; empty: the audio I/O engine.
    explicit V9PreferencesDialog(QWidget* parent = nullptr, AUCPULoadView::Sources meterSources = {});

    // The text of a key of the Settings tables in the chosen language; the key when missing.
    static QString text(const QString& key);
    // "Automatic" or the system's name for a stored "audio_api" value.
    static QString audioSystemName(const QString& api);

    // Reads the stored settings and the output status into the rows.
    void reload();
    void setOutputStatus(const OutputStatus& status);

    // The rows, for tests and screenshots.
    QComboBox* audioSystemBox() const { return audioSystem; }
    QComboBox* bufferSizeBox() const { return bufferSize; }
    QCheckBox* backgroundAudioBox() const { return backgroundAudio; }
    QCheckBox* keepAwakeBox() const { return keepAwake; }
    QComboBox* knobGestureBox() const { return knobGesture; }
    QLabel* outputLabel() const { return output; }
    QLabel* versionLabel() const { return version; }
    AUCPULoadView* loadMeter() const { return meter; }

    // Writes the rows into the settings, syncs, and emits settingsApplied.
    void apply();

signals:
    // After OK: the settings are stored; audioSystemChanged when "audio_api" changed.
    void settingsApplied(bool audioSystemChanged);

private:
    void fillBufferSizes(int64_t stored);

    QComboBox* audioSystem;
    QLabel* output;
    QComboBox* bufferSize;
    QCheckBox* backgroundAudio;
    QCheckBox* keepAwake;
    QComboBox* knobGesture;
    QLabel* version;
    AUCPULoadView* meter;
    OutputStatus outputStatus;
};

// Opens the Preferences over the main window (the system settings page's stand-in).
void openApplicationSettings();

} // namespace zem
