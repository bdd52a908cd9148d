// The oscillator page at its content size on a real engine (no audio device):
// editors/osc-single (OSC 2 dimmed), editors/osc-double (both oscillators with shaped
// pitch envelopes and a selected point), editors/osc-drums (DRUM KIT EDIT in place of
// OSC 2), editors/osc-track-off (OSC 1 and the pitch MG dimmed, OSC 2 still as the
// mode says) and editors/osc-tempo-sync (the times knob and the base note in use).
#include "screens/editors/EditorPageShot.h"

#include "engine/host/HostMode.h"
#include "ui/editors/V9EditorOscViewController.h"

namespace zem::shot {
namespace {

enum class Look { Single, Double, Drums, TrackOff, TempoSync };

void set(CV9Host& host, int track, int id, int value) {
    host.setProgramParameter(track, id, 0, value, 0);
}

void showOscPage(ShotContext& c, Look look) {
    showEditorPage(c, new ui::V9EditorOscViewController, kHostModeCombination, 1, [look](CV9Host& host) {
        const int track = host.getCurrentTrack();
        host.setTrackOnOff(track, look == Look::TrackOff ? 1 : 0, 0);
        const int mode = look == Look::Single ? 0 : look == Look::Drums ? 2 : 1;
        host.setProgramParameter(track, 0, mode, 0, 0);
        // Pitch envelopes: a rise from below, a fall back and a release above.
        const int eg1[6] = {-40, 30, 60, 45, 50, 25};  // ids 61-66
        const int eg2[6] = {20, 15, -35, 60, 35, -30}; // ids 69-74
        for (int i = 0; i < 6; ++i) {
            set(host, track, 61 + i, eg1[i]);
            set(host, track, 69 + i, eg2[i]);
        }
        host.setOsc1EgPoint(track, 1);
        host.setOsc2EgPoint(track, 3);
        set(host, track, 127, 90);
        set(host, track, 148, 72);
        host.setProgramParameter(track, 4, -1, 0, 0); // OSC 2 at 16'
        set(host, track, 5, 7);
        set(host, track, 6, -12);
        set(host, track, 68, 25);
        host.setProgramParameter(track, 22, 3, 0, 0); // the pitch MG on both oscillators
        host.setProgramParameter(track, 21, 4, 0, 0); // sine
        set(host, track, 28, 18);
        set(host, track, 27, 40);
        const bool tempoSync = look == Look::TempoSync;
        if ((host.getProgramParameter(track, 24, 0, 0) == 1) != tempoSync) set(host, track, 24, 0); // toggles
        if (tempoSync) {
            host.setProgramParameter(track, 25, 3, 0, 0); // a quarter note
            set(host, track, 26, 12);
        } else {
            set(host, track, 26, 55);
        }
        if (look == Look::Drums) {
            host.setSelectedDrumKey(track, 38);
            set(host, track, 10, -24);
            set(host, track, 13, 65);
            set(host, track, 14, 20);
            set(host, track, 19, 0);
            host.setKeyChase(track, 1);
        }
    });
}

ZEM_SHOT_SCREEN(QStringLiteral("editors/osc-single"), QStringLiteral("oscillator page, SINGLE mode"),
                QSize(938, 542), [](ShotContext& c) { showOscPage(c, Look::Single); });
ZEM_SHOT_SCREEN(QStringLiteral("editors/osc-double"), QStringLiteral("oscillator page, DOUBLE mode"),
                QSize(938, 542), [](ShotContext& c) { showOscPage(c, Look::Double); });
ZEM_SHOT_SCREEN(QStringLiteral("editors/osc-drums"), QStringLiteral("oscillator page, DRUMS mode"),
                QSize(938, 542), [](ShotContext& c) { showOscPage(c, Look::Drums); });
ZEM_SHOT_SCREEN(QStringLiteral("editors/osc-track-off"),
                QStringLiteral("oscillator page, DOUBLE mode, current track switched off"), QSize(938, 542),
                [](ShotContext& c) { showOscPage(c, Look::TrackOff); });
ZEM_SHOT_SCREEN(QStringLiteral("editors/osc-tempo-sync"),
                QStringLiteral("oscillator page, pitch MG in tempo sync"), QSize(938, 542),
                [](ShotContext& c) { showOscPage(c, Look::TempoSync); });

} // namespace
} // namespace zem::shot
