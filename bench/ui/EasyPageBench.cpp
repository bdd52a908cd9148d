// The filter graph editor's curve against the easy page around it, at pixel ratio 2:
// one redraw of the 390 x 162 filter view with the resonance at 99 (the model
// evaluated at up to 689 frequencies, one path filled and stroked), one drag step of
// the filter on the page (values, handle, the curve's rectangle repainted), and a full
// repaint of the easy page with every view drawn (no cached contents). Offscreen, a
// real engine on no audio device.
#include "engine/host/CV9Host.h"

#include "app/bridge/AppEnvironment.h"
#include "platform/foundation/MainQueue.h"
#include "platform/ui/ViewHost.h"
#include "ui/editors/FilterEditView.h"
#include "ui/editors/V9EditorEasyViewController.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

using namespace zem;

constexpr double kRatio = 2;

QImage makeImage(QSize size) {
    QImage image((QSizeF(size) * kRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kRatio);
    return image;
}

void BM_FilterCurveRedraw(benchmark::State& state) {
    ui::ViewHost host;
    host.setWindowSize(QSize(390, 162));
    auto* filter = new FilterEditView(QRectF(0, 0, 390, 162));
    filter->setCutoff(60);
    filter->setResonance(99);
    filter->setRezsw(true);
    filter->updateUI();
    host.rootView()->addSubview(filter);
    host.layoutTree();
    QImage image = makeImage(QSize(390, 162));
    host.render(image);
    for (auto _ : state) {
        filter->setNeedsDisplay();
        const QRegion painted = host.renderDirty(image);
        benchmark::DoNotOptimize(painted.rectCount());
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_FilterCurveRedraw)->Unit(benchmark::kMicrosecond);

struct EasyPage {
    ManualMainQueue queue;
    std::unique_ptr<AppEnvironment> environment;
    ui::ViewHost host;
    ui::V9EditorEasyViewController* page = nullptr;

    EasyPage() {
        if (std::getenv("ZEM_RESOURCE_DIR") == nullptr) setenv("ZEM_RESOURCE_DIR", ZEM_RESOURCE_DIR, 0);
        BridgeServices services;
        services.mainQueue = &queue;
        environment = std::make_unique<AppEnvironment>(44100.0f, std::move(services));
        if (CV9Host* h = environment->getHost()) {
            const int track = h->getCurrentTrack();
            h->setTrackOnOff(track, 0, 0);
            h->setProgramParameter(track, 0, 1, 0, 0); // DOUBLE: both filters and every envelope
            h->setProgramParameter(track, 78, 0, 1, 0);
            h->setProgramParameter(track, 79, 0, 99, 0);
        }
        queue.drain();
        host.setWindowSize(QSize(938, 542));
        page = new ui::V9EditorEasyViewController;
        page->setEnvironment(environment.get());
        host.setRootViewController(page);
        host.layoutTree();
    }
};

void BM_EasyPageFilterDragStep(benchmark::State& state) {
    EasyPage e;
    QImage image = makeImage(QSize(938, 542));
    e.host.render(image);
    FilterEditView* filter = e.page->vdf1Filter;
    int i = 0;
    for (auto _ : state) {
        filter->setCutoff(40 + (i++ & 1));
        filter->updateUI();
        const QRegion painted = e.host.renderDirty(image);
        benchmark::DoNotOptimize(painted.rectCount());
    }
}
BENCHMARK(BM_EasyPageFilterDragStep)->Unit(benchmark::kMicrosecond);

void BM_EasyPageFullRepaint(benchmark::State& state) {
    EasyPage e;
    QImage image = makeImage(QSize(938, 542));
    ui::View::setContentCaching(false);
    for (auto _ : state) {
        e.host.render(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    ui::View::setContentCaching(true);
}
BENCHMARK(BM_EasyPageFullRepaint)->Unit(benchmark::kMicrosecond);

} // namespace
