// The modulation generator section of the oscillator, VDF and VDA pages (206 x 542 at
// x 366 of the page): the two enable buttons that flip one bit each of the MG's target
// bits, six waveform buttons with their pictures, key sync, tempo sync (which swaps the
// frequency knob for the times knob and enables the base note), intensity and delay.
// Its eight program parameters follow each other from the waveform id: waveform, target
// bits, key sync, tempo sync, base note, frequency or times, delay, intensity (pitch MG
// 21-28, VDF MG 30-37, VDA MG 39-46). It writes through its page for the current track
// and refreshes itself on the page's request. Main thread.
#pragma once

#include <QString>

#include <array>

namespace zem {
class RotaryKnob;
class ToggleButton;
class TransparentView;
} // namespace zem

namespace zem::ui {

class Control;
class ImageView;
class Label;
class View;
class V9EditorViewController;

class MgSection {
public:
    // Offsets of the section's parameters from the waveform id.
    enum Offset { Waveform = 0, Targets, KeySync, TempoSync, BaseNote, Frequency, Delay, Intensity, Count };
    // Waveform tags: triangle 0, saw up 1, saw down 2, square 3, sine 4, sample and hold 5.
    static constexpr int kWaveformCount = 6;

    struct Config {
        int firstId = 30;      // the waveform's program parameter id
        QString title;         // "VDF MG"
        QString firstCaption;  // over the first enable button, "VDF 1"
        QString secondCaption; // over the second, "VDF 2"
    };

    MgSection(V9EditorViewController* page, Config config); // page: not owned
    // Builds the section and its controls into `layer` (page coordinates), the second
    // enable button and its caption into `secondLayer` (the layer of the second filter,
    // amplifier or oscillator, dimmed with it).
    void build(View* layer, View* secondLayer);

    int id(Offset offset) const { return config.firstId + offset; }
    // Whether `id` is one of the section's eight parameters.
    bool ownsId(int id) const { return id >= config.firstId && id < config.firstId + Count; }

    // --- Handlers (the current track) ---
    // Read the target bits and write them back with bit 0 (first) or bit 1 (second) flipped.
    void firstSwButtonPushed();
    void secondSwButtonPushed();
    // The sender's tag is the waveform.
    void wfButtonPushed(Control* sender);

    // --- Refreshes from the host ---
    void updateSwitch(int track);   // the enable buttons
    void updateWaveform(int track); // the waveform buttons and pictures
    void updateMg(int track);       // syncs, frequency or times, base note, intensity, delay
    void updateAll(int track);
    // The four subgroup frames on the transparent or the disabled colour.
    void setFramesActive(bool active);

    TransparentView* sectionView = nullptr;
    View* mgView = nullptr;         // the enable buttons
    View* mgWaveformView = nullptr; // the waveforms
    View* mgKeyView = nullptr;      // key sync, intensity, delay
    View* mgTempoView = nullptr;    // tempo sync, frequency or times, base note
    Label* firstCaptionLabel = nullptr;
    Label* secondCaptionLabel = nullptr;
    Label* mgFrequencyLabel = nullptr; // "FREQ", or "TIMES" while tempo sync is on
    Label* mgBaseNoteLabel = nullptr;
    ToggleButton* firstSwButton = nullptr;
    ToggleButton* secondSwButton = nullptr;
    std::array<ToggleButton*, kWaveformCount> wfButtons{}; // by tag
    std::array<ImageView*, kWaveformCount> wfImages{};     // by tag
    ToggleButton* keySyncSwButton = nullptr;
    ToggleButton* tempoSyncSwButton = nullptr;
    RotaryKnob* mgFrequencyKnob = nullptr; // 0-99, tempo sync off
    RotaryKnob* mgTimeKnob = nullptr;      // 0-15, tempo sync on; the same id and place
    RotaryKnob* mgDelayKnob = nullptr;
    RotaryKnob* mgIntensityKnob = nullptr;
    RotaryKnob* mgBaseNoteKnob = nullptr;

private:
    int value(int track, Offset offset) const;
    void writeTargets(int flipMask);

    V9EditorViewController* page;
    Config config;
};

} // namespace zem::ui
