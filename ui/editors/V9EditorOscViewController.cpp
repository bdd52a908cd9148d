// CV9Host before any Qt header: its members named `slots` clash with the Qt keyword.
#include "engine/host/CV9Host.h"

#include "ui/editors/V9EditorOscViewController.h"

#include "app/bridge/HostEventNames.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/browsers/V9ProgramBrowserViewController.h"
#include "ui/controls/KnobValueFormatter.h"
#include "ui/controls/NameCharset.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/SlideValueButton.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/TransparentView.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/EnvelopeEditView.h"
#include "ui/editors/SectionKit.h"

#include <memory>

namespace zem::ui {

namespace {

// The mode values are also the tags of the three mode buttons, so a press passes its tag straight
// on as the value of id 0. Renumbering one changes what is written to the program.
constexpr int kSingle = 0, kDouble = 1, kDrums = 2; // oscillator modes (id 0)
// Alpha of a layer that stays visible but takes no input: OSC 1 and pitch while the track is off,
// OSC 2 in SINGLE mode. A layer with nothing to show gets 0.0 instead.
constexpr double kDimmed = 0.2;

// Program parameter ids of the page.
enum : int {
    // Most knobs and the HOLD and note receive toggles carry these ids as their tags. The ids
    // between 19 and 67 that this page uses are reached through pitchMg or computed from the
    // envelope first ids below.
    kIdOscMode = 0,
    kIdAssign = 1,
    kIdHold = 2,
    kIdOsc1Octave = 3,
    kIdOsc2Octave = 4,
    kIdInterval = 5,
    kIdDetune = 6,
    kIdDelayStart = 7,
    kIdDrumTune = 10,
    kIdDrumLevel = 11,
    kIdDrumDecay = 12,
    kIdDrumPan = 13,
    kIdDrumCutoff = 14,
    kIdDrumResonance = 15,
    kIdDrumNoteOn = 16,
    kIdDrumNoteOff = 17,
    kIdDrumBus = 18,
    kIdDrumGroup = 19,
    kIdOsc1VelSensTime = 67,
    kIdOsc1VelSensInt = 68,
    kIdOsc2VelSensTime = 75,
    kIdOsc2VelSensInt = 76,
    kIdOsc1Level = 127,
    kIdOsc2Level = 148,
};

const QString kEnable = QStringLiteral("ENABLE");
const QString kDisable = QStringLiteral("DISABLE");

// The drum group knob: 0 is no group.
class DrumGroupKnobValueFormatter : public KnobValueFormatter {
public:
    // Value 0 gives "OFF" and every other value its plain number, so 1 reads "1" and 127 reads
    // "127".
    std::string getValueDisplay(int value) const override {
        return value == 0 ? std::string("OFF") : std::to_string(value);
    }
};

// The layer copies the root's bounds, so captions and controls put straight on it use page
// coordinates, and both masks keep it the size of the page. Layers stack in the order of these
// calls, a later one above an earlier one.
TransparentView* makeLayer(View* root) {
    auto* layer = new TransparentView(root->bounds());
    layer->setBackgroundColor(Qt::transparent);
    layer->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    root->addSubview(layer);
    return layer;
}

// The title strip takes its width from the section, so the section must have its final frame
// before this is called.
void addTitle(View* section, const QString& title) {
    section->addSubview(
        V9UIFactory::generateSubgroupTitleAt(QRectF(0, 0, section->bounds().width(), 28), title));
}

// A button's title, also read out; the same title is not set (and redrawn) again.
void showTitle(Button* button, const QString& title) {
    if (button->currentTitle() == title) return;
    button->setTitle(title);
    button->setAccessibilityLabel(title);
}

Label* addLeftCaption(View* layer, const QRectF& frame, const QString& text) {
    Label* l = V9UIFactory::generateFunctionLabelAt(frame, text);
    layer->addSubview(l);
    return l;
}

// The tag defaults to 0 for toggles whose handler does not read it. Where a handler does read it,
// the tag is either the value to write or the parameter id, depending on the button.
ToggleButton* addToggle(View* layer, const QRectF& frame, const QString& text, int tag = 0) {
    ToggleButton* t = V9UIFactory::generateToggleButtonAt(frame, text, 2);
    t->setTag(tag);
    layer->addSubview(t);
    return t;
}

// The pitch envelopes' ids from their start level: start level, attack time, attack
// level, decay time, release time, release level.
constexpr int kOsc1EgFirstId = 61, kOsc2EgFirstId = 69;
// Each offset is added to a first id. The release time of OSC 1 is 61 + 4 = 65 and that of OSC 2
// is 69 + 4 = 73. The order must match the program's ids: the six values fill 61-66 and 69-74,
// just below each oscillator's velocity sensitivity ids.
enum EgOffset { kStartLevel = 0, kAttackTime, kAttackLevel, kDecayTime, kReleaseTime, kReleaseLevel };
// The index of a caption is its EG point, 0 to 3. The editor numbers its points differently, so
// the two are converted by egPointOfEditorPoint and editorPointOfEgPoint.
const std::array<QString, 4> kEgPointCaptions = {QStringLiteral("START"), QStringLiteral("ATTACK"),
                                                 QStringLiteral("DECAY"), QStringLiteral("RELEASE")};

} // namespace

// No view is made here. The outlets stay null until setupOutlets runs, and pitchMg only learns its
// owner, its first id 21 and its captions.
V9EditorOscViewController::V9EditorOscViewController(QObject* parent)
    : V9EditorViewController(kPage, parent),
      pitchMg(this, {21, QStringLiteral("PITCH MG"), QStringLiteral("OSC 1"), QStringLiteral("OSC 2")}) {}

// Without a host the result is 0, which is also a real value: it reads as SINGLE mode, octave 8'
// or hold off. A caller for which that matters has to check host() first.
int V9EditorOscViewController::parameter(int track, int id) const {
    return host() ? host()->getProgramParameter(track, id, 0, 0) : 0;
}

// The ranges used on this page fit resolution as a count of values with both ends included: -99
// with 199 runs to 99, -12 with 25 to 12, and 0 with 100 to 99. To widen a range, change the
// minimum and the count together.
RotaryKnob* V9EditorOscViewController::addKnob(View* layer, double x, double y, int tag, int minValue,
                                               int resolution) {
    return SectionKit::addKnob(this, layer, QPointF(x, y), tag, minValue, resolution);
}

// A pitch envelope editor over its dark plate: levels -99..99 except the decay's end,
// which stays at pitch 0.
EnvelopeEditView* V9EditorOscViewController::addEditor(View* layer, const QRectF& frame, View*& backView) {
    // The plate and the editor are siblings with the same frame. The plate has to be added first,
    // because the transparent editor draws over it and would be covered if the order were turned
    // round. The plate is handed back through backView so that the caller can keep it as an
    // outlet.
    backView = new View(frame);
    backView->setBackgroundColor(V9UIFactory::envelopeBackgroundColor());
    layer->addSubview(backView);
    auto* editor = new EnvelopeEditView(frame);
    // As delegate, this controller receives the user's edits through pointChanged, timeChanged and
    // levelChanged.
    editor->setDelegate(this);
    editor->setBackgroundColor(Qt::transparent);
    editor->setMode(1);
    editor->setIsDrawZeroLine(true);
    editor->setMinLevel(-99);
    editor->setMaxLevel(99);
    // Points 0, 1 and 4 are the start, the attack and the release, the three whose level is a
    // program parameter. Point 3 is left out because no parameter belongs to it.
    for (int point : {0, 1, 4}) {
        editor->setEnvelopeMinLevel(point, -99);
        editor->setEnvelopeMaxLevel(point, 99);
    }
    // With minimum and maximum equal, 0 is the only level left for point 2, so just its time can
    // be edited. This agrees with levelChanged, which has no parameter for that point.
    editor->setEnvelopeMinLevel(2, 0);
    editor->setEnvelopeMaxLevel(2, 0);
    layer->addSubview(editor);
    return editor;
}

// The order matters. All four layers must exist before the sections are filled, since setupPitch
// places views on the pitch layer and on the OSC 2 layer. The refresh comes last because it uses
// the outlets of every section without checking them for null.
void V9EditorOscViewController::setupOutlets() {
    View* root = view();
    root->setBackgroundColor(V9UIFactory::backgroundColor());
    osc1BaseView = makeLayer(root);
    pitchBaseView = makeLayer(root);
    osc2BaseView = makeLayer(root);
    // Added last, so it lies above the OSC 2 layer. Both fill the same area, x 578 to 938, and
    // updateUI lets at most one of them show.
    drumBaseView = makeLayer(root);
    setupBasic();
    setupOsc1();
    setupPitch();
    setupOsc2();
    setupDrum();
    updateUI();
}

// The frame and the title sit in the section and use its coordinates, while captions and buttons
// sit on the layer and use the page's. Here the two agree because the section starts at 0, 0.
void V9EditorOscViewController::setupBasic() {
    oscBasicSectionView = SectionKit::addSection(osc1BaseView, QRectF(0, 0, 360, 130));
    SectionKit::addSubgroupFrame(oscBasicSectionView, QRectF(0, 0, 360, 130));
    addTitle(oscBasicSectionView, QStringLiteral("OSC BASIC"));
    addLeftCaption(osc1BaseView, QRectF(28, 42, 100, 12), QStringLiteral("OSC MODE"));
    addLeftCaption(osc1BaseView, QRectF(152, 42, 80, 12), QStringLiteral("ASSIGN"));
    addLeftCaption(osc1BaseView, QRectF(266, 42, 64, 12), QStringLiteral("HOLD"));

    // The three toggles are separate controls. Their one-of-three state comes from
    // updateOscillatorMode, which sets all of them from the stored mode.
    auto mode = [this](double y, const char* text, int tag) {
        ToggleButton* t = addToggle(osc1BaseView, QRectF(32, y, 80, 16), QString::fromLatin1(text), tag);
        t->addTarget(this, ValueChanged, [this](Control* s, ControlEvent) { basicOscModePushed(s); });
        return t;
    };
    basicSingleButton = mode(62, "SINGLE", kSingle);
    basicDoubleButton = mode(82, "DOUBLE", kDouble);
    basicDrumsButton = mode(102, "DRUMS", kDrums);
    auto assign = [this](double y, const char* text, int tag) {
        ToggleButton* t = addToggle(osc1BaseView, QRectF(144, y, 80, 16), QString::fromLatin1(text), tag);
        t->addTarget(this, ValueChanged, [this](Control* s, ControlEvent) { basicAssignPushed(s); });
        return t;
    };
    // The tag is the value written to id 1, so MONO is 1 and POLY is 0 although MONO stands first.
    basicMonoButton = assign(62, "MONO", 1);
    basicPolyButton = assign(82, "POLY", 0);
    // Unlike the mode and assign buttons, this one carries its parameter id as tag, and its
    // handler writes the on state instead of the tag.
    basicHoldButton = addToggle(osc1BaseView, QRectF(244, 62, 80, 16), kDisable, kIdHold);
    basicHoldButton->addTarget(this, ValueChanged, [this](Control* s, ControlEvent) { basicHoldPushed(s); });
}

// The section starts at y 134 and its frames count from there: 0, 141 and 301 become page rows
// 134, 275 and 435. The lower three OSC 2 frames lie on the same rows, so move both sides together
// to keep them level.
void V9EditorOscViewController::setupOsc1() {
    osc1SectionView = SectionKit::addSection(osc1BaseView, QRectF(0, 134, 360, 408));
    SectionKit::addSubgroupFrame(osc1SectionView, QRectF(0, 0, 360, 139));
    SectionKit::addSubgroupFrame(osc1SectionView, QRectF(0, 141, 360, 158));
    SectionKit::addSubgroupFrame(osc1SectionView, QRectF(0, 301, 360, 107));
    // Built directly instead of through addTitle because the label has to be kept:
    // updateOsc1SoundWithTrack changes its text to "DRUMS" and back.
    osc1Label = V9UIFactory::generateSubgroupTitleAt(QRectF(0, 0, 360, 28), QStringLiteral("OSC 1"));
    osc1SectionView->addSubview(osc1Label);

    osc1MultisoundLabel =
        SectionKit::addCaption(osc1BaseView, QRectF(14, 174, 150, 12), QStringLiteral("MULTI SOUND 1"));
    SectionKit::addCaption(osc1BaseView, QRectF(176, 174, 84, 12), QStringLiteral("OSC LEVEL"));
    addLeftCaption(osc1BaseView, QRectF(274, 174, 80, 12), QStringLiteral("OCTAVE"));
    SectionKit::addGrayCaption(osc1BaseView, QRectF(10, 285, 80, 12), QStringLiteral("PITCH EG"));
    SectionKit::addGrayCaption(osc1BaseView, QRectF(10, 448, 80, 12), QStringLiteral("VEL SENS"));
    SectionKit::addCaption(osc1BaseView, QRectF(122, 448, 64, 12), QStringLiteral("EG INT"));
    SectionKit::addCaption(osc1BaseView, QRectF(246, 448, 64, 12), QStringLiteral("EG TIME"));

    // The title starts empty and is filled with the sound's name by updateOsc1SoundWithTrack.
    osc1Button = V9UIFactory::generateTitledButtonAt(QRectF(14, 211, 150, 28), QString(), 16);
    osc1Button->addTarget(this, TouchUpInside, [this](Control*, ControlEvent) { osc1ButtonPushed(); });
    osc1BaseView->addSubview(osc1Button);
    osc1LevelKnob = addKnob(osc1BaseView, 186, 198, kIdOsc1Level, 0, 100);
    // The tag is the octave shift to store. As with organ pipes, half the length sounds an octave
    // higher, so 4' is 1, 8' is 0 and 16' is -1.
    auto octave = [this](double y, const char* text, int tag) {
        ToggleButton* t = addToggle(osc1BaseView, QRectF(288, y, 64, 16), QString::fromLatin1(text), tag);
        t->addTarget(this, ValueChanged, [this](Control* s, ControlEvent) { osc1OctButtonPushed(s); });
        return t;
    };
    osc1Oct4Button = octave(198, "4'", 1);
    osc1Oct8Button = octave(218, "8'", 0);
    osc1Oct16Button = octave(238, "16'", -1);

    // The 0 is the left edge of the column. The OSC 2 row passes 578 with the same y and captions.
    osc1EgButtons = SectionKit::addEgPointButtons(osc1BaseView, 0, 282, kEgPointCaptions);
    for (ToggleButton* b : osc1EgButtons)
        b->addTarget(this, ValueChanged, [this](Control* s, ControlEvent) { osc1EgButtonPushed(s); });
    osc1Editor = addEditor(osc1BaseView, QRectF(6, 303, 348, 122), osc1EditorBackView);

    osc1VelSensIntKnob = addKnob(osc1BaseView, 122, 472, kIdOsc1VelSensInt, -99, 199);
    osc1VelSensTimeKnob = addKnob(osc1BaseView, 246, 472, kIdOsc1VelSensTime, -99, 199);
}

void V9EditorOscViewController::setupPitch() {
    // The section and caption pointers are copied only after build, which has to come first to
    // create them. The OSC 2 layer is passed as well because one of the buttons belongs there and
    // so dims and hides with OSC 2.
    pitchMg.build(pitchBaseView, osc2BaseView);
    pitchSectionView = pitchMg.sectionView;
    pitchOsc1Label = pitchMg.firstCaptionLabel;
}

// From the multi sound row down, this column repeats OSC 1 shifted right by 578: the sound button
// moves from x 14 to 592, the level knob from 186 to 764, the editor from 6 to 584. Only the top
// block with interval, detune and delay start has no counterpart.
void V9EditorOscViewController::setupOsc2() {
    osc2SectionView = SectionKit::addSection(osc2BaseView, QRectF(578, 0, 360, 542));
    // These four frames are kept as outlets because updateUI recolours them when the mode changes.
    // The OSC 1 frames keep their colour and are not stored.
    osc2View = SectionKit::addSubgroupFrame(osc2SectionView, QRectF(0, 0, 360, 132));
    osc2SoundView = SectionKit::addSubgroupFrame(osc2SectionView, QRectF(0, 134, 360, 139));
    osc2PitchEgView = SectionKit::addSubgroupFrame(osc2SectionView, QRectF(0, 275, 360, 158));
    osc2VelSensView = SectionKit::addSubgroupFrame(osc2SectionView, QRectF(0, 435, 360, 107));
    addTitle(osc2SectionView, QStringLiteral("OSC 2"));

    SectionKit::addCaption(osc2BaseView, QRectF(592, 42, 96, 12), QStringLiteral("INTERVAL"));
    SectionKit::addCaption(osc2BaseView, QRectF(710, 42, 96, 12), QStringLiteral("DETUNE"));
    SectionKit::addCaption(osc2BaseView, QRectF(828, 42, 96, 12), QStringLiteral("DELAY START"));
    SectionKit::addCaption(osc2BaseView, QRectF(592, 174, 150, 12), QStringLiteral("MULTI SOUND 2"));
    SectionKit::addCaption(osc2BaseView, QRectF(754, 174, 84, 12), QStringLiteral("OSC LEVEL"));
    addLeftCaption(osc2BaseView, QRectF(852, 174, 80, 12), QStringLiteral("OCTAVE"));
    SectionKit::addGrayCaption(osc2BaseView, QRectF(588, 285, 80, 12), QStringLiteral("PITCH EG"));
    SectionKit::addGrayCaption(osc2BaseView, QRectF(588, 448, 80, 12), QStringLiteral("VEL SENS"));
    SectionKit::addCaption(osc2BaseView, QRectF(700, 448, 64, 12), QStringLiteral("EG INT"));
    SectionKit::addCaption(osc2BaseView, QRectF(824, 448, 64, 12), QStringLiteral("EG TIME"));

    osc2IntervalKnob = addKnob(osc2BaseView, 608, 66, kIdInterval, -12, 25);
    osc2DetuneKnob = addKnob(osc2BaseView, 726, 66, kIdDetune, -50, 101);
    osc2DelayStartKnob = addKnob(osc2BaseView, 844, 66, kIdDelayStart, 0, 100);
    // Stays blank until updateOsc2SoundWithTrack fills in the name of the second multisound.
    osc2Button = V9UIFactory::generateTitledButtonAt(QRectF(592, 211, 150, 28), QString(), 16);
    osc2Button->addTarget(this, TouchUpInside, [this](Control*, ControlEvent) { osc2ButtonPushed(); });
    osc2BaseView->addSubview(osc2Button);
    osc2LevelKnob = addKnob(osc2BaseView, 764, 198, kIdOsc2Level, 0, 100);
    auto octave = [this](double y, const char* text, int tag) {
        ToggleButton* t = addToggle(osc2BaseView, QRectF(866, y, 64, 16), QString::fromLatin1(text), tag);
        t->addTarget(this, ValueChanged, [this](Control* s, ControlEvent) { osc2OctButtonPushed(s); });
        return t;
    };
    osc2Oct4Button = octave(198, "4'", 1);
    osc2Oct8Button = octave(218, "8'", 0);
    osc2Oct16Button = octave(238, "16'", -1);

    osc2EgButtons = SectionKit::addEgPointButtons(osc2BaseView, 578, 282, kEgPointCaptions);
    for (ToggleButton* b : osc2EgButtons)
        b->addTarget(this, ValueChanged, [this](Control* s, ControlEvent) { osc2EgButtonPushed(s); });
    osc2Editor = addEditor(osc2BaseView, QRectF(584, 303, 348, 122), osc2EditorBackView);

    osc2VelSensIntKnob = addKnob(osc2BaseView, 700, 472, kIdOsc2VelSensInt, -99, 199);
    osc2VelSensTimeKnob = addKnob(osc2BaseView, 824, 472, kIdOsc2VelSensTime, -99, 199);
}

void V9EditorOscViewController::setupDrum() {
    // Takes exactly the rectangle of the OSC 2 section, which it replaces on screen in DRUMS mode.
    drumSectionView = SectionKit::addSection(drumBaseView, QRectF(578, 0, 360, 542));
    SectionKit::addSubgroupFrame(drumSectionView, QRectF(0, 0, 360, 542));
    addTitle(drumSectionView, QStringLiteral("DRUM KIT EDIT"));
    struct Caption {
        double x, y, w;
        const char* text;
    };
    // The columns start at x 600, 710 and 820 and are 96 wide. A width of 206 spans two of them:
    // 600 + 206 = 806, which is also 710 + 96. The y values are page coordinates.
    constexpr Caption captions[] = {
        {600, 56, 206, "INDEX KEY"},   {820, 56, 96, "KBD CHASE"},
        {600, 142, 206, "DRUM SOUND"}, {820, 142, 96, "IFX BUS"},
        {600, 236, 96, "CUTOFF"},      {710, 236, 96, "RESONANCE"},
        {820, 236, 96, "PAN"},         {600, 342, 96, "INST TUNE"},
        {710, 342, 96, "INST LEVEL"},  {820, 342, 96, "INST DECAY"},
        {600, 448, 96, "DRUM GROUP"},  {710, 448, 206, "ON  -  NOTE RECEIVE  -  OFF"}};
    for (const Caption& c : captions)
        SectionKit::addCaption(drumBaseView, QRectF(c.x, c.y, c.w, 12), QString::fromLatin1(c.text));

    // Selects the key to edit, one of the 128 values from 0 to 127, shown through the key
    // formatter. It has no parameter id, because the selection is kept by the host per track.
    drumIndexButton = V9UIFactory::generateSlideValueButtonAt(QRectF(640, 82, 126, 28));
    drumIndexButton->valueLabel()->setFont(ui::font(QStringLiteral("Futura"), 18));
    drumIndexButton->setMinValue(0);
    drumIndexButton->setResolution(128);
    drumIndexButton->setFormatter(std::make_shared<KeyKnobValueFormatter>());
    drumIndexButton->addTarget(this, ValueChanged,
                               [this](Control* s, ControlEvent) { drumIndexValueChanged(s); });
    drumBaseView->addSubview(drumIndexButton);

    // Key chase is not written as a program parameter. Its state is set and read through the host,
    // so the toggle has no id as tag.
    drumKeyChaseButton = addToggle(drumBaseView, QRectF(832, 88, 80, 16), kDisable);
    drumKeyChaseButton->addTarget(this, ValueChanged,
                                  [this](Control*, ControlEvent) { keyChaseButtonPushed(); });

    drumButton = V9UIFactory::generateTitledButtonAt(QRectF(614, 168, 178, 28), QString(), 16);
    drumButton->addTarget(this, TouchUpInside, [this](Control*, ControlEvent) { drumButtonPushed(); });
    drumBaseView->addSubview(drumButton);
    drumIfxButton = V9UIFactory::generateTitledButtonAt(QRectF(832, 168, 70, 28), QStringLiteral("Main"), 16);
    drumIfxButton->addTarget(this, TouchUpInside, [this](Control*, ControlEvent) { drumIfxButtonPushed(); });
    drumBaseView->addSubview(drumIfxButton);

    drumCutoffKnob = addKnob(drumBaseView, 616, 260, kIdDrumCutoff, -99, 199);
    drumResonanceKnob = addKnob(drumBaseView, 726, 260, kIdDrumResonance, -99, 199);
    // Values run from 0 to 100, which puts the centre at 50, the value given as hint.
    drumPanKnob = addKnob(drumBaseView, 836, 260, kIdDrumPan, 0, 101);
    drumPanKnob->setHintValue(50);
    drumPanKnob->setFormatter(std::make_shared<PanKnobValueFormatter>());
    // The only knob of the kit with this wider range, -120 to 120. The other relative ones run
    // from -99 to 99.
    drumInstTuneKnob = addKnob(drumBaseView, 616, 366, kIdDrumTune, -120, 241);
    drumInstLevelKnob = addKnob(drumBaseView, 726, 366, kIdDrumLevel, -99, 199);
    drumInstDecayKnob = addKnob(drumBaseView, 836, 366, kIdDrumDecay, -99, 199);
    // 128 values: 0 for no group, then groups 1 to 127.
    drumGroupKnob = addKnob(drumBaseView, 616, 472, kIdDrumGroup, 0, 128);
    drumGroupKnob->setFormatter(std::make_shared<DrumGroupKnobValueFormatter>());

    drumNoteOnButton = addToggle(drumBaseView, QRectF(724, 492, 80, 16), kDisable, kIdDrumNoteOn);
    // The two note receive toggles have no handler of their own here. They go through bindToggle
    // and carry their parameter id as tag, so a wrong tag would point them at another parameter.
    bindToggle(drumNoteOnButton);
    drumNoteOffButton = addToggle(drumBaseView, QRectF(832, 492, 80, 16), kDisable, kIdDrumNoteOff);
    bindToggle(drumNoteOffButton);
}

// --- Handlers ---

void V9EditorOscViewController::basicOscModePushed(Control* sender) {
    setProgramSwitchParameter(kIdOscMode, sender->tag());
}

void V9EditorOscViewController::basicAssignPushed(Control* sender) {
    setProgramSwitchParameter(kIdAssign, sender->tag());
}

void V9EditorOscViewController::basicHoldPushed(Control* sender) {
    // The new value is the toggle's own state, written as 1 or 0. A sender that is not a toggle is
    // ignored.
    if (auto* t = dynamic_cast<ToggleButton*>(sender)) setProgramSwitchParameter(kIdHold, t->isOn() ? 1 : 0);
}

void V9EditorOscViewController::osc1OctButtonPushed(Control* sender) {
    // The tag goes through unchanged, including -1 for 16'.
    setProgramSwitchParameter(kIdOsc1Octave, sender->tag());
}

void V9EditorOscViewController::osc2OctButtonPushed(Control* sender) {
    setProgramSwitchParameter(kIdOsc2Octave, sender->tag());
}

void V9EditorOscViewController::startBrowse(int type, int position) {
    // Without a browser a press does nothing. Otherwise browsing is suspended first, and type and
    // position are both set before it starts again, so it does not start with the type of one
    // request and the position of another.
    V9ProgramBrowserViewController* b = browser();
    if (!b) return;
    b->suspendBrowse();
    b->setBrowserType(type);
    b->setBrowserPosition(position);
    b->startBrowse();
}

void V9EditorOscViewController::osc1SwButtonPushed() {
    pitchMg.firstSwButtonPushed();
}

void V9EditorOscViewController::osc2SwButtonPushed() {
    pitchMg.secondSwButtonPushed();
}

void V9EditorOscViewController::wfButtonPushed(Control* sender) {
    pitchMg.wfButtonPushed(sender);
}

void V9EditorOscViewController::osc1ButtonPushed() {
    // Needed although parameter() copes without a host: it would return 0, read as SINGLE, and the
    // multisound browser would open. In DRUMS mode the same button browses drum kits, at the same
    // browser position.
    if (!host()) return;
    const bool drums = parameter(currentTrack(), kIdOscMode) == kDrums;
    startBrowse(drums ? kDrumKitBrowserType : kOsc1BrowserType, kOsc1BrowserPosition);
}

void V9EditorOscViewController::osc2ButtonPushed() {
    startBrowse(kOsc2BrowserType, kOsc2BrowserPosition);
}

void V9EditorOscViewController::drumButtonPushed() {
    startBrowse(kDrumSoundBrowserType, kDrumSoundBrowserPosition);
}

void V9EditorOscViewController::drumIfxButtonPushed() {
    if (!host()) return;
    const int track = currentTrack();
    // A two-way switch: 0 becomes 1, and any other value goes back to 0. The drum section is then
    // refreshed at once, which changes the title between "Main" and "Sub".
    setProgramValueParameter(kIdDrumBus, parameter(track, kIdDrumBus) == 0 ? 1 : 0);
    updateDrumWithTrack(track);
}

void V9EditorOscViewController::drumIndexValueChanged(Control* sender) {
    // The value is the key number itself, 0 to 127. Nothing happens if the sender is of another
    // type or there is no host.
    if (auto* b = dynamic_cast<SlideValueButton*>(sender); b && host())
        host()->setSelectedDrumKey(currentTrack(), b->value());
}

void V9EditorOscViewController::keyChaseButtonPushed() {
    if (!host()) return;
    const int track = currentTrack();
    // Reads the outlet directly, as no sender is passed in. The refresh that follows shows the
    // state the host holds, which also sets the ENABLE or DISABLE text.
    host()->setKeyChase(track, drumKeyChaseButton->isOn() ? 1 : 0);
    updateDrumWithTrack(track);
}

void V9EditorOscViewController::osc1EgButtonPushed(Control* sender) {
    if (!host()) return;
    const int track = currentTrack();
    // The tag is the EG point, 0 to 3. This selects a point and changes no envelope value. The
    // refresh moves the editor's selection to match and leaves just the chosen button on.
    host()->setOsc1EgPoint(track, sender->tag());
    updateOsc1EgWithTrack(track);
}

void V9EditorOscViewController::osc2EgButtonPushed(Control* sender) {
    if (!host()) return;
    const int track = currentTrack();
    host()->setOsc2EgPoint(track, sender->tag());
    updateOsc2EgWithTrack(track);
}

// --- Pitch envelope editors ---

int V9EditorOscViewController::egPointOfEditorPoint(int point) {
    switch (point) {
    case 0:
    case 1:
    case 2:
        return point;
    case 4:
        return 3;
    default:
        return -1;
    }
}

int V9EditorOscViewController::editorPointOfEgPoint(int egPoint) {
    // The inverse of egPointOfEditorPoint for EG points 0 to 3: RELEASE, 3, becomes editor point
    // 4, since editor point 3 is skipped. Other values pass unchanged.
    return egPoint == 3 ? 4 : egPoint;
}

void V9EditorOscViewController::pointChanged(EnvelopeEditView* editor) {
    // Editors other than the two of this page are ignored here, whereas timeChanged and
    // levelChanged treat them as the second one.
    if (!host() || (editor != osc1Editor && editor != osc2Editor)) return;
    const int track = currentTrack();
    const int egPoint = egPointOfEditorPoint(editor->point());
    if (editor == osc1Editor) {
        host()->setOsc1EgPoint(track, egPoint);
        // The refresh reads the point back from the host instead of using egPoint, so editor and
        // buttons show what the host has stored.
        updateOsc1EgWithTrack(track);
    } else {
        host()->setOsc2EgPoint(track, egPoint);
        updateOsc2EgWithTrack(track);
    }
}

// Any editor but the first stands for the second.
void V9EditorOscViewController::timeChanged(EnvelopeEditView* editor, int point) {
    if (!host()) return;
    // Maps the editor point to its time parameter. For point 4 of OSC 2 the offset is 4 and the id
    // 69 + 4 = 73; for point 2 of OSC 1 it is 3 and 61 + 3 = 64. Point 3 gives -1 and is dropped
    // along with the start.
    const int offset = point == 1 ? kAttackTime : point == 2 ? kDecayTime : point == 4 ? kReleaseTime : -1;
    if (offset < 0) return; // the start's time is fixed
    const bool first = editor == osc1Editor;
    EnvelopeEditView* target = first ? osc1Editor : osc2Editor;
    setProgramValueParameter((first ? kOsc1EgFirstId : kOsc2EgFirstId) + offset,
                             target->getEnvelopeTime(point));
    const int track = currentTrack();
    // Loads the whole envelope again from the program, so the editor ends up showing the stored
    // values, not just the dragged ones.
    first ? updateOsc1EgWithTrack(track) : updateOsc2EgWithTrack(track);
}

void V9EditorOscViewController::levelChanged(EnvelopeEditView* editor, int point) {
    if (!host()) return;
    // The same mapping for levels: point 1 of OSC 1 has offset 2 and id 61 + 2 = 63, and point 4
    // has offset 5 and id 66. Points 2 and 3 give -1 and nothing is written.
    const int offset = point == 0 ? kStartLevel : point == 1 ? kAttackLevel : point == 4 ? kReleaseLevel : -1;
    if (offset < 0) return; // the decay ends at pitch 0
    const bool first = editor == osc1Editor;
    EnvelopeEditView* target = first ? osc1Editor : osc2Editor;
    setProgramValueParameter((first ? kOsc1EgFirstId : kOsc2EgFirstId) + offset,
                             target->getEnvelopeLevel(point));
    const int track = currentTrack();
    first ? updateOsc1EgWithTrack(track) : updateOsc2EgWithTrack(track);
}

// --- Refreshing ---

void V9EditorOscViewController::showEnabled(ToggleButton* toggle, bool on) {
    // State and wording are set together so that they cannot disagree. The text goes to the inner
    // label and to the toggle, so either one is read out the same way.
    toggle->setIsOn(on);
    const QString& text = on ? kEnable : kDisable;
    Label* l = toggle->label();
    l->setText(text);
    l->setAccessibilityLabel(text);
    toggle->setAccessibilityLabel(text);
}

void V9EditorOscViewController::updateUIProgParameter(int track, int id) {
    (void)id;
    // The id is not used to narrow the refresh, because one parameter can touch several sections.
    // The mode, for instance, changes the layers, the OSC 1 titles and the caption in the pitch
    // section.
    if (host() && track == host()->getCurrentTrack()) updateUI();
}

void V9EditorOscViewController::updateUI() {
    // Before the view is loaded the outlets are null, and without a host there is nothing to read.
    // Several of the section refreshes below call host() without a check, so code that calls them
    // directly has to make sure of both.
    if (!isViewLoaded() || !host()) return;
    // Counts only refreshes that got past the check above, not every call.
    ++refreshes;
    const int track = currentTrack();
    const int mode = parameter(track, kIdOscMode);
    const bool on = host()->isTrackEnabled(track);

    // A track that is off dims both layers and blocks their input, while their values are still
    // refreshed below.
    for (View* layer : {static_cast<View*>(osc1BaseView), static_cast<View*>(pitchBaseView)}) {
        layer->setAlpha(on ? 1.0 : kDimmed);
        layer->setUserInteractionEnabled(on);
    }
    // Three states: full in DOUBLE, dimmed in SINGLE, gone in DRUMS where the drum layer takes its
    // place. Input is tied to the mode separately, so a dimmed or hidden layer cannot be operated.
    osc2BaseView->setAlpha(mode == kDouble ? 1.0 : mode == kSingle ? kDimmed : 0.0);
    osc2BaseView->setUserInteractionEnabled(mode == kDouble);
    drumBaseView->setAlpha(mode == kDrums ? 1.0 : 0.0);
    drumBaseView->setUserInteractionEnabled(mode == kDrums);
    const QColor frame = mode == kDouble ? V9UIFactory::transparentBackgroundColor()
                                         : V9UIFactory::subgroupDisableBackgroundColor();
    for (View* v : {osc2View, osc2SoundView, osc2PitchEgView, osc2VelSensView}) v->setBackgroundColor(frame);

    // Each section below reads the values it needs itself, so a handler can refresh one of them
    // alone. Only the mode buttons take the mode already read.
    updateOscillatorMode(mode);
    updateOscBasicWithTrack(track);
    updateOsc1SoundWithTrack(track);
    updateOsc1EgWithTrack(track);
    updateOsc1VelSensWithTrack(track);
    updateOsc2MainWithTrack(track);
    updateOsc2SoundWithTrack(track);
    updateOsc2EgWithTrack(track);
    updateOsc2VelSensWithTrack(track);
    updateDrumWithTrack(track);
    updatePitchSwitchWithTrack(track);
    updatePitchWaveformWithTrack(track);
    updatePitchKeyTempoSyncWithTrack(track);
}

void V9EditorOscViewController::updateOscillatorMode(int mode) {
    basicSingleButton->setIsOn(mode == kSingle);
    basicDoubleButton->setIsOn(mode == kDouble);
    basicDrumsButton->setIsOn(mode == kDrums);
}

void V9EditorOscViewController::updateOscBasicWithTrack(int track) {
    const int assign = parameter(track, kIdAssign);
    // Each button is compared with its own value, so a stored value other than 0 or 1 leaves both
    // off.
    basicMonoButton->setIsOn(assign == 1);
    basicPolyButton->setIsOn(assign == 0);
    showEnabled(basicHoldButton, parameter(track, kIdHold) == 1);
}

void V9EditorOscViewController::updateOsc1SoundWithTrack(int track) {
    // In DRUMS mode the OSC 1 section stands for the kit: the button shows the kit's name, and the
    // title and the caption change with it. Level and octave keep the same ids in all modes.
    const bool drums = parameter(track, kIdOscMode) == kDrums;
    const std::string name =
        drums ? host()->getTrackDrumKitName(track) : host()->getTrackOscMultisoundName(track, 0);
    // The name is converted to the display character set before it reaches Qt, since fromStdString
    // decodes its input as UTF-8.
    showTitle(osc1Button, QString::fromStdString(toDisplayCharset(name)));
    const QString title = drums ? QStringLiteral("DRUMS") : QStringLiteral("OSC 1");
    osc1Label->setText(title);
    osc1Label->setAccessibilityLabel(title + QStringLiteral(" section"));
    osc1MultisoundLabel->setText(drums ? QStringLiteral("DRUM KIT") : QStringLiteral("MULTI SOUND 1"));
    osc1LevelKnob->setValue(parameter(track, kIdOsc1Level));
    const int octave = parameter(track, kIdOsc1Octave);
    osc1Oct16Button->setIsOn(octave == -1);
    osc1Oct8Button->setIsOn(octave == 0);
    osc1Oct4Button->setIsOn(octave == 1);
}

void V9EditorOscViewController::updateOsc1EgWithTrack(int track) {
    // Uses host() unchecked, so the handlers that call this return early when there is none.
    updateEg(osc1Editor, osc1EgButtons, track, kOsc1EgFirstId, host()->getOsc1EgPoint(track));
}
void V9EditorOscViewController::updateOsc1VelSensWithTrack(int track) {
    osc1VelSensIntKnob->setValue(parameter(track, kIdOsc1VelSensInt));
    osc1VelSensTimeKnob->setValue(parameter(track, kIdOsc1VelSensTime));
}

void V9EditorOscViewController::updateOsc2MainWithTrack(int track) {
    osc2IntervalKnob->setValue(parameter(track, kIdInterval));
    osc2DetuneKnob->setValue(parameter(track, kIdDetune));
    osc2DelayStartKnob->setValue(parameter(track, kIdDelayStart));
}

void V9EditorOscViewController::updateOsc2SoundWithTrack(int track) {
    // Index 1 asks for the second oscillator's multisound; OSC 1 uses index 0. This runs in every
    // mode, so the section is already current when DOUBLE is switched on.
    showTitle(osc2Button,
              QString::fromStdString(toDisplayCharset(host()->getTrackOscMultisoundName(track, 1))));
    osc2LevelKnob->setValue(parameter(track, kIdOsc2Level));
    const int octave = parameter(track, kIdOsc2Octave);
    osc2Oct16Button->setIsOn(octave == -1);
    osc2Oct8Button->setIsOn(octave == 0);
    osc2Oct4Button->setIsOn(octave == 1);
}

void V9EditorOscViewController::updateOsc2EgWithTrack(int track) {
    updateEg(osc2Editor, osc2EgButtons, track, kOsc2EgFirstId, host()->getOsc2EgPoint(track));
}

void V9EditorOscViewController::updateEg(EnvelopeEditView* editor,
                                         const std::array<ToggleButton*, 4>& buttons, int track, int firstId,
                                         int egPoint) {
    // Writes just the six stored values: times for points 1, 2 and 4, levels for points 0, 1 and
    // 4. The start's time, the decay's level and point 3 have no parameter and are left alone.
    editor->setEnvelopeTime(1, parameter(track, firstId + kAttackTime));
    editor->setEnvelopeTime(2, parameter(track, firstId + kDecayTime));
    editor->setEnvelopeTime(4, parameter(track, firstId + kReleaseTime));
    editor->setEnvelopeLevel(0, parameter(track, firstId + kStartLevel));
    editor->setEnvelopeLevel(1, parameter(track, firstId + kAttackLevel));
    editor->setEnvelopeLevel(4, parameter(track, firstId + kReleaseLevel));
    editor->updateUI();
    editor->setPoint(editorPointOfEgPoint(egPoint));
    // The index is cast to int so that the comparison is signed. With egPoint 2 only DECAY lights
    // up, and a negative point would light none.
    for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->setIsOn(int(i) == egPoint);
}
void V9EditorOscViewController::updateOsc2VelSensWithTrack(int track) {
    osc2VelSensIntKnob->setValue(parameter(track, kIdOsc2VelSensInt));
    osc2VelSensTimeKnob->setValue(parameter(track, kIdOsc2VelSensTime));
}

void V9EditorOscViewController::updateDrumWithTrack(int track) {
    // Outside DRUMS mode the controls keep their old values, which does not show because the layer
    // is hidden. A switch to DRUMS therefore has to be followed by a refresh.
    if (parameter(track, kIdOscMode) != kDrums) return;
    drumIndexButton->setValue(host()->getSelectedDrumKey(track));
    showTitle(drumButton, QString::fromStdString(toDisplayCharset(host()->getTrackDrumKeySoundName(track))));
    showTitle(drumIfxButton,
              parameter(track, kIdDrumBus) != 0 ? QStringLiteral("Sub") : QStringLiteral("Main"));
    drumCutoffKnob->setValue(parameter(track, kIdDrumCutoff));
    drumResonanceKnob->setValue(parameter(track, kIdDrumResonance));
    drumPanKnob->setValue(parameter(track, kIdDrumPan));
    drumInstTuneKnob->setValue(parameter(track, kIdDrumTune));
    drumInstLevelKnob->setValue(parameter(track, kIdDrumLevel));
    drumInstDecayKnob->setValue(parameter(track, kIdDrumDecay));
    drumGroupKnob->setValue(parameter(track, kIdDrumGroup));
    drumGroupKnob->updateText(); // the formatter reads "OFF" at 0
    showEnabled(drumKeyChaseButton, host()->getKeyChase(track) == 1);
    showEnabled(drumNoteOnButton, parameter(track, kIdDrumNoteOn) == 1);
    showEnabled(drumNoteOffButton, parameter(track, kIdDrumNoteOff) == 1);
}

void V9EditorOscViewController::updatePitchSwitchWithTrack(int track) {
    // Must come before the loop: it sets the on states, and the loop then reads them back with
    // isOn to put the matching ENABLE or DISABLE text on each toggle.
    pitchMg.updateSwitch(track);
    for (ToggleButton* b : {pitchMg.firstSwButton, pitchMg.secondSwButton}) showEnabled(b, b->isOn());
    const bool drums = parameter(track, kIdOscMode) == kDrums;
    // The first pitch switch belongs to whatever the OSC 1 section is showing, so its caption
    // follows the mode in the same way.
    pitchOsc1Label->setText(drums ? QStringLiteral("DRUMS") : QStringLiteral("OSC 1"));
}
void V9EditorOscViewController::updatePitchWaveformWithTrack(int track) {
    pitchMg.updateWaveform(track);
}
void V9EditorOscViewController::updatePitchKeyTempoSyncWithTrack(int track) {
    // Again the states come first and the wording after, because showEnabled takes its text from
    // what updateMg has just set.
    pitchMg.updateMg(track);
    for (ToggleButton* b : {pitchMg.keySyncSwButton, pitchMg.tempoSyncSwButton}) showEnabled(b, b->isOn());
}
std::vector<V9EditorViewController::Observer> V9EditorOscViewController::observers() {
    // Six of the events share this full refresh, whatever the notification carries. Only the
    // parameter event passes its notification on, to programParameterChanged. Both callbacks hold
    // a plain this, so they must not be called once the controller is gone.
    auto refresh = [this](const Notification&) { updateUI(); };
    return {{V9HostEventModeDidChange, refresh},
            {V9HostEventCurrentTrackNumberDidChange, refresh},
            {V9HostEventCombinationDidChange, refresh},
            {V9HostEventProgramDidChange, refresh},
            {V9HostEventTrackOnOffDidChange, refresh},
            {V9HostEventMultisoundNameDidChange, refresh},
            {V9HostEventProgramParameterDidChange,
             [this](const Notification& n) { programParameterChanged(n); }}};
}

} // namespace zem::ui
