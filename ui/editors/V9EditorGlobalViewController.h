// The global page (the page of mode 3): the settings that hold for the whole
// instrument. MIDI: the global channel (chosen in the MIDI-channel popover), global
// pitch bend and its range, the three receive filters and Bluetooth MIDI's "Search";
// keyboard: master tune, transpose, root key, the tuning scale (chosen in the
// scale-type popover) with the micro tuning of each note of a user scale, and "OPEN"
// for Preferences. The host's global setters report nothing, so the page shows its own
// writes; it reads everything again when a session is loaded or a System Exclusive
// dump imported. Main thread.
#pragma once

#include "ui/browsers/V9MidiChannelBrowserViewControllerDelegate.h"
#include "ui/editors/V9EditorViewController.h"
#include "ui/editors/V9ScaleTypeBrowserViewControllerDelegate.h"

#include <array>

namespace zem {
class RotaryKnob;
class SlideValueButton;
class ToggleButton;
class TransparentView;
} // namespace zem

namespace zem::ui {

class Button;
class ImageView;

class V9EditorGlobalViewController : public V9EditorViewController,
                                     public V9MidiChannelBrowserViewControllerDelegate,
                                     public V9ScaleTypeBrowserViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr int kNoteCount = 12;
    // Arrows for both choosers: any direction.
    static constexpr unsigned kChooserArrows = ArrowAny;

    explicit V9EditorGlobalViewController(QObject* parent = nullptr);

    // Global parameter `id` read with `index` in the switch argument (the note of id 11);
    // 0 without a host.
    int getGlobalParameter(int id, int index = 0) const;

    void updateUI() override;
    // Channel, scale-type title, pitch bend and its range, the filters and the twelve
    // micro-tune buttons (enabled only for a user scale).
    void updateMidiSetting();
    // Master tune, transpose, root key.
    void updateKeyboardSetting();

    // Global value form with the sender's tag (range 1, transpose 9).
    void knobValueChanged(Control* sender) override;
    // Global switch form with the sender's tag (root key 12).
    void altKnobValueChanged(Control* sender) override;
    // A filter (2-4): the host flips its bit; the buttons then show the host's bits.
    void toggleButtonPushed(Control* sender) override;
    void pitchbendButtonPushed(Control* sender);
    void masterTuneValueChanged(Control* sender);
    // Note = the sender's tag, cents = its value; the host keeps it only in a user scale.
    void microTuneValueChanged(Control* sender);
    void midiChButtonPushed(Control* sender);
    void channelChanged(V9MidiChannelBrowserViewController& browser) override;
    void scaleTypeButtonPushed(Control* sender);
    void typeChanged(V9ScaleTypeBrowserViewController& browser) override;
    // Linux has no Bluetooth pairing view (such devices are ordinary MIDI ports): nothing opens.
    void btMidiButtonPushed(Control* sender);
    // Opens the Preferences dialog, the stand-in for the system's settings page.
    void otherSettingsButtonPushed(Control* sender);

    TransparentView* midiSectionView = nullptr;
    TransparentView* keyboardSectionView = nullptr;
    Button* btMidiButton = nullptr;
    Button* midiChButton = nullptr;
    ToggleButton* globalPitchbendButton = nullptr;
    RotaryKnob* pitchbendRangeKnob = nullptr;
    ToggleButton* ccFilterButton = nullptr;
    ToggleButton* programChangeFilterButton = nullptr;
    ToggleButton* afterTouchFilterButton = nullptr;
    SlideValueButton* masterTuneButton = nullptr;
    RotaryKnob* transposeKnob = nullptr;
    RotaryKnob* rootKeyKnob = nullptr;
    Button* scaleTypeButton = nullptr;
    Button* otherSettingsButton = nullptr;
    std::array<ImageView*, kNoteCount> microTuneImages{};         // index = note 0-11
    std::array<SlideValueButton*, kNoteCount> microTuneButtons{}; // index = note 0-11

protected:
    void setupOutlets() override;
    std::vector<Observer> observers() override;

private:
    void showPitchbendCaption(bool on);
};

} // namespace zem::ui
