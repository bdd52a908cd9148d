// The side panel of program mode: the current track's program name (a tap browses
// programs), its on / solo / mute / insert switches, level, pan or, for a drum
// program, its main and sub output routing, and the eight quick offsets (oscillator
// balance, filter, envelope times, insert-effect balance). Knob and switch tags are
// the track parameter ids they edit. Main thread.
#pragma once

#include "ui/editors/V9EditorViewController.h"

#include <QString>
#include <array>

namespace zem {
class RotaryKnob;
class ToggleButton;
} // namespace zem

namespace zem::ui {

class Button;
class Label;

class V9EditorTimbreViewController : public V9EditorViewController {
    Q_OBJECT
public:
    static constexpr int kPage = -1; // a side-panel page, not one of the page container's
    static constexpr QSizeF kSize{540, 542};
    static constexpr int kFirstOffsetId = 18, kOffsetCount = 8; // ids 18-25

    explicit V9EditorTimbreViewController(QObject* parent = nullptr);

    void updateUI() override;
    void updateUITrackParameter(int track, int id) override;
    // Reads only the parameter id: the oscillator mode (id 0) of any track redraws.
    void programParameterChanged(const Notification& notification);

    // Writes to the current track; the tag is the track parameter id.
    void knobValueChanged(Control* sender) override;
    void toggleButtonPushed(Control* sender) override;
    void enableButtonPushed(Control* sender);
    void abOutputButtonPushed();
    void outputButtonPushed();
    void programButtonPushed();

    // "Main" (1) or "----".
    static QString outputTitle(int value);
    // The knob editing track parameter `id` (0, 1, 18-25), null for others.
    RotaryKnob* knobFor(int id) const;

    Button* programButton = nullptr;
    ToggleButton* enableButton = nullptr;
    ToggleButton* soloButton = nullptr;
    ToggleButton* muteButton = nullptr;
    ToggleButton* ifxButton = nullptr;
    RotaryKnob* levelKnob = nullptr;
    RotaryKnob* panKnob = nullptr;
    RotaryKnob* oscKnob = nullptr;
    RotaryKnob* cutoffKnob = nullptr;
    RotaryKnob* resonanceKnob = nullptr;
    RotaryKnob* vdfegKnob = nullptr;
    RotaryKnob* attackKnob = nullptr;
    RotaryKnob* decayKnob = nullptr;
    RotaryKnob* releaseKnob = nullptr;
    RotaryKnob* ifxKnob = nullptr;
    Button* abOutputButton = nullptr;
    Button* outputButton = nullptr;
    Label* oscLabel = nullptr;
    Label* vdfLabel = nullptr;
    Label* egLabel = nullptr;
    Label* ifxLabel = nullptr;
    Label* panLabel = nullptr;
    Label* outputLabel = nullptr;

protected:
    void loadView() override;
    void setupOutlets() override;
    std::vector<Observer> observers() override;

private:
    void flipRouting(int id);
};

} // namespace zem::ui
