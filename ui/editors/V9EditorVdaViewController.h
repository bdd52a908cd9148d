// The VDA page (editor page 6): the two amplifiers of the current track's program (the
// amplitude envelope with its selected point, velocity sensitivity and keyboard tracking
// of the envelope time and of the amplitude, with their ADSR polarities) and the VDA MG
// they share. VDA 2 lies on its own layer over VDA 1 and takes part only in DOUBLE
// oscillator mode; the whole page only while the track is on. Every control shows and
// writes a program parameter of the current track (tag = id); the VDA 2 column is the
// VDA 1 column 578 points to the right with every id + 21. The release level has no
// parameter: it stays 0. Main thread.
#pragma once

#include "ui/editors/V9EditorTwinColumnViewController.h"

#include <array>

namespace zem::ui {

class V9EditorVdaViewController : public V9EditorTwinColumnViewController {
    Q_OBJECT
public:
    static constexpr int kPage = 6;
    static constexpr int kVda2IdOffset = 21;
    static constexpr double kVda2Dx = kTwinDx; // points

    explicit V9EditorVdaViewController(QObject* parent = nullptr);
    ~V9EditorVdaViewController() override;

    // One amplifier's controls; column 1 is VDA 2.
    struct Column : ColumnBlocks {
        RotaryKnob* keyAmplitudeKnob = nullptr;
    };

    void updateVda1EgWithTrack(int track) { updateEg(0, track); }
    void updateVda1VelSensWithTrack(int track) { updateVelSens(0, track); }
    void updateVda1KeyWithTrack(int track) { updateKey(0, track); }
    void updateVda2EgWithTrack(int track) { updateEg(1, track); }
    void updateVda2VelSensWithTrack(int track) { updateVelSens(1, track); }
    void updateVda2KeyWithTrack(int track) { updateKey(1, track); }
    void updateVdaMgSwitchWithTrack(int track);
    void updateVdaMgWaveformWithTrack(int track);
    void updateVdaMgWithTrack(int track);

    // --- Handlers ---
    void vda1SwButtonPushed();
    void vda2SwButtonPushed();
    void vda1EgButtonPushed(Control* sender) { egButtonPushed(0, sender); }
    void vda2EgButtonPushed(Control* sender) { egButtonPushed(1, sender); }

    std::array<Column, 2> vda;

    // The outlets by name.
    TransparentView*& vda1SectionView = vda[0].sectionView;
    TransparentView*& vda2SectionView = vda[1].sectionView;
    View*& vda1View = vda[0].egView;
    View*& vda1VelSensView = vda[0].velSensView;
    View*& vda1KeyView = vda[0].keyView;
    View*& vda2View = vda[1].egView;
    View*& vda2VelSensView = vda[1].velSensView;
    View*& vda2KeyView = vda[1].keyView;
    EnvelopeEditView*& vda1Editor = vda[0].editor;
    EnvelopeEditView*& vda2Editor = vda[1].editor;
    ADSRPolaritySwitch*& vda1VelSensPolarity = vda[0].velSensPolarity;
    ADSRPolaritySwitch*& vda1KeyPolarity = vda[0].keyPolarity;
    ADSRPolaritySwitch*& vda2VelSensPolarity = vda[1].velSensPolarity;
    ADSRPolaritySwitch*& vda2KeyPolarity = vda[1].keyPolarity;
    ToggleButton*& vda1SwButton = firstSwButton;
    ToggleButton*& vda2SwButton = secondSwButton;

protected:
    ColumnBlocks& column(int c) override { return vda[size_t(c)]; }
    void buildColumn(int c) override;
    int egPoint(int c, int track) const override;
    void setEgPoint(int c, int track, int point) override;
    void updateKey(int c, int track) override;
};

} // namespace zem::ui
