// editors/mixer-combination: the mixer in combination mode with a drum program on
// track 3 and track 5 switched off (tracks numbered from 1); editors/mixer-multi: multi mode, the routing
// dimmed; editors/timbre-program and editors/timbre-drums: the timbre page in program
// mode on a keyboard program and on a drum program. A real engine on no audio device.
#include "screens/editors/EditorPageShot.h"

#include "engine/host/HostMode.h"
#include "ui/editors/V9EditorMixerViewController.h"
#include "ui/editors/V9EditorTimbreViewController.h"

namespace zem::shot {
namespace {

constexpr QSize kSide(540, 542);

// Tracks as the track column numbers them: drums on track 3 (index 2), track 5 off.
void prepareMixer(CV9Host& host) {
    for (int t = 0; t < 8; ++t) host.setTrackOnOff(t, t == 4 ? 1 : 0, 0);
    host.setProgramParameter(2, 0, 2, 0, 0); // a drum kit
    host.setTrackParameter(2, 2, 1, 0, 0);   // main out "Main"
    host.setTrackParameter(2, 3, 2, 0, 0);   // sub out "Sub"
    host.setTrackParameter(1, 2, 2, 0, 0);
    host.setTrackParameter(3, 2, 0, 0, 0);
    host.setTrackParameter(1, 1, 0, 20, 0);
    host.setTrackParameter(3, 1, 0, 85, 0);
    host.setTrackParameter(0, 5, 0, 1, 0);
    host.setTrackParameter(3, 4, 0, 1, 0);
    host.setTrackParameter(1, 6, 0, 1, 0);
    host.setTrackParameter(6, 0, 0, 30, 0);
}

void prepareTimbre(CV9Host& host, bool drums) {
    if (drums) {
        host.setProgramParameter(0, 0, 2, 0, 0);
        host.setTrackParameter(0, 2, 1, 0, 0);
        host.setTrackParameter(0, 3, 0, 0, 0);
    }
    host.setTrackParameter(0, 0, 0, 90, 0);
    host.setTrackParameter(0, 1, 0, 30, 0);
    host.setTrackParameter(0, 6, 0, 1, 0);
    host.setTrackParameter(0, 18, 0, -20, 0);
    host.setTrackParameter(0, 19, 0, 35, 0);
    host.setTrackParameter(0, 22, 0, -50, 0);
    host.setTrackParameter(0, 25, 0, 50, 0);
}

ZEM_SHOT_SCREEN(QStringLiteral("editors/mixer-combination"),
                QStringLiteral("mixer page, combination mode: drum program on track 3, track 5 off"), kSide,
                [](ShotContext& c) {
                    showEditorPage(c, new ui::V9EditorMixerViewController, kHostModeCombination, 1,
                                   prepareMixer);
                });
ZEM_SHOT_SCREEN(QStringLiteral("editors/mixer-multi"),
                QStringLiteral("mixer page, multi mode: routing dimmed"), kSide, [](ShotContext& c) {
                    showEditorPage(c, new ui::V9EditorMixerViewController, kHostModeMulti, 1, prepareMixer);
                });
ZEM_SHOT_SCREEN(QStringLiteral("editors/timbre-program"), QStringLiteral("timbre page, program mode"), kSide,
                [](ShotContext& c) {
                    showEditorPage(c, new ui::V9EditorTimbreViewController, kHostModeProgram, 1,
                                   [](CV9Host& host) { prepareTimbre(host, false); });
                });
ZEM_SHOT_SCREEN(QStringLiteral("editors/timbre-drums"),
                QStringLiteral("timbre page, program mode on a drum program: both outputs"), kSide,
                [](ShotContext& c) {
                    showEditorPage(c, new ui::V9EditorTimbreViewController, kHostModeProgram, 1,
                                   [](CV9Host& host) { prepareTimbre(host, true); });
                });

} // namespace
} // namespace zem::shot
