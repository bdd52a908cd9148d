// editors/performance: the performance page at its content size with different
// offsets on every track (both signs, the ends of the range, zeros). A real engine on
// no audio device.
#include "screens/editors/EditorPageShot.h"

#include "engine/host/HostMode.h"
#include "ui/editors/V9EditorPerformanceViewController.h"

namespace zem::shot {
namespace {

ZEM_SHOT_SCREEN(
    QStringLiteral("editors/performance"),
    QStringLiteral("performance page, mixed offsets on the eight tracks"), QSize(938, 542),
    [](ShotContext& c) {
        showEditorPage(
            c, new ui::V9EditorPerformanceViewController, kHostModeCombination, 1, [](CV9Host& host) {
                for (int track = 0; track < 8; ++track)
                    for (int k = 0; k < 8; ++k) {
                        const int id =
                            ui::V9EditorPerformanceViewController::kColumnIds[static_cast<size_t>(k)];
                        // A spread over -50..+50 that differs per track and column.
                        const int v = ((track * 37 + k * 23) % 101) - 50;
                        host.setTrackParameter(track, id, 0, (track + k) % 5 == 0 ? 0 : v, 0);
                    }
            });
    });

} // namespace
} // namespace zem::shot
