#include "engine/tonegen/VoiceRenderer.h"

#include "engine/tonegen/Float4.h"

#include <cstring>

#if defined(__SSE2__) || defined(__x86_64__)
#include <emmintrin.h>
#define ZEM_FETCH_SSE2 1
#endif

namespace zem {
namespace {

constexpr float kTapScale = 1.0f / 32768.0f; // taps are scaled by 2^15
constexpr float kInputScale = 1.0f / 256.0f; // 16-bit sample to filter input
constexpr float kOutputScale = 1.0f / 256.0f;
constexpr float kFilterLimit = 32767.0f; // filter input clamp
constexpr int kFilterGroup = 4;          // blocks whose filters run interleaved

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

// The 8-sample window of lane l when it reaches past the data (a one-shot held at its end on
// the last samples): the last sample repeated instead of a read beyond the buffer.
inline const int16_t* edgeWindow(const VoiceBlock& block, int l, int16_t* edge) noexcept {
    const uint32_t length = block.waveLength[l];
    const uint32_t pos = block.position[l];
    for (int k = 0; k < kInterpolationTapCount; ++k) {
        const uint64_t i = uint64_t(pos) + uint64_t(k);
        edge[k] = length == 0 ? int16_t(0) : block.waveData[l][i < length ? i : length - 1];
    }
    return edge;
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

// Sample fetch of a block, the four lanes' windows and filter rows chosen: the row products,
// their horizontal sums, the interpolation between the two rows, the advance and the end test,
// all in vector form. Lanes not in `lanes` keep their position and fraction (their windows read
// zeros). Writes all four samples.
inline void interpolateAndAdvance(VoiceBlock& block, const int16_t* const* x, const char* const* rows,
                                  __m128 fraction, __m128 t, __m128i oldPosition, int lanes,
                                  float* samples) noexcept {
    __m128i pa[kVoiceLaneCount];
    __m128i pb[kVoiceLaneCount];
    for (int l = 0; l < kVoiceLaneCount; ++l) {
        const __m128i xs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x[l]));
        pa[l] = _mm_madd_epi16(xs, _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[l])));
        pb[l] = _mm_madd_epi16(xs, _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[l] + 16)));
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
    const __m128i whole =
        _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(next, _mm_setzero_ps()), _mm_set1_ps(16777216.0f)));
    next = _mm_sub_ps(next, _mm_cvtepi32_ps(whole));
    __m128i position = _mm_add_epi32(oldPosition, whole);
    __m128i onMask = _mm_set1_epi32(-1);
    if (lanes != 15) {
        onMask = laneMask(lanes);
        const __m128 onFloat = _mm_castsi128_ps(onMask);
        next = _mm_or_ps(_mm_and_ps(onFloat, next), _mm_andnot_ps(onFloat, fraction));
        position = _mm_or_si128(_mm_and_si128(onMask, position), _mm_andnot_si128(onMask, oldPosition));
    }
    _mm_store_ps(block.fraction, next);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(block.position), position);

    // End test, unsigned: position >= end is !(end > position) with the sign bits flipped.
    const __m128i bias = _mm_set1_epi32(int32_t(0x80000000u));
    const __m128i end = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.loopEnd));
    const __m128i before = _mm_cmpgt_epi32(_mm_xor_si128(end, bias), _mm_xor_si128(position, bias));
    const int atEnd = _mm_movemask_ps(_mm_castsi128_ps(_mm_andnot_si128(before, onMask)));
    if (atEnd != 0)
        for (int l = 0; l < kVoiceLaneCount; ++l)
            if ((atEnd >> l) & 1) endLane(block, l);
}

// Step 2 for all four lanes: row choice and window bounds in vector form, then
// interpolateAndAdvance. Returns the number of lanes fetched.
inline int fetchLanes(VoiceBlock& block, const InterpolationFilterSet* defaultSet, float* samples) noexcept {
    const __m128 fraction = _mm_load_ps(block.fraction);
    const __m128 q = _mm_mul_ps(fraction, _mm_set1_ps(4.0f));
    // Row 0..3 even for a fraction outside [0, 1) (NaN included: max returns its second operand).
    const __m128i r = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(q, _mm_setzero_ps()), _mm_set1_ps(3.0f)));
    const __m128 t = _mm_sub_ps(q, _mm_cvtepi32_ps(r));
    alignas(16) uint32_t rowOffset[kVoiceLaneCount]; // bytes: row r of the lane's set
    _mm_store_si128(reinterpret_cast<__m128i*>(rowOffset), _mm_slli_epi32(r, 4)); // 16 bytes per row

    // A window reaches past the data when position > length - 8 or length < 8 (unsigned
    // compares by flipping the sign bits).
    const __m128i bias = _mm_set1_epi32(int32_t(0x80000000u));
    const __m128i oldPosition = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.position));
    const __m128i length = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.waveLength));
    const __m128i lastStart =
        _mm_xor_si128(_mm_sub_epi32(length, _mm_set1_epi32(kInterpolationTapCount)), bias);
    const __m128i tooShort = _mm_cmpgt_epi32(
        _mm_set1_epi32(int32_t(uint32_t(kInterpolationTapCount) ^ 0x80000000u)), _mm_xor_si128(length, bias));
    const __m128i past = _mm_cmpgt_epi32(_mm_xor_si128(oldPosition, bias), lastStart);
    const int atEdge = _mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(tooShort, past)));

    const int16_t* const* wave = block.waveData;
    const InterpolationFilterSet* const* sets = block.interpolationFilter;
    const int16_t* x[kVoiceLaneCount];
    const char* rows[kVoiceLaneCount];
    const int lanes = block.activeMask & lanesWithWaveData(block);
    if ((lanes & ~atEdge) == 15) {
        // The usual case: four sounding lanes reading inside their data.
        for (int l = 0; l < kVoiceLaneCount; ++l) {
            x[l] = wave[l] + block.position[l];
            rows[l] = reinterpret_cast<const char*>(sets[l] != nullptr ? sets[l] : defaultSet) + rowOffset[l];
        }
        interpolateAndAdvance(block, x, rows, fraction, t, oldPosition, 15, samples);
        return kVoiceLaneCount;
    }

    if (lanes == 0) {
        _mm_store_ps(samples, _mm_setzero_ps());
        return 0;
    }
    alignas(16) static const int16_t kZeroWindow[kInterpolationTapCount] = {};
    alignas(16) int16_t edge[kVoiceLaneCount][kInterpolationTapCount];
    for (int l = 0; l < kVoiceLaneCount; ++l) {
        if (((lanes >> l) & 1) == 0)
            x[l] = kZeroWindow;
        else if (((atEdge >> l) & 1) == 0)
            x[l] = wave[l] + block.position[l];
        else
            x[l] = edgeWindow(block, l, edge[l]);
        rows[l] = reinterpret_cast<const char*>(sets[l] != nullptr ? sets[l] : defaultSet) + rowOffset[l];
    }
    interpolateAndAdvance(block, x, rows, fraction, t, oldPosition, lanes, samples);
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
    const uint32_t length = block.waveLength[l];
    const uint32_t pos = block.position[l];
    const float fraction = block.fraction[l];

    const float q = fraction * 4.0f;
    int r = int(q);
    r = r < 0 ? 0 : (r > 3 ? 3 : r); // a fraction outside [0, 1) cannot pick a row outside the set
    const float t = q - float(r);

    const InterpolationFilterSet* set = block.interpolationFilter[l];
    if (set == nullptr) set = defaultSet;

    alignas(16) int16_t edge[kInterpolationTapCount];
    const int16_t* x = length >= uint32_t(kInterpolationTapCount) && pos <= length - kInterpolationTapCount
                           ? block.waveData[l] + pos
                           : edgeWindow(block, l, edge);
    int32_t a = 0;
    int32_t b = 0;
    dotRows(x, set->rows[r], set->rows[r + 1], a, b);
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

// Steps 1, 3 and 4 for N blocks at once (the fetch, step 2, has run before: it reads none of
// the ramped values): the ramps, the four-pole filter with delayed resonance feedback, then
// amplitude and pan. Each step is written for all N blocks before the next, so that the long
// dependency chain of the filter of one block overlaps with that of the others.
template <int N>
inline void rampFilterAndOutput(VoiceBlock* const* blocks, const float (*samples)[kVoiceLaneCount]) noexcept {
    auto rampOf = [](float* current, const float* target, const float* step) noexcept {
        const Float4 value = ramp(Float4::load(current), Float4::load(target), Float4::load(step));
        value.store(current);
        return value;
    };
    Float4 p[N], g[N], y[N];
    for (int j = 0; j < N; ++j) {
        VoiceBlock& b = *blocks[j];
        p[j] = rampOf(b.cutoffCurrent, b.cutoffTarget, b.cutoffStep);
        g[j] = rampOf(b.resonanceCurrent, b.resonanceTarget, b.resonanceStep);
    }
    Float4 u[N];
    for (int j = 0; j < N; ++j) {
        VoiceBlock& b = *blocks[j];
        const Float4 f = Float4::load(b.f);
        const Float4 i = Float4::load(b.s4) - g[j] * f;
        const Float4 fb = f + g[j] * i;
        i.store(b.f);
        u[j] = Float4::load(samples[j]) * Float4::splat(kInputScale) - Float4::load(b.feedback) * fb;
        u[j] = min(max(u[j], Float4::splat(-kFilterLimit)), Float4::splat(kFilterLimit));
    }
    Float4 s[N];
    for (int j = 0; j < N; ++j) {
        s[j] = u[j] + p[j] * (Float4::load(blocks[j]->s1) - u[j]);
        s[j].store(blocks[j]->s1);
    }
    for (int j = 0; j < N; ++j) {
        s[j] = s[j] + p[j] * (Float4::load(blocks[j]->s2) - s[j]);
        s[j].store(blocks[j]->s2);
    }
    for (int j = 0; j < N; ++j) {
        s[j] = s[j] + p[j] * (Float4::load(blocks[j]->s3) - s[j]);
        s[j].store(blocks[j]->s3);
    }
    for (int j = 0; j < N; ++j) {
        s[j] = s[j] + p[j] * (Float4::load(blocks[j]->s4) - s[j]);
        s[j].store(blocks[j]->s4);
    }
    for (int j = 0; j < N; ++j) {
        VoiceBlock& b = *blocks[j];
        const Float4 amplitude = rampOf(b.amplitudeCurrent, b.amplitudeTarget, b.amplitudeStep);
        y[j] = s[j] * amplitude * Float4::splat(kOutputScale);
    }
    for (int j = 0; j < N; ++j) {
        VoiceBlock& b = *blocks[j];
        const Float4 panLeft = rampOf(b.panLeftCurrent, b.panLeftTarget, b.panLeftStep);
        const Float4 panRight = rampOf(b.panRightCurrent, b.panRightTarget, b.panRightStep);
        alignas(16) float left[kVoiceLaneCount];
        alignas(16) float right[kVoiceLaneCount];
        (y[j] * panLeft).store(left);
        (y[j] * panRight).store(right);
        float* const* outLeft = b.outLeft;
        float* const* outRight = b.outRight;
        if (outLeft[0] && outLeft[1] && outLeft[2] && outLeft[3] && outRight[0] && outRight[1] &&
            outRight[2] && outRight[3]) {
            for (int l = 0; l < kVoiceLaneCount; ++l) {
                *outLeft[l] += left[l];
                *outRight[l] += right[l];
            }
        } else {
            float sink = 0.0f; // takes the output of a lane whose accumulators were never set
            for (int l = 0; l < kVoiceLaneCount; ++l) {
                *(outLeft[l] ? outLeft[l] : &sink) += left[l];
                *(outRight[l] ? outRight[l] : &sink) += right[l];
            }
        }
    }
}

// A run of count samples for N blocks (count <= kVoiceRunLimit): the same steps in the same order
// as rampFilterAndOutput, sample after sample, with the ramp and filter state held in locals for
// the whole run and each lane's output added into its row of the run buffer. out*[j][l] is the
// row of block j's lane l. Returns the voices fetched per sample (the masks stay as they are
// during a run).
template <int N>
inline int renderBlocksRun(VoiceBlock* const* blocks, float* const (*outLeft)[kVoiceLaneCount],
                           float* const (*outRight)[kVoiceLaneCount], int count,
                           const InterpolationFilterSet* defaultSet) noexcept {
    struct Ramp {
        Float4 current, target, step;
        void load(const float* c, const float* t, const float* s) noexcept {
            current = Float4::load(c);
            target = Float4::load(t);
            step = Float4::load(s);
        }
        Float4 next() noexcept {
            current = ramp(current, target, step);
            return current;
        }
    };
    Ramp cutoff[N], resonance[N], amplitude[N], panLeft[N], panRight[N];
    Float4 feedback[N], s1[N], s2[N], s3[N], s4[N], f[N];
    for (int j = 0; j < N; ++j) {
        VoiceBlock& b = *blocks[j];
        cutoff[j].load(b.cutoffCurrent, b.cutoffTarget, b.cutoffStep);
        resonance[j].load(b.resonanceCurrent, b.resonanceTarget, b.resonanceStep);
        amplitude[j].load(b.amplitudeCurrent, b.amplitudeTarget, b.amplitudeStep);
        panLeft[j].load(b.panLeftCurrent, b.panLeftTarget, b.panLeftStep);
        panRight[j].load(b.panRightCurrent, b.panRightTarget, b.panRightStep);
        feedback[j] = Float4::load(b.feedback);
        s1[j] = Float4::load(b.s1);
        s2[j] = Float4::load(b.s2);
        s3[j] = Float4::load(b.s3);
        s4[j] = Float4::load(b.s4);
        f[j] = Float4::load(b.f);
    }
    int voices = 0;
    for (int t = 0; t < count; ++t) {
        alignas(16) float samples[N][kVoiceLaneCount];
        int fetched = 0;
        for (int j = 0; j < N; ++j) fetched += fetchLanes(*blocks[j], defaultSet, samples[j]);
        voices = fetched;
        Float4 p[N], g[N], u[N];
        for (int j = 0; j < N; ++j) {
            p[j] = cutoff[j].next();
            g[j] = resonance[j].next();
        }
        for (int j = 0; j < N; ++j) {
            const Float4 i = s4[j] - g[j] * f[j];
            const Float4 fb = f[j] + g[j] * i;
            f[j] = i;
            u[j] = Float4::load(samples[j]) * Float4::splat(kInputScale) - feedback[j] * fb;
            u[j] = min(max(u[j], Float4::splat(-kFilterLimit)), Float4::splat(kFilterLimit));
        }
        for (int j = 0; j < N; ++j) s1[j] = u[j] + p[j] * (s1[j] - u[j]);
        for (int j = 0; j < N; ++j) s2[j] = s1[j] + p[j] * (s2[j] - s1[j]);
        for (int j = 0; j < N; ++j) s3[j] = s2[j] + p[j] * (s3[j] - s2[j]);
        for (int j = 0; j < N; ++j) s4[j] = s3[j] + p[j] * (s4[j] - s3[j]);
        for (int j = 0; j < N; ++j) {
            const Float4 y = s4[j] * amplitude[j].next() * Float4::splat(kOutputScale);
            alignas(16) float left[kVoiceLaneCount];
            alignas(16) float right[kVoiceLaneCount];
            (y * panLeft[j].next()).store(left);
            (y * panRight[j].next()).store(right);
            for (int l = 0; l < kVoiceLaneCount; ++l) {
                outLeft[j][l][t] += left[l];
                outRight[j][l][t] += right[l];
            }
        }
    }
    for (int j = 0; j < N; ++j) {
        VoiceBlock& b = *blocks[j];
        cutoff[j].current.store(b.cutoffCurrent);
        resonance[j].current.store(b.resonanceCurrent);
        amplitude[j].current.store(b.amplitudeCurrent);
        panLeft[j].current.store(b.panLeftCurrent);
        panRight[j].current.store(b.panRightCurrent);
        s1[j].store(b.s1);
        s2[j].store(b.s2);
        s3[j].store(b.s3);
        s4[j].store(b.s4);
        f[j].store(b.f);
    }
    return voices;
}

} // namespace

int renderVoiceRun(VoiceBlock* const* blocks, int blockCount, const float* accumulators, int accumulatorCount,
                   float* runBuffer, int count) noexcept {
    if (count <= 0) return 0;
    if (count > kVoiceRunLimit) count = kVoiceRunLimit;
    if (runBuffer != nullptr)
        for (int a = 0; a < accumulatorCount; ++a)
            std::memset(runBuffer + size_t(a) * kVoiceRunLimit, 0, sizeof(float) * size_t(count));
    // Takes the output of a lane whose accumulator is not one of accumulators[0..accumulatorCount).
    alignas(16) float sink[kVoiceRunLimit];
    auto rowOf = [&](const float* accumulator) noexcept -> float* {
        if (runBuffer != nullptr && accumulator != nullptr && accumulators != nullptr &&
            accumulator >= accumulators && accumulator < accumulators + accumulatorCount)
            return runBuffer + size_t(accumulator - accumulators) * kVoiceRunLimit;
        return sink;
    };
    const InterpolationFilterSet* defaultSet = &interpolationFilterSet(0);
    VoiceBlock* sounding[kFilterGroup];
    float* left[kFilterGroup][kVoiceLaneCount];
    float* right[kFilterGroup][kVoiceLaneCount];
    int voices = 0;
    int n = 0;
    auto flush = [&]() noexcept {
        switch (n) {
        case 4:
            voices += renderBlocksRun<4>(sounding, left, right, count, defaultSet);
            break;
        case 3:
            voices += renderBlocksRun<3>(sounding, left, right, count, defaultSet);
            break;
        case 2:
            voices += renderBlocksRun<2>(sounding, left, right, count, defaultSet);
            break;
        case 1:
            voices += renderBlocksRun<1>(sounding, left, right, count, defaultSet);
            break;
        default:
            break;
        }
        n = 0;
    };
    // Blocks are taken in order, kFilterGroup at a time: every accumulator row still receives
    // its lanes' outputs in block and lane order, so each sum is the one of the per-sample renderer.
    for (int k = 0; k < blockCount; ++k) {
        VoiceBlock* block = blocks[k];
        if (block == nullptr || block->activeMask == 0) continue;
        for (int l = 0; l < kVoiceLaneCount; ++l) {
            left[n][l] = rowOf(block->outLeft[l]);
            right[n][l] = rowOf(block->outRight[l]);
        }
        sounding[n++] = block;
        if (n == kFilterGroup) flush();
    }
    flush();
    return voices;
}

int renderVoiceGroup(VoiceBlock* const* blocks, int blockCount, float* accumulators,
                     int accumulatorCount) noexcept {
    if (accumulators != nullptr && accumulatorCount > 0)
        std::memset(accumulators, 0, sizeof(float) * size_t(accumulatorCount));
    // Two passes over the sounding blocks: the fetches first, then the ramps, filters and outputs
    // of kFilterGroup blocks at a time, so that the filters' long dependency chains overlap.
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
            voices += fetchLanes(*block, defaultSet, samples[count]);
            sounding[count++] = block;
        }
        int n = 0;
        for (; n + kFilterGroup <= count; n += kFilterGroup)
            rampFilterAndOutput<kFilterGroup>(sounding + n, samples + n);
        for (; n < count; ++n) rampFilterAndOutput<1>(sounding + n, samples + n);
    }
    return voices;
}

} // namespace zem
