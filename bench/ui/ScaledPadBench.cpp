// The compact keyboard panel's playing path: from a touch event's arrival at the window
// host to the panel's MIDI sender call, for ten fingers moving on the chord pad (the
// most recent one changing chord every event) and for fingers sliding from key to key
// on the scaled keyboard pad; p50 and p99 over the iterations, in microseconds, to the
// event's last message. And the scaled keyboard pad's reloadKeyboardNoAnim of its
// 75-key row (Ionian over two octaves). Offscreen, no audio device.
// Engine headers come before Qt's, which defines some of their member names as macros.
#include "app/bridge/AppEnvironment.h"

#include "platform/foundation/MainQueue.h"
#include "platform/ui/LayerClock.h"
#include "platform/ui/ViewHost.h"
#include "scale/ScaleHost.h"
#include "scale/ScaleType.h"
#include "ui/perform/MidiSender.h"
#include "ui/perform/V9MiniKeyboardViewController.h"
#include "ui/perform/V9ScaledChordPad.h"
#include "ui/perform/V9ScaledKeyView.h"
#include "ui/perform/V9ScaledKeyboardPad.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace zem;
using Clock = std::chrono::steady_clock;

// Notes when the panel's last message of an event went out.
class TimingSender : public MidiSender {
public:
    uint64_t hostTime() const override { return 0; }
    void queueMidi(uint64_t, std::span<const uint8_t>) override {
        last = Clock::now();
        ++count;
    }
    Clock::time_point last;
    long count = 0;
};

struct PanelBench {
    ManualMainQueue queue;
    std::unique_ptr<AppEnvironment> environment;
    ScaleHost scales{nullptr};
    std::unique_ptr<ui::ViewHost> host;
    V9MiniKeyboardViewController* panel = nullptr;
    TimingSender sender;

    explicit PanelBench(bool chordMode) {
        ui::LayerClock::instance().setManual(true);
        BridgeServices services;
        services.mainQueue = &queue;
        environment = std::make_unique<AppEnvironment>(44100.0f, std::move(services));
        scales.setScaleType(kScaleIonian);
        scales.setOctRange(2);
        scales.setOctPosition(4);
        scales.setChordMode(chordMode);
        host = std::make_unique<ui::ViewHost>();
        host->setWindowSize(QSize(1024, 110));
        panel = new V9MiniKeyboardViewController;
        panel->setEnvironment(environment.get());
        panel->setScale(&scales);
        panel->setMidiSender(&sender);
        host->setRootViewController(panel);
        host->layoutTree();
    }
    ~PanelBench() { host.reset(); }

    // Window point on key `index` of the row shown.
    QPointF key(const V9ScaledPad* pad, int index) const {
        const V9ScaledKeyView* k = pad->keyViews()[size_t(index)];
        return k->convertPointTo(k->bounds().center(), nullptr);
    }
};

double percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, size_t(p * double(samples.size())))];
}

// Each iteration sends one batch in which every finger moves; `next` gives finger f's
// point for event e.
template <class Next> void runMoves(benchmark::State& state, PanelBench& bench, int fingers, Next next) {
    std::vector<ui::TouchInput> batch;
    batch.resize(size_t(fingers));
    double time = ui::LayerClock::instance().now();
    for (int f = 0; f < fingers; ++f) batch[size_t(f)] = {f + 1, ui::TouchPhase::Began, next(f, 0), time};
    bench.host->dispatchTouches(batch);
    std::vector<double> latencies;
    latencies.reserve(size_t(state.max_iterations));
    long event = 1;
    for (auto _ : state) {
        time += 0.004;
        for (int f = 0; f < fingers; ++f)
            batch[size_t(f)] = {f + 1, ui::TouchPhase::Moved, next(f, event), time};
        const long before = bench.sender.count;
        const Clock::time_point start = Clock::now();
        bench.host->dispatchTouches(batch);
        if (bench.sender.count != before)
            latencies.push_back(std::chrono::duration<double, std::micro>(bench.sender.last - start).count());
        ++event;
    }
    for (int f = 0; f < fingers; ++f) batch[size_t(f)] = {f + 1, ui::TouchPhase::Ended, next(f, event), time};
    bench.host->dispatchTouches(batch);
    if (latencies.empty()) state.SkipWithError("no MIDI went out");
    state.counters["p50_us"] = percentile(latencies, 0.50);
    state.counters["p99_us"] = percentile(latencies, 0.99);
}

void BM_ChordPadTenFingersMoving(benchmark::State& state) {
    PanelBench bench(true);
    const V9ScaledChordPad* pad = bench.panel->scaledChordKeyboardView();
    // Nine fingers wobble on their own keys; the tenth (most recent) alternates two keys.
    runMoves(state, bench, 10, [&](int f, long e) {
        if (f == 9) return bench.key(pad, 40 + int(e % 2)) + QPointF(0, 10);
        return bench.key(pad, 29 + f) + QPointF(e % 2 ? 3 : -3, 0);
    });
}
BENCHMARK(BM_ChordPadTenFingersMoving)->Unit(benchmark::kMicrosecond);

void BM_KeyboardPadSlides(benchmark::State& state) {
    PanelBench bench(false);
    const V9ScaledKeyboardPad* pad = bench.panel->scaledKeyboardView();
    const int fingers = int(state.range(0));
    // Each finger slides back and forth between its key and the next one.
    runMoves(state, bench, fingers, [&](int f, long e) { return bench.key(pad, 28 + f + int(e % 2)); });
}
BENCHMARK(BM_KeyboardPadSlides)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_ReloadKeyboardNoAnim(benchmark::State& state) {
    PanelBench bench(false);
    V9ScaledKeyboardPad* pad = bench.panel->scaledKeyboardView();
    if (pad->noteTable().size() != 75) state.SkipWithError("the row is not 75 keys");
    for (auto _ : state) {
        pad->reloadKeyboardNoAnim();
        benchmark::DoNotOptimize(pad->keyViews().data());
    }
}
BENCHMARK(BM_ReloadKeyboardNoAnim)->Unit(benchmark::kMicrosecond);

} // namespace
