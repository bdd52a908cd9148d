// What the screens on a real engine share: the engine on no audio device behind an
// environment whose bridge reports go to a manual main queue, owned by the host window
// so that both leave with it; the main screen shown on it; time run in small steps;
// and the dark desktop palette of the "-dark" screens. Main thread.
#pragma once

#include "platform/foundation/MainQueue.h"
#include "screens/ShotScreen.h"

#include <QObject>
#include <QPalette>

#include <functional>
#include <memory>

namespace zem {
class AppEnvironment;
class CV9Host;
} // namespace zem

namespace zem::ui {
class V9MainViewController;
}

namespace zem::shot {

class ShotEngine : public QObject {
public:
    // The host in `mode` and `dspMode` as CV9Host::setMode takes them; its reports wait
    // in the queue. owner: the host window.
    ShotEngine(QObject* owner, int mode, int dspMode = 1);
    ~ShotEngine() override;

    CV9Host* host() const;
    // Advances the screen and the queue's clock together in 0.05-second steps.
    void run(ShotContext& c, double seconds);

    ManualMainQueue queue;
    std::unique_ptr<AppEnvironment> environment;
};

// Delivers the engine's reports, then shows the main screen on it as the host's root
// (`configure` runs on it first) and lays it out at the current time.
ui::V9MainViewController*
showMainScreen(ShotContext& c, ShotEngine& engine,
               const std::function<void(ui::V9MainViewController&)>& configure = {});

QPalette darkPalette();

} // namespace zem::shot
