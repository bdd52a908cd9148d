// CV9Host before any Qt header: its members named `slots` clash with the Qt keyword.
#include "engine/host/CV9Host.h"

#include "ui/editors/V9EditorVdaViewController.h"

#include "ui/controls/RotaryKnob.h"
#include "ui/editors/MgSection.h"

namespace zem::ui {

namespace {

// VDA 1's program parameter ids; VDA 2 adds kVda2IdOffset to each.
constexpr int kKeyAmplitude = 129;
// Both columns share the one MG, so this id goes to MgSection as it is and is not moved by the
// twin offset here.
constexpr int kFirstMgId = 39;

// Ids run from 128 (centre key) to 147 (release velocity polarity), so the offset of 21 puts the
// twin at 149 to 168, clear of column 0. Envelope times and levels alternate from 133, which makes
// point 4's time 139. The next id, 140, is already the attack's keyboard polarity, so releaseLevel
// must stay false.
V9EditorTwinColumnViewController::Config vdaConfig() {
    return {.name = QStringLiteral("VDA"),
            .twinIdOffset = V9EditorVdaViewController::kVda2IdOffset,
            .firstEgId = 133, // time of point 1, then its level; point 4 has a time only
            .releaseLevel = false,
            .minLevel = 0,
            .velEgIntensity = 130,
            .velEgTime = 132,
            .velPolarity = 144,
            .keyEgTime = 131,
            .keyPolarity = 140,
            .centerKey = 128,
            .mg = {kFirstMgId, QStringLiteral("VDA MG"), QStringLiteral("VDA 1"), QStringLiteral("VDA 2")}};
}

} // namespace

V9EditorVdaViewController::V9EditorVdaViewController(QObject* parent)
    : V9EditorTwinColumnViewController(kPage, vdaConfig(), parent) {}

V9EditorVdaViewController::~V9EditorVdaViewController() = default;

void V9EditorVdaViewController::buildColumn(int c) {
    Column& col = vda[size_t(c)];
    // The frames stack with gaps of 2 points: 0 to 215, 217 to 378 and 380 to 542. The captions
    // and knobs below use the same column 0 coordinates.
    addSection(c, {{&col.egView, QRectF(0, 0, 360, 215)},
                   {&col.velSensView, QRectF(0, 217, 360, 161)},
                   {&col.keyView, QRectF(0, 380, 360, 162)}});
    addEgBlock(c, 45, QRectF(6, 74, 348, 128));
    addVelSensBlock(c, 238, 296);
    // updateKey uses this knob unchecked, so it must be stored before the first refresh.
    col.keyAmplitudeKnob = addKeyBlock(c, 402, 460, QStringLiteral("AMPLITUDE"), kKeyAmplitude);
}

int V9EditorVdaViewController::egPoint(int c, int track) const {
    return c == 0 ? host()->getVda1EgPoint(track) : host()->getVda2EgPoint(track);
}

void V9EditorVdaViewController::setEgPoint(int c, int track, int point) {
    if (c == 0)
        host()->setVda1EgPoint(track, point);
    else
        host()->setVda2EgPoint(track, point);
}

// For column 1 the amplitude is read from 129 + 21 = 150.
void V9EditorVdaViewController::updateKey(int c, int track) {
    vda[size_t(c)].keyAmplitudeKnob->setValue(programValue(track, kKeyAmplitude + idOffset(c)));
    V9EditorTwinColumnViewController::updateKey(c, track);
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

void V9EditorVdaViewController::vda1SwButtonPushed() {
    mg->firstSwButtonPushed();
}

void V9EditorVdaViewController::vda2SwButtonPushed() {
    mg->secondSwButtonPushed();
}

} // namespace zem::ui
