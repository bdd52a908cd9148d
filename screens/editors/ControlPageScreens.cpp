// editors/control: the control page at its content size with a few routings set;
// editors/control-off: the same with the current track switched off (dimmed, the
// frames on the disabled colour). A real engine on no audio device.
#include "engine/host/CV9Host.h"

#include "app/bridge/AppEnvironment.h"
#include "engine/host/HostMode.h"
#include "platform/foundation/MainQueue.h"
#include "screens/ShotScreen.h"
#include "ui/editors/V9EditorControlViewController.h"

#include <memory>

namespace zem::shot {
namespace {

// Owned by the host window: the engine and the queue leave with it.
class ControlPageResources : public QObject {
public:
    using QObject::QObject;
    ManualMainQueue queue;
    std::unique_ptr<AppEnvironment> environment;
};

void showControlPage(ShotContext& c, bool trackOff) {
    auto* r = new ControlPageResources(&c.host());
    BridgeServices services;
    services.mainQueue = &r->queue;
    r->environment = std::make_unique<AppEnvironment>(44100.0f, std::move(services));
    if (CV9Host* host = r->environment->getHost()) {
        host->setMode(kHostModeCombination, 1);
        const int track = host->getCurrentTrack();
        host->setProgramParameter(track, 47, 0, 2, 0);
        host->setProgramParameter(track, 53, 0, -7, 0);
        host->setProgramParameter(track, 57, 0, 42, 0);
        host->setProgramParameter(track, 58, 0, 2, 0);
        if (trackOff) host->setTrackOnOff(track, 1, 0);
    }
    r->queue.drain();
    auto* page = new ui::V9EditorControlViewController;
    page->setEnvironment(r->environment.get());
    page->view()->setFrame(c.content()->bounds());
    c.content()->addSubview(page->view());
    page->setParent(&c.host());
    page->updateUI();
    c.host().layoutTree();
    c.advance(0);
}

ZEM_SHOT_SCREEN(QStringLiteral("editors/control"), QStringLiteral("control page, current track on"),
                QSize(938, 542), [](ShotContext& c) { showControlPage(c, false); });
ZEM_SHOT_SCREEN(QStringLiteral("editors/control-off"),
                QStringLiteral("control page, current track switched off"), QSize(938, 542),
                [](ShotContext& c) { showControlPage(c, true); });

} // namespace
} // namespace zem::shot
