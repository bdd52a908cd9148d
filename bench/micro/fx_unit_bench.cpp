// Effect unit processing with No Effect in both slots: time per sample of one
// 32-frame block through each routing, enabled.
#include <benchmark/benchmark.h>

#include <array>
#include <random>

#include "engine/fx/CV9fx.h"

namespace {

constexpr int kFrames = 32;

void fxUnitNoEffect(benchmark::State& state) {
    CV9fx unit;
    const int routing = static_cast<int>(state.range(0));
    unit.setParameterValue(2, 8, routing, 0);
    std::array<std::array<float, kFrames>, 4> in{};
    std::array<std::array<float, kFrames>, 4> out{};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
    for (auto& channel : in) {
        for (float& v : channel) v = dist(rng);
    }
    const float* inputs[4] = {in[0].data(), in[1].data(), in[2].data(), in[3].data()};
    float* outputs[4] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
    for (int b = 0; b < 100; ++b) unit.process(inputs, outputs, kFrames, true); // finish the routing change
    for (auto _ : state) {
        unit.process(inputs, outputs, kFrames, true);
        benchmark::DoNotOptimize(out[0][0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames); // items = samples
}

BENCHMARK(fxUnitNoEffect)->Arg(0)->Arg(1)->Arg(2);

} // namespace
