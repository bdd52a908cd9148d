// CV9Host before any Qt header: its members named `slots` clash with the Qt keyword.
#include "engine/host/CV9Host.h"

#include "ui/editors/V9EditorMixerViewController.h"

#include "app/bridge/HostEventNames.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/browsers/V9ProgramBrowserViewController.h"
#include "ui/controls/KnobValueFormatter.h"
#include "ui/controls/NameCharset.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/controls/ValueSlider.h"

#include <cmath>

namespace zem::ui {

namespace {

// A drum row uses both outputs, kOutput for its main sound and kSubOutput for the sub; any other
// row shows kOutput alone.
constexpr int kLevel = 0, kPan = 1, kOutput = 2, kSubOutput = 3, kMute = 4, kSolo = 5, kIfx = 6;
constexpr int kOscModeId = 0, kDrumKit = 2; // program parameter 0: the oscillator mode
constexpr int kProgramBrowser = 1;
// Opacity of the output controls while the routing cannot be edited; they stay readable but look
// inactive.
constexpr double kDimmed = 0.2;

// Row 0 at y 0 (71.25 high, its controls 4 points down); row i at the integer part of
// 4 + 67.25 i, so row 7 stands at 474.
double rowY(int track) {
    // Each position is computed from the track and then truncated, so rows sit on whole points and
    // the error does not add up: track 1 gives 71.25, so 71, and track 4 gives 273. Adding a fixed
    // step of 67 would put row 7 at 473 in place of 474.
    return std::trunc(4 + 67.25 * track);
}

// The engine's character set has to be converted first, because fromStdString reads its input as
// UTF-8.
QString displayName(const std::string& name) {
    return QString::fromStdString(toDisplayCharset(name));
}

} // namespace

V9EditorMixerViewController::V9EditorMixerViewController(QObject* parent)
    : V9EditorViewController(kPage, parent) {}

QString V9EditorMixerViewController::outputTitle(int value) {
    if (value == 1) return QStringLiteral("Main");
    if (value == 2) return QStringLiteral("Sub");
    return QStringLiteral("----");
}

void V9EditorMixerViewController::loadView() {
    setView(new View(QRectF(QPointF(0, 0), kSize)));
}

// The rows must be built before the refresh, which uses every outlet without a null test. The side
// root is prepared before the rows are added to it.
void V9EditorMixerViewController::setupOutlets() {
    prepareTrackRowRoot();
    prepareSideRoot();
    TrackRowLayout layout;
    layout.width = kSize.width();
    rows = buildTrackRows(view(), layout, [this](View* row, int track) { fillRow(row, track); });
    // Starts at 1: row 0 keeps the frame it got from buildTrackRows, and only the rows below it
    // are moved to the uneven positions of rowY.
    for (int track = 1; track < 8; ++track) {
        View* row = rows[size_t(track)];
        row->setFrame(QRectF(0, rowY(track), kSize.width(), layout.pitch));
    }
    updateUI();
}

// Builds one row and stores its controls under the track index. Subviews added later lie over
// earlier ones, so the order of these blocks is part of the layout. What depends on the program or
// the mode is left to updateUI.
void V9EditorMixerViewController::fillRow(View* row, int track) {
    const size_t t = size_t(track);
    // Sets the track as tag and returns the same pointer with its concrete type, so a control can
    // be created, tagged and stored in one expression.
    auto tagged = [track](auto* control) {
        control->setTag(track);
        return control;
    };
    auto toggle = [&](double x, const char* text, void (V9EditorMixerViewController::*handler)(Control*)) {
        ToggleButton* b = tagged(V9UIFactory::generateTinySwitchButtonAt(QRectF(x, 8, 46, 18), text));
        // The callback copies the handler pointer, because the parameter of this lambda is gone by
        // the time a touch arrives. The switches react at touch-down, the titled buttons below
        // only when the finger lifts inside them.
        b->addTarget(this, TouchDown,
                     [this, handler](Control* sender, ControlEvent) { (this->*handler)(sender); });
        row->addSubview(b);
        return b;
    };
    auto button = [&](const QRectF& frame, const QString& text,
                      void (V9EditorMixerViewController::*handler)(Control*)) {
        Button* b = tagged(V9UIFactory::generateTitledButtonAt(frame, text, 16));
        b->addTarget(this, TouchUpInside,
                     [this, handler](Control* sender, ControlEvent) { (this->*handler)(sender); });
        row->addSubview(b);
        return b;
    };
    auto caption = [&](const QRectF& frame, const QString& text) {
        Label* l = tagged(V9UIFactory::generateFunctionLabelAt(frame, text));
        row->addSubview(l);
        return l;
    };

    enableButtons[t] = toggle(6, "ON", &V9EditorMixerViewController::enableButtonPushed);
    soloButtons[t] = toggle(56, "SOLO", &V9EditorMixerViewController::soloButtonPushed);
    muteButtons[t] = toggle(106, "MUTE", &V9EditorMixerViewController::muteButtonPushed);
    ifxButtons[t] = toggle(156, "IFX", &V9EditorMixerViewController::ifxButtonPushed);
    programButtons[t] =
        button(QRectF(6, 28, 196, 32), QString(), &V9EditorMixerViewController::programButtonPushed);

    // This caption is the same in every row state, so no outlet is kept for it, unlike the pan and
    // output captions, which updateUI changes.
    caption(QRectF(218, 12, 60, 12), QStringLiteral("LEVEL"));
    ValueSlider* level = tagged(V9UIFactory::generateSliderAt(QRectF(218, 25, 108, 32)));
    level->setMinValue(0);
    level->setResolution(100);
    level->setHintWidth(0);
    level->setSliderInsets(level->sliderInsets()); // places the bars without the zero mark
    level->addTarget(this, ValueChanged, [this](Control* sender, ControlEvent) { levelChanged(sender); });
    row->addSubview(level);
    levelSliders[t] = level;

    // The PAN and MAIN OUT captions share one frame, and updateUI always hides one of them: PAN on
    // a drum row, MAIN OUT on the others.
    panLabels[t] = caption(QRectF(340, 12, 80, 12), QStringLiteral("PAN"));
    abOutputLabels[t] = caption(QRectF(340, 12, 80, 12), QStringLiteral("MAIN OUT"));
    abOutputButtons[t] = button(QRectF(340, 32, 66, 28), QStringLiteral("Main"),
                                &V9EditorMixerViewController::abOutputButtonPushed);
    // Added after the A/B output button, so it lies over it.
    auto* pan = tagged(new SmallRotaryKnob(QRectF(340, 14, 96, 46)));
    // The inner knob needs its own tag besides the one on the outer view, because the knob is the
    // sender that panChanged receives and reads the track from.
    RotaryKnob* knob = tagged(pan->knob());
    knob->setKnobTipColor(V9UIFactory::knobTipColor());
    knob->setFormatter(std::make_shared<PanKnobValueFormatter>());
    // The pan runs over 101 values, 0 to 100, so the hint at 50 marks the exact centre.
    knob->setHintValue(50);
    knob->setMinValue(0);
    knob->setKnobResolution(101);
    knob->addTarget(this, ValueChanged, [this](Control* sender, ControlEvent) { panChanged(sender); });
    row->addSubview(pan);
    panKnobs[t] = pan;

    outputLabels[t] = caption(QRectF(450, 12, 66, 12), QStringLiteral("OUT"));
    outputButtons[t] = button(QRectF(450, 32, 66, 28), QStringLiteral("Main"),
                              &V9EditorMixerViewController::outputButtonPushed);
}

// Decides the form of a row and which output its right-hand button edits. Without a host the
// answer is false, so a row then counts as an ordinary one.
bool V9EditorMixerViewController::isDrumProgram(int track) const {
    return host() && host()->getProgramParameter(track, kOscModeId, 0, 0) == kDrumKit;
}

void V9EditorMixerViewController::updateUI() {
    if (!isViewLoaded() || !host()) return;
    CV9Host* h = host();
    // The routing is edited per combination; a multi routes its tracks elsewhere.
    const bool routable = h->getMode() == 0;
    // Applies to the output captions and buttons only; level, pan and the switches stay fully
    // visible in every mode.
    const double alpha = routable ? 1.0 : kDimmed;
    for (int track = 0; track < 8; ++track) {
        const size_t t = size_t(track);
        const QString name = displayName(h->getTrackProgramName(track));
        programButtons[t]->setTitle(name);
        programButtons[t]->setAccessibilityLabel(QStringLiteral("%1, tap to change").arg(name));

        const bool drum = isDrumProgram(track);
        panLabels[t]->setHidden(drum);
        panKnobs[t]->setHidden(drum);
        // The value is set even while the knob is hidden, so it is current when the track gets a
        // program that is not a drum kit.
        panKnobs[t]->knob()->setValue(h->getTrackParameter(track, kPan, 0, 0));

        abOutputLabels[t]->setAlpha(alpha);
        abOutputLabels[t]->setHidden(!drum);
        outputLabels[t]->setAlpha(alpha);
        outputLabels[t]->setText(drum ? QStringLiteral("SUB OUT") : QStringLiteral("OUT"));

        // Off a drum row the A/B button could be neither read nor reached under the pan
        // knob: it is hidden there.
        Button* ab = abOutputButtons[t];
        ab->setHidden(!drum);
        if (drum) {
            ab->setAlpha(alpha);
            // Dimming does not block touches, so interaction has to be switched off separately.
            ab->setUserInteractionEnabled(routable);
            const QString title = outputTitle(h->getTrackParameter(track, kOutput, 0, 0));
            ab->setTitle(title);
            ab->setAccessibilityLabel(title);
        }
        Button* out = outputButtons[t];
        out->setAlpha(alpha);
        out->setUserInteractionEnabled(routable);
        // On a drum row the right-hand button shows the sub output, id 3, as the main output has
        // its own button; on any other row it shows id 2. outputButtonPushed must make the same
        // choice, or a tap would change a value other than the one displayed.
        const QString title = outputTitle(h->getTrackParameter(track, drum ? kSubOutput : kOutput, 0, 0));
        out->setTitle(title);
        out->setAccessibilityLabel(title);

        // The on state is not a track parameter but has its own engine call, so a single parameter
        // update does not cover it; only this full refresh does.
        enableButtons[t]->setIsOn(h->isTrackEnabled(track));
        // Each id in this list must have its own case in updateUITrackParameter. One that fell to
        // the default there would call updateUI again and recurse without end.
        for (int id : {kLevel, kSolo, kMute, kIfx}) updateUITrackParameter(track, id);
    }
}

// Updates one control for the parameters that affect nothing else in the row. A track outside 0 to
// 7 is ignored before it can index the outlet arrays.
void V9EditorMixerViewController::updateUITrackParameter(int track, int id) {
    if (track < 0 || track > 7 || !isViewLoaded() || !host()) return;
    const size_t t = size_t(track);
    const int v = host()->getTrackParameter(track, id, 0, 0);
    switch (id) {
    case kLevel:
        levelSliders[t]->setValue(v);
        break;
    case kMute:
        muteButtons[t]->setIsOn(v == 1);
        break;
    case kSolo:
        soloButtons[t]->setIsOn(v == 1);
        break;
    case kIfx:
        ifxButtons[t]->setIsOn(v == 1);
        break;
    case 18: // the oscillator balance, cutoff and resonance offsets are not shown here
    case 19:
    case 20:
        break;
    default:
        // Pan and the two outputs arrive here, as does any id without a case above. Which control
        // shows an output depends on the row's form, which the full refresh works out.
        updateUI();
        break;
    }
}

void V9EditorMixerViewController::programParameterChanged(const Notification& notification) {
    if (userInt(notification, HostEventKey::parameterID) == kOscModeId) updateUI();
}

// On/off has its own notification since it is not a track parameter. The two parameter
// notifications go to filters that read the id first, so a change that does not concern this page
// costs little.
std::vector<V9EditorViewController::Observer> V9EditorMixerViewController::observers() {
    auto refresh = [this](const Notification&) { updateUI(); };
    return {{V9HostEventModeDidChange, refresh},
            {V9HostEventCombinationDidChange, refresh},
            {V9HostEventProgramDidChange, refresh},
            // A program written under a new name posts only this.
            {V9HostEventProgramNameDidChange, refresh},
            {V9HostEventTrackOnOffDidChange, refresh},
            {V9HostEventSessionDidChange, refresh},
            {V9HostEventTrackParameterDidChange, [this](const Notification& n) { trackParameterChanged(n); }},
            {V9HostEventProgramParameterDidChange,
             [this](const Notification& n) { programParameterChanged(n); }}};
}

// ---- Browse ----

void V9EditorMixerViewController::startBrowseWithTrack(int track) {
    V9ProgramBrowserViewController* b = browser();
    if (!b) return;
    // A browse already running is suspended before the delegate, type and track are replaced, and
    // the new one starts last, when all three are in place. Without a browser the request is
    // dropped.
    b->suspendBrowse();
    b->setDelegate(this);
    b->setBrowserType(kProgramBrowser);
    b->setTrack(track);
    b->startBrowse();
}

void V9EditorMixerViewController::requestTrackChange(V9ProgramBrowserViewController*) {
    // Follows the engine's current track, not the track whose button began the browse.
    if (host()) startBrowseWithTrack(host()->getCurrentTrack());
}

// ---- Handlers ----

void V9EditorMixerViewController::programButtonPushed(Control* sender) {
    startBrowseWithTrack(sender->tag());
}

void V9EditorMixerViewController::enableButtonPushed(Control* sender) {
    auto* b = static_cast<ToggleButton*>(sender);
    if (host()) host()->setTrackOnOff(b->tag(), b->isOn() ? 0 : 1, 0);
}

void V9EditorMixerViewController::soloButtonPushed(Control* sender) {
    // The casts in the handlers from here on are unchecked, so each handler may only be attached
    // to the kind of control that fillRow gives it. A lit switch writes 1, the same value that
    // updateUITrackParameter shows as lit.
    setTrackParameter(sender->tag(), kSolo, static_cast<ToggleButton*>(sender)->isOn() ? 1 : 0);
}

void V9EditorMixerViewController::muteButtonPushed(Control* sender) {
    setTrackParameter(sender->tag(), kMute, static_cast<ToggleButton*>(sender)->isOn() ? 1 : 0);
}

void V9EditorMixerViewController::ifxButtonPushed(Control* sender) {
    setTrackParameter(sender->tag(), kIfx, static_cast<ToggleButton*>(sender)->isOn() ? 1 : 0);
}

void V9EditorMixerViewController::levelChanged(Control* sender) {
    setTrackParameter(sender->tag(), kLevel, static_cast<ValueSlider*>(sender)->value());
}

void V9EditorMixerViewController::panChanged(Control* sender) {
    // The sender is the inner RotaryKnob, not the SmallRotaryKnob kept in panKnobs, and the cast
    // depends on that.
    setTrackParameter(sender->tag(), kPan, static_cast<RotaryKnob*>(sender)->value());
}

void V9EditorMixerViewController::abOutputButtonPushed(Control* sender) {
    if (!host()) return;
    const int track = sender->tag();
    // The step starts from the engine's value, not from the title on the button. The remainder
    // also brings an unexpected value back into range: 3 gives (3 + 1) % 3 = 1.
    const int v = host()->getTrackParameter(track, kOutput, 0, 0);
    altSetTrackParameter(track, kOutput, (v + 1) % 3); // off -> "Main" -> "Sub" -> off
}

void V9EditorMixerViewController::outputButtonPushed(Control* sender) {
    if (!host()) return;
    const int track = sender->tag();
    // The program type is looked up at the moment of the tap, so the button follows the track's
    // present program. The value then cycles through the same three states as the main output: 2
    // gives (2 + 1) % 3 = 0, off.
    const int id = isDrumProgram(track) ? kSubOutput : kOutput;
    const int v = host()->getTrackParameter(track, id, 0, 0);
    altSetTrackParameter(track, id, (v + 1) % 3);
}

} // namespace zem::ui
