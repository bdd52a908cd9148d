// CV9Host before any Qt header: its members named `slots` clash with the Qt keyword.
#include "engine/host/CV9Host.h"

#include "screens/EngineShot.h"

#include "app/bridge/AppEnvironment.h"
#include "ui/main/V9MainViewController.h"

namespace zem::shot {

ShotEngine::ShotEngine(QObject* owner, int mode, int dspMode) : QObject(owner) {
    BridgeServices services;
    // The environment gets a pointer to this object's queue. The queue is declared before the
    // environment, so it is destroyed after it.
    services.mainQueue = &queue;
    environment = std::make_unique<AppEnvironment>(44100.0f, std::move(services));
    if (CV9Host* h = host()) h->setMode(mode, dspMode);
}

// Defined here because the header only forward-declares AppEnvironment, and deleting it through
// unique_ptr needs the complete type.
ShotEngine::~ShotEngine() = default;

CV9Host* ShotEngine::host() const {
    return environment->getHost();
}

void ShotEngine::run(ShotContext& c, double seconds) {
    // A partial step runs in full: 0.12 seconds takes three steps, 0.15 in all. Zero or less runs
    // none.
    for (double t = 0; t < seconds; t += 0.05) {
        c.advance(0.05);
        queue.advance(0.05);
    }
}

ui::V9MainViewController* showMainScreen(ShotContext& c, ShotEngine& engine,
                                         const std::function<void(ui::V9MainViewController&)>& configure) {
    engine.queue.drain();
    auto* main = new ui::V9MainViewController;
    // The default `configure` is empty, and calling an empty std::function throws.
    if (configure) configure(*main);
    main->setEnvironment(engine.environment.get());
    main->setMainQueue(&engine.queue);
    c.host().setRootViewController(main);
    c.host().layoutTree();
    // Moves no time, but delivers the Qt events posted while the screen was set up.
    c.advance(0);
    return main;
}

QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(28, 28, 30));
    p.setColor(QPalette::WindowText, QColor(235, 235, 240));
    p.setColor(QPalette::Base, QColor(44, 44, 46));
    p.setColor(QPalette::Text, QColor(235, 235, 240));
    p.setColor(QPalette::Button, QColor(44, 44, 46));
    p.setColor(QPalette::ButtonText, QColor(235, 235, 240));
    p.setColor(QPalette::Highlight, QColor(10, 132, 255));
    return p;
}

} // namespace zem::shot
