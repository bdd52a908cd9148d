// The VDA page's answer to one of its notifications: a program parameter of the current
// track changes (the VDA 1 attack level, alternating, so the envelope and its markers
// move), the bridge's notification runs the page's full updateUI, and the window repaints
// what changed at pixel ratio 2. The second case repaints the whole page instead. A real
// engine on no audio device; offscreen. Goal: under 8 ms.
// Engine headers come before Qt's, which defines some of their member names as macros.
#include "app/bridge/AppEnvironment.h"
#include "engine/host/CV9Host.h"

#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewHost.h"
#include "ui/editors/V9EditorVdaViewController.h"

#include <QImage>
#include <QRegion>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace zem;

constexpr int kVda1AttackLevel = 134;

struct VdaBench {
    ManualMainQueue queue;
    std::unique_ptr<AppEnvironment> environment;
    std::unique_ptr<ui::ViewHost> window;
    ui::V9EditorVdaViewController* page = nullptr;
    QImage image;
    int track = 0;

    VdaBench() {
        BridgeServices services;
        services.mainQueue = &queue;
        services.center = &NotificationCenter::defaultCenter();
        environment = std::make_unique<AppEnvironment>(44100.0f, std::move(services));
        CV9Host* host = environment->getHost();
        track = host->getCurrentTrack();
        host->setTrackOnOff(track, 0, 0);
        host->setProgramParameter(track, 0, 1, 0, 0); // DOUBLE: both amplifiers drawn
        queue.drain();
        window = std::make_unique<ui::ViewHost>();
        window->setWindowSize(QSize(938, 542));
        page = new ui::V9EditorVdaViewController;
        page->setEnvironment(environment.get());
        window->setRootViewController(page); // shown: it observes the notifications
        window->layoutTree();
        image = QImage(QSize(938 * 2, 542 * 2), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        window->render(image);
    }
    ~VdaBench() {
        window.reset();
        environment.reset();
        queue.drain();
    }
    void notifyOnce(int i) {
        environment->getHost()->setProgramParameter(track, kVda1AttackLevel, 0, i % 2 ? 90 : 40, 0);
        queue.drain();
    }
};

void BM_VdaNotificationUpdateAndDirtyRepaint(benchmark::State& state) {
    VdaBench bench;
    int i = 0;
    double area = 0;
    for (auto _ : state) {
        bench.notifyOnce(i++);
        const QRegion dirty = bench.window->renderDirty(bench.image);
        benchmark::DoNotOptimize(bench.image.constBits());
        area = 0;
        for (const QRect& r : dirty) area += double(r.width()) * r.height();
    }
    state.counters["dirty_points2"] = area; // the area repainted by the last step
}
BENCHMARK(BM_VdaNotificationUpdateAndDirtyRepaint)->Unit(benchmark::kMillisecond);

void BM_VdaNotificationUpdateAndFullRepaint(benchmark::State& state) {
    VdaBench bench;
    int i = 0;
    for (auto _ : state) {
        bench.notifyOnce(i++);
        bench.window->render(bench.image);
        benchmark::DoNotOptimize(bench.image.constBits());
    }
}
BENCHMARK(BM_VdaNotificationUpdateAndFullRepaint)->Unit(benchmark::kMillisecond);

} // namespace
