// The 1,024 x 310 keyboard tray the main screen slides up over its bottom. Two faces:
// 0, the keyboard strip with the octave switches and the pitch-bend and modulation
// wheels; 1, the X/Y face with the parameter and pitch pads of one V9Jumel, the
// assign-mode, voice-count and hold switches and the scale display. Notes and wheel
// moves become MIDI on the current track's channel, stamped with the present host time.
// Main thread.
#pragma once
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewController.h"
#include "ui/perform/JumelControlViewDelegate.h"
#include "ui/perform/KeyboardControlViewDelegate.h"
#include "ui/perform/V9JumelDelegate.h"
#include <QPointer>
#include <QRectF>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zem {

class AppEnvironment;
class CV9Host;
class EnvironmentMidiSender;
class JumelControlView;
class KeyboardControlView;
class MidiSender;
class ModWheelControl;
class ScaleHost;
class V9Jumel;
namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

class V9KeyboardViewController : public ui::ViewController,
                                 public KeyboardControlViewDelegate,
                                 public V9JumelDelegate,
                                 public JumelControlViewDelegate {
    Q_OBJECT
public:
    static constexpr int keyboardOffsetMinimum = 0;  // white keys
    static constexpr int keyboardOffsetMaximum = 56; // white keys: lowest key note 96
    static constexpr int kStartPosition = 28;        // lowest key note 48
    static constexpr int kNoteVelocity = 100;

    // Converted wheel values as sent: bend -8192..8191, modulation 0-127.
    static int pitchBendFromWheel(float value);
    static int modulationFromWheel(float value);
    // The lowest key's note for a white-key position (clamped to 0-56).
    static int bottomKeyFor(int position);
    static QRectF jumelPadFrame(int index); // 0: parameter pad, 1: pitch pad

    explicit V9KeyboardViewController(QObject* parent = nullptr);
    ~V9KeyboardViewController() override;

    // Stores the environment (not owned; may be null) and takes its host.
    void setEnvironment(AppEnvironment* environment);
    void retrieveHost();
    void setScale(ScaleHost* scale) { scaleHost = scale; } // not owned; null: no scale
    // Replaces the MIDI output of the page and its jumel (not owned). Call after the
    // environment is set and the view loaded.
    void setMidiSender(MidiSender* sender);

    AppEnvironment* environment() const { return appEnvironment; }
    CV9Host* host() const { return engineHost; }
    ScaleHost* scale() const { return scaleHost; }
    V9Jumel* jumel() const { return engine.get(); }
    MidiSender* midiSender() const { return sender; }

    // ---- Faces ----
    int32_t controlMode() const { return mode; }
    void setControlMode(int32_t m) { mode = m; }
    void updateMode();
    void modeChanged(ui::Button* sender);

    // ---- Keyboard face ----
    void octaveSwitchChanged(ui::Button* sender);
    void setKeyboardPosition(int position);
    int getKeyboardPosition() const;
    int calcBottomKey() const;
    void noteOn(KeyboardControlView& sender, int noteNumber) override;
    void noteOff(KeyboardControlView& sender, int noteNumber) override;
    void noteOn(V9Jumel& sender, int noteNumber) override;
    void noteOff(V9Jumel& sender, int noteNumber) override;
    void startTrackingPitchBendWheel(ModWheelControl* sender);
    void pitchBendValueChanged(ModWheelControl* sender);
    void endTrackingPitchBendWheel(ModWheelControl* sender);
    void startTrackingModWheel(ModWheelControl* sender);
    void modWheelValueChanged(ModWheelControl* sender);
    void endTrackingModWheel(ModWheelControl* sender);
    void midiPitchbend(int value);  // -8192..8191
    void midiModulation(int value); // 0-127 (clamped)
    // Sends the bytes at the present host time; nothing when empty or without an environment.
    void processMidiNow(std::span<const uint8_t> bytes);
    int currentMidiCh() const; // 0-15; 0 without host

    // ---- X/Y face ----
    void updateJumelUI();
    void paramAssignModeChanged(ui::Button* sender);
    void scaleModeChanged(ui::Button* sender);
    void xAssignButtonPushed(ui::Button* sender);
    void jumelControlViewStartTracking(JumelControlView& view, int x, int y) override;
    void jumelControlViewMoveTracking(JumelControlView& view, int x, int y) override;
    void jumelControlViewEndTracking(JumelControlView& view, int x, int y) override;
    // Opens the scale chooser over the scale display, or only closes it when open.
    void scaleButtonPushed(ui::Button* sender);
    bool dismissPopover(bool animated);
    int hostDspMode() const; // CV9Host::getMode; -1 without host

    // ---- Views (owned by the view tree) ----
    ui::ImageView* keyboardBackgroundView() const { return keyboardBackground; }
    KeyboardControlView* keyboardView() const { return keyboard; }
    ModWheelControl* pitchBendWheel() const { return bendWheel; }
    ModWheelControl* modWheel() const { return modulationWheel; }
    ui::Button* closeButton() const { return close; }
    ui::Button* modeButton() const { return modeKey; }
    ui::ImageView* jumelBackgroundView() const { return jumelBackground; }
    ui::Label* scaleLcd() const { return lcd; }
    ui::Button* scaleButton() const { return scaleKey; }
    JumelControlView* jumel0() const { return pad0; }
    JumelControlView* jumel1() const { return pad1; }
    ui::Label* pad0XAssign() const { return pad0X; }
    ui::Label* pad1XAssign() const { return pad1X; }
    ui::Label* pad0YAssign() const { return pad0Y; }
    ui::Label* pad1YAssign() const { return pad1Y; }
    ui::Button* userAssignXButton() const { return holdKey; }
    const std::vector<ui::Button*>& octaveSws() const { return octaveKeys; }
    const std::vector<ui::Button*>& scaleModeSws() const { return voiceKeys; }
    const std::vector<ui::Button*>& assignModeSws() const { return assignKeys; }
    ViewController* scalePopover() const { return scaleSheet; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void setupOutlets();
    void setupJumelPadView();
    ui::Button* chordButton(const QRectF& frame, int tag, const char* label);
    ui::Label* axisLabel(const QRectF& frame, const QString& text);
    QRectF keyboardViewFrame();
    QRectF closeButtonFrame();
    QRectF octaveSwitchFrame(int index) const;

    AppEnvironment* appEnvironment = nullptr; // not owned
    CV9Host* engineHost = nullptr;            // not owned; the environment's
    ScaleHost* scaleHost = nullptr;           // not owned; the edit buffer's
    std::unique_ptr<V9Jumel> engine;
    std::unique_ptr<EnvironmentMidiSender> environmentSender;
    MidiSender* sender = nullptr; // not owned: environmentSender or the one set
    int32_t mode = 0;
    int keyboardPosition = kStartPosition;
    int lastModulation = 0;

    ui::ImageView* keyboardBackground = nullptr;
    KeyboardControlView* keyboard = nullptr;
    ModWheelControl* bendWheel = nullptr;
    ModWheelControl* modulationWheel = nullptr;
    ui::Button* close = nullptr;
    ui::Button* modeKey = nullptr;
    ui::ImageView* jumelBackground = nullptr;
    ui::Label* lcd = nullptr;
    ui::Button* scaleKey = nullptr;
    JumelControlView* pad0 = nullptr;
    JumelControlView* pad1 = nullptr;
    ui::Label* pad0X = nullptr;
    ui::Label* pad1X = nullptr;
    ui::Label* pad0Y = nullptr;
    ui::Label* pad1Y = nullptr;
    ui::Button* holdKey = nullptr;
    std::vector<ui::Button*> octaveKeys;
    std::vector<ui::Button*> voiceKeys;
    std::vector<ui::Button*> assignKeys;
    QPointer<ViewController> scaleSheet;
    std::vector<ObserverToken> observers;
    // Gone with the members, before the base class ends an open popover and calls its
    // dismissal callback.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

} // namespace zem
