// CV9Host before any Qt header: its members named `slots` clash with the Qt keyword.
#include "engine/host/CV9Host.h"

#include "ui/editors/V9EditorVdfViewController.h"

#include "app/bridge/HostEventNames.h"
#include "platform/ui/Label.h"
#include "ui/controls/KnobValueFormatter.h"
#include "ui/controls/PolaritySwitch.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/TransparentView.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/EnvelopeEditView.h"
#include "ui/editors/MgSection.h"
#include "ui/editors/SectionKit.h"

namespace zem::ui {

namespace {

// VDF 1's program parameter ids; VDF 2 adds kVdf2IdOffset to each.
constexpr int kCutoff = 77;
constexpr int kResonanceSwitch = 78;
constexpr int kResonance = 79;
constexpr int kCenterKey = 80;
constexpr int kKeyCutoff = 81;
constexpr int kEgIntensity = 82;
constexpr int kKeyEgTime = 83;
constexpr int kVelEgTime = 84;
constexpr int kVelEgIntensity = 85;
constexpr int kFirstEgId = 86;   // time of point 1, then its level, for points 1-4
constexpr int kKeyPolarity = 94; // attack, decay, sustain, release
constexpr int kVelPolarity = 98; // attack, decay, sustain, release
constexpr int kOscMode = 0;      // 0 SINGLE, 1 DOUBLE, 2 DRUMS
constexpr int kOsc1Level = 127;  // shown on other pages
constexpr int kOsc2Level = 148;
constexpr int kFirstMgId = 30;

int timeId(int point) {
    return kFirstEgId + 2 * (point - 1);
}

int levelId(int point) {
    return timeId(point) + 1;
}

void setActive(View* v, bool active) {
    v->setAlpha(active ? 1.0 : 0.2);
    v->setUserInteractionEnabled(active);
}

QColor frameColour(bool active) {
    return active ? V9UIFactory::transparentBackgroundColor() : V9UIFactory::subgroupDisableBackgroundColor();
}

} // namespace

V9EditorVdfViewController::V9EditorVdfViewController(QObject* parent)
    : V9EditorViewController(kPage, parent) {}

V9EditorVdfViewController::~V9EditorVdfViewController() = default;

int V9EditorVdfViewController::programValue(int track, int id) const {
    return host() ? host()->getProgramParameter(track, id, 0, 0) : 0;
}

void V9EditorVdfViewController::setupOutlets() {
    View* root = view();
    root->setBackgroundColor(V9UIFactory::backgroundColor());
    for (TransparentView** layer : {&osc1BaseView, &osc2BaseView}) {
        *layer = new TransparentView(root->bounds());
        (*layer)->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        (*layer)->setBackgroundColor(Qt::transparent);
        root->addSubview(*layer);
    }
    buildColumn(0);
    mg = std::make_unique<MgSection>(this,
                                     MgSection::Config{kFirstMgId, QStringLiteral("VDF MG"),
                                                       QStringLiteral("VDF 1"), QStringLiteral("VDF 2")});
    mg->build(osc1BaseView, osc2BaseView);
    vdf1SwButton = mg->firstSwButton;
    vdf2SwButton = mg->secondSwButton;
    buildColumn(1);
    updateUI();
}

void V9EditorVdfViewController::buildColumn(int c) {
    View* layer = c == 0 ? osc1BaseView : osc2BaseView;
    const double dx = c * kVdf2Dx;
    const int d = c * kVdf2IdOffset;
    Column& col = vdf[size_t(c)];
    const QString name = QString::number(c + 1);

    col.sectionView = SectionKit::addSection(layer, QRectF(dx, 0, 360, 542));
    col.mainView = SectionKit::addSubgroupFrame(col.sectionView, QRectF(0, 0, 360, 135));
    col.egView = SectionKit::addSubgroupFrame(col.sectionView, QRectF(0, 137, 360, 153));
    col.velSensView = SectionKit::addSubgroupFrame(col.sectionView, QRectF(0, 292, 360, 123));
    col.keyView = SectionKit::addSubgroupFrame(col.sectionView, QRectF(0, 417, 360, 125));
    col.sectionView->addSubview(
        V9UIFactory::generateSubgroupTitleAt(QRectF(0, 0, 360, 28), QStringLiteral("VDF ") + name));

    const auto at = [dx](double x, double y) { return QPointF(x + dx, y); };
    const auto rect = [dx](double x, double y, double w, double h) { return QRectF(x + dx, y, w, h); };
    const auto knob = [&](double x, double y, int id, int minValue, int resolution,
                          std::shared_ptr<KnobValueFormatter> formatter = nullptr) {
        RotaryKnob* k = SectionKit::addKnob(this, layer, at(x, y), id + d, minValue, resolution, formatter);
        knobById[size_t(id + d)] = k;
        return k;
    };

    // Main.
    SectionKit::addCaption(layer, rect(14, 42, 96, 12), QStringLiteral("CUTOFF"));
    col.cutoffKnob = knob(30, 66, kCutoff, 0, 100);
    SectionKit::addCaption(layer, rect(132, 42, 96, 12), QStringLiteral("RESONANCE"));
    col.resonanceKnob = knob(160, 66, kResonance, 0, 100);
    col.resonanceSwButton = V9UIFactory::generateToggleButtonAt(rect(134, 98, 16, 16), QString());
    col.resonanceSwButton->setTag(kResonanceSwitch + d);
    bindToggle(col.resonanceSwButton);
    layer->addSubview(col.resonanceSwButton);
    SectionKit::addCaption(layer, rect(250, 42, 96, 12), QStringLiteral("EG INT"));
    col.egIntKnob = knob(266, 66, kEgIntensity, 0, 100);

    // EG.
    SectionKit::addGrayCaption(layer, rect(10, 144, 72, 12), QStringLiteral("VDF %1 EG").arg(name));
    col.egButtons = SectionKit::addEgPointButtons(layer, dx, 141,
                                                  {QStringLiteral("ATTACK"), QStringLiteral("DECAY"),
                                                   QStringLiteral("SUSTAIN"), QStringLiteral("RELEASE")});
    for (ToggleButton* b : col.egButtons)
        b->addTarget(this, ValueChanged,
                     [this, c](Control* sender, ControlEvent) { egButtonPushed(c, sender); });
    col.editor = SectionKit::addEnvelopeEditor(layer, rect(6, 162, 348, 122));
    EnvelopeEditView* e = col.editor;
    e->setDelegate(this);
    e->setIsDrawZeroLine(true);
    e->setMinLevel(-99);
    e->setMaxLevel(99);
    for (int p = 1; p <= 4; ++p) {
        e->setEnvelopeMinLevel(p, -99);
        e->setEnvelopeMaxLevel(p, 99);
    }

    // Velocity sensitivity.
    Label* vel = SectionKit::addGrayCaption(layer, rect(10, 302, 80, 12), QStringLiteral("VEL SENS"));
    vel->setAccessibilityLabel(QStringLiteral("velocity sensitivity"));
    SectionKit::addCaption(layer, rect(12, 322, 80, 12), QStringLiteral("EG INT"));
    col.velSensEgIntKnob = knob(20, 346, kVelEgIntensity, -99, 199);
    SectionKit::addCaption(layer, rect(90, 322, 80, 12), QStringLiteral("EG TIME"));
    col.velSensEgTimeKnob = knob(98, 346, kVelEgTime, 0, 100);
    col.velSensPolarity = SectionKit::addPolarityBlock(layer, at(176, 346), kVelPolarity + d);

    // Keyboard tracking.
    Label* key = SectionKit::addGrayCaption(layer, rect(10, 428, 80, 12), QStringLiteral("KBD TRK"));
    key->setAccessibilityLabel(QStringLiteral("keyboard track"));
    SectionKit::addCaption(layer, rect(12, 448, 80, 12), QStringLiteral("CUTOFF"));
    col.keyCutoffKnob = knob(20, 472, kKeyCutoff, -99, 199);
    SectionKit::addCaption(layer, rect(90, 448, 80, 12), QStringLiteral("EG TIME"));
    col.keyEgTimeKnob = knob(98, 472, kKeyEgTime, 0, 100);
    col.keyPolarity = SectionKit::addPolarityBlock(layer, at(176, 472), kKeyPolarity + d);
    SectionKit::addCaption(layer, rect(268, 448, 80, 12), QStringLiteral("CENTER KEY"));
    col.keyCenterKnob = knob(276, 472, kCenterKey, 0, 128, std::make_shared<KeyKnobValueFormatter>());

    for (ADSRPolaritySwitch* row : {col.velSensPolarity, col.keyPolarity})
        for (PolaritySwitch* s : SectionKit::switchesOf(row)) {
            polarityById[size_t(s->tag())] = s;
            s->addTarget(this, ValueChanged,
                         [this](Control* sender, ControlEvent) { polaritySwitchChanged(sender); });
        }
}

std::vector<V9EditorViewController::Observer> V9EditorVdfViewController::observers() {
    auto refresh = [this](const Notification&) { updateUI(); };
    return {{V9HostEventModeDidChange, refresh},
            {V9HostEventCurrentTrackNumberDidChange, refresh},
            {V9HostEventCombinationDidChange, refresh},
            {V9HostEventProgramDidChange, refresh},
            {V9HostEventTrackOnOffDidChange, refresh},
            {V9HostEventProgramParameterDidChange,
             [this](const Notification& n) { programParameterChanged(n); }}};
}

// --- Refreshes ---

void V9EditorVdfViewController::updateUI() {
    if (!isViewLoaded() || !host()) return;
    const int track = currentTrack();
    const bool on = host()->isTrackEnabled(track) != 0;
    const bool vdf2Active = on && programValue(track, kOscMode) == 1;
    setActive(osc1BaseView, on);
    setActive(osc2BaseView, vdf2Active);
    mg->setFramesActive(on);
    for (int c = 0; c < 2; ++c) {
        const QColor colour = frameColour(c == 0 ? on : vdf2Active);
        const Column& col = vdf[size_t(c)];
        for (View* v : {col.keyView, col.velSensView, col.egView, col.mainView})
            v->setBackgroundColor(colour);
    }
    for (int c = 0; c < 2; ++c) {
        updateMain(c, track);
        updateEg(c, track);
        updateVelSens(c, track);
        updateKey(c, track);
    }
    updateCutoffMgSwitchWithTrack(track);
    updateCutoffMgWaveformWithTrack(track);
    updateCutoffMgWithTrack(track);
}

void V9EditorVdfViewController::updateUIProgParameter(int track, int id) {
    if (!host() || !isViewLoaded() || track != currentTrack()) return;
    if (id == kOsc1Level || id == kOsc2Level) return;
    const bool ours = id >= 0 && id < int(knobById.size());
    if (ours && knobById[size_t(id)]) {
        knobById[size_t(id)]->setValue(programValue(track, id));
    } else if (id == kResonanceSwitch || id == kResonanceSwitch + kVdf2IdOffset) {
        vdf[id == kResonanceSwitch ? 0 : 1].resonanceSwButton->setIsOn(programValue(track, id) != 0);
    } else if (ours && polarityById[size_t(id)]) {
        polarityById[size_t(id)]->setPolarity(programValue(track, id) - 1);
    } else {
        updateUI();
    }
}

void V9EditorVdfViewController::updateMain(int c, int track) {
    const int d = c * kVdf2IdOffset;
    const Column& col = vdf[size_t(c)];
    col.cutoffKnob->setValue(programValue(track, kCutoff + d));
    col.resonanceSwButton->setIsOn(programValue(track, kResonanceSwitch + d) != 0);
    col.resonanceKnob->setValue(programValue(track, kResonance + d));
    col.egIntKnob->setValue(programValue(track, kEgIntensity + d));
}

void V9EditorVdfViewController::updateEg(int c, int track) {
    if (!host()) return;
    const int d = c * kVdf2IdOffset;
    const Column& col = vdf[size_t(c)];
    for (int p = 1; p <= 4; ++p) {
        col.editor->setEnvelopeTime(p, programValue(track, timeId(p) + d));
        col.editor->setEnvelopeLevel(p, programValue(track, levelId(p) + d));
    }
    col.editor->updateUI();
    const int point = c == 0 ? host()->getVdf1EgPoint(track) : host()->getVdf2EgPoint(track);
    col.editor->setPoint(point + 1);
    for (ToggleButton* b : col.egButtons) b->setIsOn(b->tag() == point);
}

void V9EditorVdfViewController::updateVelSens(int c, int track) {
    const int d = c * kVdf2IdOffset;
    const Column& col = vdf[size_t(c)];
    col.velSensEgIntKnob->setValue(programValue(track, kVelEgIntensity + d));
    col.velSensEgTimeKnob->setValue(programValue(track, kVelEgTime + d));
    for (PolaritySwitch* s : SectionKit::switchesOf(col.velSensPolarity))
        s->setPolarity(programValue(track, s->tag()) - 1);
}

void V9EditorVdfViewController::updateKey(int c, int track) {
    const int d = c * kVdf2IdOffset;
    const Column& col = vdf[size_t(c)];
    col.keyCutoffKnob->setValue(programValue(track, kKeyCutoff + d));
    col.keyEgTimeKnob->setValue(programValue(track, kKeyEgTime + d));
    for (PolaritySwitch* s : SectionKit::switchesOf(col.keyPolarity))
        s->setPolarity(programValue(track, s->tag()) - 1);
    col.keyCenterKnob->setValue(programValue(track, kCenterKey + d));
}

void V9EditorVdfViewController::updateCutoffMgSwitchWithTrack(int track) {
    mg->updateSwitch(track);
}

void V9EditorVdfViewController::updateCutoffMgWaveformWithTrack(int track) {
    mg->updateWaveform(track);
}

void V9EditorVdfViewController::updateCutoffMgWithTrack(int track) {
    mg->updateMg(track);
}

// --- Handlers ---

void V9EditorVdfViewController::polaritySwitchChanged(Control* sender) {
    if (auto* s = dynamic_cast<PolaritySwitch*>(sender))
        setProgramValueParameter(s->tag(), s->polarity() + 1);
}

void V9EditorVdfViewController::wfButtonPushed(Control* sender) {
    mg->wfButtonPushed(sender);
}

void V9EditorVdfViewController::vdf1SwButtonPushed() {
    mg->firstSwButtonPushed();
}

void V9EditorVdfViewController::vdf2SwButtonPushed() {
    mg->secondSwButtonPushed();
}

void V9EditorVdfViewController::vdf1EgButtonPushed(Control* sender) {
    egButtonPushed(0, sender);
}

void V9EditorVdfViewController::vdf2EgButtonPushed(Control* sender) {
    egButtonPushed(1, sender);
}

// The selected point is editor state the host reports to nobody: refresh at once.
void V9EditorVdfViewController::egButtonPushed(int c, Control* sender) {
    if (!host()) return;
    const int track = currentTrack();
    if (c == 0)
        host()->setVdf1EgPoint(track, sender->tag());
    else
        host()->setVdf2EgPoint(track, sender->tag());
    updateEg(c, track);
}

int V9EditorVdfViewController::column(const EnvelopeEditView* editor) const {
    if (editor == vdf[0].editor) return 0;
    if (editor == vdf[1].editor) return 1;
    return -1;
}

void V9EditorVdfViewController::pointChanged(EnvelopeEditView* editor) {
    const int c = column(editor);
    if (c < 0 || !host()) return;
    const int track = currentTrack();
    // Point n stands for segment n - 1; the host clamps the start point's -1 to 0.
    if (c == 0)
        host()->setVdf1EgPoint(track, editor->point() - 1);
    else
        host()->setVdf2EgPoint(track, editor->point() - 1);
    updateEg(c, track);
}

void V9EditorVdfViewController::timeChanged(EnvelopeEditView* editor, int point) {
    const int c = column(editor);
    if (c < 0 || point < 1 || point > 4 || !host()) return;
    setProgramValueParameter(timeId(point) + c * kVdf2IdOffset, editor->getEnvelopeTime(point));
    updateEg(c, currentTrack());
}

void V9EditorVdfViewController::levelChanged(EnvelopeEditView* editor, int point) {
    const int c = column(editor);
    if (c < 0 || point < 1 || point > 4 || !host()) return;
    setProgramValueParameter(levelId(point) + c * kVdf2IdOffset, editor->getEnvelopeLevel(point));
    updateEg(c, currentTrack());
}

} // namespace zem::ui
