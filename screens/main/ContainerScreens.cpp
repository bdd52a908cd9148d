// main/pages-combination: the page container in combination mode, track 3 current and
// track 5 off; main/pages-program: program mode with its dimmed buttons and track column;
// main/global: mode 3 with the global page and every page button off; main/side-panel:
// the side panel open over the page area, the rest dimmed. A real engine on no audio device.
#include "app/bridge/AppEnvironment.h"

#include "platform/foundation/MainQueue.h"
#include "screens/ShotScreen.h"
#include "ui/main/V9ContainerViewController.h"
#include "ui/main/V9MainViewController.h"

#include <functional>
#include <memory>

namespace zem::shot {
namespace {

// Owned by the host window: the engine and the queue leave with it.
class ContainerScreenResources : public QObject {
public:
    using QObject::QObject;
    ManualMainQueue queue;
    std::unique_ptr<AppEnvironment> environment;
};

void showPages(ShotContext& c, int mode,
               const std::function<void(CV9Host&, ui::V9ContainerViewController&)>& act) {
    auto* r = new ContainerScreenResources(&c.host());
    BridgeServices services;
    services.mainQueue = &r->queue;
    r->environment = std::make_unique<AppEnvironment>(44100.0f, std::move(services));
    CV9Host* host = r->environment->getHost();
    if (host) host->setMode(mode, 1);
    r->queue.drain();
    auto* main = new ui::V9MainViewController;
    main->setEnvironment(r->environment.get());
    main->setMainQueue(&r->queue);
    c.host().setRootViewController(main);
    c.host().layoutTree();
    c.advance(0);
    if (host && act) act(*host, *main->containerViewController());
    for (double t = 0; t < 3; t += 0.05) {
        c.advance(0.05);
        r->queue.advance(0.05);
    }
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
