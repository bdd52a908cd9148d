// The compact keyboard panel: the 1,024 x 110 strip under the pages. In its middle the
// scaled keyboard pad or, in the scale host's chord mode, the chord pad; around them
// the chord button, the octave switches and the scale, X/Y pad and keyboard buttons
// that the main screen wires to itself. The pads' notes go out on the current track's
// MIDI channel with the host time at which the pad handled the touch; the panel
// follows the scale notifications and silences every channel when the current track
// changes. Main thread.
#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"
#include "ui/perform/V9ScaledChordPadDelegate.h"
#include "ui/perform/V9ScaledKeyboardPadDelegate.h"

#include <QRectF>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zem {

class AppEnvironment;
class CV9Host;
class EnvironmentMidiSender;
class MidiSender;
class ScaleHost;
class V9ScaledChordPad;
class V9ScaledKeyboardPad;
class V9ScaledPad;
namespace ui {
class Button;
class ImageView;
} // namespace ui

class V9MiniKeyboardViewController : public ui::ViewController,
                                     public V9ScaledKeyboardPadDelegate,
                                     public V9ScaledChordPadDelegate {
    Q_OBJECT
public:
    static constexpr double kPanelWidth = 1024, kPanelHeight = 110; // points
    static constexpr int kOctaveMinimum = 0, kOctaveMaximum = 7;

    // The bottom 110 points of "Background_Extended"; the whole picture when the cut
    // fails; null without the picture.
    static ui::Image createBackgroundImage();

    explicit V9MiniKeyboardViewController(QObject* parent = nullptr);
    ~V9MiniKeyboardViewController() override;

    // Not owned; may be null (then no MIDI goes out). Takes the environment's host.
    void setEnvironment(AppEnvironment* environment);
    void retrieveHost();
    // Not owned; null: the mode and octave buttons do nothing. Hands it to both pads.
    void setScale(ScaleHost* scale);
    // Replaces the panel's MIDI output (not owned); after setEnvironment.
    void setMidiSender(MidiSender* sender) { midi = sender; }

    AppEnvironment* environment() const { return appEnvironment; }
    CV9Host* host() const { return engineHost; }
    ScaleHost* scale() const { return scaleHost; }
    MidiSender* midiSender() const { return midi; }

    QRectF keyboardViewFrame();
    QRectF octaveSwitchFrame(int index) const; // 0: down, 1: up
    void refreshButtons();
    void modeButtonPushed();
    void octaveSwitchChanged(ui::Button* sender);
    // The pad shown: the chord pad in chord mode, else the scaled keyboard pad.
    V9ScaledPad* miniKeyboardView() const;

    void scaledKeyboardNoteOn(V9ScaledKeyboardPad& pad, int note, int velocity, uint64_t time) override;
    void scaledKeyboardNoteOff(V9ScaledKeyboardPad& pad, int note, uint64_t time) override;
    void scaledChordPadNoteOn(V9ScaledChordPad& pad, int note, int velocity, uint64_t time) override;
    void scaledChordPadNoteOff(V9ScaledChordPad& pad, int note, uint64_t time) override;
    // Velocity 0 goes out as a note-off.
    void noteOn(int note, int velocity, uint64_t time);
    // Nothing when empty or without environment.
    void processMidi(std::span<const uint8_t> bytes, uint64_t time);
    // Controller 123 on all sixteen channels, one stamp.
    void allNoteOff(uint64_t time);
    int retrieveCurrentTrackMIDIChannel() const; // 0-15; 0 without host

    // ---- Views (owned by the view tree) ----
    ui::ImageView* backgroundView() const { return background; }
    V9ScaledKeyboardPad* scaledKeyboardView() const { return keyboardPad; }
    V9ScaledChordPad* scaledChordKeyboardView() const { return chordPad; }
    ui::Button* keyboardButton() const { return keyboardKey; }
    ui::Button* jumelPadButton() const { return jumelKey; }
    ui::Button* scaleButton() const { return scaleKey; }
    ui::Button* modeButton() const { return modeKey; }
    const std::vector<ui::Button*>& octaveButtons() const { return octaveKeys; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void setupOutlets();
    ui::Button* plainButton(const QRectF& frame, const QString& off, const QString& on, const char* label);
    void reloadPads(bool animated);
    void currentTrackChanged();

    AppEnvironment* appEnvironment = nullptr; // not owned
    CV9Host* engineHost = nullptr;            // not owned; the environment's
    ScaleHost* scaleHost = nullptr;           // not owned; the edit buffer's
    std::unique_ptr<EnvironmentMidiSender> environmentSender;
    MidiSender* midi = nullptr; // not owned: environmentSender or the one set

    ui::ImageView* background = nullptr;
    V9ScaledKeyboardPad* keyboardPad = nullptr;
    V9ScaledChordPad* chordPad = nullptr;
    ui::Button* keyboardKey = nullptr;
    ui::Button* jumelKey = nullptr;
    ui::Button* scaleKey = nullptr;
    ui::Button* modeKey = nullptr;
    std::vector<ui::Button*> octaveKeys;
    std::vector<ObserverToken> observers;
};

} // namespace zem
