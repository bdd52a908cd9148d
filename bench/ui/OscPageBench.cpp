// The oscillator page in DRUMS mode on a real engine: what key chase costs on every
// note played. Each iteration selects the other of two drum keys with different
// settings and drains the main queue, whose parameter-8 notification runs the page's
// one full updateUI; then the page's full repaint at pixel ratio 2, or only its
// changed regions. Offscreen, no audio device.
// Engine headers come before Qt's, which defines some of their member names as macros.
#include "app/bridge/AppEnvironment.h"
#include "engine/host/CV9Host.h"

#include "engine/host/HostMode.h"
#include "platform/foundation/MainQueue.h"
#include "platform/ui/ViewHost.h"
#include "ui/editors/V9EditorOscViewController.h"

#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace zem;

struct OscPageBench {
    QTemporaryDir home;
    ManualMainQueue queue;
    std::unique_ptr<AppEnvironment> environment;
    std::unique_ptr<ui::ViewHost> host;
    ui::V9EditorOscViewController* page = nullptr;
    int track = 0;

    OscPageBench() {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
        BridgeServices services;
        services.mainQueue = &queue;
        environment = std::make_unique<AppEnvironment>(44100.0f, std::move(services));
        CV9Host& engine = *environment->getHost();
        engine.setMode(kHostModeCombination, 1);
        track = engine.getCurrentTrack();
        engine.setTrackOnOff(track, 0, 0);
        engine.setProgramParameter(track, 0, 2, 0, 0); // DRUMS
        for (auto [key, tune] : {std::pair{36, -30}, std::pair{38, 45}}) {
            engine.setSelectedDrumKey(track, key);
            engine.setProgramParameter(track, 10, 0, tune, 0);
            engine.setProgramParameter(track, 19, 0, key == 36 ? 0 : 3, 0);
        }
        engine.setKeyChase(track, 1);
        queue.drain();
        host = std::make_unique<ui::ViewHost>();
        host->setWindowSize(QSize(938, 542));
        page = new ui::V9EditorOscViewController;
        page->setEnvironment(environment.get());
        host->setRootViewController(page);
        host->layoutTree();
        queue.drain();
    }
    ~OscPageBench() {
        host.reset();
        environment.reset();
        queue.drain();
    }
    // The key a played note makes the selected one (the engine posts parameter 8).
    void nextKey(int i) { environment->getHost()->setSelectedDrumKey(track, i % 2 ? 38 : 36); }
};

void BM_OscPageDrumsUpdateUI(benchmark::State& state) {
    OscPageBench bench;
    int i = 0;
    const int before = bench.page->updateCount();
    for (auto _ : state) {
        bench.nextKey(i++);
        bench.queue.drain();
    }
    state.counters["updates per note"] = double(bench.page->updateCount() - before) / double(i);
}
BENCHMARK(BM_OscPageDrumsUpdateUI)->Unit(benchmark::kMicrosecond);

void BM_OscPageDrumsUpdateAndRepaint(benchmark::State& state) {
    OscPageBench bench;
    QImage image(QSize(938 * 2, 542 * 2), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    int i = 0;
    const int before = bench.page->updateCount();
    for (auto _ : state) {
        bench.nextKey(i++);
        bench.queue.drain();
        bench.host->layoutTree();
        bench.host->render(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["updates per note"] = double(bench.page->updateCount() - before) / double(i);
}
BENCHMARK(BM_OscPageDrumsUpdateAndRepaint)->Unit(benchmark::kMillisecond);

// The same with only the changed regions repainted, as the window does.
void BM_OscPageDrumsUpdateAndDirtyRepaint(benchmark::State& state) {
    OscPageBench bench;
    QImage image(QSize(938 * 2, 542 * 2), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    bench.host->render(image);
    int i = 0;
    for (auto _ : state) {
        bench.nextKey(i++);
        bench.queue.drain();
        bench.host->layoutTree();
        bench.host->renderDirty(image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_OscPageDrumsUpdateAndDirtyRepaint)->Unit(benchmark::kMillisecond);

} // namespace
