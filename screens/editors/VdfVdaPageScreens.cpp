// editors/vdf-single: the VDF page in SINGLE mode (VDF 2 dimmed); editors/vdf-double:
// both filters active with shaped envelopes; editors/vdf-off: the current track switched
// off (both layers dimmed); editors/vdf-tempo-sync: the MG on tempo sync (times knob,
// base note enabled); editors/vda-double: the VDA page with two shaped envelopes. A real
// engine on no audio device.
#include "screens/editors/EditorPageShot.h"

#include "engine/host/HostMode.h"
#include "ui/editors/V9EditorVdaViewController.h"
#include "ui/editors/V9EditorVdfViewController.h"

namespace zem::shot {
namespace {

// The screens below fill this by position, as in {1, false, false}, so reordering the fields would
// silently change what they show.
struct Setup {
    int oscMode = 1;
    bool trackOn = true;
    bool tempoSync = false;
};

// Covers parameters that take their value in the fourth argument; those that take it in the third,
// such as the oscillator mode, call the host directly.
void set(CV9Host& host, int track, int id, int value) {
    host.setProgramParameter(track, id, 0, value, 0);
}

// Time, level of points 1-4 of one envelope starting at `firstId`.
void shapeEnvelope(CV9Host& host, int track, int firstId, const int (&values)[8], int count) {
    // Ids run consecutively from firstId. The array type demands eight values, so a seven-value
    // envelope is padded with a zero that count keeps from being written.
    for (int i = 0; i < count; ++i) set(host, track, firstId + i, values[i]);
}

// The setup is captured by value, and the callback finishes before the page is built and
// refreshed.
void showVdfPage(ShotContext& c, Setup s) {
    showEditorPage(c, new ui::V9EditorVdfViewController, kHostModeCombination, 1, [s](CV9Host& host) {
        const int track = host.getCurrentTrack();
        // The flag is inverted because the host takes 1 for off. It is written in both cases, so
        // the result does not rest on the track's earlier state.
        host.setTrackOnOff(track, s.trackOn ? 0 : 1, 0);
        host.setProgramParameter(track, 0, s.oscMode, 0, 0);
        set(host, track, 77, 64);
        set(host, track, 79, 30);
        set(host, track, 82, 70);
        set(host, track, 102, 40);
        set(host, track, 85, -30);
        set(host, track, 98, 2);
        set(host, track, 101, 0);
        // Time and level alternate: 12 goes to id 86, 99 to id 87, and the last level, -20, to id
        // 93.
        shapeEnvelope(host, track, 86, {12, 99, 40, 60, 70, 35, 50, -20}, 8);
        shapeEnvelope(host, track, 111, {30, -60, 50, 40, 40, 10, 60, 0}, 8);
        // The two envelopes get different selected points, so a mix-up between them would be
        // visible.
        host.setVdf1EgPoint(track, 1);
        host.setVdf2EgPoint(track, 3);
        host.setProgramParameter(track, 31, 1, 0, 0);
        host.setProgramParameter(track, 30, 4, 0, 0);
        // Each write flips the setting, so it is read first: writing when sync is already on would
        // turn it off. Without tempoSync nothing is written and the engine's own state stays.
        if (s.tempoSync && host.getProgramParameter(track, 33, 0, 0) == 0)
            host.setProgramParameter(track, 33, 0, 1, 0); // toggles
        set(host, track, 35, 5);
        set(host, track, 37, 45);
    });
}

void showVdaPage(ShotContext& c) {
    showEditorPage(c, new ui::V9EditorVdaViewController, kHostModeCombination, 1, [](CV9Host& host) {
        const int track = host.getCurrentTrack();
        host.setTrackOnOff(track, 0, 0);
        // Mode 1 is DOUBLE, which brings the second envelope into use.
        host.setProgramParameter(track, 0, 1, 0, 0);
        // A count of 7 covers ids 133 to 139 and leaves id 140 alone; the next call likewise stops
        // at 160.
        shapeEnvelope(host, track, 133, {5, 99, 30, 70, 50, 55, 40, 0}, 7);
        shapeEnvelope(host, track, 154, {40, 80, 60, 30, 20, 90, 70, 0}, 7);
        host.setVda1EgPoint(track, 2);
        host.setVda2EgPoint(track, 0);
        set(host, track, 130, 40);
        set(host, track, 144, 2);
        set(host, track, 164, 0);
        host.setProgramParameter(track, 40, 3, 0, 0);
        host.setProgramParameter(track, 39, 1, 0, 0);
        set(host, track, 46, 20);
    });
}

ZEM_SHOT_SCREEN(QStringLiteral("editors/vdf-single"), QStringLiteral("VDF page, SINGLE mode: VDF 2 dimmed"),
                QSize(938, 542), [](ShotContext& c) {
                    showVdfPage(c, {0, true, false});
                });
ZEM_SHOT_SCREEN(QStringLiteral("editors/vdf-double"), QStringLiteral("VDF page, DOUBLE mode: both filters"),
                QSize(938, 542), [](ShotContext& c) {
                    showVdfPage(c, {1, true, false});
                });
ZEM_SHOT_SCREEN(QStringLiteral("editors/vdf-off"), QStringLiteral("VDF page, current track switched off"),
                QSize(938, 542), [](ShotContext& c) {
                    // The mode stays at 1, so this differs from editors/vdf-double by the track
                    // switch alone.
                    showVdfPage(c, {1, false, false});
                });
ZEM_SHOT_SCREEN(QStringLiteral("editors/vdf-tempo-sync"),
                QStringLiteral("VDF page, MG on tempo sync: times knob, base note enabled"), QSize(938, 542),
                [](ShotContext& c) {
                    // Same as editors/vdf-double except for the sync toggle.
                    showVdfPage(c, {1, true, true});
                });
ZEM_SHOT_SCREEN(QStringLiteral("editors/vda-double"), QStringLiteral("VDA page, DOUBLE mode: two envelopes"),
                QSize(938, 542), [](ShotContext& c) { showVdaPage(c); });

} // namespace
} // namespace zem::shot
