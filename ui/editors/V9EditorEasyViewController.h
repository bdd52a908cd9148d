// The easy page (editor page 3): the most used parts of the current track's program on
// one screen: oscillator mode, both oscillators' sounds (through the program browser)
// and levels, the two filters on their response curves with their resonance switches
// and EG intensities, the two filter and the two amplifier envelopes as graph editors
// with their point buttons, and the two insert effects (type, on / off, dry / wet).
// What exists only for the second oscillator lies on one overlay, dimmed in SINGLE
// mode and hidden in DRUMS mode. Main thread.
#pragma once

#include "ui/browsers/V9FxBrowserViewControllerDelegate.h"
#include "ui/editors/EnvelopeEditViewDelegate.h"
#include "ui/editors/FilterEditView.h"
#include "ui/editors/V9EditorViewController.h"

#include <array>

namespace zem {
class EnvelopeEditView;
class RotaryKnob;
class ToggleButton;
class TransparentView;
class ValueSlider;
} // namespace zem

namespace zem::ui {

class Button;
class Label;

class V9EditorEasyViewController : public V9EditorViewController,
                                   public FilterEditViewDelegate,
                                   public EnvelopeEditViewDelegate,
                                   public V9FxBrowserViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr int kPage = 3;

    explicit V9EditorEasyViewController(QObject* parent = nullptr);

    // --- Refreshing ---
    void updateUI() override;
    void updateUIProgParameter(int track, int id) override;
    virtual void updateVdfWithTrack(int track);
    virtual void updateVdfegWithTrack(int track);
    virtual void updateVdaWithTrack(int track);
    virtual void updateFxWithTrack(int track);
    // The effect section of the current track.
    void updateFx();

    // --- Control handlers ---
    void oscModePushed(Control* sender);
    void sliderValueChanged(Control* sender);
    void osc1ButtonPushed();
    void osc2ButtonPushed();
    void rez1SwButtonPushed();
    void rez2SwButtonPushed();
    void vdfSelectButtonPushed(Control* sender);
    void vdfegSelectButtonPushed(Control* sender);
    void vdaSelectButtonPushed(Control* sender);
    void vdfPointButtonPushed(Control* sender);
    void vdaPointButtonPushed(Control* sender);
    void fx1SwButtonPushed();
    void fx2SwButtonPushed();
    void ifx1KnobValueChanged(Control* sender);
    void ifx2KnobValueChanged(Control* sender);
    void fx1ButtonPushed();
    void fx2ButtonPushed();

    // --- Chooser and graph editor reports ---
    void fxChanged(V9FxBrowserViewController& browser) override;
    void selectionStateChanged(FilterEditView* view) override;
    void cutoffChanged(FilterEditView* view) override;
    void resonanceChanged(FilterEditView* view) override;
    void pointChanged(EnvelopeEditView* view) override;
    void timeChanged(EnvelopeEditView* view, int point) override;
    void levelChanged(EnvelopeEditView* view, int point) override;

    // The program parameters of an editor's envelope point 1-4 (time, level); level -1
    // where the level is fixed (the amplifier's release). {-1, -1} for other editors.
    struct PointIds {
        int time = -1;
        int level = -1;
    };
    PointIds pointIds(const EnvelopeEditView* editor, int point) const;

    // --- Outlets (owned by the view tree) ---
    TransparentView* osc2BaseView = nullptr; // the DOUBLE-mode overlay, on top of everything
    View* oscSectionView = nullptr;
    View* vdfSectionView = nullptr;
    View* vdfegSectionView = nullptr;
    View* vdaegSectionView = nullptr;
    View* ifxSectionView = nullptr;
    Label* osc1MultisoundLabel = nullptr;

    ToggleButton* oscSingleButton = nullptr;
    ToggleButton* oscDoubleButton = nullptr;
    ToggleButton* oscDrumsButton = nullptr;
    Button* osc1Button = nullptr;
    Button* osc2Button = nullptr;
    ValueSlider* osc1LevelSlider = nullptr;
    ValueSlider* osc2LevelSlider = nullptr;

    View* vdfBackView = nullptr;
    FilterEditView* vdf1Filter = nullptr;
    FilterEditView* vdf2Filter = nullptr;
    ToggleButton* vdf1SelectButton = nullptr;
    ToggleButton* vdf2SelectButton = nullptr;
    ToggleButton* rez1SwButton = nullptr;
    ToggleButton* rez2SwButton = nullptr;
    RotaryKnob* vdf1EgIntKnob = nullptr;
    RotaryKnob* vdf2EgIntKnob = nullptr;

    ToggleButton* vdfeg1SelectButton = nullptr;
    ToggleButton* vdfeg2SelectButton = nullptr;
    ToggleButton* vdfAttackButton = nullptr;
    ToggleButton* vdfDecayButton = nullptr;
    ToggleButton* vdfSustainButton = nullptr;
    ToggleButton* vdfReleaseButton = nullptr;
    View* vdfegBackView = nullptr;
    EnvelopeEditView* vdf1Editor = nullptr;
    EnvelopeEditView* vdf2Editor = nullptr;

    ToggleButton* vda1SelectButton = nullptr;
    ToggleButton* vda2SelectButton = nullptr;
    ToggleButton* vdaAttackButton = nullptr;
    ToggleButton* vdaDecayButton = nullptr;
    ToggleButton* vdaSustainButton = nullptr;
    ToggleButton* vdaReleaseButton = nullptr;
    View* vdaegBackView = nullptr;
    EnvelopeEditView* vda1Editor = nullptr;
    EnvelopeEditView* vda2Editor = nullptr;

    ToggleButton* fx1SwButton = nullptr;
    ToggleButton* fx2SwButton = nullptr;
    Button* fx1Button = nullptr;
    Button* fx2Button = nullptr;
    RotaryKnob* ifx1Knob = nullptr;
    RotaryKnob* ifx2Knob = nullptr;

protected:
    void setupOutlets() override;
    std::vector<Observer> observers() override;

private:
    int programValue(int track, int id) const;
    int routingValue(int track, int id) const;
    void setRoutingValue(int id, int value);
    void toggleResonance(int id);
    void toggleEffect(int id, ToggleButton* button);
    void openFxChooser(int slot, Button* source);
    void browseOscillator(int type);
    void setPointButtons(const std::array<ToggleButton*, 4>& buttons, int point);
    void fillEditor(EnvelopeEditView* editor, int track, int firstId, bool amplifier);
    void writePoint(EnvelopeEditView* editor, int point, bool level);
    bool isDoubleMode(int track) const;

    std::array<ToggleButton*, 4> vdfPointButtons() const;
    std::array<ToggleButton*, 4> vdaPointButtons() const;
};

} // namespace zem::ui
