#include "engine/tonegen/VoiceRenderer.h"

#include "engine/tonegen/Float4.h"

#include <cstring>

#if defined(__SSE2__) || defined(__x86_64__)
#include <emmintrin.h>
#define ZEM_FETCH_SSE2 1
#endif

namespace zem {
namespace {

constexpr float kTapScale = 1.0f / 32768.0f;   // taps are scaled by 2^15
constexpr float kInputScale = 1.0f / 256.0f;   // 16-bit sample to filter input
constexpr float kOutputScale = 1.0f / 256.0f;
constexpr float kFilterLimit = 32767.0f;       // filter input clamp

// Ramp to target: next = current + step, held at the target once it passes it.
inline Float4 ramp(Float4 current, Float4 target, Float4 step) noexcept {
    const Float4 next = current + step;
    return selectPositive(step, min(next, target), max(next, target));
}

inline void rampField(float* current, const float* target, const float* step) noexcept {
    ramp(Float4::load(current), Float4::load(target), Float4::load(step)).store(current);
}

// Sums row . x over the 8 taps; x holds the window position .. position + 7.
inline void dotRows(const int16_t* x, const int16_t* rowA, const int16_t* rowB, int32_t& a,
                    int32_t& b) noexcept {
#ifdef ZEM_FETCH_SSE2
    const __m128i xs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x));
    __m128i pa = _mm_madd_epi16(xs, _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowA)));
    __m128i pb = _mm_madd_epi16(xs, _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowB)));
    // Horizontal sums of both in parallel.
    const __m128i lo = _mm_unpacklo_epi32(pa, pb); // a0 b0 a1 b1
    const __m128i hi = _mm_unpackhi_epi32(pa, pb); // a2 b2 a3 b3
    const __m128i s = _mm_add_epi32(lo, hi);       // a0+a2 b0+b2 a1+a3 b1+b3
    const __m128i t = _mm_add_epi32(s, _mm_unpackhi_epi64(s, s));
    a = _mm_cvtsi128_si32(t);
    b = _mm_cvtsi128_si32(_mm_srli_si128(t, 4));
#else
    a = 0;
    b = 0;
    for (int k = 0; k < kInterpolationTapCount; ++k) {
        a += int32_t(rowA[k]) * x[k];
        b += int32_t(rowB[k]) * x[k];
    }
#endif
}

// One lane's interpolated sample, then its advance and end test.
inline float fetchLane(VoiceBlock& block, int l) noexcept {
    const int16_t* wave = block.waveData[l];
    const uint32_t length = block.waveLength[l];
    const uint32_t pos = block.position[l];
    const float fraction = block.fraction[l];

    const float q = fraction * 4.0f;
    int r = int(q);
    r = r < 0 ? 0 : (r > 3 ? 3 : r); // a fraction outside [0, 1) cannot pick a row outside the set
    const float t = q - float(r);

    const InterpolationFilterSet* set = block.interpolationFilter[l];
    if (set == nullptr) set = &interpolationFilterSet(0);

    int32_t a = 0;
    int32_t b = 0;
    if (length >= uint32_t(kInterpolationTapCount) && pos <= length - kInterpolationTapCount) {
        dotRows(wave + pos, set->rows[r], set->rows[r + 1], a, b);
    } else {
        // The window reaches past the data (a one-shot held at its end on the last samples):
        // repeat the last sample instead of reading beyond the buffer.
        alignas(16) int16_t x[kInterpolationTapCount] = {};
        if (length > 0) {
            for (int k = 0; k < kInterpolationTapCount; ++k) {
                const uint64_t i = uint64_t(pos) + uint64_t(k);
                x[k] = wave[i < length ? i : length - 1];
            }
        }
        dotRows(x, set->rows[r], set->rows[r + 1], a, b);
    }
    const float fa = float(a);
    const float sample = (fa + (float(b) - fa) * t) * kTapScale;

    float next = fraction + block.step[l];
    // Whole samples advanced; the bound only keeps the conversion defined for absurd steps.
    const uint32_t whole = next > 0.0f ? (next < 16777216.0f ? uint32_t(next) : 16777216u) : 0u;
    next -= float(whole);
    uint32_t position = pos + whole;
    const uint32_t end = block.loopEnd[l];
    if (position >= end) {
        const uint32_t loopStart = block.loopStart[l];
        if (block.loopOn[l] != 0 && loopStart < end) {
            // Keep the overshoot; wrap as often as it takes to land inside the loop.
            position = loopStart + (position - end) % (end - loopStart);
            block.sampleEnded[l] = 0;
        } else {
            position = end;
            next = 0.0f;
            block.sampleEnded[l] = -1;
        }
    }
    block.position[l] = position;
    block.fraction[l] = next;
    return sample;
}

inline int renderBlock(VoiceBlock& block) noexcept {
    rampField(block.cutoffCurrent, block.cutoffTarget, block.cutoffStep);
    rampField(block.resonanceCurrent, block.resonanceTarget, block.resonanceStep);
    rampField(block.amplitudeCurrent, block.amplitudeTarget, block.amplitudeStep);
    rampField(block.panLeftCurrent, block.panLeftTarget, block.panLeftStep);
    rampField(block.panRightCurrent, block.panRightTarget, block.panRightStep);

    alignas(16) float samples[kVoiceLaneCount] = {};
    int fetched = 0;
    const int32_t mask = block.activeMask;
    for (int l = 0; l < kVoiceLaneCount; ++l) {
        if ((mask >> l) & 1 && block.waveData[l] != nullptr) {
            samples[l] = fetchLane(block, l);
            ++fetched;
        }
    }

    const Float4 p = Float4::load(block.cutoffCurrent);
    const Float4 g = Float4::load(block.resonanceCurrent);
    const Float4 k = Float4::load(block.feedback);
    Float4 s1 = Float4::load(block.s1);
    Float4 s2 = Float4::load(block.s2);
    Float4 s3 = Float4::load(block.s3);
    Float4 s4 = Float4::load(block.s4);
    const Float4 f = Float4::load(block.f);

    const Float4 i = s4 - g * f;
    const Float4 fb = f + g * i;
    Float4 u = Float4::load(samples) * Float4::splat(kInputScale) - k * fb;
    u = min(max(u, Float4::splat(-kFilterLimit)), Float4::splat(kFilterLimit));
    s1 = u + p * (s1 - u);
    s2 = s1 + p * (s2 - s1);
    s3 = s2 + p * (s3 - s2);
    s4 = s3 + p * (s4 - s3);

    s1.store(block.s1);
    s2.store(block.s2);
    s3.store(block.s3);
    s4.store(block.s4);
    i.store(block.f);

    const Float4 y = s4 * Float4::load(block.amplitudeCurrent) * Float4::splat(kOutputScale);
    alignas(16) float left[kVoiceLaneCount];
    alignas(16) float right[kVoiceLaneCount];
    (y * Float4::load(block.panLeftCurrent)).store(left);
    (y * Float4::load(block.panRightCurrent)).store(right);
    float sink = 0.0f; // takes the output of a lane whose accumulators were never set
    for (int l = 0; l < kVoiceLaneCount; ++l) {
        *(block.outLeft[l] ? block.outLeft[l] : &sink) += left[l];
        *(block.outRight[l] ? block.outRight[l] : &sink) += right[l];
    }
    return fetched;
}

} // namespace

int renderVoiceGroup(VoiceBlock* const* blocks, int blockCount, float* accumulators,
                     int accumulatorCount) noexcept {
    if (accumulators != nullptr && accumulatorCount > 0)
        std::memset(accumulators, 0, sizeof(float) * size_t(accumulatorCount));
    int voices = 0;
    for (int n = 0; n < blockCount; ++n) {
        VoiceBlock* block = blocks[n];
        if (block != nullptr && block->activeMask != 0) voices += renderBlock(*block);
    }
    return voices;
}

} // namespace zem
