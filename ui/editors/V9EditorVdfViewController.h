// The VDF page (editor page 5): the two filters of the current track's program (cutoff,
// resonance and its switch, EG intensity, the filter envelope with its selected point,
// velocity sensitivity and keyboard tracking with their ADSR polarities) and the VDF MG
// they share. VDF 2 lies on its own layer over VDF 1 and takes part only in DOUBLE
// oscillator mode; the whole page only while the track is on. Every control shows and
// writes a program parameter of the current track (tag = id); the VDF 2 column is the
// VDF 1 column 578 points to the right with every id + 25. Main thread.
#pragma once

#include "ui/editors/V9EditorTwinColumnViewController.h"

#include <array>

namespace zem {
class PolaritySwitch;
} // namespace zem

namespace zem::ui {

class V9EditorVdfViewController : public V9EditorTwinColumnViewController {
    Q_OBJECT
public:
    static constexpr int kPage = 5;
    static constexpr int kVdf2IdOffset = 25;
    static constexpr double kVdf2Dx = kTwinDx; // points

    explicit V9EditorVdfViewController(QObject* parent = nullptr);
    ~V9EditorVdfViewController() override;

    // One filter's controls; column 1 is VDF 2.
    struct Column : ColumnBlocks {
        View* mainView = nullptr;
        RotaryKnob* cutoffKnob = nullptr;
        RotaryKnob* resonanceKnob = nullptr;
        ToggleButton* resonanceSwButton = nullptr;
        RotaryKnob* egIntKnob = nullptr;
        RotaryKnob* keyCutoffKnob = nullptr;
    };

    // A knob, the resonance switch or a polarity switch of the page refreshes alone.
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
    void vdf1SwButtonPushed();
    void vdf2SwButtonPushed();
    void vdf1EgButtonPushed(Control* sender) { egButtonPushed(0, sender); }
    void vdf2EgButtonPushed(Control* sender) { egButtonPushed(1, sender); }

    std::array<Column, 2> vdf;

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
    ToggleButton*& vdf1SwButton = firstSwButton;
    ToggleButton*& vdf2SwButton = secondSwButton;

protected:
    ColumnBlocks& column(int c) override { return vdf[size_t(c)]; }
    void buildColumn(int c) override;
    int egPoint(int c, int track) const override;
    void setEgPoint(int c, int track, int point) override;
    void updateColumn(int c, int track, bool active) override;
    void updateKey(int c, int track) override;

private:
    void updateMain(int c, int track);

    std::array<RotaryKnob*, 169> knobById{};
    std::array<PolaritySwitch*, 169> polarityById{};
};

} // namespace zem::ui
