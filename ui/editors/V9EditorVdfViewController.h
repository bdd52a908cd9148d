// The VDF page (editor page 5): the two filters of the current track's program (cutoff,
// resonance and its switch, EG intensity, the filter envelope with its selected point,
// velocity sensitivity and keyboard tracking with their ADSR polarities) and the VDF MG
// they share. VDF 2 lies on its own layer over VDF 1 and takes part only in DOUBLE
// oscillator mode; the whole page only while the track is on. Every control shows and
// writes a program parameter of the current track (tag = id); the VDF 2 column is the
// VDF 1 column 578 points to the right with every id + 25. Main thread.
#pragma once

#include "ui/editors/EnvelopeEditViewDelegate.h"
#include "ui/editors/V9EditorViewController.h"

#include <array>
#include <memory>

namespace zem {
class ADSRPolaritySwitch;
class EnvelopeEditView;
class PolaritySwitch;
class RotaryKnob;
class ToggleButton;
class TransparentView;
} // namespace zem

namespace zem::ui {

class ImageView;
class Label;
class MgSection;

class V9EditorVdfViewController : public V9EditorViewController, public EnvelopeEditViewDelegate {
    Q_OBJECT
public:
    static constexpr int kPage = 5;
    static constexpr int kVdf2IdOffset = 25;
    static constexpr double kVdf2Dx = 578; // points

    explicit V9EditorVdfViewController(QObject* parent = nullptr);
    ~V9EditorVdfViewController() override;

    // One filter's controls; column 1 is VDF 2.
    struct Column {
        TransparentView* sectionView = nullptr;
        View* mainView = nullptr;
        View* egView = nullptr;
        View* velSensView = nullptr;
        View* keyView = nullptr;
        RotaryKnob* cutoffKnob = nullptr;
        RotaryKnob* resonanceKnob = nullptr;
        ToggleButton* resonanceSwButton = nullptr;
        RotaryKnob* egIntKnob = nullptr;
        std::array<ToggleButton*, 4> egButtons{}; // attack, decay, sustain, release (tags 0-3)
        EnvelopeEditView* editor = nullptr;
        RotaryKnob* velSensEgIntKnob = nullptr;
        RotaryKnob* velSensEgTimeKnob = nullptr;
        ADSRPolaritySwitch* velSensPolarity = nullptr;
        RotaryKnob* keyCutoffKnob = nullptr;
        RotaryKnob* keyEgTimeKnob = nullptr;
        ADSRPolaritySwitch* keyPolarity = nullptr;
        RotaryKnob* keyCenterKnob = nullptr;
    };

    void updateUI() override;
    void updateUIProgParameter(int track, int id) override;
    void updateVdf1MainWithTrack(int track) { updateMain(0, track); }
    void updateVdf1EgWithTrack(int track) { updateEg(0, track); }
    void updateVdf1VelSensWithTrack(int track) { updateVelSens(0, track); }
    void updateVdf1KeyWithTrack(int track) { updateKey(0, track); }
    void updateVdf2MainWithTrack(int track) { updateMain(1, track); }
    void updateVdf2EgWithTrack(int track) { updateEg(1, track); }
    void updateVdf2VelSensWithTrack(int track) { updateVelSens(1, track); }
    void updateVdf2KeyWithTrack(int track) { updateKey(1, track); }
    void updateCutoffMgSwitchWithTrack(int track);
    void updateCutoffMgWaveformWithTrack(int track);
    void updateCutoffMgWithTrack(int track);

    // --- Handlers ---
    void polaritySwitchChanged(Control* sender);
    void wfButtonPushed(Control* sender);
    void vdf1SwButtonPushed();
    void vdf2SwButtonPushed();
    void vdf1EgButtonPushed(Control* sender);
    void vdf2EgButtonPushed(Control* sender);
    void pointChanged(EnvelopeEditView* view) override;
    void timeChanged(EnvelopeEditView* view, int point) override;
    void levelChanged(EnvelopeEditView* view, int point) override;

    TransparentView* osc1BaseView = nullptr; // VDF 1 and the MG
    TransparentView* osc2BaseView = nullptr; // VDF 2 and the MG's VDF 2 enable button
    std::array<Column, 2> vdf;
    std::unique_ptr<MgSection> mg;

    // The outlets by name.
    TransparentView*& vdf1SectionView = vdf[0].sectionView;
    TransparentView*& vdf2SectionView = vdf[1].sectionView;
    View*& vdf1View = vdf[0].mainView;
    View*& vdf1EgView = vdf[0].egView;
    View*& vdf1VelSensView = vdf[0].velSensView;
    View*& vdf1KeyView = vdf[0].keyView;
    View*& vdf2View = vdf[1].mainView;
    View*& vdf2EgView = vdf[1].egView;
    View*& vdf2VelSensView = vdf[1].velSensView;
    View*& vdf2KeyView = vdf[1].keyView;
    RotaryKnob*& vdf1CutoffKnob = vdf[0].cutoffKnob;
    RotaryKnob*& vdf2CutoffKnob = vdf[1].cutoffKnob;
    ToggleButton*& vdf1ResonanceSwButton = vdf[0].resonanceSwButton;
    ToggleButton*& vdf2ResonanceSwButton = vdf[1].resonanceSwButton;
    EnvelopeEditView*& vdf1Editor = vdf[0].editor;
    EnvelopeEditView*& vdf2Editor = vdf[1].editor;
    ADSRPolaritySwitch*& vdf1VelSensPolarity = vdf[0].velSensPolarity;
    ADSRPolaritySwitch*& vdf1KeyPolarity = vdf[0].keyPolarity;
    ADSRPolaritySwitch*& vdf2VelSensPolarity = vdf[1].velSensPolarity;
    ADSRPolaritySwitch*& vdf2KeyPolarity = vdf[1].keyPolarity;
    // The MG's outlets live in `mg`; these name the ones the page itself refers to.
    ToggleButton* vdf1SwButton = nullptr;
    ToggleButton* vdf2SwButton = nullptr;

protected:
    void setupOutlets() override;
    std::vector<Observer> observers() override;

private:
    void buildColumn(int column);
    int programValue(int track, int id) const;
    int column(const EnvelopeEditView* editor) const; // -1 for another sender
    void updateMain(int column, int track);
    void updateEg(int column, int track);
    void updateVelSens(int column, int track);
    void updateKey(int column, int track);
    void egButtonPushed(int column, Control* sender);

    std::array<RotaryKnob*, 169> knobById{};
    std::array<PolaritySwitch*, 169> polarityById{};
};

} // namespace zem::ui
