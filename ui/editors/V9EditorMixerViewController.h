// The mixer of the side panel in combination and multi mode: one row per track 0-7
// with the program name (a tap browses programs for that track), the on / solo / mute /
// insert switches, level, pan and the output routing, which is editable only in
// combination mode. A drum program's row routes its main and sub outputs in place of
// the pan knob. Every control's tag is its row's track. Main thread.
#pragma once

#include "ui/browsers/V9ProgramBrowserDelegate.h"
#include "ui/editors/V9EditorViewController.h"

#include <QString>
#include <array>

namespace zem {
class SmallRotaryKnob;
class ToggleButton;
class ValueSlider;
} // namespace zem

namespace zem::ui {

class Button;
class Label;

class V9EditorMixerViewController : public V9EditorViewController, public V9ProgramBrowserDelegate {
    Q_OBJECT
public:
    static constexpr int kPage = -1; // a side-panel page, not one of the page container's
    static constexpr QSizeF kSize{540, 542};

    explicit V9EditorMixerViewController(QObject* parent = nullptr);

    void updateUI() override;
    void updateUITrackParameter(int track, int id) override;
    // A program parameter notification: the oscillator mode (id 0) of any track decides
    // a row's form, so it redraws the page; other ids are ignored.
    void programParameterChanged(const Notification& notification);

    // Opens the program browser for `track`, with this page as its delegate.
    void startBrowseWithTrack(int track);
    // The current track changed during the browse: browse again for it.
    void requestTrackChange(V9ProgramBrowserViewController* browser) override;

    // Handlers; each reads the sender's tag as the track.
    void programButtonPushed(Control* sender);
    void enableButtonPushed(Control* sender);
    void soloButtonPushed(Control* sender);
    void muteButtonPushed(Control* sender);
    void ifxButtonPushed(Control* sender);
    void levelChanged(Control* sender);
    void panChanged(Control* sender);
    void abOutputButtonPushed(Control* sender);
    void outputButtonPushed(Control* sender);

    // "Main" (1), "Sub" (2), "----" (off, or a value the mixer does not name).
    static QString outputTitle(int value);

    // Outlets, index = track.
    std::array<Button*, 8> programButtons{};
    std::array<ValueSlider*, 8> levelSliders{};
    std::array<Label*, 8> panLabels{};
    std::array<SmallRotaryKnob*, 8> panKnobs{};
    std::array<Label*, 8> outputLabels{};
    std::array<Button*, 8> outputButtons{};
    std::array<Label*, 8> abOutputLabels{};
    std::array<Button*, 8> abOutputButtons{};
    std::array<ToggleButton*, 8> enableButtons{};
    std::array<ToggleButton*, 8> soloButtons{};
    std::array<ToggleButton*, 8> muteButtons{};
    std::array<ToggleButton*, 8> ifxButtons{};
    std::array<View*, 8> rows{}; // each row's control view

protected:
    void loadView() override;
    void setupOutlets() override;
    std::vector<Observer> observers() override;

private:
    void fillRow(View* row, int track);
    bool isDrumProgram(int track) const;
};

} // namespace zem::ui
