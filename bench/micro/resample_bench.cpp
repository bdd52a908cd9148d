// Time per device output sample of the sample-rate converter, stereo, for the
// application's rates and slice sizes. The engine side only copies a fixed
// block, so the figure is the converter's own cost.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/resample/CFsConverter.h"

namespace {

// Only processReplacing does work here; the other overrides are empty, so events, rate changes and
// block sizes that reach the engine have no effect on its output.
class CopyEngine : public CFsConvListener {
public:
    CopyEngine() {
        // Filled once up front, so no sine is computed inside the timed loop.
        for (int s = 0; s < resample::kEngineBlockFrames; ++s) {
            block_[s] = static_cast<float>(0.5 * std::sin(0.37 * s));
        }
    }
    void process(float**, float**, int32_t) noexcept override {}
    // Both channels get the same samples, from the start of block_ on every call, so frames must
    // not exceed kEngineBlockFrames.
    void processReplacing(float**, float** outputs, int32_t frames) noexcept override {
        for (int ch = 0; ch < 2; ++ch) {
            for (int32_t s = 0; s < frames; ++s) {
                outputs[ch][s] = block_[s];
            }
        }
    }
    void processEvents(VstEvents*) noexcept override {}
    void setSampleRate(float) override {}
    void setBlockSize(int32_t) override {}
    void processMidiEvent(uint32_t, int32_t) noexcept override {}
    void beginProcess() noexcept override {}
    void endProcess() noexcept override {}
    void setHostBlockSize(int32_t) override {}

private:
    float block_[resample::kEngineBlockFrames];
};

void BM_ConvertStereo(benchmark::State& state) {
    const auto rate = static_cast<float>(state.range(0));
    const auto frames = static_cast<int32_t>(state.range(1));
    CopyEngine engine;
    // The converter is given the engine's address; declared second, it is destroyed first.
    CFsConverter converter(&engine);
    converter.setSampleRate(rate);
    converter.setBlockSize(frames);
    converter.setNumChannels(2);
    std::vector<float> left(frames), right(frames);
    float* outputs[] = {left.data(), right.data()};
    for (auto _ : state) {
        converter.processReplacing(nullptr, outputs, frames);
        // Together with ClobberMemory this makes the written samples count as observed, so the
        // compiler cannot drop the stores.
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }
    // A stereo pair counts once: 1000 iterations of 256 frames give 256000 samples.
    const auto samples = static_cast<double>(state.iterations()) * frames;
    state.SetItemsProcessed(static_cast<int64_t>(samples));
    // kIsRate divides by the elapsed time and kInvert flips the result into seconds per sample:
    // 256000 samples in 2.56 ms read as 10 ns.
    state.counters["time_per_sample"] =
        benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Each Args pair follows the order of ArgNames, which range(0) and range(1) rely on.
BENCHMARK(BM_ConvertStereo)
    ->ArgNames({"rate", "frames"})
    ->Args({44100, 256})
    ->Args({44100, 4096})
    ->Args({48000, 256})
    ->Args({48000, 4096});

} // namespace
