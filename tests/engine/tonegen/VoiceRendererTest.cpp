/*
 * Checks the sample kernel of the voices, from reading the wave through the filter to the output
 * accumulators. Single-voice tests compare its output with values worked out by hand for
 * interpolation, level, ramps, loops and sample ends. Random blocks then run through
 * renderVoiceGroup and a plain scalar version of the same algorithm, which must agree within a
 * small tolerance. Finally renderVoiceRun, which renders many samples per call, is held to
 * renderVoiceGroup bit for bit, so an error common to both has to be caught by the scalar
 * comparison. A block keeps its state from call to call, so the order of the samples matters
 * throughout.
 */
#include "engine/tonegen/VoiceRenderer.h"

#include "engine/tonegen/DenormalFlushScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace zem {
namespace {

constexpr int kAccumulators = 36;
constexpr float kUnityAmplitude = 65536.0f; // cancels the two 2^-8 scalings of input and output

// Scalar reference of the renderer, lane by lane, written straight from the algorithm.
int referenceRenderBlock(VoiceBlock& b) {
    // The direction of the step decides which side of the target is the limit. A zero step takes
    // the second branch: a value below its target jumps to it, and one above stays where it is.
    auto ramp = [](float& cur, float target, float step) {
        const float next = cur + step;
        cur = (step > 0.0f) ? (next > target ? target : next) : (next < target ? target : next);
    };
    int fetched = 0;
    for (int l = 0; l < kVoiceLaneCount; ++l) {
        // The ramps move before the sample is computed, so the first sample already uses the
        // stepped values. They run in all four lanes, active or not.
        ramp(b.cutoffCurrent[l], b.cutoffTarget[l], b.cutoffStep[l]);
        ramp(b.resonanceCurrent[l], b.resonanceTarget[l], b.resonanceStep[l]);
        ramp(b.amplitudeCurrent[l], b.amplitudeTarget[l], b.amplitudeStep[l]);
        ramp(b.panLeftCurrent[l], b.panLeftTarget[l], b.panLeftStep[l]);
        ramp(b.panRightCurrent[l], b.panRightTarget[l], b.panRightStep[l]);

        float sample = 0.0f;
        // A lane that is off or has no wave feeds 0 into the filter instead of skipping it, so the
        // tail left in the stages still rings out.
        if (((b.activeMask >> l) & 1) && b.waveData[l] != nullptr) {
            ++fetched;
            // The fraction picks two neighbouring rows out of quarter-sample steps and the blend
            // between them: 0.7 gives q = 2.8, so rows 2 and 3 with t = 0.8. It must stay below 1,
            // since r + 1 may be at most 4.
            const float q = b.fraction[l] * 4.0f;
            const int r = int(q);
            const float t = q - float(r);
            const InterpolationFilterSet& set = *b.interpolationFilter[l];
            int32_t sa = 0, sb = 0;
            for (int k = 0; k < 8; ++k) {
                const int16_t x = b.waveData[l][b.position[l] + uint32_t(k)];
                sa += set.rows[r][k] * x;
                sb += set.rows[r + 1][k] * x;
            }
            // The coefficients are 15-bit fractions, so a row sums to about 32,768 and this
            // division restores the level of the wave.
            sample = (float(sa) + (float(sb) - float(sa)) * t) * (1.0f / 32768.0f);
            b.fraction[l] += b.step[l];
            // Only the whole part moves the position: fraction 0.7 and step 1.5 make 2.2, so the
            // position moves by 2 and 0.2 remains.
            const uint32_t whole = uint32_t(b.fraction[l]);
            b.position[l] += whole;
            b.fraction[l] -= float(whole);
            // One step can be longer than the loop, so the wrap repeats until the position is
            // inside. loopEnd is the first position outside, and a loop must be at least one
            // sample long for this to finish.
            while (b.position[l] >= b.loopEnd[l]) {
                if (b.loopOn[l]) {
                    // The overshoot is kept: position 113 in a loop from 100 to 110 becomes 103.
                    // Going straight to loopStart would bend the pitch at each wrap.
                    b.position[l] = b.position[l] - b.loopEnd[l] + b.loopStart[l];
                    b.sampleEnded[l] = 0;
                } else {
                    // A one-shot is parked at its end, with the fraction cleared so that it keeps
                    // reading the same point. The position still meets the loop condition here, so
                    // the break is what ends the loop.
                    b.position[l] = b.loopEnd[l];
                    b.fraction[l] = 0.0f;
                    b.sampleEnded[l] = -1;
                    break;
                }
            }
        }
        const float g = b.resonanceCurrent[l], p = b.cutoffCurrent[l];
        // A first-order all-pass on the fourth stage's last output. It changes the phase of the
        // feedback but not its level, and g sets by how much.
        const float i = b.s4[l] - g * b.f[l];
        const float fb = b.f[l] + g * i;
        float u = sample * (1.0f / 256.0f) - b.feedback[l] * fb;
        // The clamp bounds what enters the stages, so strong feedback cannot grow without limit.
        u = std::fmin(std::fmax(u, -32767.0f), 32767.0f);
        b.s1[l] = u + p * (b.s1[l] - u);
        // Each stage takes the value the stage before it has just computed, so there is no extra
        // sample of delay between stages.
        b.s2[l] = b.s1[l] + p * (b.s2[l] - b.s1[l]);
        b.s3[l] = b.s2[l] + p * (b.s3[l] - b.s2[l]);
        b.s4[l] = b.s3[l] + p * (b.s4[l] - b.s3[l]);
        // The all-pass state is replaced only after fb has used the old one.
        b.f[l] = i;
        const float y = b.s4[l] * b.amplitudeCurrent[l] * (1.0f / 256.0f);
        *b.outLeft[l] += y * b.panLeftCurrent[l];
        *b.outRight[l] += y * b.panRightCurrent[l];
    }
    // Lanes that read wave data are counted, not active lanes, to match what renderVoiceGroup
    // returns.
    return fetched;
}

// One block with lane 0 playing `wave` straight through: filter open (p = 0), no resonance,
// unity amplitude and both pan gains 1, outputs on accumulators 0 and 9.
struct OneVoice {
    std::vector<int16_t> wave;
    VoiceBlock block;
    float acc[kAccumulators] = {};

    // The block points into this object's own wave and accumulators, so the object must stay where
    // it was built; a copy would still point into the first one.
    explicit OneVoice(std::vector<int16_t> w, float step = 1.0f) : wave(std::move(w)) {
        block.activeMask = 1;
        // All four lanes get outputs, because a lane without a voice still adds its filter output,
        // even if that is zero.
        for (int l = 0; l < kVoiceLaneCount; ++l) {
            block.outLeft[l] = &acc[0];
            block.outRight[l] = &acc[9];
        }
        block.waveData[0] = wave.data();
        block.waveLength[0] = uint32_t(wave.size());
        // Stops eight samples short of the data, so the eight-sample window read from any position
        // before the end stays inside the wave.
        block.loopEnd[0] = uint32_t(wave.size()) - 8;
        block.step[0] = step;
        block.interpolationFilter[0] = &interpolationFilterSet(interpolationFilterSetForStep(step));
        block.amplitudeCurrent[0] = block.amplitudeTarget[0] = kUnityAmplitude;
        block.panLeftCurrent[0] = block.panLeftTarget[0] = 1.0f;
        block.panRightCurrent[0] = block.panRightTarget[0] = 1.0f;
    }
    float render() {
        VoiceBlock* blocks[1] = {&block};
        // The call clears the accumulators first, so the value returned is this one sample and not
        // a running sum.
        renderVoiceGroup(blocks, 1, acc, kAccumulators);
        return acc[0];
    }
};

std::vector<int16_t> rampWave(int n, int slope) {
    std::vector<int16_t> w(static_cast<size_t>(n));
    // The line starts at -16000 to make use of the negative range: with slope 20 the last of 1500
    // samples is 13,980, which still fits 16 bits.
    for (int i = 0; i < n; ++i) w[size_t(i)] = int16_t(i * slope - 16000);
    return w;
}

// On a straight line every interpolation row returns the line at its centre of mass, so the
// output reads the wave 2.625 samples after the read position plus the fraction. The rows sum
// to 32,760-32,767 of 32,768, hence the scale tolerance; the line keeps the sums small.
TEST(VoiceRenderer, ReadsTheWaveTwoPointSixTwoFiveSamplesAfterThePosition) {
    constexpr int kSlope = 20;
    for (float step : {1.0f, 0.25f, 0.7f, 1.3f, 1.9f, 2.5f, 3.0f}) {
        OneVoice v(rampWave(1500, kSlope), step);
        double readPoint = 0.0;
        // 400 samples at the largest step of 3 reach position 1200, well before the end at 1492,
        // so no wrap or hold disturbs the line.
        for (int n = 0; n < 400; ++n) {
            const float expected = float((readPoint + 2.625) * kSlope - 16000.0);
            const float y = v.render();
            // A row may fall short by up to 8 of 32,768, which at level 16,000 is about 3.9; the
            // 0.1 covers float rounding.
            EXPECT_NEAR(y, expected, 16000.0 * 8.0 / 32768.0 + 0.1) << "step " << step << " sample " << n;
            // Moved after the comparison, because the renderer reads at the current position first
            // and then advances.
            readPoint += step;
        }
    }
}

TEST(VoiceRenderer, StepOneFollowsASineWithoutLevelChange) {
    constexpr double kPeriod = 64.0; // samples: a low frequency for set 1
    std::vector<int16_t> w(1200);
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = int16_t(std::lround(10000.0 * std::sin(2 * std::numbers::pi * i / kPeriod)));
    OneVoice v(w, 1.0f);
    for (int n = 0; n < 500; ++n) {
        // The sine is shifted by the same 2.625 samples as the straight line, so the check covers
        // phase as well as level.
        const double expected = 10000.0 * std::sin(2 * std::numbers::pi * (n + 2.625) / kPeriod);
        EXPECT_NEAR(v.render(), expected, 10000.0 * 0.01) << "sample " << n; // set 1 passes 0.99+ here
    }
}

TEST(VoiceRenderer, FourPoleFilterWithoutFeedbackHasUnityGainAtDc) {
    OneVoice v(std::vector<int16_t>(4000, 1000));
    // The loop keeps the constant wave going for the 20,000 samples of each pole, far more than
    // its 4000 samples of data.
    v.block.loopOn[0] = 1;
    v.block.loopStart[0] = 100;
    for (float p : {0.2f, 0.9f, 0.99f}) {
        for (int i = 0; i < 4; ++i) v.block.cutoffCurrent[i] = v.block.cutoffTarget[i] = p;
        float y = 0.0f;
        // The slowest pole, 0.99, settles with a time constant of about 100 samples, so after this
        // many the output has reached its final level.
        for (int n = 0; n < 20000; ++n) y = v.render();
        // Set 1's rows sum to 32,765 of 32,768.
        EXPECT_NEAR(y, 1000.0f * 32765.0f / 32768.0f, 0.05f) << "pole " << p;
    }
}

TEST(VoiceRenderer, DcLevelThroughAmplitudeAndPan) {
    const struct {
        float amplitude, left, right;
    } cases[] = {{kUnityAmplitude, 1.0f, 0.0f},
                 {kUnityAmplitude / 4, 0.70710678f, 0.70710678f},
                 {kUnityAmplitude * 2, 0.0f, 1.0f},
                 {0.0f, 1.0f, 1.0f}};
    for (const auto& c : cases) {
        OneVoice v(std::vector<int16_t>(64, 2048));
        v.block.amplitudeCurrent[0] = v.block.amplitudeTarget[0] = c.amplitude;
        v.block.panLeftCurrent[0] = v.block.panLeftTarget[0] = c.left;
        v.block.panRightCurrent[0] = v.block.panRightTarget[0] = c.right;
        // One sample is enough: with the pole at 0 the filter passes its input straight through
        // and has nothing to settle.
        v.render();
        // The second case works out at 2048 * 0.25 * 0.7071, about 362 on each side, less the
        // small shortfall of the filter row.
        const float level = 2048.0f * 32765.0f / 32768.0f * c.amplitude / kUnityAmplitude;
        EXPECT_NEAR(v.acc[0], level * c.left, 1e-3f);
        EXPECT_NEAR(v.acc[9], level * c.right, 1e-3f);
    }
}

TEST(VoiceRenderer, RampsStopAtTheirTargets) {
    OneVoice v(std::vector<int16_t>(64, 0));
    v.block.amplitudeCurrent[0] = 0.0f;
    v.block.amplitudeTarget[0] = 1.0f;
    v.block.amplitudeStep[0] = 0.3f;
    v.block.panLeftCurrent[0] = 1.0f;
    v.block.panLeftTarget[0] = 0.5f;
    v.block.panLeftStep[0] = -0.2f;
    // The fourth step would reach 1.2 and is stopped at 1.0. The falling ramp likewise stops at
    // 0.5 where a full step would give 0.4.
    const float rising[] = {0.3f, 0.6f, 0.90000004f, 1.0f, 1.0f};
    const float falling[] = {0.8f, 0.6f, 0.5f, 0.5f, 0.5f};
    for (int n = 0; n < 5; ++n) {
        v.render();
        EXPECT_FLOAT_EQ(v.block.amplitudeCurrent[0], rising[n]) << n;
        EXPECT_FLOAT_EQ(v.block.panLeftCurrent[0], falling[n]) << n;
    }
}

TEST(VoiceRenderer, LoopWrapKeepsTheOvershootAndStaysInsideForAnyStep) {
    // Wave of 120 samples with the loop reaching its very end: a read past the data would
    // show under AddressSanitizer.
    for (float step : {2.5f, 7.0f, 9.75f, 37.3f, 250.0f}) {
        OneVoice v(rampWave(120, 1), step);
        v.block.loopOn[0] = 1;
        v.block.loopStart[0] = 100;
        v.block.loopEnd[0] = 110;
        // Starts just before the loop end, so the first step already wraps. With step 250 the
        // position goes from 108 to 358 and needs 25 wraps of 10 to come back to 108.
        v.block.position[0] = 108;
        double exact = 108.0;
        for (int n = 0; n < 200; ++n) {
            v.render();
            // The same path is followed in double precision. An overshoot lost at a wrap would
            // leave a lasting gap between the two.
            exact += step;
            while (exact >= 110.0) exact -= 10.0;
            ASSERT_GE(v.block.position[0], 100u) << "step " << step;
            ASSERT_LT(v.block.position[0], 110u) << "step " << step;
            ASSERT_NEAR(v.block.position[0] + v.block.fraction[0], exact, 1e-3) << "step " << step;
            ASSERT_EQ(v.block.sampleEnded[0], 0);
        }
    }
}

TEST(VoiceRenderer, OneShotHoldsAtItsEndWithoutReadingPastTheData) {
    OneVoice v(std::vector<int16_t>(50, 3000), 1.5f);
    v.block.loopEnd[0] = 50; // the end is the last sample of the data: the window reaches beyond it
    v.block.position[0] = 40;
    float y = 0.0f;
    // From 40 at 1.5 per sample the end is reached on the seventh sample, at 50.5, so the other 13
    // show that the hold is stable.
    for (int n = 0; n < 20; ++n) y = v.render();
    EXPECT_EQ(v.block.position[0], 50u);
    EXPECT_EQ(v.block.fraction[0], 0.0f);
    EXPECT_EQ(v.block.sampleEnded[0], -1);
    // The wave is constant, so zeros read in place of the missing samples would pull the level
    // below 3000.
    EXPECT_NEAR(y, 3000.0f * 32765.0f / 32768.0f, 1.0f) << "the held end repeats the last sample";
}

TEST(VoiceRenderer, VoiceWithoutWaveDataAddsNothingAndIsNotCounted) {
    OneVoice v(std::vector<int16_t>(64, 3000));
    v.block.waveData[0] = nullptr;
    VoiceBlock* blocks[1] = {&v.block};
    // The lane is active, so it is the null wave pointer alone that keeps it out of the count and
    // its position at 0.
    EXPECT_EQ(renderVoiceGroup(blocks, 1, v.acc, kAccumulators), 0);
    EXPECT_EQ(v.acc[0], 0.0f);
    EXPECT_EQ(v.block.position[0], 0u);
}

TEST(VoiceRenderer, SilentBlocksAreSkippedAndAccumulatorsCleared) {
    OneVoice v(std::vector<int16_t>(64, 3000));
    v.block.activeMask = 0;
    // A ramp that would move is set up on purpose, so any processing of the block would show in
    // its amplitude.
    v.block.amplitudeStep[0] = 1.0f;
    v.block.amplitudeTarget[0] = kUnityAmplitude * 2;
    // The accumulators must be cleared even when no block has anything to render; otherwise the
    // last sample would be repeated.
    for (float& a : v.acc) a = 5.0f;
    // A null entry in the list is allowed and counts as a silent block.
    VoiceBlock* blocks[2] = {&v.block, nullptr};
    EXPECT_EQ(renderVoiceGroup(blocks, 2, v.acc, kAccumulators), 0);
    for (float a : v.acc) EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(v.block.amplitudeCurrent[0], kUnityAmplitude) << "ramps of a silent block stay where they were";
}

// Sixteen blocks of random voices, rendered by the kernel and by the scalar reference.
TEST(VoiceRenderer, VectorKernelMatchesTheScalarReference) {
    // Puts both renderers under the same treatment of denormal numbers, so decaying filter tails
    // cannot come apart there.
    DenormalFlushScope flush;
    // The fixed seed makes a failure repeatable.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<int16_t> wave(20000);
    for (auto& s : wave) s = int16_t(std::uniform_int_distribution<int>(-32768, 32767)(rng));

    std::vector<std::unique_ptr<VoiceBlock>> fast, slow;
    for (int n = 0; n < kVoiceBlockLimit; ++n) {
        auto b = std::make_unique<VoiceBlock>();
        // All 16 masks can come up, including 0, so wholly silent blocks are mixed in with partly
        // active ones.
        b->activeMask = int32_t(rng() & 15);
        for (int l = 0; l < kVoiceLaneCount; ++l) {
            b->waveData[l] = (rng() % 8 == 0) ? nullptr : wave.data();
            b->waveLength[l] = uint32_t(wave.size());
            const uint32_t start = rng() % 10000;
            b->position[l] = start;
            b->fraction[l] = unit(rng) * 0.999f;
            b->step[l] = 0.1f + 7.9f * unit(rng);
            b->loopOn[l] = int32_t(rng() & 1);
            b->loopStart[l] = start + rng() % 100;
            // The loop is at least one sample long and ends at 15,098 at the latest, so the read
            // window stays well inside the 20,000 samples of the wave.
            b->loopEnd[l] = b->loopStart[l] + 1 + rng() % 5000;
            b->interpolationFilter[l] = &interpolationFilterSet(interpolationFilterSetForStep(b->step[l]));
            b->cutoffCurrent[l] = unit(rng);
            b->cutoffTarget[l] = unit(rng);
            // The ramp lengths differ, 200 samples here against 300, 128 and 64 below, so ramps
            // end at different times within the 3000 samples.
            b->cutoffStep[l] = (b->cutoffTarget[l] - b->cutoffCurrent[l]) / 200.0f;
            b->resonanceCurrent[l] = -unit(rng) * 0.5f;
            b->resonanceTarget[l] = -unit(rng) * 0.5f;
            b->resonanceStep[l] = (b->resonanceTarget[l] - b->resonanceCurrent[l]) / 300.0f;
            b->feedback[l] = 3.9f * unit(rng);
            b->amplitudeCurrent[l] = unit(rng);
            b->amplitudeTarget[l] = unit(rng);
            b->amplitudeStep[l] = (b->amplitudeTarget[l] - b->amplitudeCurrent[l]) / 128.0f;
            b->panLeftTarget[l] = unit(rng);
            b->panLeftStep[l] = b->panLeftTarget[l] / 128.0f;
            b->panRightCurrent[l] = 1.0f;
            b->panRightTarget[l] = unit(rng);
            b->panRightStep[l] = (b->panRightTarget[l] - 1.0f) / 64.0f;
        }
        // The copy is taken before the block is moved away, so both sides start from identical
        // state and read the same wave. Their outputs are set separately below.
        slow.push_back(std::make_unique<VoiceBlock>(*b));
        fast.push_back(std::move(b));
    }
    float accFast[kAccumulators], accSlow[kAccumulators];
    for (int n = 0; n < kVoiceBlockLimit; ++n)
        for (int l = 0; l < kVoiceLaneCount; ++l) {
            // 64 voices on 18 pairs put three or four on each, so adding several voices into one
            // accumulator is tested as well.
            const int pair = (n * 4 + l) % 18; // spread over the 36 accumulators
            fast[size_t(n)]->outLeft[l] = &accFast[pair];
            fast[size_t(n)]->outRight[l] = &accFast[pair + 18];
            slow[size_t(n)]->outLeft[l] = &accSlow[pair];
            slow[size_t(n)]->outRight[l] = &accSlow[pair + 18];
        }
    VoiceBlock* blocks[kVoiceBlockLimit];
    for (int n = 0; n < kVoiceBlockLimit; ++n) blocks[n] = fast[size_t(n)].get();

    for (int sample = 0; sample < 3000; ++sample) {
        const int voices = renderVoiceGroup(blocks, kVoiceBlockLimit, accFast, kAccumulators);
        // The reference only adds, so its accumulators are cleared here, which the kernel does for
        // itself.
        for (float& a : accSlow) a = 0.0f;
        int expectedVoices = 0;
        // Blocks with an empty mask are left out as in the kernel; otherwise the reference would
        // go on moving their ramps.
        for (auto& b : slow)
            if (b->activeMask) expectedVoices += referenceRenderBlock(*b);
        ASSERT_EQ(voices, expectedVoices);
        for (int c = 0; c < kAccumulators; ++c)
            ASSERT_NEAR(accFast[c], accSlow[c], 1e-3f * (1.0f + std::fabs(accSlow[c])))
                << "sample " << sample << " channel " << c;
    }
    for (int n = 0; n < kVoiceBlockLimit; ++n)
        for (int l = 0; l < kVoiceLaneCount; ++l) {
            // Positions and end flags are integers and must match exactly after 3000 samples; the
            // filter state is compared with the usual float tolerance.
            EXPECT_EQ(fast[size_t(n)]->position[l], slow[size_t(n)]->position[l]);
            EXPECT_EQ(fast[size_t(n)]->sampleEnded[l], slow[size_t(n)]->sampleEnded[l]);
            EXPECT_FLOAT_EQ(fast[size_t(n)]->s4[l], slow[size_t(n)]->s4[l]);
        }
}

// Runs against the per-sample renderer (itself checked against the scalar reference above):
// the same blocks rendered sample by sample and in runs must agree bit for bit, in every output
// sample and in the state left behind.
TEST(VoiceRenderer, RunsMatchThePerSampleRendererBitForBit) {
    DenormalFlushScope flush;
    // Each case aims at something that can happen in the middle of a run: a loop wrap, the end of
    // a sample, a ramp reaching its target, or a read at the end of the data.
    const struct {
        const char* name;
        float minStep, maxStep;   // playback steps
        bool loops;               // looped, else one-shot samples that reach their end
        uint32_t maxLoop;         // longest loop or sample, in samples
        float rampSamples;        // ramps finish after about this many samples
        int run;                  // samples per run
        bool rowPerBlock = false; // the four lanes of a block share their accumulators
        bool toDataEnd = false;   // one-shots ending on the last samples of the data
    } cases[] = {
        {"long loops at steps below 1, runs of 1", 0.1f, 1.0f, true, 5000, 300.0f, 1},
        {"short loops wrapping at steps above 1", 1.0f, 8.0f, true, 12, 50.0f, 37},
        {"one-shots reaching their end", 0.5f, 4.0f, false, 200, 90.0f, 128},
        {"ramps ending inside a run", 0.3f, 2.5f, true, 800, 20.0f, 128},
        {"every filter set, odd runs", 0.9f, 3.0f, false, 3000, 500.0f, 77},
        {"blocks of one part each", 0.3f, 2.5f, true, 800, 60.0f, 128, true},
        {"one-shots held on the last samples of the data", 0.5f, 3.0f, false, 300, 40.0f, 50, false, true},
    };
    for (bool avx2 : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(avx2 ? "eight lanes where the processor has them" : "four lanes");
            std::mt19937 rng(4321);
            std::uniform_real_distribution<float> unit(0.0f, 1.0f);
            std::vector<int16_t> wave(20000);
            for (auto& x : wave) x = int16_t(std::uniform_int_distribution<int>(-32768, 32767)(rng));
            float acc[kAccumulators] = {};
            std::vector<VoiceBlock> perSample(kVoiceBlockLimit);
            for (int n = 0; n < kVoiceBlockLimit; ++n) {
                VoiceBlock& b = perSample[size_t(n)];
                // Block 3 is always silent and every other block has at least one active lane, so
                // each case includes a skipped block between active ones.
                b.activeMask = n == 3 ? 0 : int32_t(1 + rng() % 15);
                for (int l = 0; l < kVoiceLaneCount; ++l) {
                    b.waveData[l] = rng() % 10 == 0 ? nullptr : wave.data();
                    b.waveLength[l] = uint32_t(wave.size());
                    b.position[l] = rng() % 10000;
                    b.fraction[l] = unit(rng) * 0.999f;
                    b.step[l] = c.minStep + (c.maxStep - c.minStep) * unit(rng);
                    b.loopOn[l] = c.loops ? 1 : 0;
                    b.loopStart[l] = b.position[l];
                    // A loop can be as short as one sample, so with steps up to 8 a lane may wrap
                    // several times in one sample.
                    b.loopEnd[l] = b.position[l] + 1 + rng() % c.maxLoop;
                    if (c.toDataEnd) {
                        // The end lies within the last four samples of the data, so the
                        // eight-sample window of a held voice reaches past it.
                        b.loopEnd[l] = b.waveLength[l] - rng() % 4;
                        b.position[l] = b.loopEnd[l] - 1 - rng() % c.maxLoop;
                    }
                    b.interpolationFilter[l] =
                        &interpolationFilterSet(interpolationFilterSetForStep(b.step[l]));
                    auto ramp = [&](float& current, float& target, float& step, float scale) {
                        current = scale * unit(rng);
                        target = scale * unit(rng);
                        // A ramp lasts between half and one and a half times rampSamples. At 20
                        // that is 10 to 30 samples, so it ends inside a run of 128.
                        step = (target - current) / (c.rampSamples * (0.5f + unit(rng)));
                    };
                    ramp(b.cutoffCurrent[l], b.cutoffTarget[l], b.cutoffStep[l], 1.0f);
                    ramp(b.resonanceCurrent[l], b.resonanceTarget[l], b.resonanceStep[l], -0.5f);
                    ramp(b.amplitudeCurrent[l], b.amplitudeTarget[l], b.amplitudeStep[l], 1.0f);
                    ramp(b.panLeftCurrent[l], b.panLeftTarget[l], b.panLeftStep[l], 1.0f);
                    ramp(b.panRightCurrent[l], b.panRightTarget[l], b.panRightStep[l], 1.0f);
                    b.feedback[l] = 3.9f * unit(rng);
                    // With rowPerBlock all four lanes of a block share one pair, and every third
                    // block shares it too. Otherwise lanes are spread at random, and those that
                    // meet on a pair must be added in the same order for the bits to agree.
                    const int pair = c.rowPerBlock ? n % 3 : int(rng() % 18);
                    b.outLeft[l] = &acc[pair];
                    b.outRight[l] = &acc[pair + 18];
                }
            }
            // The copy is made once the state is complete, so both sets start equal and point at
            // the same accumulators.
            std::vector<VoiceBlock> inRuns = perSample;
            VoiceBlock* sampleBlocks[kVoiceBlockLimit];
            VoiceBlock* runBlocks[kVoiceBlockLimit];
            for (int n = 0; n < kVoiceBlockLimit; ++n) {
                sampleBlocks[n] = &perSample[size_t(n)];
                runBlocks[n] = &inRuns[size_t(n)];
            }
            // Each accumulator has a row of kVoiceRunLimit samples, and the rows keep that spacing
            // when a run is shorter.
            std::vector<float> runBuffer(size_t(kAccumulators) * kVoiceRunLimit);
            int differ = 0;
            // The last run may go past 2000: runs of 37 end at sample 2035.
            for (int done = 0; done < 2000; done += c.run) {
                const int voices = renderVoiceRun(runBlocks, kVoiceBlockLimit, acc, kAccumulators,
                                                  runBuffer.data(), c.run, avx2);
                for (int t = 0; t < c.run; ++t) {
                    // The run has already finished, so these calls can use the shared accumulators
                    // freely; its samples are read from runBuffer. The voice count must hold for
                    // every sample of the run.
                    ASSERT_EQ(renderVoiceGroup(sampleBlocks, kVoiceBlockLimit, acc, kAccumulators), voices);
                    for (int a = 0; a < kAccumulators; ++a)
                        differ += int(std::memcmp(&acc[a], &runBuffer[size_t(a) * kVoiceRunLimit + size_t(t)],
                                                  sizeof(float)) != 0);
                }
            }
            EXPECT_EQ(differ, 0);
            for (int n = 0; n < kVoiceBlockLimit; ++n)
                EXPECT_EQ(
                    std::memcmp(&perSample[size_t(n)], &inRuns[size_t(n)], offsetof(VoiceBlock, outLeft)), 0)
                    << "state of block " << n;
        }
}

} // namespace
} // namespace zem
