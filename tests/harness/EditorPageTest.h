// The fixture of the editor-page tests: the UI fixture's window and manual clock, a
// real engine behind an environment without audio device (its host on the preset of
// the main-screen tests), the bridge's reports on a manual main queue drained by
// drain(), and the page under test as the window's root at its content size. Main
// thread.
#pragma once

#include "app/bridge/AppEnvironment.h"
#include "app/bridge/BridgeFixtures.h"
#include "engine/host/CV9Host.h"
#include "engine/host/HostMode.h"
#include "harness/UiTest.h"
#include "platform/foundation/MainQueue.h"
#include "ui/editors/V9EditorViewController.h"

#include <QPointer>
#include <memory>
#include <vector>

namespace zem::test {

class EditorPageTest : public UiTest {
protected:
    static constexpr uint64_t kStart = 1'000'000'000'000; // host-clock ticks
    static constexpr QSize kPageSize{938, 542};           // the page container's page area
    static constexpr QSize kSideSize{540, 542};           // the side container's page area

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

    // The page in the window (which owns it), given the environment, laid out and shown.
    template <class Page> Page* open(Page* page, QSize size = kPageSize, bool withHost = true) {
        if (withHost) page->setEnvironment(environment.get());
        window->setWindowSize(size);
        window->setRootViewController(page);
        window->layoutTree();
        shown = page;
        return page;
    }
    void drain() { queue.drain(); }
    CV9Host& host() { return *environment->getHost(); }
    std::vector<uint8_t> chunk() {
        std::vector<uint8_t> bytes;
        host().getChunk(bytes);
        return bytes;
    }
    // A refresh writes nothing: the host's bytes are the same before and after and no
    // host event is queued (delayed tasks already pending stay).
    template <class F> void expectWritesNothing(F&& refresh) {
        drain();
        const std::vector<uint8_t> before = chunk();
        const std::size_t pendingBefore = queue.pendingCount();
        refresh();
        EXPECT_EQ(chunk(), before);
        EXPECT_EQ(queue.pendingCount(), pendingBefore);
    }

    FakeClock clock;
    ManualMainQueue queue;
    std::unique_ptr<AppEnvironment> environment;
    QPointer<ui::V9EditorViewController> shown;
};

} // namespace zem::test
