// The effect pages at their content size on a real engine with no audio device.
// editors/mfx-combination: the master effects of a combination, serial, FX 1 selected;
// editors/mfx-multi: in multi mode with the send column, parallel, FX 2 selected;
// editors/ifx-single: the insert effect of a single program in program mode;
// editors/ifx-drums-serial and editors/ifx-drums-parallel: a drum program's insert
// effect in a combination, with its two outputs; editors/ifx-track-off: the current
// track switched off (the page dimmed).
#include "screens/editors/EditorPageShot.h"

#include "engine/host/HostMode.h"
#include "ui/editors/V9EditorIfxViewController.h"
#include "ui/editors/V9EditorMfxViewController.h"

namespace zem::shot {
namespace {

constexpr QSize kPageSize(938, 542);

void showMasterPage(ShotContext& c, bool multi) {
    showEditorPage(c, new ui::V9EditorMfxViewController, multi ? kHostModeMulti : kHostModeCombination, 1,
                   [multi](CV9Host& host) {
                       host.setMasterEffectRoutingParameter(0, 0, multi ? 1 : 10); // Hall / Stereo Delay
                       host.setMasterEffectRoutingParameter(1, 0, multi ? 12 : 1); // Stereo Chorus 1 / Hall
                       host.setMasterEffectRoutingParameter(8, 0, multi ? 0 : 1);
                       host.setMasterEffectRoutingParameter(6, 0, 31);
                       host.setMasterEffectRoutingParameter(7, 0, 71);
                       host.setMasterEffectRoutingParameter(13, 0, 90);
                       host.setMasterEffectRoutingParameter(14, 0, 64);
                       host.setMasterEffectSelect(multi ? 1 : 0);
                       if (multi)
                           for (int track = 0; track < 8; ++track) {
                               host.setTrackParameter(track, 26, 0, 12 * track + 5, 0);
                               host.setTrackParameter(track, 27, 0, 90 - 11 * track, 0);
                           }
                   });
}

enum class Insert { Single, DrumsSerial, DrumsParallel, TrackOff };

void showInsertPage(ShotContext& c, Insert kind) {
    const int mode = kind == Insert::Single ? kHostModeProgram : kHostModeCombination;
    showEditorPage(c, new ui::V9EditorIfxViewController, mode, 1, [kind](CV9Host& host) {
        const int track = host.getCurrentTrack();
        host.setTrackOnOff(track, kind == Insert::TrackOff ? 1 : 0, 0);
        const bool drums = kind == Insert::DrumsSerial || kind == Insert::DrumsParallel;
        host.setProgramParameter(track, 0, drums ? 2 : 0, 0, 0);
        host.setInsertEffectRoutingParameter(track, 0, 0, drums ? 21 : 22, 0); // Over Drive / Distortion
        host.setInsertEffectRoutingParameter(track, 1, 0, kind == Insert::DrumsParallel ? 30 : 12, 0);
        host.setInsertEffectRoutingParameter(track, 8, 0, kind == Insert::DrumsSerial ? 1 : 0, 0);
        host.setInsertEffectRoutingParameter(track, 7, 0, 81, 0);
        host.setInsertEffectSelect(track, kind == Insert::DrumsParallel ? 1 : 0);
        if (drums) {
            host.setTrackParameter(track, 2, 1, 0, 0);
            host.setTrackParameter(track, 3, 2, 0, 0);
        }
    });
}

ZEM_SHOT_SCREEN(QStringLiteral("editors/mfx-combination"),
                QStringLiteral("master-effect page, combination, serial, FX 1 selected"), kPageSize,
                [](ShotContext& c) { showMasterPage(c, false); });
ZEM_SHOT_SCREEN(QStringLiteral("editors/mfx-multi"),
                QStringLiteral("master-effect page, multi with the sends, parallel, FX 2 selected"),
                kPageSize, [](ShotContext& c) { showMasterPage(c, true); });
ZEM_SHOT_SCREEN(QStringLiteral("editors/ifx-single"),
                QStringLiteral("insert-effect page, a single program in program mode"), kPageSize,
                [](ShotContext& c) { showInsertPage(c, Insert::Single); });
ZEM_SHOT_SCREEN(QStringLiteral("editors/ifx-drums-serial"),
                QStringLiteral("insert-effect page, a drum program in a combination, serial"), kPageSize,
                [](ShotContext& c) { showInsertPage(c, Insert::DrumsSerial); });
ZEM_SHOT_SCREEN(
    QStringLiteral("editors/ifx-drums-parallel"),
    QStringLiteral("insert-effect page, a drum program in a combination, parallel, FX 2 selected"), kPageSize,
    [](ShotContext& c) { showInsertPage(c, Insert::DrumsParallel); });
ZEM_SHOT_SCREEN(QStringLiteral("editors/ifx-track-off"),
                QStringLiteral("insert-effect page, the current track switched off"), kPageSize,
                [](ShotContext& c) { showInsertPage(c, Insert::TrackOff); });

} // namespace
} // namespace zem::shot
