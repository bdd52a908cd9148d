// The fixture of the main-screen tests: the UI fixture's window and manual clock, a
// real engine behind an environment without audio device, the bridge's reports on a
// manual main queue (also the mode bar's title delay) and the default centre, and the
// main view controller as the window's root. Main thread.
#pragma once

#include "app/bridge/AppEnvironment.h"
#include "app/bridge/BridgeFixtures.h"
#include "engine/host/CV9Host.h"
#include "engine/host/HostMode.h"
#include "harness/UiTest.h"
#include "platform/foundation/MainQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/main/V9MainViewController.h"

#include <memory>

namespace zem::test {

class MainScreenTest : public UiTest {
protected:
    static constexpr uint64_t kStart = 1'000'000'000'000; // host-clock ticks

    void SetUp() override {
        UiTest::SetUp();
        clock.ticks = kStart;
        BridgeServices services;
        services.clock = &clock;
        services.mainQueue = &queue;
        environment = std::make_unique<AppEnvironment>(44100.0f, std::move(services));
        ASSERT_NE(environment->getHost(), nullptr);
        host().setMode(kHostModeCombination, 1);
        queue.drain();
    }

    // The main screen in the window (which owns it), laid out and shown; `configure` runs before its
    // view loads.
    ui::V9MainViewController* open(const std::function<void(ui::V9MainViewController&)>& configure = {}) {
        main = new ui::V9MainViewController;
        main->setEnvironment(environment.get());
        main->setMainQueue(&queue);
        if (configure) configure(*main);
        window->setRootViewController(main);
        window->layoutTree();
        return main;
    }
    // Past the start-up scroll (1.0 s delay + 0.8 s) in frame steps.
    void pastScroll() { step(2.0); }
    void step(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.05) advance(0.05);
        window->layoutTree();
    }
    // The bridge's reports and the title's delay.
    void drain(double seconds = 0) {
        queue.drain();
        if (seconds > 0) queue.advance(seconds);
    }
    CV9Host& host() { return *environment->getHost(); }
    V9ModeBarViewController& bar() { return *main->modeBarViewController(); }
    ui::Button* button(const QString& label) { return dynamic_cast<ui::Button*>(findByLabel(root(), label)); }
    void press(ui::View* v) {
        touches().tap(v, v->bounds().center(), now());
        settle();
    }

    FakeClock clock;
    ManualMainQueue queue;
    std::unique_ptr<AppEnvironment> environment;
    QPointer<ui::V9MainViewController> main;
};

} // namespace zem::test
