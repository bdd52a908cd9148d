// CV9Host before any Qt header: its members named `slots` clash with the Qt keyword.
#include "engine/host/CV9Host.h"

#include "ui/editors/V9EditorEasyViewController.h"

#include "app/bridge/HostEventNames.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/browsers/EffectTypeNames.h"
#include "ui/browsers/V9FxBrowserViewController.h"
#include "ui/browsers/V9ProgramBrowserViewController.h"
#include "ui/controls/KnobValueFormatter.h"
#include "ui/controls/NameCharset.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/TransparentView.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/controls/ValueSlider.h"
#include "ui/editors/EnvelopeEditView.h"

namespace zem::ui {

namespace {

using F = V9UIFactory;

// Program parameters.
constexpr int kOscMode = 0; // 0 SINGLE, 1 DOUBLE, 2 DRUMS
// SINGLE has no name of its own and is compared as plain 0, which is also what programValue
// returns without a host.
constexpr int kModeDouble = 1, kModeDrums = 2;
// kVdf1Eg is the first of eight consecutive ids, 86 to 93, that alternate time and level for
// points 1 to 4.
constexpr int kVdf1Cutoff = 77, kVdf1RezSw = 78, kVdf1Resonance = 79, kVdf1EgInt = 82, kVdf1Eg = 86;
// The second filter repeats the first one's layout 25 ids higher: 77 + 25 = 102, 86 + 25 = 111.
constexpr int kVdf2Cutoff = 102, kVdf2RezSw = 103, kVdf2Resonance = 104, kVdf2EgInt = 107, kVdf2Eg = 111;
// kVda1Eg starts the same alternating layout at 133, but the level id of point 4, which would be
// 140, is neither read nor written by this page.
constexpr int kOsc1Level = 127, kVda1Eg = 133;
// The second oscillator's amplifier ids lie 21 above the first: 127 + 21 = 148 and 133 + 21 = 154.
constexpr int kOsc2Level = 148, kVda2Eg = 154;
// Insert routing parameters.
constexpr int kFx1Type = 0, kFx2Type = 1, kFx1DryWet = 2, kFx2DryWet = 4, kFx1On = 9, kFx2On = 10;
// Browser types and the browser's position over the page.
constexpr int kBrowseOsc1 = 2, kBrowseOsc2 = 3, kBrowseDrumKit = 5, kBrowsePosition = 2;

// A titled group frame, in page coordinates.
struct Section {
    QRectF frame;
    const char* title;
};
// setupOutlets assigns the built views to its named members by index, so the order here must match
// the assignments there.
constexpr Section kSections[] = {{{0, 0, 524, 150}, "OSC"},
                                 {{0, 156, 524, 246}, "VDF"},
                                 {{530, 0, 408, 268}, "VDF EG"},
                                 {{530, 274, 408, 268}, "VDA EG"},
                                 {{0, 408, 524, 134}, "INSERT FX"}};

// An overlay caption goes into osc2BaseView and fades with the second oscillator's controls; the
// others go straight into the root. Both views have the same bounds, so the frames are page
// coordinates either way.
struct Caption {
    QRectF frame;
    const char* text;
    bool centred;
    bool overlay;
};
constexpr Caption kCaptions[] = {
    {{14, 47, 100, 12}, "OSC MODE", false, false}, {{354, 47, 150, 12}, "MULTI SOUND 2", false, true},
    {{154, 103, 60, 12}, "LEVEL", false, false},   {{354, 103, 60, 12}, "LEVEL", false, true},
    {{0, 373, 108, 12}, "RESONANCE", true, false}, {{430, 211, 64, 12}, "EG INT 1", true, false},
    {{430, 309, 64, 12}, "EG INT 2", true, true},
};

// The graph frames are page coordinates too, because the editors are children of the root and not
// of the section they appear in.
constexpr QRectF kFilterFrame(10, 201, 390, 162);
constexpr QRectF kVdfEgFrame(540, 65, 388, 195);
constexpr QRectF kVdaEgFrame(540, 339, 388, 195);

// Position and width of an envelope point button. The VDF EG and VDA EG rows share the table and
// differ in y alone.
struct PointButton {
    double x, width;
    const char* text;
};
// Neighbours overlap by 2 points: the first ends at 540 + 100 = 640 and the second starts at 638.
// The last ends at 928, the right edge of the editors, 540 + 388. The index is the button's tag,
// so the order is fixed by the host's point numbers 0 to 3.
constexpr PointButton kPointButtons[4] = {
    {540, 100, "ATTACK"}, {638, 94, "DECAY"}, {730, 100, "SUSTAIN"}, {828, 100, "RELEASE"}};

// The two graph editors of a pair pass touches on a handle of the lower one through
// the upper one. Linked only while both are shown: a hidden partner's handles would
// otherwise swallow touches near them that the shown editor should take.
void linkPair(MultiDragView* a, MultiDragView* b, bool linked) {
    // Both directions change together, so unlinking leaves neither view pointing at the other.
    a->setFriendView(linked ? b : nullptr);
    b->setFriendView(linked ? a : nullptr);
}

QString tapToChange(const QString& name) {
    return QStringLiteral("%1, tap to change").arg(name);
}

} // namespace

V9EditorEasyViewController::V9EditorEasyViewController(QObject* parent)
    : V9EditorViewController(kPage, parent) {}

// ---- Building ----

void V9EditorEasyViewController::setupOutlets() {
    View* root = view();
    root->setBackgroundColor(F::backgroundColor());
    // Holds the controls of the second oscillator, so updateUI can dim, hide or block them with
    // one alpha and one interaction flag. The second filter and envelope editors are not in here;
    // their sections show and hide them.
    osc2BaseView = new TransparentView(root->bounds());
    osc2BaseView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    osc2BaseView->setBackgroundColor(Qt::transparent);

    View* sections[5] = {};
    for (int i = 0; i < 5; ++i) {
        const Section& s = kSections[i];
        View* v = F::generateGroupFrameAt(s.frame);
        v->setClipsToBounds(true);
        // The title is placed in the section's own coordinates, whereas the controls go to the
        // root or the overlay in page coordinates. Moving a section frame therefore does not move
        // its controls.
        v->addSubview(
            F::generateGroupTitleAt(QRectF(0, 0, s.frame.width(), 36), QString::fromLatin1(s.title)));
        root->addSubview(v);
        sections[i] = v;
    }
    oscSectionView = sections[0];
    vdfSectionView = sections[1];
    vdfegSectionView = sections[2];
    vdaegSectionView = sections[3];
    ifxSectionView = sections[4];

    // Captions.
    osc1MultisoundLabel =
        F::generateFunctionLabelAt(QRectF(154, 47, 150, 12), QStringLiteral("MULTI SOUND 1"));
    // Kept out of kCaptions because updateUI changes its text to DRUM KIT in drum mode.
    root->addSubview(osc1MultisoundLabel);
    for (const Caption& c : kCaptions) {
        Label* label = F::generateFunctionLabelAt(c.frame, QString::fromLatin1(c.text),
                                                  c.centred ? Qt::AlignHCenter : Qt::AlignLeft);
        (c.overlay ? static_cast<View*>(osc2BaseView) : root)->addSubview(label);
    }
    // One label serves both dry/wet knobs: it runs from 340 to 494, from the left edge of the
    // first knob to the right edge of the second, 430 + 64.
    Label* dryWet = F::generateFunctionLabelAt(QRectF(340, 453, 154, 12),
                                               QStringLiteral("1     DRY/WET     2"), Qt::AlignHCenter);
    // Gives assistive technology plain words in place of text that is spaced out to line up with
    // the knobs.
    dryWet->setAccessibilityLabel(QStringLiteral("dry wet"));
    root->addSubview(dryWet);

    // OSC.
    ToggleButton** modes[3] = {&oscSingleButton, &oscDoubleButton, &oscDrumsButton};
    const char* modeNames[3] = {"SINGLE", "DOUBLE", "DRUMS"};
    for (int m = 0; m < 3; ++m) {
        ToggleButton* b =
            F::generateToggleButtonAt(QRectF(18, 69 + 22 * m, 80, 16), QString::fromLatin1(modeNames[m]), 2);
        // The tag is the mode value that oscModePushed writes, so modeNames and modes must stay in
        // the order 0, 1, 2.
        b->setTag(m);
        b->addTarget(this, ValueChanged, [this](Control* sender, ControlEvent) { oscModePushed(sender); });
        root->addSubview(b);
        *modes[m] = b;
    }
    // Has no title until updateUI fetches the multisound or drum kit name.
    osc1Button = F::generateTitledButtonAt(QRectF(152, 63, 150, 28), QString(), 16);
    osc1Button->addTarget(this, TouchUpInside, [this](Control*, ControlEvent) { osc1ButtonPushed(); });
    root->addSubview(osc1Button);
    osc2Button = F::generateTitledButtonAt(QRectF(352, 63, 150, 28), QString(), 16);
    osc2Button->addTarget(this, TouchUpInside, [this](Control*, ControlEvent) { osc2ButtonPushed(); });
    osc2BaseView->addSubview(osc2Button);
    // The tag is the program parameter that sliderValueChanged writes, and the parent decides
    // whether the slider fades with the second oscillator.
    auto makeSlider = [this](double x, int tag, View* parent) {
        ValueSlider* s = F::generateSliderAt(QRectF(x, 119, 150, 20));
        s->setHintWidth(0);
        s->setSliderInsets({0, 0, 0, 0});
        s->valueLabel()->setHidden(true);
        s->setMinValue(0);
        s->setResolution(100);
        s->setTag(tag);
        s->addTarget(this, ValueChanged,
                     [this](Control* sender, ControlEvent) { sliderValueChanged(sender); });
        parent->addSubview(s);
        return s;
    };
    osc1LevelSlider = makeSlider(152, kOsc1Level, root);
    osc2LevelSlider = makeSlider(352, kOsc2Level, osc2BaseView);

    // VDF.
    auto makeSelect = [this](const QRectF& frame, const char* text, int tag, View* parent,
                             void (V9EditorEasyViewController::*handler)(Control*)) {
        ToggleButton* b = F::generateTinyEnvelopeSelectButtonAt(frame, QString::fromLatin1(text));
        b->setTag(tag);
        // Acts on touch down. The handlers store the choice in the host and refresh, and the
        // refresh sets which button of the group is lit.
        b->addTarget(this, TouchDown,
                     [this, handler](Control* sender, ControlEvent) { (this->*handler)(sender); });
        parent->addSubview(b);
        return b;
    };
    vdf1SelectButton = makeSelect(QRectF(384, 165, 52, 18), "VDF 1", 0, root,
                                  &V9EditorEasyViewController::vdfSelectButtonPushed);
    vdf2SelectButton = makeSelect(QRectF(454, 165, 52, 18), "VDF 2", 1, osc2BaseView,
                                  &V9EditorEasyViewController::vdfSelectButtonPushed);
    // Carries no tag, since its handler names the parameter itself and toggles the value held by
    // the host.
    rez1SwButton = F::generateToggleButtonAt(QRectF(116, 369, 20, 20), QStringLiteral("1"));
    rez1SwButton->addTarget(this, ValueChanged, [this](Control*, ControlEvent) { rez1SwButtonPushed(); });
    root->addSubview(rez1SwButton);
    rez2SwButton = F::generateToggleButtonAt(QRectF(162, 369, 20, 20), QStringLiteral("2"));
    rez2SwButton->addTarget(this, ValueChanged, [this](Control*, ControlEvent) { rez2SwButtonPushed(); });
    osc2BaseView->addSubview(rez2SwButton);
    // Attaches no handler, because the knobs made here write to different places: the EG INT knobs
    // go through bindKnob, while the dry/wet knobs have handlers that write insert routing
    // parameters. For those two the tag is a routing id and must not be taken for a program
    // parameter.
    auto makeKnob = [](double x, double y, int tag, int resolution) {
        RotaryKnob* k = F::generateRotaryKnobAt(QRectF(x, y, 64, 64));
        k->setMinValue(0);
        k->setKnobResolution(resolution);
        k->setTag(tag);
        return k;
    };
    vdf1EgIntKnob = makeKnob(430, 233, kVdf1EgInt, 100);
    bindKnob(vdf1EgIntKnob);
    root->addSubview(vdf1EgIntKnob);
    vdf2EgIntKnob = makeKnob(430, 331, kVdf2EgInt, 100);
    bindKnob(vdf2EgIntKnob);
    osc2BaseView->addSubview(vdf2EgIntKnob);

    // VDF EG and VDA EG select and point buttons.
    vdfeg1SelectButton = makeSelect(QRectF(730, 9, 100, 18), "VDF EG 1", 0, root,
                                    &V9EditorEasyViewController::vdfegSelectButtonPushed);
    vdfeg2SelectButton = makeSelect(QRectF(828, 9, 100, 18), "VDF EG 2", 1, osc2BaseView,
                                    &V9EditorEasyViewController::vdfegSelectButtonPushed);
    vda1SelectButton = makeSelect(QRectF(730, 283, 100, 18), "VDA EG 1", 0, root,
                                  &V9EditorEasyViewController::vdaSelectButtonPushed);
    vda2SelectButton = makeSelect(QRectF(828, 283, 100, 18), "VDA EG 2", 1, osc2BaseView,
                                  &V9EditorEasyViewController::vdaSelectButtonPushed);
    ToggleButton** vdfPoints[4] = {&vdfAttackButton, &vdfDecayButton, &vdfSustainButton, &vdfReleaseButton};
    ToggleButton** vdaPoints[4] = {&vdaAttackButton, &vdaDecayButton, &vdaSustainButton, &vdaReleaseButton};
    // p becomes the tag, 0 to 3, while the envelope editors number the same points 1 to 4. The
    // conversion is made where the two meet, in the section updates and in pointChanged.
    for (int p = 0; p < 4; ++p) {
        const PointButton& b = kPointButtons[p];
        *vdfPoints[p] = makeSelect(QRectF(b.x, 41, b.width, 18), b.text, p, root,
                                   &V9EditorEasyViewController::vdfPointButtonPushed);
        *vdaPoints[p] = makeSelect(QRectF(b.x, 315, b.width, 18), b.text, p, root,
                                   &V9EditorEasyViewController::vdaPointButtonPushed);
    }

    // INSERT FX.
    fx1SwButton = F::generateToggleButtonAt(QRectF(12, 460, 20, 20), QStringLiteral("1"));
    fx1SwButton->addTarget(this, ValueChanged, [this](Control*, ControlEvent) { fx1SwButtonPushed(); });
    root->addSubview(fx1SwButton);
    fx2SwButton = F::generateToggleButtonAt(QRectF(12, 506, 20, 20), QStringLiteral("2"));
    fx2SwButton->addTarget(this, ValueChanged, [this](Control*, ControlEvent) { fx2SwButtonPushed(); });
    root->addSubview(fx2SwButton);
    // Effect type 0 gives a first title; updateFxWithTrack replaces it with the track's effect.
    fx1Button = F::generateTitledButtonAt(QRectF(38, 456, 272, 28), EffectTypeNames::name(0), 16);
    fx1Button->addTarget(this, TouchUpInside, [this](Control*, ControlEvent) { fx1ButtonPushed(); });
    root->addSubview(fx1Button);
    fx2Button = F::generateTitledButtonAt(QRectF(38, 502, 272, 28), EffectTypeNames::name(0), 16);
    fx2Button->addTarget(this, TouchUpInside, [this](Control*, ControlEvent) { fx2ButtonPushed(); });
    root->addSubview(fx2Button);
    // One formatter is shared by both dry/wet knobs.
    const auto dryWetFormat = std::make_shared<DryWetKnobValueFormatter>();
    ifx1Knob = makeKnob(340, 475, kFx1DryWet, 101);
    ifx1Knob->setFormatter(dryWetFormat);
    ifx1Knob->addTarget(this, ValueChanged,
                        [this](Control* sender, ControlEvent) { ifx1KnobValueChanged(sender); });
    root->addSubview(ifx1Knob);
    ifx2Knob = makeKnob(430, 475, kFx2DryWet, 101);
    ifx2Knob->setFormatter(dryWetFormat);
    ifx2Knob->addTarget(this, ValueChanged,
                        [this](Control* sender, ControlEvent) { ifx2KnobValueChanged(sender); });
    root->addSubview(ifx2Knob);

    // The graph editors over their backgrounds, each pair friends of each other.
    auto makeBack = [root](const QRectF& frame) {
        auto* v = new View(frame);
        v->setBackgroundColor(F::envelopeBackgroundColor());
        root->addSubview(v);
        return v;
    };
    vdfBackView = makeBack(kFilterFrame);
    vdf1Filter = new FilterEditView(kFilterFrame);
    vdf2Filter = new FilterEditView(kFilterFrame);
    int caption = 1;
    for (FilterEditView* f : {vdf1Filter, vdf2Filter}) {
        f->setBackgroundColor(Qt::transparent);
        f->setDelegate(this);
        // The post-increment numbers the filters 1 and 2 in list order.
        f->sw()->label()->setText(QString::number(caption++));
        root->addSubview(f);
    }
    linkPair(vdf1Filter, vdf2Filter, true);

    vdfegBackView = makeBack(kVdfEgFrame);
    vdaegBackView = makeBack(kVdaEgFrame);
    vdf1Editor = new EnvelopeEditView(kVdfEgFrame);
    vdf2Editor = new EnvelopeEditView(kVdfEgFrame);
    vda1Editor = new EnvelopeEditView(kVdaEgFrame);
    vda2Editor = new EnvelopeEditView(kVdaEgFrame);
    for (EnvelopeEditView* e : {vdf1Editor, vdf2Editor, vda1Editor, vda2Editor}) {
        // Amplifier levels run from 0 to 99, filter envelope levels from -99 to 99.
        const bool amplifier = e == vda1Editor || e == vda2Editor;
        e->setBackgroundColor(Qt::transparent);
        e->setDelegate(this);
        e->setMode(0);
        e->setMinLevel(amplifier ? 0 : -99);
        e->setMaxLevel(99);
        // Sets limits for points 1 to 4. The start point, which pointChanged treats as 0, gets
        // none here.
        for (int p = 1; p <= 4; ++p) {
            e->setEnvelopeMinLevel(p, amplifier ? 0 : -99);
            // The amplifier's release always ends at level 0.
            e->setEnvelopeMaxLevel(p, amplifier && p == 4 ? 0 : 99);
        }
        root->addSubview(e);
    }
    // Links start out set for both envelope pairs; the section updates clear them when the second
    // editor is hidden.
    linkPair(vdf1Editor, vdf2Editor, true);
    linkPair(vda1Editor, vda2Editor, true);

    // Added after the editors. None of its controls overlaps an editor's frame, so the section
    // updates can bring an editor to the front without covering them.
    root->addSubview(osc2BaseView);
    updateUI();
}

// Six events refresh the whole page. A program parameter change is handled from its notification,
// and an insert routing change refreshes the effect section alone, since nothing else here shows
// routing values.
std::vector<V9EditorViewController::Observer> V9EditorEasyViewController::observers() {
    auto refresh = [this](const Notification&) { updateUI(); };
    return {
        {V9HostEventModeDidChange, refresh},
        {V9HostEventCurrentTrackNumberDidChange, refresh},
        {V9HostEventCombinationDidChange, refresh},
        {V9HostEventProgramDidChange, refresh},
        {V9HostEventTrackOnOffDidChange, refresh},
        {V9HostEventMultisoundNameDidChange, refresh},
        {V9HostEventProgramParameterDidChange, [this](const Notification& n) { programParameterChanged(n); }},
        {V9HostEventInsertEffectRoutingParameterDidChange, [this](const Notification&) { updateFx(); }}};
}

// ---- Reading the host ----

int V9EditorEasyViewController::programValue(int track, int id) const {
    // Without a host the value reads as 0, so isDoubleMode is then false.
    return host() ? host()->getProgramParameter(track, id, 0, 0) : 0;
}

int V9EditorEasyViewController::routingValue(int track, int id) const {
    return host() ? host()->getInsertEffectRoutingParameter(track, id, 0) : 0;
}

// Writes to the current track, unlike routingValue, which reads whichever track it is given.
void V9EditorEasyViewController::setRoutingValue(int id, int value) {
    if (host()) host()->setInsertEffectRoutingParameter(currentTrack(), id, 0, value, 0);
}

bool V9EditorEasyViewController::isDoubleMode(int track) const {
    return programValue(track, kOscMode) == kModeDouble;
}

// ---- Refreshing ----

void V9EditorEasyViewController::updateUI() {
    if (!isViewLoaded() || !host()) return;
    CV9Host* h = host();
    const int track = currentTrack();
    const int mode = programValue(track, kOscMode);
    const bool on = h->isTrackEnabled(track);

    // Drum mode shows the kit's name in place of the first multisound. The name goes through
    // toDisplayCharset before fromStdString, which decodes UTF-8.
    const QString osc1Name = QString::fromStdString(toDisplayCharset(
        mode == kModeDrums ? h->getTrackDrumKitName(track) : h->getTrackOscMultisoundName(track, 0)));
    const QString osc2Name = QString::fromStdString(toDisplayCharset(h->getTrackOscMultisoundName(track, 1)));
    osc1Button->setTitle(osc1Name);
    // The spoken label contains the name, so it has to be set again with each new title.
    osc1Button->setAccessibilityLabel(tapToChange(osc1Name));
    osc2Button->setTitle(osc2Name);
    osc2Button->setAccessibilityLabel(tapToChange(osc2Name));

    // Applies to the root and so to everything on the page; the overlay's own settings below come
    // on top of this.
    view()->setAlpha(on ? 1.0 : 0.2);
    view()->setUserInteractionEnabled(on);
    osc1MultisoundLabel->setText(mode == kModeDrums ? QStringLiteral("DRUM KIT")
                                                    : QStringLiteral("MULTI SOUND 1"));
    // Drum mode hides the second oscillator's controls, single mode leaves them faintly visible
    // and double mode shows them fully. They take touches in double mode alone.
    osc2BaseView->setAlpha(mode == kModeDrums ? 0.0 : mode == kModeDouble ? 1.0 : 0.2);
    osc2BaseView->setUserInteractionEnabled(mode == kModeDouble);
    oscSingleButton->setIsOn(mode == 0);
    oscDoubleButton->setIsOn(mode == kModeDouble);
    oscDrumsButton->setIsOn(mode == kModeDrums);

    // Both level ids have their own case in updateUIProgParameter. An id that fell to its default
    // case would call updateUI again from here and never end.
    updateUIProgParameter(track, kOsc1Level);
    updateUIProgParameter(track, kOsc2Level);
    updateVdfWithTrack(track);
    updateVdfegWithTrack(track);
    updateVdaWithTrack(track);
    updateFxWithTrack(track);
}

void V9EditorEasyViewController::updateUIProgParameter(int track, int id) {
    // The page shows the current track, so changes reported for another track are dropped.
    if (!isViewLoaded() || !host() || track != currentTrack()) return;
    switch (id) {
    // These four are the values shown by the filter graph, so a refresh of the filter section is
    // enough.
    case kVdf1Cutoff:
    case kVdf1Resonance:
    case kVdf2Cutoff:
    case kVdf2Resonance:
        updateVdfWithTrack(track);
        break;
    case kOsc1Level:
        osc1LevelSlider->setValue(programValue(track, id));
        break;
    case kOsc2Level:
        osc2LevelSlider->setValue(programValue(track, id));
        break;
    // Other ids, such as the oscillator mode or an envelope value, refresh everything. A mode
    // change needs that, as it affects several sections at once.
    default:
        updateUI();
        break;
    }
}

// Filter 1 is filled in every mode. In double mode both graphs are shown, with the selected one
// opaque and in front and the other at half alpha behind it; otherwise filter 2 is hidden and the
// pair unlinked.
void V9EditorEasyViewController::updateVdfWithTrack(int track) {
    if (!isViewLoaded() || !host()) return;
    vdf1Filter->setCutoff(programValue(track, kVdf1Cutoff));
    vdf1Filter->setResonance(programValue(track, kVdf1Resonance));
    vdf1Filter->setRezsw(programValue(track, kVdf1RezSw) == 1);
    vdf1Filter->updateUI();
    const int select = host()->getVdfSelect(track);
    if (isDoubleMode(track)) {
        vdf2Filter->setCutoff(programValue(track, kVdf2Cutoff));
        vdf2Filter->setResonance(programValue(track, kVdf2Resonance));
        vdf2Filter->setRezsw(programValue(track, kVdf2RezSw) == 1);
        vdf2Filter->updateUI();
        vdf2Filter->setHidden(false);
        linkPair(vdf1Filter, vdf2Filter, true);
        // Selection 0 means filter 1 and any other value filter 2. The same test picks the other
        // view, so the two pointers always differ.
        FilterEditView* selected = select == 0 ? vdf1Filter : vdf2Filter;
        FilterEditView* other = select == 0 ? vdf2Filter : vdf1Filter;
        selected->setAlpha(1.0);
        selected->setIsOn(true);
        other->setAlpha(0.5);
        other->setIsOn(false);
        // Reorders without removing: a touch that grabbed the handle keeps its view.
        view()->bringSubviewToFront(selected);
    } else {
        vdf1Filter->setAlpha(1.0);
        vdf1Filter->setIsOn(true);
        vdf2Filter->setHidden(true);
        linkPair(vdf1Filter, vdf2Filter, false);
    }
    vdf1SelectButton->setIsOn(select == 0);
    vdf2SelectButton->setIsOn(select == 1);
    // The second filter's switch and knob are filled in every mode, so they are already current
    // when double mode makes the overlay usable.
    rez1SwButton->setIsOn(programValue(track, kVdf1RezSw) == 1);
    rez2SwButton->setIsOn(programValue(track, kVdf2RezSw) == 1);
    vdf1EgIntKnob->setValue(programValue(track, kVdf1EgInt));
    vdf2EgIntKnob->setValue(programValue(track, kVdf2EgInt));
}

// Times of points 1-4 from firstId, firstId + 2, ...; levels from firstId + 1, ...; the
// amplifier's release level is always 0.
void V9EditorEasyViewController::fillEditor(EnvelopeEditView* editor, int track, int firstId,
                                            bool amplifier) {
    for (int p = 1; p <= 4; ++p) {
        // For the first filter envelope, firstId 86, point 3 reads its time from 86 + 4 = 90 and
        // its level from 91.
        editor->setEnvelopeTime(p, programValue(track, firstId + 2 * (p - 1)));
        editor->setEnvelopeLevel(p, amplifier && p == 4 ? 0 : programValue(track, firstId + 2 * (p - 1) + 1));
    }
}

void V9EditorEasyViewController::setPointButtons(const std::array<ToggleButton*, 4>& buttons, int point) {
    // Lights at most one button. A point outside 0 to 3 lights none.
    for (int p = 0; p < 4; ++p) buttons[size_t(p)]->setIsOn(p == point);
}

// Attack first, matching the tags 0 to 3; setPointButtons compares by index, so the order must
// hold.
std::array<ToggleButton*, 4> V9EditorEasyViewController::vdfPointButtons() const {
    return {vdfAttackButton, vdfDecayButton, vdfSustainButton, vdfReleaseButton};
}

std::array<ToggleButton*, 4> V9EditorEasyViewController::vdaPointButtons() const {
    return {vdaAttackButton, vdaDecayButton, vdaSustainButton, vdaReleaseButton};
}

// Fills the curves, arranges the pair by mode and selection, then marks the active point in the
// editors and on the buttons. The selection and the points are editor state kept by the host per
// track, so they are read back here rather than remembered by the page.
void V9EditorEasyViewController::updateVdfegWithTrack(int track) {
    if (!isViewLoaded() || !host()) return;
    CV9Host* h = host();
    fillEditor(vdf1Editor, track, kVdf1Eg, false);
    const int select = h->getVdfEgSelect(track);
    vdfeg1SelectButton->setIsOn(select == 0);
    vdfeg2SelectButton->setIsOn(select == 1);
    if (isDoubleMode(track)) {
        fillEditor(vdf2Editor, track, kVdf2Eg, false);
        vdf2Editor->setHidden(false);
        linkPair(vdf1Editor, vdf2Editor, true);
        EnvelopeEditView* selected = select == 0 ? vdf1Editor : vdf2Editor;
        EnvelopeEditView* other = select == 0 ? vdf2Editor : vdf1Editor;
        selected->setAlpha(1.0);
        view()->bringSubviewToFront(selected);
        other->setAlpha(0.5);
        // One editor of the pair draws the zero line: the one behind in double mode, and editor 1
        // when it is alone. Setting both flags each time keeps the line from being drawn twice
        // after the selection changes.
        selected->setIsDrawZeroLine(false);
        other->setIsDrawZeroLine(true);
        vdf2Editor->updateUI();
    } else {
        vdf1Editor->setAlpha(1.0);
        vdf1Editor->setIsDrawZeroLine(true);
        vdf2Editor->setHidden(true);
        linkPair(vdf1Editor, vdf2Editor, false);
    }
    // The host counts points from 0 and the editors from 1, so host point 2 becomes setPoint(3)
    // and lights SUSTAIN. The editor that is not selected gets -1, so the active point is marked
    // on one curve of the pair.
    int point = 0;
    if (select != 0) {
        point = h->getVdf2EgPoint(track);
        vdf1Editor->setPoint(-1);
        vdf2Editor->setPoint(point + 1);
    } else {
        point = h->getVdf1EgPoint(track);
        vdf1Editor->setPoint(point + 1);
        vdf2Editor->setPoint(-1);
    }
    vdf1Editor->updateUI();
    setPointButtons(vdfPointButtons(), point);
}

// Follows the same steps as updateVdfegWithTrack with the amplifier ids. It sets no zero line, as
// these levels start at 0.
void V9EditorEasyViewController::updateVdaWithTrack(int track) {
    if (!isViewLoaded() || !host()) return;
    CV9Host* h = host();
    // The last argument makes fillEditor put point 4 at level 0 without reading a parameter for
    // it.
    fillEditor(vda1Editor, track, kVda1Eg, true);
    vda1Editor->updateUI();
    const int select = h->getVdaSelect(track);
    vda1SelectButton->setIsOn(select == 0);
    vda2SelectButton->setIsOn(select == 1);
    if (isDoubleMode(track)) {
        fillEditor(vda2Editor, track, kVda2Eg, true);
        vda2Editor->setHidden(false);
        linkPair(vda1Editor, vda2Editor, true);
        EnvelopeEditView* selected = select == 0 ? vda1Editor : vda2Editor;
        EnvelopeEditView* other = select == 0 ? vda2Editor : vda1Editor;
        selected->setAlpha(1.0);
        view()->bringSubviewToFront(selected);
        other->setAlpha(0.5);
        vda2Editor->updateUI();
    } else {
        vda1Editor->setAlpha(1.0);
        vda2Editor->setHidden(true);
        linkPair(vda1Editor, vda2Editor, false);
    }
    int point = 0;
    // The host keeps a separate point for each envelope, so the one that is read depends on the
    // selection.
    if (select != 0) {
        point = h->getVda2EgPoint(track);
        vda1Editor->setPoint(-1);
        vda2Editor->setPoint(point + 1);
    } else {
        point = h->getVda1EgPoint(track);
        vda1Editor->setPoint(point + 1);
        vda2Editor->setPoint(-1);
    }
    setPointButtons(vdaPointButtons(), point);
}

void V9EditorEasyViewController::updateFxWithTrack(int track) {
    if (!isViewLoaded() || !host()) return;
    // A stored value of 1 lights the switch; other values leave it off.
    fx1SwButton->setIsOn(routingValue(track, kFx1On) == 1);
    fx2SwButton->setIsOn(routingValue(track, kFx2On) == 1);
    const QString fx1Name = EffectTypeNames::name(routingValue(track, kFx1Type));
    const QString fx2Name = EffectTypeNames::name(routingValue(track, kFx2Type));
    fx1Button->setTitle(fx1Name);
    fx1Button->setAccessibilityLabel(tapToChange(fx1Name));
    fx2Button->setTitle(fx2Name);
    fx2Button->setAccessibilityLabel(tapToChange(fx2Name));
    // Each dry/wet knob writes two neighbouring ids, but the first of the two is the one shown.
    ifx1Knob->setValue(routingValue(track, kFx1DryWet));
    ifx2Knob->setValue(routingValue(track, kFx2DryWet));
}

void V9EditorEasyViewController::updateFx() {
    updateFxWithTrack(currentTrack());
}

// ---- Control handlers ----

void V9EditorEasyViewController::oscModePushed(Control* sender) {
    // The tag is the mode itself: 0, 1 or 2.
    setProgramSwitchParameter(kOscMode, sender->tag());
}

void V9EditorEasyViewController::sliderValueChanged(Control* sender) {
    if (auto* slider = dynamic_cast<ValueSlider*>(sender))
        setProgramValueParameter(slider->tag(), slider->value());
}

// The browser is shared with other uses, so browsing is suspended before its type and position
// change and started once both are set. Without a browser the press does nothing.
void V9EditorEasyViewController::browseOscillator(int type) {
    V9ProgramBrowserViewController* b = browser();
    if (!b) return;
    b->suspendBrowse();
    b->setBrowserType(type);
    b->setBrowserPosition(kBrowsePosition);
    b->startBrowse();
}

void V9EditorEasyViewController::osc1ButtonPushed() {
    // In drum mode the first button shows a kit name, so it opens the drum kit list instead of the
    // multisounds.
    browseOscillator(programValue(currentTrack(), kOscMode) == kModeDrums ? kBrowseDrumKit : kBrowseOsc1);
}

void V9EditorEasyViewController::osc2ButtonPushed() {
    browseOscillator(kBrowseOsc2);
}

// The engine's switch decides, not the button's state.
void V9EditorEasyViewController::toggleResonance(int id) {
    if (!host()) return;
    // Swaps 0 and 1, which relies on the stored value being one of these: a 2 would give -1. The
    // host check above matters because programValue would otherwise report 0 and the switch would
    // always ask for 1.
    setProgramValueParameter(id, 1 - programValue(currentTrack(), id));
}

void V9EditorEasyViewController::rez1SwButtonPushed() {
    toggleResonance(kVdf1RezSw);
}

void V9EditorEasyViewController::rez2SwButtonPushed() {
    toggleResonance(kVdf2RezSw);
}

// The editor-state setters post nothing, so each handler refreshes its section.
void V9EditorEasyViewController::vdfSelectButtonPushed(Control* sender) {
    if (!host()) return;
    const int track = currentTrack();
    host()->setVdfSelect(track, sender->tag());
    updateVdfWithTrack(track);
}

void V9EditorEasyViewController::vdfegSelectButtonPushed(Control* sender) {
    if (!host()) return;
    const int track = currentTrack();
    // The filter graph and its envelope have separate selections, so choosing VDF EG 2 does not
    // change which filter is selected above.
    host()->setVdfEgSelect(track, sender->tag());
    updateVdfegWithTrack(track);
}

void V9EditorEasyViewController::vdaSelectButtonPushed(Control* sender) {
    if (!host()) return;
    const int track = currentTrack();
    // Has to be stored before the refresh, which reads the selection back from the host.
    host()->setVdaSelect(track, sender->tag());
    updateVdaWithTrack(track);
}

void V9EditorEasyViewController::vdfPointButtonPushed(Control* sender) {
    if (!host()) return;
    const int track = currentTrack();
    // Each envelope remembers its own point. Returning to envelope 1 after editing envelope 2
    // brings back the point last chosen there.
    if (host()->getVdfEgSelect(track) != 0)
        host()->setVdf2EgPoint(track, sender->tag());
    else
        host()->setVdf1EgPoint(track, sender->tag());
    updateVdfegWithTrack(track);
}

void V9EditorEasyViewController::vdaPointButtonPushed(Control* sender) {
    if (!host()) return;
    const int track = currentTrack();
    // The point goes to the selected amplifier envelope; updateVdaWithTrack then marks it in the
    // editor and on the buttons.
    if (host()->getVdaSelect(track) != 0)
        host()->setVda2EgPoint(track, sender->tag());
    else
        host()->setVda1EgPoint(track, sender->tag());
    updateVdaWithTrack(track);
}

// Works from the value held by the host, as toggleResonance does, but also sets the button: an old
// value of 0 writes 1 and lights it, an old value of 1 writes 0 and turns it off.
void V9EditorEasyViewController::toggleEffect(int id, ToggleButton* button) {
    if (!host()) return;
    const int old = routingValue(currentTrack(), id);
    setRoutingValue(id, 1 - old);
    button->setIsOn(old == 0);
}

void V9EditorEasyViewController::fx1SwButtonPushed() {
    toggleEffect(kFx1On, fx1SwButton);
}

void V9EditorEasyViewController::fx2SwButtonPushed() {
    toggleEffect(kFx2On, fx2SwButton);
}

void V9EditorEasyViewController::ifx1KnobValueChanged(Control* sender) {
    auto* knob = dynamic_cast<RotaryKnob*>(sender);
    if (!knob) return;
    // The knob drives ids 2 and 3 together with one value. Writing just the first would leave the
    // second at its old setting, which the page never shows.
    setRoutingValue(kFx1DryWet, knob->value());
    setRoutingValue(kFx1DryWet + 1, knob->value());
}

void V9EditorEasyViewController::ifx2KnobValueChanged(Control* sender) {
    auto* knob = dynamic_cast<RotaryKnob*>(sender);
    if (!knob) return;
    // The same for the second effect, ids 4 and 5.
    setRoutingValue(kFx2DryWet, knob->value());
    setRoutingValue(kFx2DryWet + 1, knob->value());
}

void V9EditorEasyViewController::openFxChooser(int slot, Button* source) {
    // One chooser at a time: a press while something is already presented is ignored, which also
    // keeps popupFx tied to the chooser on screen.
    if (presentedViewController() != nullptr) return;
    auto* chooser = new V9FxBrowserViewController;
    chooser->setDelegate(this);
    // Passes the slot and its current effect type, so the chooser is set up before it is
    // presented.
    chooser->setupBrowser(false, slot, routingValue(currentTrack(), slot == 0 ? kFx1Type : kFx2Type));
    // fxChanged receives the chooser but no slot, so the slot is remembered here, and not when
    // presenting fails.
    if (presentChooser(chooser, source, ArrowAny)) popupFx = slot;
}

void V9EditorEasyViewController::fx1ButtonPushed() {
    openFxChooser(0, fx1Button);
}

void V9EditorEasyViewController::fx2ButtonPushed() {
    openFxChooser(1, fx2Button);
}

void V9EditorEasyViewController::fxChanged(V9FxBrowserViewController& chooser) {
    // Writes the type for the slot noted by openFxChooser; 0 is the first effect, any other value
    // the second.
    setRoutingValue(popupFx != 0 ? kFx2Type : kFx1Type, chooser.fxIndex());
}

// ---- Graph editor reports ----

void V9EditorEasyViewController::selectionStateChanged(FilterEditView* filter) {
    if (!host()) return;
    const int track = currentTrack();
    host()->setVdfSelect(track, filter == vdf1Filter ? 0 : 1);
    updateVdfWithTrack(track);
}

void V9EditorEasyViewController::cutoffChanged(FilterEditView* filter) {
    // Both filters report to this delegate, so the sender decides which parameter is written. The
    // selected filter plays no part.
    setProgramValueParameter(filter == vdf1Filter ? kVdf1Cutoff : kVdf2Cutoff, filter->cutoff());
}

void V9EditorEasyViewController::resonanceChanged(FilterEditView* filter) {
    setProgramValueParameter(filter == vdf1Filter ? kVdf1Resonance : kVdf2Resonance, filter->resonance());
}

void V9EditorEasyViewController::pointChanged(EnvelopeEditView* editor) {
    if (!host()) return;
    CV9Host* h = host();
    const int track = currentTrack();
    // The start point gives -1, which the host takes as 0.
    const int point = editor->point() - 1;
    // Picking a point also selects its envelope. Point 3 in vdf2Editor stores selection 1 and
    // point 2; the refresh then brings that editor forward and lights SUSTAIN. Both values must be
    // stored before the refresh, which reads them back.
    if (editor == vdf1Editor || editor == vdf2Editor) {
        const bool second = editor == vdf2Editor;
        h->setVdfEgSelect(track, second ? 1 : 0);
        if (second)
            h->setVdf2EgPoint(track, point);
        else
            h->setVdf1EgPoint(track, point);
        updateVdfegWithTrack(track);
    } else if (editor == vda1Editor || editor == vda2Editor) {
        // The same for the amplifier pair, with its own selection and points.
        const bool second = editor == vda2Editor;
        h->setVdaSelect(track, second ? 1 : 0);
        if (second)
            h->setVda2EgPoint(track, point);
        else
            h->setVda1EgPoint(track, point);
        updateVdaWithTrack(track);
    }
}

V9EditorEasyViewController::PointIds V9EditorEasyViewController::pointIds(const EnvelopeEditView* editor,
                                                                          int point) const {
    // Point 0, the start of the curve, has no parameters of its own and is turned away with other
    // points outside 1 to 4.
    if (point < 1 || point > 4 || !editor) return {};
    int first = -1;
    bool amplifier = false;
    if (editor == vdf1Editor)
        first = kVdf1Eg;
    else if (editor == vdf2Editor)
        first = kVdf2Eg;
    else if (editor == vda1Editor)
        first = kVda1Eg, amplifier = true;
    else if (editor == vda2Editor)
        first = kVda2Eg, amplifier = true;
    if (first < 0) return {};
    // The inverse of fillEditor's layout, so the two must change together. For vda2Editor, first
    // 154, point 2 has its time at 156 and its level at 157.
    const int time = first + 2 * (point - 1);
    // -1 marks the amplifier's release level, which has no parameter: point 4 of vda2Editor gives
    // time 160 and no level.
    return {time, amplifier && point == 4 ? -1 : time + 1};
}

void V9EditorEasyViewController::writePoint(EnvelopeEditView* editor, int point, bool level) {
    const PointIds ids = pointIds(editor, point);
    const int id = level ? ids.level : ids.time;
    // Nothing is written for a value without a parameter, and no refresh follows.
    if (id < 0) return;
    setProgramValueParameter(id, level ? editor->getEnvelopeLevel(point) : editor->getEnvelopeTime(point));
    const int track = currentTrack();
    // The refresh fills the curve from the host again, so the editor ends up showing the stored
    // value rather than the dragged one if they differ.
    if (editor == vdf1Editor || editor == vdf2Editor)
        updateVdfegWithTrack(track);
    else
        updateVdaWithTrack(track);
}

void V9EditorEasyViewController::timeChanged(EnvelopeEditView* editor, int point) {
    // Writes the time alone. A drag that changes both values reaches the host through two separate
    // reports, one here and one in levelChanged.
    writePoint(editor, point, false);
}

void V9EditorEasyViewController::levelChanged(EnvelopeEditView* editor, int point) {
    writePoint(editor, point, true);
}

} // namespace zem::ui
