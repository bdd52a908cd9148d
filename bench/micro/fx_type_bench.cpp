// Every effect type in the same scope: one effect unit with the type in FX1 (FX2 No Effect),
// switched on with the type's default values, enabled, processing 32-frame blocks of noise
// that is made before the timed loop. Reported per sample of the unit (items = samples).
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "engine/fx/CV9fx.h"
#include "engine/fx/EffectTypeTable.h"
#include "engine/fx/FxConstants.h"

namespace {

constexpr int kFrames = 32;
constexpr int kNoiseBlocks = 256; // distinct blocks of input, cycled

void fxType(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    CV9fx unit;
    unit.setParameterValue(zem::fx::kOwnParameterSlot, 0, type, 0);          // FX1 type
    unit.setParameterValue(0, zem::fx::kEffectSwitchParameter, 1, 0);        // switched on
    std::vector<std::array<float, kFrames>> noise(size_t(kNoiseBlocks) * 4); // 4 channels per block
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
    for (auto& channel : noise)
        for (float& v : channel) v = dist(rng);
    std::array<std::array<float, kFrames>, 4> out{};
    float* outputs[4] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
    auto inputsOf = [&](int block, const float** inputs) {
        for (int c = 0; c < 4; ++c) inputs[c] = noise[size_t(block * 4 + c)].data();
    };
    const float* inputs[4];
    // Finish the type change and let the gains settle before timing.
    for (int b = 0; b < 200; ++b) {
        inputsOf(b % kNoiseBlocks, inputs);
        unit.process(inputs, outputs, kFrames, true);
    }
    unit.setParameterValue(0, zem::fx::kEffectSwitchParameter, 1, 0);
    int block = 0;
    for (auto _ : state) {
        inputsOf(block, inputs);
        block = (block + 1) % kNoiseBlocks;
        unit.process(inputs, outputs, kFrames, true);
        benchmark::DoNotOptimize(out[0][0]);
        benchmark::ClobberMemory();
    }
    state.SetLabel(effectTypeName(type));
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["ns_per_sample"] = benchmark::Counter(
        double(state.iterations()) * kFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(fxType)->DenseRange(0, 34);

} // namespace
