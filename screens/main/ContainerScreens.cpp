// main/pages-combination: the page container in combination mode, track 3 current and
// track 5 off; main/pages-program: program mode with its dimmed buttons and track column;
// main/global: mode 3 with the global page and every page button off; main/side-panel:
// the side panel open over the page area, the rest dimmed. A real engine on no audio device.
#include "app/bridge/AppEnvironment.h"

#include "screens/EngineShot.h"
#include "ui/main/V9ContainerViewController.h"
#include "ui/main/V9MainViewController.h"

#include <functional>

namespace zem::shot {
namespace {

void showPages(ShotContext& c, int mode,
               const std::function<void(CV9Host&, ui::V9ContainerViewController&)>& act) {
    auto* r = new ShotEngine(&c.host(), mode);
    CV9Host* host = r->host();
    ui::V9MainViewController* main = showMainScreen(c, *r);
    if (host && act) act(*host, *main->containerViewController());
    r->run(c, 3);
    if (V9ModeBarViewController* bar = main->modeBarViewController()) bar->midiTimerFired();
    c.host().layoutTree();
}

ZEM_SHOT_SCREEN(
    QStringLiteral("main/pages-combination"),
    QStringLiteral("page container in combination mode, track 3 current, track 5 off"), QSize(1024, 768),
    [](ShotContext& c) {
        showPages(c, kHostModeCombination, [](CV9Host& host, ui::V9ContainerViewController&) {
            host.setCurrentTrack(2);
            host.setTrackOnOff(4, 1, 0);
        });
    },
    true);

ZEM_SHOT_SCREEN(
    QStringLiteral("main/pages-program"), QStringLiteral("page container in program mode"), QSize(1024, 768),
    [](ShotContext& c) { showPages(c, kHostModeProgram, {}); }, true);

ZEM_SHOT_SCREEN(
    QStringLiteral("main/global"), QStringLiteral("page container in the global settings mode"),
    QSize(1024, 768),
    [](ShotContext& c) {
        showPages(c, kHostModeCombination,
                  [](CV9Host& host, ui::V9ContainerViewController&) { host.setMode(3, 0); });
    },
    true);

ZEM_SHOT_SCREEN(
    QStringLiteral("main/side-panel"), QStringLiteral("side panel open over the page area"), QSize(1024, 768),
    [](ShotContext& c) {
        showPages(c, kHostModeCombination,
                  [](CV9Host&, ui::V9ContainerViewController& box) { box.timbreButtonPushed(); });
    },
    true);

} // namespace
} // namespace zem::shot
