// The MIDI page (editor page 1, combination and multi mode): each track's receive
// channel (chosen in a popover list), key and velocity zones, the four receive filters,
// detune and transpose, one row per track. A control's tag is its row's track; every
// write but the channel's refreshes all rows at once, and the engine's reports refresh
// them again. Main thread.
#pragma once

#include "ui/browsers/V9MidiChannelBrowserViewControllerDelegate.h"
#include "ui/editors/V9EditorViewController.h"

#include <array>

namespace zem {
class Tevrin;
class ToggleButton;
class ValueSlider;
} // namespace zem

namespace zem::ui {

class Button;
class Label;

class V9EditorMidiViewController : public V9EditorViewController,
                                   public V9MidiChannelBrowserViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr int kPage = 1;
    static constexpr double kContentWidth = 938;  // points
    static constexpr double kContentHeight = 542; // points

    explicit V9EditorMidiViewController(QObject* parent = nullptr);

    // Index = track 0-7.
    std::array<Button*, 8> chButtons{};
    std::array<Tevrin*, 8> keyTevrins{};
    std::array<Tevrin*, 8> velTevrins{};
    std::array<ValueSlider*, 8> detuneSliders{};
    std::array<ValueSlider*, 8> transSliders{};
    std::array<Label*, 8> pcLabels{};
    std::array<Label*, 8> ccLabels{};
    std::array<Label*, 8> atLabels{};
    std::array<Label*, 8> dpLabels{};
    std::array<ToggleButton*, 8> pcSwitches{};
    std::array<ToggleButton*, 8> ccSwitches{};
    std::array<ToggleButton*, 8> atSwitches{};
    std::array<ToggleButton*, 8> dpSwitches{};
    // The row views, track 0 first.
    std::array<View*, 8> rows{};

    void updateUI() override;
    // Tracks 0-7 and ids 7-17 only.
    void updateUITrackParameter(int track, int id) override;

    void keyValueChanged(Control* sender);
    void velValueChanged(Control* sender);
    void pcSwitchPushed(Control* sender);
    void ccSwitchPushed(Control* sender);
    void atSwitchPushed(Control* sender);
    void dpSwitchPushed(Control* sender);
    void detuneValueChanged(Control* sender);
    void transValueChanged(Control* sender);
    // Opens the channel chooser for the button's track, unless the page presents anything.
    void channelButtonPushed(Control* sender);
    // Writes the chosen channel to the track that opened the chooser (switch argument).
    void channelChanged(V9MidiChannelBrowserViewController& browser) override;

protected:
    void loadView() override;
    void setupOutlets() override;
    std::vector<Observer> observers() override;

private:
    void filterSwitchPushed(Control* sender, int id);
    void zoneValueChanged(Control* sender, int bottomId, int topId);
    void sliderValueChanged(Control* sender, int id);
};

} // namespace zem::ui
