// Stereo and cross delay, equalizer, overdrive and distortion: time per sample of
// one effect unit with the type in both slots and the host's initial knob values,
// processing a repeated 32-frame block of noise (items = samples).
#include <benchmark/benchmark.h>

#include <array>
#include <random>

#include "engine/fx/CV9fx.h"

namespace {

constexpr int kFrames = 32;

void effectUnit(benchmark::State& state, int type, std::array<int, 8> knobs) {
    CV9fx unit;
    for (int slot = 0; slot < 2; ++slot) unit.setParameterValue(2, slot, type, 0);
    std::array<std::array<float, kFrames>, 4> in{};
    std::array<std::array<float, kFrames>, 4> out{};
    const float* inputs[4] = {in[0].data(), in[1].data(), in[2].data(), in[3].data()};
    float* outputs[4] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
    unit.process(inputs, outputs, kFrames, true); // completes the type change
    for (int slot = 0; slot < 2; ++slot) {
        for (int k = 0; k < 8; ++k) unit.setParameterValue(slot, 20 + k, knobs[k], 0);
        unit.setParameterValue(slot, 5, 1, 0);
    }
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (auto& channel : in) {
        for (float& v : channel) v = noise(rng);
    }
    for (auto _ : state) {
        unit.process(inputs, outputs, kFrames, true);
        benchmark::DoNotOptimize(out[0][0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void StereoDelay(benchmark::State& state) {
    effectUnit(state, 10, {250, 0, 50, 10, 260, 1, 0, 0});
}
BENCHMARK(StereoDelay);
void CrossDelay(benchmark::State& state) {
    effectUnit(state, 11, {180, 0, 80, 10, 360, 1, 0, 0});
}
BENCHMARK(CrossDelay);
void Equalizer(benchmark::State& state) {
    effectUnit(state, 20, {0, 0, 0, 0, 1, 1, 0, 0});
}
BENCHMARK(Equalizer);
void OverDrive(benchmark::State& state) {
    effectUnit(state, 21, {0, 0, 80, 15, 0, 0, 0, 0});
}
BENCHMARK(OverDrive);
void Distortion(benchmark::State& state) {
    effectUnit(state, 22, {0, 0, 80, 20, 0, 0, 0, 0});
}
BENCHMARK(Distortion);

} // namespace
