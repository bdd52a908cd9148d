// Reverb, early-reflection, exciter and compressor kernels: time per sample of
// one DSP object processing 32-frame blocks of noise with the host's initial
// knob values (items = samples).
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <random>

#include "engine/fx/CV9fx001Dsp.h"
#include "engine/fx/CV9fx002Dsp.h"
#include "engine/fx/CV9fx003Dsp.h"
#include "engine/fx/CV9fx004Dsp.h"
#include "engine/fx/CV9fx005Dsp.h"
#include "engine/fx/CV9fx006Dsp.h"
#include "engine/fx/CV9fx007Dsp.h"
#include "engine/fx/CV9fx008Dsp.h"
#include "engine/fx/CV9fx009Dsp.h"
#include "engine/fx/CV9fx023Dsp.h"
#include "engine/fx/CV9fx034Dsp.h"

namespace {

constexpr int kFrames = 32;

// Times one DSP class, chosen at compile time, called directly rather than through an effect unit.
// The eight knobs are given in display units and land on parameters 20 to 27.
template <class Dsp> void effectKernel(benchmark::State& state, std::array<int, 8> knobs) {
    // Allocated outside the inner block so that the DSP object, which works in this memory, is
    // destroyed before it is freed.
    EffectWorkMemory* memory = allocateEffectWorkMemory();
    {
        Dsp dsp(memory, 1);
        dsp.attachWorkMemory(memory);
        dsp.reset();
        dsp.activate();
        // Defaults go in first because this range also covers the knobs and parameter 5, which the
        // next lines override; in the opposite order the benchmark would run on defaults.
        for (int index = 3; index < 32; ++index) dsp.setParameter(index, 0, dsp.getDefaultParameter(index));
        // For Hall, knobs[0] = 33 goes to parameter 20 and knobs[7] = -5 to parameter 27, each
        // converted by the DSP's own toNormalized.
        for (int k = 0; k < 8; ++k) dsp.setParameter(20 + k, 0, dsp.toNormalized(20 + k, knobs[k]));
        dsp.setParameter(5, 0, 1.0f);
        std::array<std::array<float, kFrames>, 2> buffers{};
        // The fixed seed gives each benchmark the same noise sequence.
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        float* channels[2] = {buffers[0].data(), buffers[1].data()};
        for (auto _ : state) {
            // process gets the same buffers as input and output, so without a refill each block
            // would be fed the previous block's result.
            for (auto& channel : buffers) {
                for (float& v : channel) v = noise(rng);
            }
            dsp.process(channels, channels, kFrames, 0);
            dsp.clearParameterQueue();
            benchmark::DoNotOptimize(buffers[0][0]);
            benchmark::ClobberMemory();
        }
        // Counts 32 items per iteration, not 64: a stereo pair of samples is one item.
        state.SetItemsProcessed(state.iterations() * kFrames);
    }
    freeEffectWorkMemory(memory);
}

void Hall(benchmark::State& state) {
    effectKernel<CV9fx001Dsp>(state, {33, 0, 40, 55, 46, 0, 0, -5});
}
BENCHMARK(Hall);
void EnsembleHall(benchmark::State& state) {
    effectKernel<CV9fx002Dsp>(state, {26, 0, 40, 30, 46, 0, 0, -3});
}
BENCHMARK(EnsembleHall);
void ConcertHall(benchmark::State& state) {
    effectKernel<CV9fx003Dsp>(state, {36, 0, 40, 120, 46, 0, -2, 0});
}
BENCHMARK(ConcertHall);
void Room(benchmark::State& state) {
    effectKernel<CV9fx004Dsp>(state, {3, 0, 10, 22, 76, 0, 0, 1});
}
BENCHMARK(Room);
void LargeRoom(benchmark::State& state) {
    effectKernel<CV9fx005Dsp>(state, {13, 0, 30, 30, 76, 0, 4, 2});
}
BENCHMARK(LargeRoom);
void LiveStage(benchmark::State& state) {
    effectKernel<CV9fx006Dsp>(state, {18, 0, 20, 20, 60, 0, 0, 3});
}
BENCHMARK(LiveStage);
void EarlyReflection1(benchmark::State& state) {
    effectKernel<CV9fx007Dsp>(state, {17, 30, 0, 0, 0, 0, 0, 0});
}
BENCHMARK(EarlyReflection1);
void EarlyReflection2(benchmark::State& state) {
    effectKernel<CV9fx008Dsp>(state, {20, 20, 0, 0, 0, 0, 0, 0});
}
BENCHMARK(EarlyReflection2);
void EarlyReflection3(benchmark::State& state) {
    effectKernel<CV9fx009Dsp>(state, {19, 10, 0, 0, 0, 0, 0, 0});
}
BENCHMARK(EarlyReflection3);
void Exciter(benchmark::State& state) {
    effectKernel<CV9fx023Dsp>(state, {99, 4, 0, 0, 0, 0, 0, 0});
}
BENCHMARK(Exciter);
// Here the last nonzero knob, 35, is knobs[6] and sets parameter 26; zeros are written too,
// replacing the defaults of their parameters.
void Compressor(benchmark::State& state) {
    effectKernel<CV9fx034Dsp>(state, {1, 49, 130, 100, 0, 0, 35, 0});
}
BENCHMARK(Compressor);

} // namespace
