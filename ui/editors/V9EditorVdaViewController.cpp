// CV9Host before any Qt header: its members named `slots` clash with the Qt keyword.
#include "engine/host/CV9Host.h"

#include "ui/editors/V9EditorVdaViewController.h"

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

// VDA 1's program parameter ids; VDA 2 adds kVda2IdOffset to each.
constexpr int kCenterKey = 128;
constexpr int kKeyAmplitude = 129;
constexpr int kVelEgIntensity = 130;
constexpr int kKeyEgTime = 131;
constexpr int kVelEgTime = 132;
constexpr int kFirstEgId = 133;   // time of point 1, then its level; point 4 has a time only
constexpr int kKeyPolarity = 140; // attack, decay, sustain, release
constexpr int kVelPolarity = 144; // attack, decay, sustain, release
constexpr int kOscMode = 0;       // 0 SINGLE, 1 DOUBLE, 2 DRUMS
constexpr int kOsc1Level = 127;   // shown on other pages
constexpr int kOsc2Level = 148;
constexpr int kFirstMgId = 39;
constexpr int kReleasePoint = 4;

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

V9EditorVdaViewController::V9EditorVdaViewController(QObject* parent)
    : V9EditorViewController(kPage, parent) {}

V9EditorVdaViewController::~V9EditorVdaViewController() = default;

int V9EditorVdaViewController::programValue(int track, int id) const {
    return host() ? host()->getProgramParameter(track, id, 0, 0) : 0;
}

void V9EditorVdaViewController::setupOutlets() {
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
                                     MgSection::Config{kFirstMgId, QStringLiteral("VDA MG"),
                                                       QStringLiteral("VDA 1"), QStringLiteral("VDA 2")});
    mg->build(osc1BaseView, osc2BaseView);
    vda1SwButton = mg->firstSwButton;
    vda2SwButton = mg->secondSwButton;
    buildColumn(1);
    updateUI();
}

void V9EditorVdaViewController::buildColumn(int c) {
    View* layer = c == 0 ? osc1BaseView : osc2BaseView;
    const double dx = c * kVda2Dx;
    const int d = c * kVda2IdOffset;
    Column& col = vda[size_t(c)];
    const QString name = QString::number(c + 1);

    col.sectionView = SectionKit::addSection(layer, QRectF(dx, 0, 360, 542));
    col.egView = SectionKit::addSubgroupFrame(col.sectionView, QRectF(0, 0, 360, 215));
    col.velSensView = SectionKit::addSubgroupFrame(col.sectionView, QRectF(0, 217, 360, 161));
    col.keyView = SectionKit::addSubgroupFrame(col.sectionView, QRectF(0, 380, 360, 162));
    col.sectionView->addSubview(
        V9UIFactory::generateSubgroupTitleAt(QRectF(0, 0, 360, 28), QStringLiteral("VDA ") + name));

    const auto at = [dx](double x, double y) { return QPointF(x + dx, y); };
    const auto rect = [dx](double x, double y, double w, double h) { return QRectF(x + dx, y, w, h); };
    const auto knob = [&](double x, double y, int id, int minValue, int resolution,
                          std::shared_ptr<KnobValueFormatter> formatter = nullptr) {
        return SectionKit::addKnob(this, layer, at(x, y), id + d, minValue, resolution, formatter);
    };

    // EG.
    SectionKit::addGrayCaption(layer, rect(10, 48, 72, 12), QStringLiteral("VDA %1 EG").arg(name));
    col.egButtons = SectionKit::addEgPointButtons(layer, dx, 45,
                                                  {QStringLiteral("ATTACK"), QStringLiteral("DECAY"),
                                                   QStringLiteral("SUSTAIN"), QStringLiteral("RELEASE")});
    for (ToggleButton* b : col.egButtons)
        b->addTarget(this, ValueChanged,
                     [this, c](Control* sender, ControlEvent) { egButtonPushed(c, sender); });
    col.editor = SectionKit::addEnvelopeEditor(layer, rect(6, 74, 348, 128));
    EnvelopeEditView* e = col.editor;
    e->setDelegate(this);
    e->setMinLevel(0);
    e->setMaxLevel(99);
    for (int p = 1; p <= 4; ++p) {
        e->setEnvelopeMinLevel(p, 0);
        e->setEnvelopeMaxLevel(p, p == kReleasePoint ? 0 : 99); // the release ends at 0
    }

    // Velocity sensitivity.
    Label* vel = SectionKit::addGrayCaption(layer, rect(10, 238, 80, 12), QStringLiteral("VEL SENS"));
    vel->setAccessibilityLabel(QStringLiteral("velocity sensitivity"));
    SectionKit::addCaption(layer, rect(12, 272, 80, 12), QStringLiteral("EG INT"));
    col.velSensEgIntKnob = knob(20, 296, kVelEgIntensity, -99, 199);
    SectionKit::addCaption(layer, rect(90, 272, 80, 12), QStringLiteral("EG TIME"));
    col.velSensEgTimeKnob = knob(98, 296, kVelEgTime, 0, 100);
    col.velSensPolarity = SectionKit::addPolarityBlock(layer, at(176, 296), kVelPolarity + d);

    // Keyboard tracking.
    Label* key = SectionKit::addGrayCaption(layer, rect(10, 402, 80, 12), QStringLiteral("KBD TRK"));
    key->setAccessibilityLabel(QStringLiteral("keyboard track"));
    SectionKit::addCaption(layer, rect(12, 436, 80, 12), QStringLiteral("AMPLITUDE"));
    col.keyAmplitudeKnob = knob(20, 460, kKeyAmplitude, -99, 199);
    SectionKit::addCaption(layer, rect(90, 436, 80, 12), QStringLiteral("EG TIME"));
    col.keyEgTimeKnob = knob(98, 460, kKeyEgTime, 0, 100);
    col.keyPolarity = SectionKit::addPolarityBlock(layer, at(176, 460), kKeyPolarity + d);
    SectionKit::addCaption(layer, rect(268, 436, 80, 12), QStringLiteral("CENTER KEY"));
    col.keyCenterKnob = knob(276, 460, kCenterKey, 0, 128, std::make_shared<KeyKnobValueFormatter>());

    for (ADSRPolaritySwitch* row : {col.velSensPolarity, col.keyPolarity})
        for (PolaritySwitch* s : SectionKit::switchesOf(row))
            s->addTarget(this, ValueChanged,
                         [this](Control* sender, ControlEvent) { polaritySwitchChanged(sender); });
}

std::vector<V9EditorViewController::Observer> V9EditorVdaViewController::observers() {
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

void V9EditorVdaViewController::updateUI() {
    if (!isViewLoaded() || !host()) return;
    const int track = currentTrack();
    const bool on = host()->isTrackEnabled(track) != 0;
    const bool vda2Active = on && programValue(track, kOscMode) == 1;
    setActive(osc1BaseView, on);
    setActive(osc2BaseView, vda2Active);
    mg->setFramesActive(on);
    for (int c = 0; c < 2; ++c) {
        const QColor colour = frameColour(c == 0 ? on : vda2Active);
        const Column& col = vda[size_t(c)];
        for (View* v : {col.keyView, col.velSensView, col.egView}) v->setBackgroundColor(colour);
    }
    for (int c = 0; c < 2; ++c) {
        updateEg(c, track);
        updateVelSens(c, track);
        updateKey(c, track);
    }
    updateVdaMgSwitchWithTrack(track);
    updateVdaMgWaveformWithTrack(track);
    updateVdaMgWithTrack(track);
}

void V9EditorVdaViewController::updateUIProgParameter(int track, int id) {
    if (!host() || !isViewLoaded() || track != currentTrack()) return;
    if (id == kOsc1Level || id == kOsc2Level) return;
    updateUI();
}

void V9EditorVdaViewController::updateEg(int c, int track) {
    if (!host()) return;
    const int d = c * kVda2IdOffset;
    const Column& col = vda[size_t(c)];
    for (int p = 1; p <= 4; ++p) {
        col.editor->setEnvelopeTime(p, programValue(track, timeId(p) + d));
        col.editor->setEnvelopeLevel(p, p == kReleasePoint ? 0 : programValue(track, levelId(p) + d));
    }
    col.editor->updateUI();
    const int point = c == 0 ? host()->getVda1EgPoint(track) : host()->getVda2EgPoint(track);
    col.editor->setPoint(point + 1);
    for (ToggleButton* b : col.egButtons) b->setIsOn(b->tag() == point);
}

void V9EditorVdaViewController::updateVelSens(int c, int track) {
    const int d = c * kVda2IdOffset;
    const Column& col = vda[size_t(c)];
    col.velSensEgIntKnob->setValue(programValue(track, kVelEgIntensity + d));
    col.velSensEgTimeKnob->setValue(programValue(track, kVelEgTime + d));
    for (PolaritySwitch* s : SectionKit::switchesOf(col.velSensPolarity))
        s->setPolarity(programValue(track, s->tag()) - 1);
}

void V9EditorVdaViewController::updateKey(int c, int track) {
    const int d = c * kVda2IdOffset;
    const Column& col = vda[size_t(c)];
    col.keyAmplitudeKnob->setValue(programValue(track, kKeyAmplitude + d));
    col.keyEgTimeKnob->setValue(programValue(track, kKeyEgTime + d));
    for (PolaritySwitch* s : SectionKit::switchesOf(col.keyPolarity))
        s->setPolarity(programValue(track, s->tag()) - 1);
    col.keyCenterKnob->setValue(programValue(track, kCenterKey + d));
}

void V9EditorVdaViewController::updateVdaMgSwitchWithTrack(int track) {
    mg->updateSwitch(track);
}

void V9EditorVdaViewController::updateVdaMgWaveformWithTrack(int track) {
    mg->updateWaveform(track);
}

void V9EditorVdaViewController::updateVdaMgWithTrack(int track) {
    mg->updateMg(track);
}

// --- Handlers ---

void V9EditorVdaViewController::polaritySwitchChanged(Control* sender) {
    if (auto* s = dynamic_cast<PolaritySwitch*>(sender))
        setProgramValueParameter(s->tag(), s->polarity() + 1);
}

void V9EditorVdaViewController::wfButtonPushed(Control* sender) {
    mg->wfButtonPushed(sender);
}

void V9EditorVdaViewController::vda1SwButtonPushed() {
    mg->firstSwButtonPushed();
}

void V9EditorVdaViewController::vda2SwButtonPushed() {
    mg->secondSwButtonPushed();
}

void V9EditorVdaViewController::vda1EgButtonPushed(Control* sender) {
    egButtonPushed(0, sender);
}

void V9EditorVdaViewController::vda2EgButtonPushed(Control* sender) {
    egButtonPushed(1, sender);
}

// The selected point is editor state the host reports to nobody: refresh at once.
void V9EditorVdaViewController::egButtonPushed(int c, Control* sender) {
    if (!host()) return;
    const int track = currentTrack();
    if (c == 0)
        host()->setVda1EgPoint(track, sender->tag());
    else
        host()->setVda2EgPoint(track, sender->tag());
    updateEg(c, track);
}

int V9EditorVdaViewController::column(const EnvelopeEditView* editor) const {
    if (editor == vda[0].editor) return 0;
    if (editor == vda[1].editor) return 1;
    return -1;
}

void V9EditorVdaViewController::pointChanged(EnvelopeEditView* editor) {
    const int c = column(editor);
    if (c < 0 || !host()) return;
    const int track = currentTrack();
    // Point n stands for segment n - 1; the host clamps the start point's -1 to 0.
    if (c == 0)
        host()->setVda1EgPoint(track, editor->point() - 1);
    else
        host()->setVda2EgPoint(track, editor->point() - 1);
    updateEg(c, track);
}

void V9EditorVdaViewController::timeChanged(EnvelopeEditView* editor, int point) {
    const int c = column(editor);
    if (c < 0 || point < 1 || point > 4 || !host()) return;
    setProgramValueParameter(timeId(point) + c * kVda2IdOffset, editor->getEnvelopeTime(point));
    updateEg(c, currentTrack());
}

void V9EditorVdaViewController::levelChanged(EnvelopeEditView* editor, int point) {
    const int c = column(editor);
    // The release has no level parameter: its level stays 0.
    if (c < 0 || point < 1 || point >= kReleasePoint || !host()) return;
    setProgramValueParameter(levelId(point) + c * kVda2IdOffset, editor->getEnvelopeLevel(point));
    updateEg(c, currentTrack());
}

} // namespace zem::ui
