// renderVoiceGroup with all 16 blocks (64 voices) sounding: looped playback at mixed steps
// through the resonant filter. Reported as time per voice-sample.
#include "engine/tonegen/DenormalFlushScope.h"
#include "engine/tonegen/VoiceRenderer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

void voiceRender(benchmark::State& state) {
    using namespace zem;
    std::vector<int16_t> wave(1 << 16);
    for (size_t i = 0; i < wave.size(); ++i) wave[i] = int16_t(12000.0 * std::sin(0.01 * double(i)));
    std::vector<VoiceBlock> blocks(kVoiceBlockLimit);
    float acc[36] = {};
    VoiceBlock* pointers[kVoiceBlockLimit];
    for (int n = 0; n < kVoiceBlockLimit; ++n) {
        VoiceBlock& b = blocks[size_t(n)];
        pointers[n] = &b;
        b.activeMask = 15;
        for (int l = 0; l < kVoiceLaneCount; ++l) {
            const int v = n * 4 + l;
            b.waveData[l] = wave.data();
            b.waveLength[l] = uint32_t(wave.size());
            b.position[l] = uint32_t(v * 500);
            b.step[l] = 0.5f + 0.06f * float(v);
            b.loopOn[l] = 1;
            b.loopStart[l] = 1000;
            b.loopEnd[l] = uint32_t(wave.size()) - 16;
            b.interpolationFilter[l] = &interpolationFilterSet(interpolationFilterSetForStep(b.step[l]));
            b.cutoffCurrent[l] = b.cutoffTarget[l] = 0.3f;
            b.resonanceCurrent[l] = b.resonanceTarget[l] = -0.4f;
            b.feedback[l] = 2.0f;
            b.amplitudeCurrent[l] = 0.5f;
            b.amplitudeTarget[l] = 1.0f;
            b.amplitudeStep[l] = 1e-6f;
            b.panLeftCurrent[l] = b.panLeftTarget[l] = 0.7f;
            b.panRightCurrent[l] = b.panRightTarget[l] = 0.7f;
            b.outLeft[l] = &acc[v % 9];
            b.outRight[l] = &acc[9 + v % 9];
        }
    }
    DenormalFlushScope flush;
    constexpr int kSamplesPerIteration = 32;
    for (auto _ : state) {
        for (int i = 0; i < kSamplesPerIteration; ++i) {
            benchmark::DoNotOptimize(renderVoiceGroup(pointers, kVoiceBlockLimit, acc, 36));
            benchmark::ClobberMemory();
        }
    }
    const double voiceSamples =
        double(state.iterations()) * kSamplesPerIteration * kVoiceBlockLimit * kVoiceLaneCount;
    // Inverted rate of (voice-samples x 1e-9): nanoseconds per voice-sample.
    state.counters["ns_per_voice_sample"] =
        benchmark::Counter(voiceSamples * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(voiceRender);

} // namespace
