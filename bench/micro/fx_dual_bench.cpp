// Dual effect types 26-33: time per sample of one effect unit running the type
// in FX1 (FX2 No Effect), switched on, over 32-frame blocks of noise.
#include <benchmark/benchmark.h>

#include <array>
#include <random>

#include "engine/fx/CV9fx.h"

namespace {

constexpr int kFrames = 32;

void fxDualType(benchmark::State& state) {
    CV9fx unit;
    unit.setParameterValue(2, 0, static_cast<int>(state.range(0)), 0); // FX1 type
    unit.setParameterValue(0, 5, 1, 0); // its effect switch, applied with the type
    std::array<std::array<float, kFrames>, 4> in{};
    std::array<std::array<float, kFrames>, 4> out{};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
    for (auto& channel : in) {
        for (float& v : channel) v = dist(rng);
    }
    const float* inputs[4] = {in[0].data(), in[1].data(), in[2].data(), in[3].data()};
    float* outputs[4] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
    for (int b = 0; b < 100; ++b) unit.process(inputs, outputs, kFrames, true); // finish the type change
    for (auto _ : state) {
        unit.process(inputs, outputs, kFrames, true);
        benchmark::DoNotOptimize(out[0][0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames); // items = samples
}

BENCHMARK(fxDualType)->DenseRange(26, 33);

} // namespace
