// CV9Host before any Qt header: its members named `slots` clash with the Qt keyword.
#include "engine/host/CV9Host.h"

#include "ui/editors/V9EditorTwinColumnViewController.h"

#include "app/bridge/HostEventNames.h"
#include "platform/ui/Label.h"
#include "ui/controls/KnobValueFormatter.h"
#include "ui/controls/PolaritySwitch.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/TransparentView.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/EnvelopeEditView.h"
#include "ui/editors/SectionKit.h"

namespace zem::ui {

namespace {

constexpr int kOscMode = 0;     // 0 SINGLE, 1 DOUBLE, 2 DRUMS
constexpr int kOsc1Level = 127; // shown on other pages
constexpr int kOsc2Level = 148;
// Envelope points count from 1: attack, decay, sustain, release. Point 0 is the start point, which
// has no time or level parameter here.
constexpr int kReleasePoint = 4;

// An inactive view is dimmed and takes no input but stays visible, so its values can still be
// read.
void setActive(View* v, bool active) {
    v->setAlpha(active ? 1.0 : 0.2);
    v->setUserInteractionEnabled(active);
}

// The switches need no column argument: their tags already hold the full parameter id, including
// the column's offset.
void bindPolarities(V9EditorTwinColumnViewController* page, ADSRPolaritySwitch* row) {
    for (PolaritySwitch* s : SectionKit::switchesOf(row))
        s->addTarget(page, ValueChanged,
                     [page](Control* sender, ControlEvent) { page->polaritySwitchChanged(sender); });
}

} // namespace

// Within the parentheses config names the parameter, outside them the member. The parameter is
// moved from, so code added to the constructor body would see the emptied one under that name.
V9EditorTwinColumnViewController::V9EditorTwinColumnViewController(int page, Config config, QObject* parent)
    : V9EditorViewController(page, parent), config(std::move(config)) {}

V9EditorTwinColumnViewController::~V9EditorTwinColumnViewController() = default;

// Gives 0 without a host, which cannot be told apart from a stored 0; for kOscMode it would read
// as SINGLE. Where that matters, check host() first.
int V9EditorTwinColumnViewController::programValue(int track, int id) const {
    return host() ? host()->getProgramParameter(track, id, 0, 0) : 0;
}

QColor V9EditorTwinColumnViewController::frameColour(bool active) {
    return active ? V9UIFactory::transparentBackgroundColor() : V9UIFactory::subgroupDisableBackgroundColor();
}

// Times take every second id from firstEgId on: point 1 is at +0, point 2 at +2, point 4 at +6,
// plus the column's offset. Point 0 would give an id below the envelope's block, so callers must
// keep to 1-4.
int V9EditorTwinColumnViewController::timeId(int c, int point) const {
    return config.firstEgId + 2 * (point - 1) + idOffset(c);
}

// --- Building ---

View* V9EditorTwinColumnViewController::layer(int c) const {
    return c == 0 ? osc1BaseView : osc2BaseView;
}

void V9EditorTwinColumnViewController::setupOutlets() {
    View* root = view();
    root->setBackgroundColor(V9UIFactory::backgroundColor());
    // Both layers must exist before any column is built, because layer() hands them out as the
    // parents of all controls. Keeping each oscillator on its own layer lets updateUI dim a whole
    // column with one call.
    for (TransparentView** layer : {&osc1BaseView, &osc2BaseView}) {
        *layer = new TransparentView(root->bounds());
        (*layer)->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        (*layer)->setBackgroundColor(Qt::transparent);
        root->addSubview(*layer);
    }
    buildColumn(0);
    // The section receives both layers, and its two switch buttons are copied into this
    // controller's outlets once build() has run.
    mg = std::make_unique<MgSection>(this, config.mg);
    mg->build(osc1BaseView, osc2BaseView);
    firstSwButton = mg->firstSwButton;
    secondSwButton = mg->secondSwButton;
    buildColumn(1);
    // Safe only at the end: updateUI uses mg and both columns' blocks without checking them for
    // null.
    updateUI();
}

// Takes the position relative to the column and the id without the column's offset, and adds both
// shifts itself. Passing an id that already includes idOffset(c) would shift it twice.
RotaryKnob* V9EditorTwinColumnViewController::addKnob(int c, double x, double y, int id, int minValue,
                                                      int resolution,
                                                      std::shared_ptr<KnobValueFormatter> formatter) {
    return SectionKit::addKnob(this, layer(c), at(c, x, y), id + idOffset(c), minValue, resolution,
                               std::move(formatter));
}

void V9EditorTwinColumnViewController::addSection(int c,
                                                  std::initializer_list<std::pair<View**, QRectF>> frames) {
    ColumnBlocks& col = column(c);
    col.sectionView = SectionKit::addSection(layer(c), rect(c, 0, 0, 360, 542));
    // These frames are used as they come, without rect(c, ...), because their parent is the
    // section view, which already stands at the column's place. Controls added to the layer do
    // need the shift.
    for (const auto& [outlet, frame] : frames) *outlet = SectionKit::addSubgroupFrame(col.sectionView, frame);
    col.sectionView->addSubview(V9UIFactory::generateSubgroupTitleAt(
        QRectF(0, 0, 360, 28), QStringLiteral("%1 %2").arg(config.name).arg(c + 1)));
}

void V9EditorTwinColumnViewController::addEgBlock(int c, double y, const QRectF& editorFrame) {
    ColumnBlocks& col = column(c);
    SectionKit::addGrayCaption(layer(c), rect(c, 10, y + 3, 72, 12),
                               QStringLiteral("%1 %2 EG").arg(config.name).arg(c + 1));
    col.egButtons = SectionKit::addEgPointButtons(layer(c), c * kTwinDx, y,
                                                  {QStringLiteral("ATTACK"), QStringLiteral("DECAY"),
                                                   QStringLiteral("SUSTAIN"), QStringLiteral("RELEASE")});
    // The column is captured because a button's tag holds only its segment, 0 for attack to 3 for
    // release, and says nothing about which of the two envelopes it belongs to.
    for (ToggleButton* b : col.egButtons)
        b->addTarget(this, ValueChanged,
                     [this, c](Control* sender, ControlEvent) { egButtonPushed(c, sender); });
    col.editor = SectionKit::addEnvelopeEditor(
        layer(c), rect(c, editorFrame.x(), editorFrame.y(), editorFrame.width(), editorFrame.height()));
    EnvelopeEditView* e = col.editor;
    // Both editors report to this one delegate; columnOf tells them apart by pointer.
    e->setDelegate(this);
    // The zero line is drawn only where levels can go below zero. With a minLevel of 0 it would
    // coincide with the lower edge.
    if (config.minLevel < 0) e->setIsDrawZeroLine(true);
    e->setMinLevel(config.minLevel);
    e->setMaxLevel(99);
    for (int p = 1; p <= 4; ++p) {
        e->setEnvelopeMinLevel(p, config.minLevel);
        // Without a release level parameter the last point is capped at 0; if minLevel is 0 as
        // well, its range shrinks to 0..0 and the point cannot be raised.
        e->setEnvelopeMaxLevel(p, p == kReleasePoint && !config.releaseLevel ? 0 : 99);
    }
}

void V9EditorTwinColumnViewController::addVelSensBlock(int c, double captionY, double knobY) {
    ColumnBlocks& col = column(c);
    View* l = layer(c);
    Label* vel = SectionKit::addGrayCaption(l, rect(c, 10, captionY, 80, 12), QStringLiteral("VEL SENS"));
    vel->setAccessibilityLabel(QStringLiteral("velocity sensitivity"));
    SectionKit::addCaption(l, rect(c, 12, knobY - 24, 80, 12), QStringLiteral("EG INT"));
    // 199 positions from -99 give -99 to +99, while the 100 positions of EG TIME give 0 to 99.
    col.velSensEgIntKnob = addKnob(c, 20, knobY, config.velEgIntensity, -99, 199);
    SectionKit::addCaption(l, rect(c, 90, knobY - 24, 80, 12), QStringLiteral("EG TIME"));
    col.velSensEgTimeKnob = addKnob(c, 98, knobY, config.velEgTime, 0, 100);
    // The polarity block does not pass through addKnob, so the column's offset has to be added to
    // its id here.
    col.velSensPolarity =
        SectionKit::addPolarityBlock(l, at(c, 176, knobY), config.velPolarity + idOffset(c));
    bindPolarities(this, col.velSensPolarity);
}

// Returns the first knob because its parameter comes from the caller and it is not stored in the
// column's blocks. The caller has to keep the pointer and refresh it, as updateKey below leaves it
// alone.
RotaryKnob* V9EditorTwinColumnViewController::addKeyBlock(int c, double captionY, double knobY,
                                                          const QString& firstCaption, int firstId) {
    ColumnBlocks& col = column(c);
    View* l = layer(c);
    Label* key = SectionKit::addGrayCaption(l, rect(c, 10, captionY, 80, 12), QStringLiteral("KBD TRK"));
    key->setAccessibilityLabel(QStringLiteral("keyboard track"));
    SectionKit::addCaption(l, rect(c, 12, knobY - 24, 80, 12), firstCaption);
    RotaryKnob* first = addKnob(c, 20, knobY, firstId, -99, 199);
    SectionKit::addCaption(l, rect(c, 90, knobY - 24, 80, 12), QStringLiteral("EG TIME"));
    col.keyEgTimeKnob = addKnob(c, 98, knobY, config.keyEgTime, 0, 100);
    col.keyPolarity = SectionKit::addPolarityBlock(l, at(c, 176, knobY), config.keyPolarity + idOffset(c));
    bindPolarities(this, col.keyPolarity);
    SectionKit::addCaption(l, rect(c, 268, knobY - 24, 80, 12), QStringLiteral("CENTER KEY"));
    // 128 positions cover the keys 0 to 127.
    col.keyCenterKnob =
        addKnob(c, 276, knobY, config.centerKey, 0, 128, std::make_shared<KeyKnobValueFormatter>());
    return first;
}

std::vector<V9EditorViewController::Observer> V9EditorTwinColumnViewController::observers() {
    auto refresh = [this](const Notification&) { updateUI(); };
    // A change of the current track needs a full redraw because all values on the page are read
    // for currentTrack().
    return {{V9HostEventModeDidChange, refresh},
            {V9HostEventCurrentTrackNumberDidChange, refresh},
            {V9HostEventCombinationDidChange, refresh},
            {V9HostEventProgramDidChange, refresh},
            {V9HostEventTrackOnOffDidChange, refresh},
            {V9HostEventProgramParameterDidChange,
             [this](const Notification& n) { programParameterChanged(n); }}};
}

// --- Refreshes ---

void V9EditorTwinColumnViewController::updateUI() {
    if (!isViewLoaded() || !host()) return;
    const int track = currentTrack();
    const bool on = host()->isTrackEnabled(track) != 0;
    // The second column is live only in DOUBLE mode on an enabled track; SINGLE and DRUMS both
    // switch it off.
    const bool twinActive = on && programValue(track, kOscMode) == 1;
    setActive(osc1BaseView, on);
    setActive(osc2BaseView, twinActive);
    mg->setFramesActive(on);
    // Values are written to the second column even while it is inactive, so they are current,
    // though dimmed, and right as soon as the mode becomes DOUBLE.
    for (int c = 0; c < 2; ++c) updateColumn(c, track, c == 0 ? on : twinActive);
    mg->updateSwitch(track);
    mg->updateWaveform(track);
    mg->updateMg(track);
}

// Filters out other tracks and the two level parameters. Any other id passes, including ones this
// page has no control for.
bool V9EditorTwinColumnViewController::showsParameter(int track, int id) const {
    return host() && isViewLoaded() && track == currentTrack() && id != kOsc1Level && id != kOsc2Level;
}

void V9EditorTwinColumnViewController::updateUIProgParameter(int track, int id) {
    // Redraws the whole page for a single parameter, so a change of oscillator mode also updates
    // the dimming and frame colours.
    if (showsParameter(track, id)) updateUI();
}

void V9EditorTwinColumnViewController::updateColumn(int c, int track, bool active) {
    const ColumnBlocks& col = column(c);
    const QColor colour = frameColour(active);
    for (View* v : {col.keyView, col.velSensView, col.egView}) v->setBackgroundColor(colour);
    updateEg(c, track);
    updateVelSens(c, track);
    updateKey(c, track);
}

void V9EditorTwinColumnViewController::updateEg(int c, int track) {
    // Without this check programValue would return 0 throughout and flatten the displayed
    // envelope.
    if (!host()) return;
    const ColumnBlocks& col = column(c);
    for (int p = 1; p <= 4; ++p) {
        col.editor->setEnvelopeTime(p, programValue(track, timeId(c, p)));
        const bool hasLevel = p != kReleasePoint || config.releaseLevel;
        col.editor->setEnvelopeLevel(p, hasLevel ? programValue(track, levelId(c, p)) : 0);
    }
    // Called once after all four points have their new times and levels, not after each one.
    col.editor->updateUI();
    const int point = egPoint(c, track);
    // The selection counts segments from 0 and the editor counts points from 1, so segment 2
    // (sustain) selects point 3 and lights the button with tag 2.
    col.editor->setPoint(point + 1);
    for (ToggleButton* b : col.egButtons) b->setIsOn(b->tag() == point);
}

void V9EditorTwinColumnViewController::updateVelSens(int c, int track) {
    const ColumnBlocks& col = column(c);
    col.velSensEgIntKnob->setValue(programValue(track, config.velEgIntensity + idOffset(c)));
    col.velSensEgTimeKnob->setValue(programValue(track, config.velEgTime + idOffset(c)));
    for (PolaritySwitch* s : SectionKit::switchesOf(col.velSensPolarity))
        s->setPolarity(programValue(track, s->tag()) - 1);
}

void V9EditorTwinColumnViewController::updateKey(int c, int track) {
    const ColumnBlocks& col = column(c);
    col.keyEgTimeKnob->setValue(programValue(track, config.keyEgTime + idOffset(c)));
    for (PolaritySwitch* s : SectionKit::switchesOf(col.keyPolarity))
        s->setPolarity(programValue(track, s->tag()) - 1);
    col.keyCenterKnob->setValue(programValue(track, config.centerKey + idOffset(c)));
}

// --- Handlers ---

void V9EditorTwinColumnViewController::polaritySwitchChanged(Control* sender) {
    if (auto* s = dynamic_cast<PolaritySwitch*>(sender))
        setProgramValueParameter(s->tag(), s->polarity() + 1);
}

void V9EditorTwinColumnViewController::wfButtonPushed(Control* sender) {
    mg->wfButtonPushed(sender);
}

void V9EditorTwinColumnViewController::egButtonPushed(int c, Control* sender) {
    if (!host()) return;
    const int track = currentTrack();
    // Select first, then refresh: updateEg reads the selection back and moves the editor's point
    // and the lit button to it.
    setEgPoint(c, track, sender->tag());
    updateEg(c, track);
}

// -1 stands for an editor of neither column and makes the three delegate methods below return
// without writing.
int V9EditorTwinColumnViewController::columnOf(EnvelopeEditView* editor) {
    if (editor == column(0).editor) return 0;
    if (editor == column(1).editor) return 1;
    return -1;
}

void V9EditorTwinColumnViewController::pointChanged(EnvelopeEditView* editor) {
    const int c = columnOf(editor);
    if (c < 0 || !host()) return;
    // Selecting point 3 in the editor stores segment 2, and updateEg then turns it into point 3
    // again. The start point ends up as segment 0, so the editor's selection moves on to point 1.
    const int track = currentTrack();
    // Point n stands for segment n - 1; the host clamps the start point's -1 to 0.
    setEgPoint(c, track, editor->point() - 1);
    updateEg(c, track);
}

void V9EditorTwinColumnViewController::timeChanged(EnvelopeEditView* editor, int point) {
    const int c = columnOf(editor);
    // Moving the start point writes nothing, since timeId has no valid id for point 0.
    if (c < 0 || point < 1 || point > 4 || !host()) return;
    setProgramValueParameter(timeId(c, point), editor->getEnvelopeTime(point));
    // Rereads the envelope after the write, so the editor shows the values the host holds rather
    // than the dragged ones.
    updateEg(c, currentTrack());
}

void V9EditorTwinColumnViewController::levelChanged(EnvelopeEditView* editor, int point) {
    const int c = columnOf(editor);
    // The highest point whose level may be written: 4 with a release level parameter, otherwise 3.
    // Beyond it levelId would name a parameter this envelope does not have.
    const int lastLevel = config.releaseLevel ? kReleasePoint : kReleasePoint - 1;
    // Without a release level parameter the release's level stays 0.
    if (c < 0 || point < 1 || point > lastLevel || !host()) return;
    setProgramValueParameter(levelId(c, point), editor->getEnvelopeLevel(point));
    updateEg(c, currentTrack());
}

} // namespace zem::ui
