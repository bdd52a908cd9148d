// The voice renderer with all 16 blocks (64 voices) sounding: looped playback at mixed steps
// through the resonant filter, one sample per call (the per-sample reference) and in runs of
// 128 samples. Over a small wave that stays in the caches, and over a wave set larger than
// the caches in which every voice plays its own stretch; the runs in four and in eight lanes. Reported as
// ns_per_voice_sample.
#include "engine/tonegen/DenormalFlushScope.h"
#include "engine/tonegen/VoiceRenderer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace zem;

constexpr size_t kSmallWave = size_t(1) << 16;  // samples: 128 KiB
constexpr size_t kLargeWave = size_t(48) << 20; // samples: 96 MiB, beyond any cache
constexpr int kSamplesPerIteration = kVoiceRunLimit;

struct VoiceSet {
    std::vector<int16_t> wave;
    std::vector<VoiceBlock> blocks = std::vector<VoiceBlock>(kVoiceBlockLimit);
    VoiceBlock* pointers[kVoiceBlockLimit] = {};
    float acc[36] = {};
    std::vector<float> runBuffer = std::vector<float>(36 * kVoiceRunLimit);

    explicit VoiceSet(size_t waveSamples) : wave(waveSamples) {
        for (size_t i = 0; i < wave.size(); ++i)
            wave[i] = int16_t(12000.0 * std::sin(0.01 * double(i)) + double(int(i * 7919 % 2001) - 1000));
        // Each voice loops over its own 1/64 of the wave: a wave set larger than the caches
        // is read from memory as it plays.
        const uint32_t stretch = uint32_t(wave.size() / (kVoiceBlockLimit * kVoiceLaneCount));
        for (int n = 0; n < kVoiceBlockLimit; ++n) {
            VoiceBlock& b = blocks[size_t(n)];
            pointers[n] = &b;
            b.activeMask = 15;
            for (int l = 0; l < kVoiceLaneCount; ++l) {
                const int v = n * 4 + l;
                b.waveData[l] = wave.data();
                b.waveLength[l] = uint32_t(wave.size());
                b.loopOn[l] = 1;
                b.loopStart[l] = uint32_t(v) * stretch;
                b.loopEnd[l] = b.loopStart[l] + stretch - 16;
                b.position[l] = b.loopStart[l] + uint32_t(v * 37);
                b.step[l] = 0.5f + 0.06f * float(v);
                b.interpolationFilter[l] = &interpolationFilterSet(interpolationFilterSetForStep(b.step[l]));
                b.cutoffCurrent[l] = b.cutoffTarget[l] = 0.3f;
                b.resonanceCurrent[l] = b.resonanceTarget[l] = -0.4f;
                b.feedback[l] = 2.0f;
                b.amplitudeCurrent[l] = 0.5f;
                b.amplitudeTarget[l] = 1.0f;
                b.amplitudeStep[l] = 1e-6f;
                b.panLeftCurrent[l] = b.panLeftTarget[l] = 0.7f;
                b.panRightCurrent[l] = b.panRightTarget[l] = 0.7f;
                b.outLeft[l] = &acc[n % 2]; // two parts, a block each in turn
                b.outRight[l] = &acc[9 + n % 2];
            }
        }
    }
};

void reportVoiceSamples(benchmark::State& state) {
    const double voiceSamples =
        double(state.iterations()) * kSamplesPerIteration * kVoiceBlockLimit * kVoiceLaneCount;
    // Inverted rate of voice-samples: seconds per voice-sample, shown with its prefix (ns).
    state.counters["ns_per_voice_sample"] =
        benchmark::Counter(voiceSamples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void voiceRenderPerSample(benchmark::State& state) {
    VoiceSet set(state.range(0) != 0 ? kLargeWave : kSmallWave);
    DenormalFlushScope flush;
    for (auto _ : state) {
        for (int i = 0; i < kSamplesPerIteration; ++i) {
            benchmark::DoNotOptimize(renderVoiceGroup(set.pointers, kVoiceBlockLimit, set.acc, 36));
            benchmark::ClobberMemory();
        }
    }
    state.SetLabel(state.range(0) != 0 ? "wave set beyond the caches" : "wave in the caches");
    reportVoiceSamples(state);
}
BENCHMARK(voiceRenderPerSample)->Arg(0)->Arg(1);

void voiceRenderRuns(benchmark::State& state) {
    VoiceSet set(state.range(0) != 0 ? kLargeWave : kSmallWave);
    DenormalFlushScope flush;
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderVoiceRun(set.pointers, kVoiceBlockLimit, set.acc, 36,
                                                set.runBuffer.data(), kSamplesPerIteration));
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(state.range(0) != 0 ? "wave set beyond the caches" : "wave in the caches") +
                   (state.range(1) != 0 ? ", eight lanes (AVX2) where available" : ", four lanes"));
    reportVoiceSamples(state);
}
BENCHMARK(voiceRenderRuns)->ArgsProduct({{0, 1}, {0, 1}});

} // namespace
