// The oscillator page (editor page 4): the current track's oscillator basics (mode,
// assign, hold), each oscillator's sound, level, octave, pitch envelope and velocity
// sensitivity, the second oscillator's interval, detune and delay start, the pitch MG,
// and in DRUMS mode the drum kit one selected key at a time. Four full-page layers: the
// OSC 1 and pitch layers follow the track's on state, the OSC 2 and drum layers the
// oscillator mode only. Every refresh redraws the whole page. Main thread.
#pragma once

#include "ui/editors/EnvelopeEditViewDelegate.h"
#include "ui/editors/MgSection.h"
#include "ui/editors/V9EditorViewController.h"

#include <QString>
#include <array>

namespace zem {
class EnvelopeEditView;
class RotaryKnob;
class SlideValueButton;
class ToggleButton;
class TransparentView;
} // namespace zem

namespace zem::ui {

class Button;
class Label;

class V9EditorOscViewController : public V9EditorViewController, public EnvelopeEditViewDelegate {
    Q_OBJECT
public:
    static constexpr int kPage = 4;
    // Browser types and positions of the sound buttons.
    static constexpr int kOsc1BrowserType = 2, kDrumKitBrowserType = 5, kOsc1BrowserPosition = 2;
    static constexpr int kOsc2BrowserType = 3, kOsc2BrowserPosition = 1;
    static constexpr int kDrumSoundBrowserType = 4, kDrumSoundBrowserPosition = 1;

    explicit V9EditorOscViewController(QObject* parent = nullptr);

    void updateUI() override;
    // Any parameter of the current track redraws the page; other tracks nothing.
    void updateUIProgParameter(int track, int id) override;
    int updateCount() const { return refreshes; } // full refreshes so far

    // --- Handlers ---
    void basicOscModePushed(Control* sender);  // id 0, switch form, the tag
    void basicAssignPushed(Control* sender);   // id 1
    void basicHoldPushed(Control* sender);     // id 2, isOn
    void osc1OctButtonPushed(Control* sender); // id 3
    void osc2OctButtonPushed(Control* sender); // id 4
    void osc1SwButtonPushed();                 // id 22: bit 0 flipped
    void osc2SwButtonPushed();                 // id 22: bit 1 flipped
    void wfButtonPushed(Control* sender);      // id 21, switch form, the tag
    void osc1ButtonPushed();
    void osc2ButtonPushed();
    void drumButtonPushed();
    void drumIfxButtonPushed();
    void drumIndexValueChanged(Control* sender);
    void keyChaseButtonPushed();
    void osc1EgButtonPushed(Control* sender);
    void osc2EgButtonPushed(Control* sender);

    // --- Pitch envelope editors: points 0, 1, 2 and 4 are EG points 0-3 ---
    void pointChanged(EnvelopeEditView* editor) override;
    void timeChanged(EnvelopeEditView* editor, int point) override;
    void levelChanged(EnvelopeEditView* editor, int point) override;
    static int egPointOfEditorPoint(int point); // -1 for point 3, which the engine takes as 0
    static int editorPointOfEgPoint(int egPoint);

    // --- Section refreshes (track t) ---
    void updateOscillatorMode(int mode);
    void updateOscBasicWithTrack(int track);
    void updateOsc1SoundWithTrack(int track);
    void updateOsc1EgWithTrack(int track);
    void updateOsc1VelSensWithTrack(int track);
    void updateOsc2MainWithTrack(int track);
    void updateOsc2SoundWithTrack(int track);
    void updateOsc2EgWithTrack(int track);
    void updateOsc2VelSensWithTrack(int track);
    void updateDrumWithTrack(int track); // DRUMS mode only
    void updatePitchSwitchWithTrack(int track);
    void updatePitchWaveformWithTrack(int track);
    void updatePitchKeyTempoSyncWithTrack(int track);

    // "ENABLE" or "DISABLE" on an on / off toggle, also as its accessibility label.
    static void showEnabled(ToggleButton* toggle, bool on);

    // --- Outlets (owned by the view tree) ---
    TransparentView* osc1BaseView = nullptr;
    TransparentView* pitchBaseView = nullptr;
    TransparentView* osc2BaseView = nullptr;
    TransparentView* drumBaseView = nullptr;

    TransparentView* oscBasicSectionView = nullptr;
    TransparentView* osc1SectionView = nullptr;
    TransparentView* pitchSectionView = nullptr; // the pitch MG's section
    TransparentView* osc2SectionView = nullptr;
    TransparentView* drumSectionView = nullptr;
    View* osc2View = nullptr;
    View* osc2SoundView = nullptr;
    View* osc2PitchEgView = nullptr;
    View* osc2VelSensView = nullptr;

    Label* osc1Label = nullptr;
    Label* osc1MultisoundLabel = nullptr;
    Label* pitchOsc1Label = nullptr; // the pitch MG's first caption, "OSC 1" or "DRUMS"

    // The pitch MG (ids 21-28); its OSC 2 enable button lies on osc2BaseView.
    MgSection pitchMg;

    ToggleButton* basicSingleButton = nullptr;
    ToggleButton* basicDoubleButton = nullptr;
    ToggleButton* basicDrumsButton = nullptr;
    ToggleButton* basicMonoButton = nullptr;
    ToggleButton* basicPolyButton = nullptr;
    ToggleButton* basicHoldButton = nullptr;

    Button* osc1Button = nullptr;
    RotaryKnob* osc1LevelKnob = nullptr;
    ToggleButton* osc1Oct4Button = nullptr;
    ToggleButton* osc1Oct8Button = nullptr;
    ToggleButton* osc1Oct16Button = nullptr;
    std::array<ToggleButton*, 4> osc1EgButtons{}; // START, ATTACK, DECAY, RELEASE: tags 0-3
    View* osc1EditorBackView = nullptr;
    EnvelopeEditView* osc1Editor = nullptr;
    RotaryKnob* osc1VelSensIntKnob = nullptr;
    RotaryKnob* osc1VelSensTimeKnob = nullptr;

    RotaryKnob* osc2IntervalKnob = nullptr;
    RotaryKnob* osc2DetuneKnob = nullptr;
    RotaryKnob* osc2DelayStartKnob = nullptr;
    Button* osc2Button = nullptr;
    RotaryKnob* osc2LevelKnob = nullptr;
    ToggleButton* osc2Oct4Button = nullptr;
    ToggleButton* osc2Oct8Button = nullptr;
    ToggleButton* osc2Oct16Button = nullptr;
    std::array<ToggleButton*, 4> osc2EgButtons{};
    View* osc2EditorBackView = nullptr;
    EnvelopeEditView* osc2Editor = nullptr;
    RotaryKnob* osc2VelSensIntKnob = nullptr;
    RotaryKnob* osc2VelSensTimeKnob = nullptr;

    SlideValueButton* drumIndexButton = nullptr;
    ToggleButton* drumKeyChaseButton = nullptr;
    Button* drumButton = nullptr;
    Button* drumIfxButton = nullptr;
    RotaryKnob* drumCutoffKnob = nullptr;
    RotaryKnob* drumResonanceKnob = nullptr;
    RotaryKnob* drumPanKnob = nullptr;
    RotaryKnob* drumInstTuneKnob = nullptr;
    RotaryKnob* drumInstLevelKnob = nullptr;
    RotaryKnob* drumInstDecayKnob = nullptr;
    RotaryKnob* drumGroupKnob = nullptr;
    ToggleButton* drumNoteOnButton = nullptr;
    ToggleButton* drumNoteOffButton = nullptr;

protected:
    void setupOutlets() override;
    std::vector<Observer> observers() override;

private:
    int parameter(int track, int id) const;
    void setupBasic();
    void setupOsc1();
    void setupOsc2();
    void setupPitch();
    void setupDrum();
    RotaryKnob* addKnob(View* layer, double x, double y, int tag, int minValue, int resolution);
    EnvelopeEditView* addEditor(View* layer, const QRectF& frame, View*& backView);
    void updateEg(EnvelopeEditView* editor, const std::array<ToggleButton*, 4>& buttons, int track,
                  int firstId, int egPoint);
    void startBrowse(int type, int position);

    int refreshes = 0;
};

} // namespace zem::ui
