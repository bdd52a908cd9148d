// editors/control: the control page at its content size with a few routings set;
// editors/control-off: the same with the current track switched off (dimmed, the
// frames on the disabled colour). A real engine on no audio device.
#include "screens/editors/EditorPageShot.h"

#include "engine/host/HostMode.h"
#include "ui/editors/V9EditorControlViewController.h"

namespace zem::shot {
namespace {

void showControlPage(ShotContext& c, bool trackOff) {
    showEditorPage(c, new ui::V9EditorControlViewController, kHostModeCombination, 1,
                   [trackOff](CV9Host& host) {
                       const int track = host.getCurrentTrack();
                       host.setProgramParameter(track, 47, 0, 2, 0);
                       host.setProgramParameter(track, 53, 0, -7, 0);
                       host.setProgramParameter(track, 57, 0, 42, 0);
                       host.setProgramParameter(track, 58, 0, 2, 0);
                       if (trackOff) host.setTrackOnOff(track, 1, 0);
                   });
}

ZEM_SHOT_SCREEN(QStringLiteral("editors/control"), QStringLiteral("control page, current track on"),
                QSize(938, 542), [](ShotContext& c) { showControlPage(c, false); });
ZEM_SHOT_SCREEN(QStringLiteral("editors/control-off"),
                QStringLiteral("control page, current track switched off"), QSize(938, 542),
                [](ShotContext& c) { showControlPage(c, true); });

} // namespace
} // namespace zem::shot
