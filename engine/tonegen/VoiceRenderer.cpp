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

// Wraps or holds a lane whose position has reached its end.
inline void endLane(VoiceBlock& block, int l) noexcept {
    const uint32_t end = block.loopEnd[l];
    const uint32_t loopStart = block.loopStart[l];
    if (block.loopOn[l] != 0 && loopStart < end) {
        // Keep the overshoot; wrap as often as it takes to land inside the loop.
        block.position[l] = loopStart + (block.position[l] - end) % (end - loopStart);
        block.sampleEnded[l] = 0;
    } else {
        block.position[l] = end;
        block.fraction[l] = 0.0f;
        block.sampleEnded[l] = -1;
    }
}

#ifdef ZEM_FETCH_SSE2

// Lane mask of bits 0..3: all ones in lane l where bit l is set.
inline __m128i laneMask(int bits) noexcept {
    const __m128i laneBits = _mm_set_epi32(8, 4, 2, 1);
    return _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(bits), laneBits), laneBits);
}

// Bits 0..3: lanes whose wave-data pointer is not null (a 64-bit zero test from 32-bit compares).
inline int lanesWithWaveData(const VoiceBlock& block) noexcept {
    const __m128i zero = _mm_setzero_si128();
    const __m128i* pointers = reinterpret_cast<const __m128i*>(block.waveData);
    const __m128 zero01 = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_loadu_si128(pointers), zero));
    const __m128 zero23 = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_loadu_si128(pointers + 1), zero));
    const __m128 low = _mm_shuffle_ps(zero01, zero23, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 high = _mm_shuffle_ps(zero01, zero23, _MM_SHUFFLE(3, 1, 3, 1));
    return ~_mm_movemask_ps(_mm_and_ps(low, high)) & 15;
}

// All four lanes at once: row choice, window bounds, advance and end test in vector form;
// only the 8-sample window products are per lane. Lanes not fetched read a zero window and
// keep their position. Writes all four samples; returns the number of lanes fetched.
inline int fetchLanes(VoiceBlock& block, const InterpolationFilterSet* defaultSet, float* samples) noexcept {
    alignas(16) static const int16_t kZeroWindow[kInterpolationTapCount] = {};
    const int lanes = block.activeMask & lanesWithWaveData(block);
    if (lanes == 0) {
        _mm_store_ps(samples, _mm_setzero_ps());
        return 0;
    }
    const __m128i onMask = laneMask(lanes);

    const __m128 fraction = _mm_load_ps(block.fraction);
    const __m128 q = _mm_mul_ps(fraction, _mm_set1_ps(4.0f));
    // Row 0..3 even for a fraction outside [0, 1) (NaN included: max returns its second operand).
    const __m128i r = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(q, _mm_setzero_ps()), _mm_set1_ps(3.0f)));
    const __m128 t = _mm_sub_ps(q, _mm_cvtepi32_ps(r));
    alignas(16) int32_t rowOffset[kVoiceLaneCount]; // bytes: row r of the lane's set
    _mm_store_si128(reinterpret_cast<__m128i*>(rowOffset),
                    _mm_slli_epi32(r, 4)); // 16 bytes per row

    // A window reaches past the data when position > length - 8 or length < 8 (unsigned
    // compares by flipping the sign bits).
    const __m128i bias = _mm_set1_epi32(int32_t(0x80000000u));
    const __m128i oldPosition = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.position));
    const __m128i length = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.waveLength));
    const __m128i lastStart = _mm_xor_si128(_mm_sub_epi32(length, _mm_set1_epi32(kInterpolationTapCount)), bias);
    const __m128i tooShort = _mm_cmpgt_epi32(_mm_set1_epi32(int32_t(uint32_t(kInterpolationTapCount) ^ 0x80000000u)),
                                             _mm_xor_si128(length, bias));
    const __m128i past = _mm_cmpgt_epi32(_mm_xor_si128(oldPosition, bias), lastStart);
    const int atEdge = _mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(tooShort, past))) & lanes;

    const int16_t* x[kVoiceLaneCount];
    alignas(16) int16_t edge[kVoiceLaneCount][kInterpolationTapCount];
    if (lanes == 15 && atEdge == 0) {
        for (int l = 0; l < kVoiceLaneCount; ++l) x[l] = block.waveData[l] + block.position[l];
    } else {
        for (int l = 0; l < kVoiceLaneCount; ++l) {
            if (((lanes >> l) & 1) == 0) {
                x[l] = kZeroWindow;
            } else if (((atEdge >> l) & 1) == 0) {
                x[l] = block.waveData[l] + block.position[l];
            } else {
                // A one-shot held at its end on the last samples: repeat the last sample
                // instead of reading beyond the buffer.
                const uint32_t n = block.waveLength[l];
                const uint32_t pos = block.position[l];
                for (int k = 0; k < kInterpolationTapCount; ++k) {
                    const uint64_t i = uint64_t(pos) + uint64_t(k);
                    edge[l][k] = n == 0 ? int16_t(0) : block.waveData[l][i < n ? i : n - 1];
                }
                x[l] = edge[l];
            }
        }
    }

    __m128i pa[kVoiceLaneCount];
    __m128i pb[kVoiceLaneCount];
    for (int l = 0; l < kVoiceLaneCount; ++l) {
        const InterpolationFilterSet* set = block.interpolationFilter[l];
        const char* rows = reinterpret_cast<const char*>(set != nullptr ? set : defaultSet) + rowOffset[l];
        const __m128i xs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x[l]));
        pa[l] = _mm_madd_epi16(xs, _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows)));
        pb[l] = _mm_madd_epi16(xs, _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + 16)));
    }
    // Horizontal sums of the four lanes' partial products: lane l of a (b) = row r (r + 1) . x.
    auto reduce = [](const __m128i* p) {
        const __m128i s01 = _mm_add_epi32(_mm_unpacklo_epi32(p[0], p[1]), _mm_unpackhi_epi32(p[0], p[1]));
        const __m128i s23 = _mm_add_epi32(_mm_unpacklo_epi32(p[2], p[3]), _mm_unpackhi_epi32(p[2], p[3]));
        return _mm_add_epi32(_mm_unpacklo_epi64(s01, s23), _mm_unpackhi_epi64(s01, s23));
    };
    const __m128 a = _mm_cvtepi32_ps(reduce(pa));
    const __m128 b = _mm_cvtepi32_ps(reduce(pb));
    _mm_store_ps(samples, _mm_mul_ps(_mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), t)), _mm_set1_ps(kTapScale)));

    // fraction += step; position += trunc(fraction); fraction -= trunc(fraction). The bound only
    // keeps the conversion defined for absurd steps.
    __m128 next = _mm_add_ps(fraction, _mm_load_ps(block.step));
    const __m128i whole = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(next, _mm_setzero_ps()), _mm_set1_ps(16777216.0f)));
    next = _mm_sub_ps(next, _mm_cvtepi32_ps(whole));
    const __m128i position = _mm_add_epi32(oldPosition, whole);
    const __m128 onFloat = _mm_castsi128_ps(onMask);
    _mm_store_ps(block.fraction, _mm_or_ps(_mm_and_ps(onFloat, next), _mm_andnot_ps(onFloat, fraction)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(block.position),
                     _mm_or_si128(_mm_and_si128(onMask, position), _mm_andnot_si128(onMask, oldPosition)));

    // End test, unsigned: position >= end is !(end > position) with the sign bits flipped.
    const __m128i end = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.loopEnd));
    const __m128i before = _mm_cmpgt_epi32(_mm_xor_si128(end, bias), _mm_xor_si128(position, bias));
    const int atEnd = _mm_movemask_ps(_mm_castsi128_ps(_mm_andnot_si128(before, onMask)));
    if (atEnd != 0)
        for (int l = 0; l < kVoiceLaneCount; ++l)
            if ((atEnd >> l) & 1) endLane(block, l);
    // Bits set in a 4-bit mask, as a nibble table.
    return int((0x4332322132212110ull >> (lanes * 4)) & 15);
}

#else

// Sums row . x over the 8 taps; x holds the window position .. position + 7.
inline void dotRows(const int16_t* x, const int16_t* rowA, const int16_t* rowB, int32_t& a,
                    int32_t& b) noexcept {
    a = 0;
    b = 0;
    for (int k = 0; k < kInterpolationTapCount; ++k) {
        a += int32_t(rowA[k]) * x[k];
        b += int32_t(rowB[k]) * x[k];
    }
}

// One lane's interpolated sample, then its advance and end test.
inline float fetchLane(VoiceBlock& block, int l, const InterpolationFilterSet* defaultSet) noexcept {
    const int16_t* wave = block.waveData[l];
    const uint32_t length = block.waveLength[l];
    const uint32_t pos = block.position[l];
    const float fraction = block.fraction[l];

    const float q = fraction * 4.0f;
    int r = int(q);
    r = r < 0 ? 0 : (r > 3 ? 3 : r); // a fraction outside [0, 1) cannot pick a row outside the set
    const float t = q - float(r);

    const InterpolationFilterSet* set = block.interpolationFilter[l];
    if (set == nullptr) set = defaultSet;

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
    block.position[l] = position;
    block.fraction[l] = next;
    if (position >= block.loopEnd[l]) endLane(block, l);
    return sample;
}

inline int fetchLanes(VoiceBlock& block, const InterpolationFilterSet* defaultSet, float* samples) noexcept {
    int fetched = 0;
    for (int l = 0; l < kVoiceLaneCount; ++l) {
        samples[l] = 0.0f;
        if (((block.activeMask >> l) & 1) != 0 && block.waveData[l] != nullptr) {
            samples[l] = fetchLane(block, l, defaultSet);
            ++fetched;
        }
    }
    return fetched;
}

#endif

// Steps 1 and 2: ramps and sample fetch.
inline int rampAndFetch(VoiceBlock& block, const InterpolationFilterSet* defaultSet, float* samples) noexcept {
    rampField(block.cutoffCurrent, block.cutoffTarget, block.cutoffStep);
    rampField(block.resonanceCurrent, block.resonanceTarget, block.resonanceStep);
    rampField(block.amplitudeCurrent, block.amplitudeTarget, block.amplitudeStep);
    rampField(block.panLeftCurrent, block.panLeftTarget, block.panLeftStep);
    rampField(block.panRightCurrent, block.panRightTarget, block.panRightStep);

    return fetchLanes(block, defaultSet, samples);
}

// Steps 3 and 4: the four-pole filter with delayed resonance feedback, then amplitude and pan.
inline void filterAndOutput(VoiceBlock& block, const float* samples) noexcept {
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
}

} // namespace

int renderVoiceGroup(VoiceBlock* const* blocks, int blockCount, float* accumulators,
                     int accumulatorCount) noexcept {
    if (accumulators != nullptr && accumulatorCount > 0)
        std::memset(accumulators, 0, sizeof(float) * size_t(accumulatorCount));
    // Two passes over the sounding blocks: the fetches first, then the filters, so that the
    // filters' long dependency chains of different blocks overlap.
    constexpr int kChunk = kVoiceBlockLimit;
    alignas(16) float samples[kChunk][kVoiceLaneCount];
    VoiceBlock* sounding[kChunk];
    const InterpolationFilterSet* defaultSet = &interpolationFilterSet(0); // for a lane without a set
    int voices = 0;
    for (int first = 0; first < blockCount; first += kChunk) {
        const int last = first + kChunk < blockCount ? first + kChunk : blockCount;
        int count = 0;
        for (int n = first; n < last; ++n) {
            VoiceBlock* block = blocks[n];
            if (block == nullptr || block->activeMask == 0) continue;
            voices += rampAndFetch(*block, defaultSet, samples[count]);
            sounding[count++] = block;
        }
        for (int n = 0; n < count; ++n) filterAndOutput(*sounding[n], samples[n]);
    }
    return voices;
}

} // namespace zem
