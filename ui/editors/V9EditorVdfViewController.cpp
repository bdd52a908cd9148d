// CV9Host before any Qt header: its members named `slots` clash with the Qt keyword.
#include "engine/host/CV9Host.h"

#include "ui/editors/V9EditorVdfViewController.h"

#include "ui/controls/PolaritySwitch.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/SectionKit.h"

namespace zem::ui {

namespace {

// VDF 1's program parameter ids; VDF 2 adds kVdf2IdOffset to each.
constexpr int kCutoff = 77;
constexpr int kResonanceSwitch = 78;
constexpr int kResonance = 79;
constexpr int kKeyCutoff = 81;
constexpr int kEgIntensity = 82;
constexpr int kFirstMgId = 30;

// The ids fill 77 to 101 without a gap: the envelope takes 86 to 93, the keyboard polarities 94 to
// 97 and the velocity polarities 98 to 101. The offset of 25 therefore starts the twin at 102,
// right after column 0, and ends it at 126, just below the first oscillator level at 127.
V9EditorTwinColumnViewController::Config vdfConfig() {
    return {.name = QStringLiteral("VDF"),
            .twinIdOffset = V9EditorVdfViewController::kVdf2IdOffset,
            .firstEgId = 86, // time of point 1, then its level, for points 1-4
            .releaseLevel = true,
            .minLevel = -99,
            .velEgIntensity = 85,
            .velEgTime = 84,
            .velPolarity = 98,
            .keyEgTime = 83,
            .keyPolarity = 94,
            .centerKey = 80,
            .mg = {kFirstMgId, QStringLiteral("VDF MG"), QStringLiteral("VDF 1"), QStringLiteral("VDF 2")}};
}

} // namespace

V9EditorVdfViewController::V9EditorVdfViewController(QObject* parent)
    : V9EditorTwinColumnViewController(kPage, vdfConfig(), parent) {}

V9EditorVdfViewController::~V9EditorVdfViewController() = default;

void V9EditorVdfViewController::buildColumn(int c) {
    Column& col = vdf[size_t(c)];
    View* l = layer(c);
    // Four frames with gaps of 2 points fill the same 542 points of height as the three of the VDA
    // page.
    addSection(c, {{&col.mainView, QRectF(0, 0, 360, 135)},
                   {&col.egView, QRectF(0, 137, 360, 153)},
                   {&col.velSensView, QRectF(0, 292, 360, 123)},
                   {&col.keyView, QRectF(0, 417, 360, 125)}});

    // Main.
    SectionKit::addCaption(l, rect(c, 14, 42, 96, 12), QStringLiteral("CUTOFF"));
    // addKnob takes the id of column 0 and moves it for the twin, so no offset is added here.
    col.cutoffKnob = addKnob(c, 30, 66, kCutoff, 0, 100);
    SectionKit::addCaption(l, rect(c, 132, 42, 96, 12), QStringLiteral("RESONANCE"));
    col.resonanceKnob = addKnob(c, 160, 66, kResonance, 0, 100);
    col.resonanceSwButton = V9UIFactory::generateToggleButtonAt(rect(c, 134, 98, 16, 16), QString());
    // This button does not come from a base helper, so the offset is added by hand: 78 for column
    // 0, 103 for the twin. The toggle handler writes to the parameter named by the tag; without
    // the offset the twin's button would switch the resonance of VDF 1.
    col.resonanceSwButton->setTag(kResonanceSwitch + idOffset(c));
    bindToggle(col.resonanceSwButton);
    l->addSubview(col.resonanceSwButton);
    SectionKit::addCaption(l, rect(c, 250, 42, 96, 12), QStringLiteral("EG INT"));
    col.egIntKnob = addKnob(c, 266, 66, kEgIntensity, 0, 100);

    addEgBlock(c, 141, QRectF(6, 162, 348, 122));
    addVelSensBlock(c, 302, 346);
    col.keyCutoffKnob = addKeyBlock(c, 428, 472, QStringLiteral("CUTOFF"), kKeyCutoff);

    // What a single parameter's notification refreshes.
    for (RotaryKnob* k : {col.cutoffKnob, col.resonanceKnob, col.egIntKnob, col.velSensEgIntKnob,
                          col.velSensEgTimeKnob, col.keyCutoffKnob, col.keyEgTimeKnob, col.keyCenterKnob})
        knobById[size_t(k->tag())] = k;
    // Both tables are indexed by tag, which already includes the column's offset, so the two
    // columns fill separate entries. The highest id is 126, within the 169 entries. This has to
    // come after the blocks above are built, as their pointers are null until then.
    for (ADSRPolaritySwitch* row : {col.velSensPolarity, col.keyPolarity})
        for (PolaritySwitch* s : SectionKit::switchesOf(row)) polarityById[size_t(s->tag())] = s;
}

int V9EditorVdfViewController::egPoint(int c, int track) const {
    return c == 0 ? host()->getVdf1EgPoint(track) : host()->getVdf2EgPoint(track);
}

void V9EditorVdfViewController::setEgPoint(int c, int track, int point) {
    if (c == 0)
        host()->setVdf1EgPoint(track, point);
    else
        host()->setVdf2EgPoint(track, point);
}

// --- Refreshes ---

void V9EditorVdfViewController::updateUIProgParameter(int track, int id) {
    if (!showsParameter(track, id)) return;
    // The id comes from a notification, so its range is checked before it indexes either table.
    const bool ours = id >= 0 && id < int(knobById.size());
    // An empty entry means that no knob has this id, and the search goes on with the switches.
    if (ours && knobById[size_t(id)]) {
        knobById[size_t(id)]->setValue(programValue(track, id));
    } else if (id == kResonanceSwitch || id == kResonanceSwitch + kVdf2IdOffset) {
        // 78 selects column 0 and 103 column 1; any nonzero value counts as on.
        vdf[id == kResonanceSwitch ? 0 : 1].resonanceSwButton->setIsOn(programValue(track, id) != 0);
    } else if (ours && polarityById[size_t(id)]) {
        // Stored polarities are one higher than the switch's own: 0, 1 and 2 become -1, 0 and 1.
        polarityById[size_t(id)]->setPolarity(programValue(track, id) - 1);
    } else {
        // Parameters in neither table, such as the envelope times and levels from 86 on or those
        // of the MG, refresh the whole page.
        updateUI();
    }
}

// The main frame and its controls exist only on this page, so they are refreshed here before the
// base does the blocks common to both pages.
void V9EditorVdfViewController::updateColumn(int c, int track, bool active) {
    vdf[size_t(c)].mainView->setBackgroundColor(frameColour(active));
    updateMain(c, track);
    V9EditorTwinColumnViewController::updateColumn(c, track, active);
}

void V9EditorVdfViewController::updateMain(int c, int track) {
    // The offset is 0 or 25, so the twin's cutoff is read from 77 + 25 = 102.
    const int d = idOffset(c);
    const Column& col = vdf[size_t(c)];
    col.cutoffKnob->setValue(programValue(track, kCutoff + d));
    col.resonanceSwButton->setIsOn(programValue(track, kResonanceSwitch + d) != 0);
    col.resonanceKnob->setValue(programValue(track, kResonance + d));
    col.egIntKnob->setValue(programValue(track, kEgIntensity + d));
}

// The first knob of the block belongs to the page; the base call refreshes the rest and must not
// be dropped.
void V9EditorVdfViewController::updateKey(int c, int track) {
    vdf[size_t(c)].keyCutoffKnob->setValue(programValue(track, kKeyCutoff + idOffset(c)));
    V9EditorTwinColumnViewController::updateKey(c, track);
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

void V9EditorVdfViewController::vdf1SwButtonPushed() {
    mg->firstSwButtonPushed();
}

void V9EditorVdfViewController::vdf2SwButtonPushed() {
    mg->secondSwButtonPushed();
}

} // namespace zem::ui
