// The VDA page (editor page 6): the two amplifiers of the current track's program (the
// amplitude envelope with its selected point, velocity sensitivity and keyboard tracking
// of the envelope time and of the amplitude, with their ADSR polarities) and the VDA MG
// they share. VDA 2 lies on its own layer over VDA 1 and takes part only in DOUBLE
// oscillator mode; the whole page only while the track is on. Every control shows and
// writes a program parameter of the current track (tag = id); the VDA 2 column is the
// VDA 1 column 578 points to the right with every id + 21. The release level has no
// parameter: it stays 0. Main thread.
#pragma once

#include "ui/editors/EnvelopeEditViewDelegate.h"
#include "ui/editors/V9EditorViewController.h"

#include <array>
#include <memory>

namespace zem {
class ADSRPolaritySwitch;
class EnvelopeEditView;
class RotaryKnob;
class ToggleButton;
class TransparentView;
} // namespace zem

namespace zem::ui {

class MgSection;

class V9EditorVdaViewController : public V9EditorViewController, public EnvelopeEditViewDelegate {
    Q_OBJECT
public:
    static constexpr int kPage = 6;
    static constexpr int kVda2IdOffset = 21;
    static constexpr double kVda2Dx = 578; // points

    explicit V9EditorVdaViewController(QObject* parent = nullptr);
    ~V9EditorVdaViewController() override;

    // One amplifier's controls; column 1 is VDA 2.
    struct Column {
        TransparentView* sectionView = nullptr;
        View* egView = nullptr; // the envelope subgroup (vda1View / vda2View)
        View* velSensView = nullptr;
        View* keyView = nullptr;
        std::array<ToggleButton*, 4> egButtons{}; // attack, decay, sustain, release (tags 0-3)
        EnvelopeEditView* editor = nullptr;
        RotaryKnob* velSensEgIntKnob = nullptr;
        RotaryKnob* velSensEgTimeKnob = nullptr;
        ADSRPolaritySwitch* velSensPolarity = nullptr;
        RotaryKnob* keyAmplitudeKnob = nullptr;
        RotaryKnob* keyEgTimeKnob = nullptr;
        ADSRPolaritySwitch* keyPolarity = nullptr;
        RotaryKnob* keyCenterKnob = nullptr;
    };

    void updateUI() override;
    // Anything but the oscillator levels (127, 148) of the current track refreshes the page.
    void updateUIProgParameter(int track, int id) override;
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
    void polaritySwitchChanged(Control* sender);
    void wfButtonPushed(Control* sender);
    void vda1SwButtonPushed();
    void vda2SwButtonPushed();
    void vda1EgButtonPushed(Control* sender);
    void vda2EgButtonPushed(Control* sender);
    void pointChanged(EnvelopeEditView* view) override;
    void timeChanged(EnvelopeEditView* view, int point) override;
    void levelChanged(EnvelopeEditView* view, int point) override;

    TransparentView* osc1BaseView = nullptr; // VDA 1 and the MG
    TransparentView* osc2BaseView = nullptr; // VDA 2 and the MG's VDA 2 enable button
    std::array<Column, 2> vda;
    std::unique_ptr<MgSection> mg;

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
    ToggleButton* vda1SwButton = nullptr;
    ToggleButton* vda2SwButton = nullptr;

protected:
    void setupOutlets() override;
    std::vector<Observer> observers() override;

private:
    void buildColumn(int column);
    int programValue(int track, int id) const;
    int column(const EnvelopeEditView* editor) const; // -1 for another sender
    void updateEg(int column, int track);
    void updateVelSens(int column, int track);
    void updateKey(int column, int track);
    void egButtonPushed(int column, Control* sender);
};

} // namespace zem::ui
