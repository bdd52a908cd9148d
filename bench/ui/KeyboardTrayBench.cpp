// The keyboard tray's input path and its slide:
// - BM_StripFingersToMidi: five fingers sliding across the strip while it scrolls to a
//   new octave; the time from a touch batch's arrival at the window host to each
//   MidiSender call it causes, as p50 / p99 counters (microseconds).
// - BM_PadMovesToMidi: one finger moving on the parameter pad (joystick mode: pitch bend
//   and controllers), the same measure.
// - BM_TraySlideFrame: one frame of the tray sliding up over the main screen at pixel
//   ratio 2: the window repaints what the moving page and the shrinking scroll view
//   invalidate.
// A real engine on no audio device; offscreen, manual layer clock.
#include "app/bridge/AppEnvironment.h"
#include "engine/host/BundleResourcePath.h"
#include "engine/host/HostMode.h"

#include "platform/foundation/MainQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayerClock.h"
#include "platform/ui/ViewHost.h"
#include "ui/main/V9MainViewController.h"
#include "ui/perform/JumelControlView.h"
#include "ui/perform/KeyboardControlView.h"
#include "ui/perform/MidiSender.h"
#include "ui/perform/V9KeyboardViewController.h"

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace zem;
using Clock = std::chrono::steady_clock;

// Records how long after the batch's arrival each message is handed over.
class TimingSender : public MidiSender {
public:
    uint64_t hostTime() const override { return 1; }
    void queueMidi(uint64_t, std::span<const uint8_t>) override {
        if (latencies.size() < latencies.capacity())
            latencies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - arrival).count());
    }
    Clock::time_point arrival;
    std::vector<double> latencies;
};

void reportPercentiles(benchmark::State& state, std::vector<double>& values) {
    if (values.empty()) {
        state.SkipWithError("no MIDI was sent");
        return;
    }
    std::sort(values.begin(), values.end());
    auto at = [&](double q) {
        return values[std::min(values.size() - 1, size_t(q * double(values.size())))];
    };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["messages"] = double(values.size());
}

struct Tray {
    Tray() {
        if (std::getenv("ZEM_RESOURCE_DIR") == nullptr) setenv("ZEM_RESOURCE_DIR", ZEM_RESOURCE_DIR, 0);
        ui::LayerClock::instance().setManual(true);
        BridgeServices services;
        services.mainQueue = &queue;
        environment = std::make_unique<AppEnvironment>(44100.0f, std::move(services));
        if (CV9Host* host = environment->getHost()) host->setMode(kHostModeCombination, 1);
        queue.drain();
        window.setWindowSize(QSize(1024, 768));
        page = new V9KeyboardViewController;
        page->setEnvironment(environment.get());
        page->view()->setFrame(QRectF(0, 458, 1024, 310));
        window.rootView()->addSubview(page->view());
        window.layoutTree();
        sender.latencies.reserve(1 << 20);
        page->setMidiSender(&sender);
    }
    ~Tray() { delete page; }
    void dispatch(const std::vector<ui::TouchInput>& batch) {
        sender.arrival = Clock::now();
        window.dispatchTouches(batch);
    }

    ManualMainQueue queue;
    std::unique_ptr<AppEnvironment> environment;
    ui::ViewHost window;
    V9KeyboardViewController* page = nullptr;
    TimingSender sender;
};

QPointF windowPoint(const ui::View* v, const QPointF& p) {
    return v->transformToWindow().map(p);
}

void BM_StripFingersToMidi(benchmark::State& state) {
    Tray tray;
    KeyboardControlView* strip = tray.page->keyboardView();
    const QRectF b = strip->bounds();
    double time = ui::LayerClock::instance().now();
    auto batch = [&](ui::TouchPhase phase, double offset) {
        std::vector<ui::TouchInput> inputs;
        for (int f = 0; f < 5; ++f) {
            const double x = b.left() + 40 + f * 170 + offset;
            inputs.push_back({f + 1, phase, windowPoint(strip, QPointF(x, b.bottom() - 30 - f * 20)), time});
        }
        return inputs;
    };
    tray.dispatch(batch(ui::TouchPhase::Began, 0));
    int step = 0;
    for (auto _ : state) {
        // Every 64 moves an octave switch starts a scroll; the clock runs at 120 Hz.
        if (step % 64 == 0) tray.page->octaveSwitchChanged(tray.page->octaveSws()[(step / 64) % 2]);
        time += 1.0 / 120;
        ui::LayerClock::instance().advanceTo(time);
        const double offset = 60.0 * ((step % 40) < 20 ? step % 20 : 20 - step % 20);
        tray.dispatch(batch(ui::TouchPhase::Moved, offset));
        ++step;
    }
    tray.dispatch(batch(ui::TouchPhase::Ended, 0));
    reportPercentiles(state, tray.sender.latencies);
}
BENCHMARK(BM_StripFingersToMidi)->Unit(benchmark::kMicrosecond);

void BM_PadMovesToMidi(benchmark::State& state) {
    Tray tray;
    tray.page->setControlMode(1);
    tray.page->updateMode();
    tray.window.layoutTree();
    JumelControlView* pad = tray.page->jumel0(); // the parameter pad
    const QRectF b = pad->bounds();
    double time = ui::LayerClock::instance().now();
    tray.dispatch({{1, ui::TouchPhase::Began, windowPoint(pad, b.center()), time}});
    int step = 0;
    for (auto _ : state) {
        time += 1.0 / 120;
        ui::LayerClock::instance().advanceTo(time);
        const double phase = double(step++ % 100) / 100.0;
        const QPointF p(b.left() + 10 + phase * (b.width() - 20),
                        b.top() + 10 + (1 - phase) * (b.height() - 20));
        tray.dispatch({{1, ui::TouchPhase::Moved, windowPoint(pad, p), time}});
    }
    tray.dispatch({{1, ui::TouchPhase::Ended, windowPoint(pad, b.center()), time}});
    reportPercentiles(state, tray.sender.latencies);
}
BENCHMARK(BM_PadMovesToMidi)->Unit(benchmark::kMicrosecond);

void BM_TraySlideFrame(benchmark::State& state) {
    if (std::getenv("ZEM_RESOURCE_DIR") == nullptr) setenv("ZEM_RESOURCE_DIR", ZEM_RESOURCE_DIR, 0);
    ui::LayerClock& clock = ui::LayerClock::instance();
    clock.setManual(true);
    ManualMainQueue queue;
    BridgeServices services;
    services.mainQueue = &queue;
    AppEnvironment environment(44100.0f, std::move(services));
    if (CV9Host* host = environment.getHost()) host->setMode(kHostModeCombination, 1);
    queue.drain();
    ui::ViewHost window;
    window.setWindowSize(QSize(1024, 768));
    auto* main = new ui::V9MainViewController;
    main->setEnvironment(&environment);
    main->setMainQueue(&queue);
    window.setRootViewController(main);
    window.layoutTree();
    for (int i = 0; i < 60; ++i) clock.advance(0.05); // past the start-up scroll
    window.layoutTree();
    const double ratio = 2;
    QImage image((QSizeF(1024, 768) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    window.render(image);
    int frame = 0;
    double paintedArea = 0;
    for (auto _ : state) {
        // A slide lasts 0.3 s: 18 frames at 60 Hz, then the next one starts.
        if (frame % 20 == 0) main->keyboardButtonPushed();
        clock.advance(1.0 / 60);
        window.layoutTree();
        const QRegion painted = window.renderDirty(image);
        for (const QRect& r : painted) paintedArea += double(r.width()) * r.height();
        benchmark::DoNotOptimize(image.constBits());
        ++frame;
    }
    state.counters["painted_share"] = paintedArea / (double(frame) * 1024 * 768);
}
BENCHMARK(BM_TraySlideFrame)->Unit(benchmark::kMillisecond);

} // namespace
