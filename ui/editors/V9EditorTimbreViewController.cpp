// CV9Host before any Qt header: its members named `slots` clash with the Qt keyword.
#include "engine/host/CV9Host.h"

#include "ui/editors/V9EditorTimbreViewController.h"

#include "app/bridge/HostEventNames.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/browsers/V9ProgramBrowserViewController.h"
#include "ui/controls/KnobValueFormatter.h"
#include "ui/controls/NameCharset.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/V9UIFactory.h"

namespace zem::ui {

namespace {

// Track parameter ids, which also serve as control tags: the handlers pass sender->tag() straight
// on as the id to write.
constexpr int kLevel = 0, kPan = 1, kMainOutput = 2, kSubOutput = 3, kMute = 4, kSolo = 5, kIfx = 6;
// This id 0 belongs to the program parameters and is unrelated to kLevel, the track parameter 0.
// The two are read through different host calls.
constexpr int kOscModeId = 0, kDrumKit = 2; // program parameter 0: the oscillator mode
constexpr int kProgramBrowser = 1;

struct Caption {
    double x, y;
    const char* text;
};

// The four bands under the top one, and their captions.
constexpr double kBandY[] = {114, 222, 330, 438};
// Each caption is 96 points wide and sits 24 above its knob, sharing its centre: 226 + 48 = 274
// for OSC BALANCE, and 242 + 32 = 274 for the 64-point knob below it.
constexpr Caption kKnobCaptions[] = {{226, 126, "OSC BALANCE"},  {226, 234, "RESONANCE"},
                                     {332, 234, "CUTOFF"},       {438, 234, "EG INT"},
                                     {226, 342, "ATTACK TIME"},  {332, 342, "DECAY TIME"},
                                     {438, 342, "RELEASE TIME"}, {226, 450, "IFX BALANCE"}};

// The id becomes the knob's tag. The order of the entries in kOffsetKnobs must match the outlet
// list in setupOutlets, which is paired with it by index.
struct OffsetKnob {
    int id;
    double x, y;
};
// Osc balance, resonance, cutoff, EG intensity, attack, decay, release, IFX balance.
constexpr OffsetKnob kOffsetKnobs[] = {{18, 242, 150}, {20, 242, 258}, {19, 348, 258}, {21, 454, 258},
                                       {22, 242, 366}, {23, 348, 366}, {24, 454, 366}, {25, 242, 474}};

// The refresh order of the track parameters shown by knobs and switches.
constexpr int kRefreshIds[] = {kSolo, kMute, kIfx, kLevel, kPan, 18, 20, 19, 21, 22, 23, 24, 25};

} // namespace

V9EditorTimbreViewController::V9EditorTimbreViewController(QObject* parent)
    : V9EditorViewController(kPage, parent) {}

// Every value other than 1 reads as "----", not just 0.
QString V9EditorTimbreViewController::outputTitle(int value) {
    return value == 1 ? QStringLiteral("Main") : QStringLiteral("----");
}

// Null has a meaning for updateUITrackParameter: the id belongs to a switch, or to something only
// a full redraw can show. A new knob therefore needs a case here as well as an outlet.
RotaryKnob* V9EditorTimbreViewController::knobFor(int id) const {
    switch (id) {
    case kLevel:
        return levelKnob;
    case kPan:
        return panKnob;
    case 18:
        return oscKnob;
    case 19:
        return cutoffKnob;
    case 20:
        return resonanceKnob;
    case 21:
        return vdfegKnob;
    case 22:
        return attackKnob;
    case 23:
        return decayKnob;
    case 24:
        return releaseKnob;
    case 25:
        return ifxKnob;
    default:
        return nullptr;
    }
}

void V9EditorTimbreViewController::loadView() {
    setView(new View(QRectF(QPointF(0, 0), kSize)));
}

void V9EditorTimbreViewController::setupOutlets() {
    prepareSideRoot();
    View* root = view();
    const double width = kSize.width();
    root->addSubview(V9UIFactory::generateSubgroupFrameAt(QRectF(0, 0, width, 110)));
    // With the top frame ending at 110, each band of 104 leaves a gap of 4; the last ends at 438 +
    // 104 = 542, the panel's height.
    for (double y : kBandY) root->addSubview(V9UIFactory::generateSubgroupFrameAt(QRectF(0, y, width, 104)));

    auto band = [root](double y, const QString& text, int lines) {
        Label* l = V9UIFactory::generateFunctionLabelAt(QRectF(30, y, 180, 96), text, Qt::AlignHCenter);
        l->setFont(font(QStringLiteral("Futura-Medium"), 16));
        l->setNumberOfLines(lines);
        root->addSubview(l);
        return l;
    };
    oscLabel = band(118, QStringLiteral("OSC"), 1);
    vdfLabel = band(226, QStringLiteral("VDF"), 1);
    egLabel = band(334, QStringLiteral("VDF & VDA\nEG"), 2);
    ifxLabel = band(442, QStringLiteral("INSERT FX"), 1);

    // The returned label is kept only for PAN and SUB OUT, the two captions that updateUI changes
    // or hides for drum programs.
    auto caption = [root](double x, double y, const QString& text) {
        Label* l = V9UIFactory::generateFunctionLabelAt(QRectF(x, y, 96, 12), text, Qt::AlignHCenter);
        root->addSubview(l);
        return l;
    };
    caption(226, 18, QStringLiteral("LEVEL"));
    panLabel = caption(332, 18, QStringLiteral("PAN"));
    outputLabel = caption(438, 18, QStringLiteral("SUB OUT"));
    for (const Caption& c : kKnobCaptions) caption(c.x, c.y, QString::fromLatin1(c.text));

    programButton = V9UIFactory::generateTitledButtonAt(QRectF(22, 58, 196, 32), QString(), 16);
    programButton->addTarget(this, TouchUpInside, [this](Control*, ControlEvent) { programButtonPushed(); });
    root->addSubview(programButton);

    auto toggle = [&](double x, const char* text, int tag) {
        ToggleButton* b = V9UIFactory::generateTinySwitchButtonAt(QRectF(x, 22, 46, 18), text);
        b->setTag(tag);
        root->addSubview(b);
        return b;
    };
    // The tag -1 is no track parameter id: being on is not a track parameter here, so this button
    // has its own handler, which calls setTrackOnOff.
    enableButton = toggle(22, "ON", -1);
    enableButton->addTarget(this, TouchDown,
                            [this](Control* sender, ControlEvent) { enableButtonPushed(sender); });
    soloButton = toggle(72, "SOLO", kSolo);
    muteButton = toggle(122, "MUTE", kMute);
    ifxButton = toggle(172, "IFX", kIfx);
    for (ToggleButton* b : {soloButton, muteButton, ifxButton})
        b->addTarget(this, TouchDown, [this](Control* sender, ControlEvent) { toggleButtonPushed(sender); });

    // The resolution counts positions, so the highest value is minValue + resolution - 1: level
    // runs 0 to 99, pan 0 to 100 and the offsets -50 to +50. The caller still has to add the knob
    // to the root view.
    auto knob = [&](double x, double y, int tag, int minValue, int resolution) {
        RotaryKnob* k = V9UIFactory::generateRotaryKnobAt(QRectF(x, y, 64, 64));
        k->setMinValue(minValue);
        k->setKnobResolution(resolution);
        k->setTag(tag);
        bindKnob(k);
        return k;
    };
    levelKnob = knob(242, 40, kLevel, 0, 100);
    root->addSubview(levelKnob);
    // Occupies the same place as the pan knob (x 347 to 413 against 348 to 412). updateUI shows
    // one and hides the other, depending on whether the program is a drum kit.
    abOutputButton = V9UIFactory::generateTitledButtonAt(QRectF(347, 54, 66, 28), QStringLiteral("Main"), 16);
    abOutputButton->setTag(kMainOutput);
    abOutputButton->addTarget(this, TouchUpInside,
                              [this](Control*, ControlEvent) { abOutputButtonPushed(); });
    root->addSubview(abOutputButton);
    outputButton = V9UIFactory::generateTitledButtonAt(QRectF(453, 54, 66, 28), QStringLiteral("Main"), 16);
    outputButton->setTag(kSubOutput);
    outputButton->addTarget(this, TouchUpInside, [this](Control*, ControlEvent) { outputButtonPushed(); });
    root->addSubview(outputButton);
    panKnob = knob(348, 40, kPan, 0, 101);
    // 50 is the middle of the pan range 0 to 100.
    panKnob->setHintValue(50);
    panKnob->setFormatter(std::make_shared<PanKnobValueFormatter>());
    root->addSubview(panKnob);

    // Entry i receives the knob built from kOffsetKnobs[i], so index 1 puts id 20 into
    // resonanceKnob. If the orders differed, edits would still follow the tag, but refreshes
    // through knobFor would land on the wrong knob.
    RotaryKnob** offsets[] = {&oscKnob,    &resonanceKnob, &cutoffKnob,  &vdfegKnob,
                              &attackKnob, &decayKnob,     &releaseKnob, &ifxKnob};
    for (size_t i = 0; i < std::size(kOffsetKnobs); ++i) {
        const OffsetKnob& o = kOffsetKnobs[i];
        *offsets[i] = knob(o.x, o.y, o.id, -50, 101);
        root->addSubview(*offsets[i]);
    }
    // Has to stay last, because updateUI uses the buttons, labels and knobs without null checks.
    updateUI();
}

void V9EditorTimbreViewController::updateUI() {
    if (!isViewLoaded() || !host()) return;
    CV9Host* h = host();
    const int t = currentTrack();
    // The oscillator mode decides the layout of the top band: a drum program shows two output
    // buttons where other programs show the pan knob.
    const bool drum = h->getProgramParameter(t, kOscModeId, 0, 0) == kDrumKit;
    const int mainOutput = h->getTrackParameter(t, kMainOutput, 0, 0);
    const int subOutput = h->getTrackParameter(t, kSubOutput, 0, 0);
    enableButton->setIsOn(h->isTrackEnabled(t));

    panKnob->setHidden(drum);
    panLabel->setText(drum ? QStringLiteral("MAIN OUT") : QStringLiteral("PAN"));
    outputLabel->setHidden(!drum);
    abOutputButton->setHidden(!drum);
    outputButton->setHidden(!drum);
    // Both titles are set even while the buttons are hidden, so they are already right when a drum
    // program makes them visible.
    abOutputButton->setTitle(outputTitle(mainOutput));
    abOutputButton->setAccessibilityLabel(outputTitle(mainOutput));
    outputButton->setTitle(outputTitle(subOutput));
    outputButton->setAccessibilityLabel(outputTitle(subOutput));

    // Each id in kRefreshIds must have a knob or a switch case in updateUITrackParameter. Its
    // default branch calls updateUI, so listing kMainOutput or kSubOutput there would recurse
    // without end.
    for (int id : kRefreshIds) updateUITrackParameter(t, id);

    const QString name = QString::fromStdString(toDisplayCharset(h->getTrackProgramName(t)));
    programButton->setTitle(name);
    programButton->setAccessibilityLabel(QStringLiteral("%1, tap to change").arg(name));
}

void V9EditorTimbreViewController::updateUITrackParameter(int track, int id) {
    // The panel shows a single track, so a report about another one is dropped before anything is
    // read.
    if (!isViewLoaded() || !host() || track != currentTrack()) return;
    const int v = host()->getTrackParameter(track, id, 0, 0);
    if (RotaryKnob* k = knobFor(id)) {
        k->setValue(v);
        return;
    }
    switch (id) {
    case kMute:
        muteButton->setIsOn(v == 1);
        break;
    case kSolo:
        soloButton->setIsOn(v == 1);
        break;
    case kIfx:
        ifxButton->setIsOn(v == 1);
        break;
    default:
        // The output routings, ids 2 and 3, end up here: their titles are set only in updateUI. An
        // id the panel does not show also costs a full redraw.
        updateUI();
        break;
    }
}

void V9EditorTimbreViewController::programParameterChanged(const Notification& notification) {
    // Of the program parameters, the panel depends only on the oscillator mode, which swaps pan
    // for the output buttons; changes to others are ignored.
    if (userInt(notification, HostEventKey::parameterID) == kOscModeId) updateUI();
}

std::vector<V9EditorViewController::Observer> V9EditorTimbreViewController::observers() {
    auto refresh = [this](const Notification&) { updateUI(); };
    return {{V9HostEventProgramDidChange, refresh},
            // A program written under a new name posts only this.
            {V9HostEventProgramNameDidChange, refresh},
            {V9HostEventTrackOnOffDidChange, refresh},
            {V9HostEventSessionDidChange, refresh},
            {V9HostEventTrackParameterDidChange, [this](const Notification& n) { trackParameterChanged(n); }},
            {V9HostEventProgramParameterDidChange,
             [this](const Notification& n) { programParameterChanged(n); }}};
}

// ---- Handlers ----

void V9EditorTimbreViewController::knobValueChanged(Control* sender) {
    // The cast is unchecked, so only a RotaryKnob may be connected to this handler. Its tag picks
    // the parameter: the cutoff knob carries 19 and writes track parameter 19.
    setTrackParameter(currentTrack(), sender->tag(), static_cast<RotaryKnob*>(sender)->value());
}

void V9EditorTimbreViewController::toggleButtonPushed(Control* sender) {
    setTrackParameter(currentTrack(), sender->tag(), static_cast<ToggleButton*>(sender)->isOn() ? 1 : 0);
}

void V9EditorTimbreViewController::enableButtonPushed(Control* sender) {
    if (host()) host()->setTrackOnOff(currentTrack(), static_cast<ToggleButton*>(sender)->isOn() ? 0 : 1, 0);
}

// Reads the stored value instead of the button's title, so the flip starts from what the host
// holds: 1 becomes 0 and 0 becomes 1. The result is 0 or 1 for larger values too, as 2 gives 1 and
// 3 gives 0. The button is not retitled here; updateUI does that.
void V9EditorTimbreViewController::flipRouting(int id) {
    if (!host()) return;
    const int t = currentTrack(); // track 0 in program mode
    const int v = host()->getTrackParameter(t, id, 0, 0);
    altSetTrackParameter(t, id, (v + 1) % 2); // "Main" <-> off
}

void V9EditorTimbreViewController::abOutputButtonPushed() {
    flipRouting(kMainOutput);
}

void V9EditorTimbreViewController::outputButtonPushed() {
    flipRouting(kSubOutput);
}

void V9EditorTimbreViewController::programButtonPushed() {
    V9ProgramBrowserViewController* b = browser();
    if (!b) return;
    // A running browse is suspended before the type changes, and browsing starts only once the new
    // type is set. Keep the three calls in this order.
    b->suspendBrowse();
    b->setBrowserType(kProgramBrowser);
    b->startBrowse();
}

} // namespace zem::ui
