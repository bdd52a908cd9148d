// The program browser's sound grid over the built factory banks, full width: one
// iteration builds the list and paints the first grid screen, for SEARCH without
// filters (every program of every card) and, beside it, CARD of one 100-program bank.
// Only visible cells are made, so the search should cost little more than the card.
// Offscreen, with a temporary home.
// Engine headers come before Qt's, which defines some of their member names as macros.
#include "app/bridge/AppEnvironment.h"
#include "engine/host/CV9Host.h"

#include "app/documents/V9EditBuffer.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewHost.h"
#include "ui/browsers/V9ProgramBrowserViewController.h"
#include "ui/browsers/V9SoundSelector.h"

#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace zem;

struct GridBench {
    QTemporaryDir home;
    ManualMainQueue queue;
    std::unique_ptr<AppEnvironment> environment;
    std::unique_ptr<ui::ViewHost> host;
    V9ProgramBrowserViewController* browser = nullptr;
    V9SoundSelector* grid = nullptr;

    GridBench() {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
        BridgeServices services;
        services.mainQueue = &queue;
        services.center = &NotificationCenter::defaultCenter();
        environment = std::make_unique<AppEnvironment>(44100.0f, std::move(services));
        V9EditBuffer::Services bufferServices;
        bufferServices.center = &NotificationCenter::defaultCenter();
        V9EditBuffer::prepareSharedInstance(environment.get(), bufferServices);
        host = std::make_unique<ui::ViewHost>();
        host->setWindowSize(QSize(938, 542));
        browser = new V9ProgramBrowserViewController(host->rootView());
        browser->setEnvironment(environment.get());
        browser->view()->setFrame(QRectF(0, 0, 938, 542));
        host->rootView()->addSubview(browser->view());
        queue.drain();
        browser->setBrowserPosition(0);
        browser->setBrowserType(kBrowserProgram);
        browser->setBrowserTab(V9ProgramBrowserViewController::kTabCard);
        browser->startBrowse();
        queue.drain();
        grid = dynamic_cast<V9SoundSelector*>(browser->soundView);
    }
    ~GridBench() {
        browser->stopBrowse();
        queue.drain();
        host.reset();
        V9EditBuffer::releaseSharedInstance();
        environment.reset();
        queue.drain();
    }
};

void run(benchmark::State& state, int tab) {
    GridBench bench;
    if (!bench.grid) return state.SkipWithError("no sound grid");
    bench.browser->setBrowserTab(tab);
    bench.browser->setCardIndex(0); // a 100-program card
    QImage image(QSize(938, 542), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        bench.grid->updateUI();
        bench.host->layoutTree();
        bench.host->render(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["items"] = double(bench.grid->info.size());
}

void BM_GridSearchEveryProgram(benchmark::State& state) {
    run(state, V9ProgramBrowserViewController::kTabSearch);
}
void BM_GridCardOf100Programs(benchmark::State& state) {
    run(state, V9ProgramBrowserViewController::kTabCard);
}
BENCHMARK(BM_GridSearchEveryProgram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridCardOf100Programs)->Unit(benchmark::kMillisecond);

} // namespace
