#include "engine/tonegen/VoiceRenderer.h"

#include "engine/tonegen/Float4.h"

#include <cstring>

#if defined(__SSE2__) || defined(__x86_64__)
#include <emmintrin.h>
#define ZEM_FETCH_SSE2 1
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zem {
namespace {

constexpr float kTapScale = 1.0f / 32768.0f; // taps are scaled by 2^15
constexpr float kInputScale = 1.0f / 256.0f; // 16-bit sample to filter input
constexpr float kOutputScale = 1.0f / 256.0f;
constexpr float kFilterLimit = 32767.0f; // filter input clamp
constexpr int kFilterGroup = 4;          // blocks whose filters run interleaved
constexpr int kPrefetchBytes = 256;      // how far ahead of a lane's read the wave is fetched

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

// The fetch of one block over a run: the same arithmetic as fetchLanes, with position and
// fraction held in registers and everything that stays fixed during a run (the lanes fetched,
// wave and filter pointers, steps, ends) set up once. A lane at the edge of its data or at its
// end goes through the block's memory and the per-sample code, then the registers are reloaded.
class PairFetch;

class RunFetch {
public:
    RunFetch() = default;

    void begin(VoiceBlock& block, const InterpolationFilterSet* defaultSet) noexcept {
        block_ = &block;
        lanes_ = block.activeMask & lanesWithWaveData(block);
        fetched_ = int((0x4332322132212110ull >> (lanes_ * 4)) & 15);
        onMask_ = laneMask(lanes_);
        step_ = _mm_load_ps(block.step);
        const __m128i bias = _mm_set1_epi32(int32_t(0x80000000u));
        end_ = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block.loopEnd)), bias);
        const __m128i length = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.waveLength));
        lastStart_ = _mm_xor_si128(_mm_sub_epi32(length, _mm_set1_epi32(kInterpolationTapCount)), bias);
        const __m128i tooShort =
            _mm_cmpgt_epi32(_mm_set1_epi32(int32_t(uint32_t(kInterpolationTapCount) ^ 0x80000000u)),
                            _mm_xor_si128(length, bias));
        tooShort_ = _mm_movemask_ps(_mm_castsi128_ps(tooShort));
        for (int l = 0; l < kVoiceLaneCount; ++l) {
            const InterpolationFilterSet* set = block.interpolationFilter[l];
            set_[l] = reinterpret_cast<const char*>(set != nullptr ? set : defaultSet);
            wave_[l] = ((lanes_ >> l) & 1) != 0 ? block.waveData[l] : nullptr;
        }
        defaultSet_ = defaultSet;
        reload();
        // After every sample a position lies below its end or, held, at it: when every end
        // and the present positions leave a whole window inside the data, no window of this
        // run reaches past it.
        const __m128i endBiased = end_;
        const __m128i positionBiased = _mm_xor_si128(position_, bias);
        const int endPast = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(endBiased, lastStart_)));
        const int positionPast =
            _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(positionBiased, lastStart_)));
        insideData_ = (lanes_ & (endPast | positionPast | tooShort_)) == 0;
    }

    void finish() noexcept { save(); }

    int fetched() const noexcept { return fetched_; }

    // The four samples of this sample of the run; lanes not fetched give 0.
    __m128 fetch() noexcept {
        if (lanes_ == 0) return _mm_setzero_ps();
        const __m128 q = _mm_mul_ps(fraction_, _mm_set1_ps(4.0f));
        const __m128i r = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(q, _mm_setzero_ps()), _mm_set1_ps(3.0f)));
        const __m128 t = _mm_sub_ps(q, _mm_cvtepi32_ps(r));
        const __m128i bias = _mm_set1_epi32(int32_t(0x80000000u));
        if (!insideData_ &&
            (lanes_ &
             (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(_mm_xor_si128(position_, bias), lastStart_))) |
              tooShort_)) != 0) {
            // The last samples of the data: the per-sample code with its edge windows.
            save();
            alignas(16) float samples[kVoiceLaneCount];
            fetchLanes(*block_, defaultSet_, samples);
            reload();
            return _mm_load_ps(samples);
        }
        alignas(16) uint32_t position[kVoiceLaneCount];
        alignas(16) uint32_t rowOffset[kVoiceLaneCount];
        _mm_store_si128(reinterpret_cast<__m128i*>(position), position_);
        _mm_store_si128(reinterpret_cast<__m128i*>(rowOffset), _mm_slli_epi32(r, 4)); // 16 bytes per row
        alignas(16) static const int16_t kZeroWindow[kInterpolationTapCount] = {};
        __m128i pa[kVoiceLaneCount];
        __m128i pb[kVoiceLaneCount];
        for (int l = 0; l < kVoiceLaneCount; ++l) {
            const int16_t* x = wave_[l] != nullptr ? wave_[l] + position[l] : kZeroWindow;
            // A few cache lines ahead of the read: the 64 voices read 64 streams of the wave set.
            _mm_prefetch(reinterpret_cast<const char*>(x) + kPrefetchBytes, _MM_HINT_T0);
            const char* row = set_[l] + rowOffset[l];
            const __m128i xs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x));
            pa[l] = _mm_madd_epi16(xs, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row)));
            pb[l] = _mm_madd_epi16(xs, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16)));
        }
        auto reduce = [](const __m128i* p) {
            const __m128i s01 = _mm_add_epi32(_mm_unpacklo_epi32(p[0], p[1]), _mm_unpackhi_epi32(p[0], p[1]));
            const __m128i s23 = _mm_add_epi32(_mm_unpacklo_epi32(p[2], p[3]), _mm_unpackhi_epi32(p[2], p[3]));
            return _mm_add_epi32(_mm_unpacklo_epi64(s01, s23), _mm_unpackhi_epi64(s01, s23));
        };
        const __m128 a = _mm_cvtepi32_ps(reduce(pa));
        const __m128 b = _mm_cvtepi32_ps(reduce(pb));
        const __m128 sample =
            _mm_mul_ps(_mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), t)), _mm_set1_ps(kTapScale));

        __m128 next = _mm_add_ps(fraction_, step_);
        const __m128i whole =
            _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(next, _mm_setzero_ps()), _mm_set1_ps(16777216.0f)));
        next = _mm_sub_ps(next, _mm_cvtepi32_ps(whole));
        __m128i moved = _mm_add_epi32(position_, whole);
        if (lanes_ != 15) {
            const __m128 onFloat = _mm_castsi128_ps(onMask_);
            next = _mm_or_ps(_mm_and_ps(onFloat, next), _mm_andnot_ps(onFloat, fraction_));
            moved = _mm_or_si128(_mm_and_si128(onMask_, moved), _mm_andnot_si128(onMask_, position_));
        }
        fraction_ = next;
        position_ = moved;
        const __m128i before = _mm_cmpgt_epi32(end_, _mm_xor_si128(moved, bias));
        const int atEnd = _mm_movemask_ps(_mm_castsi128_ps(_mm_andnot_si128(before, onMask_)));
        if (atEnd != 0) {
            save();
            for (int l = 0; l < kVoiceLaneCount; ++l)
                if ((atEnd >> l) & 1) endLane(*block_, l);
            reload();
        }
        return sample;
    }

private:
    friend class PairFetch;

    void reload() noexcept {
        fraction_ = _mm_load_ps(block_->fraction);
        position_ = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block_->position));
    }
    void save() noexcept {
        _mm_store_ps(block_->fraction, fraction_);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(block_->position), position_);
    }

    VoiceBlock* block_ = nullptr;
    const InterpolationFilterSet* defaultSet_ = nullptr;
    const int16_t* wave_[kVoiceLaneCount] = {}; // null for a lane not fetched
    const char* set_[kVoiceLaneCount] = {};
    __m128 fraction_{}, step_{};
    __m128i position_{}, end_{}, lastStart_{}, onMask_{}; // end_ and lastStart_ sign-flipped
    int lanes_ = 0;
    bool insideData_ = false; // no window of the run's lanes can reach past the data
    int fetched_ = 0;
    int tooShort_ = 0;
};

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

// Adds one sample of a block's four lanes into their rows at t, lane by lane, left before
// right as the per-sample renderer does. When all four lanes share one left row and one
// (other) right row, the sums run in registers: the same additions in the same order.
inline void addLanes(float* const* outLeft, float* const* outRight, bool shared, int t, const float* left,
                     const float* right) noexcept {
    if (shared) {
        float a = outLeft[0][t];
        float b = outRight[0][t];
        for (int l = 0; l < kVoiceLaneCount; ++l) {
            a += left[l];
            b += right[l];
        }
        outLeft[0][t] = a;
        outRight[0][t] = b;
        return;
    }
    for (int l = 0; l < kVoiceLaneCount; ++l) {
        outLeft[l][t] += left[l];
        outRight[l][t] += right[l];
    }
}

inline bool sharesRows(float* const* outLeft, float* const* outRight) noexcept {
    for (int l = 1; l < kVoiceLaneCount; ++l)
        if (outLeft[l] != outLeft[0] || outRight[l] != outRight[0]) return false;
    return outLeft[0] != outRight[0];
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
    // A ramp that its step leaves as it is (bit for bit: at its target, or without a step)
    // stays so for the whole run and is not stepped.
    struct Ramp {
        Float4 current, target, step;
        bool still = false;
        void load(const float* c, const float* t, const float* s) noexcept {
            current = Float4::load(c);
            target = Float4::load(t);
            step = Float4::load(s);
            still = sameBits(ramp(current, target, step), current);
        }
        Float4 next() noexcept {
            if (!still) current = ramp(current, target, step);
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
    bool shared[N];
    for (int j = 0; j < N; ++j) shared[j] = sharesRows(outLeft[j], outRight[j]);
    int voices = 0;
#ifdef ZEM_FETCH_SSE2
    RunFetch fetch[N];
    for (int j = 0; j < N; ++j) {
        fetch[j].begin(*blocks[j], defaultSet);
        voices += fetch[j].fetched();
    }
#endif
    for (int t = 0; t < count; ++t) {
        Float4 x[N];
#ifdef ZEM_FETCH_SSE2
        for (int j = 0; j < N; ++j) x[j] = Float4{fetch[j].fetch()};
#else
        int fetched = 0;
        for (int j = 0; j < N; ++j) {
            alignas(16) float samples[kVoiceLaneCount];
            fetched += fetchLanes(*blocks[j], defaultSet, samples);
            x[j] = Float4::load(samples);
        }
        voices = fetched;
#endif
        Float4 p[N], g[N], u[N];
        for (int j = 0; j < N; ++j) {
            p[j] = cutoff[j].next();
            g[j] = resonance[j].next();
        }
        for (int j = 0; j < N; ++j) {
            const Float4 i = s4[j] - g[j] * f[j];
            const Float4 fb = f[j] + g[j] * i;
            f[j] = i;
            u[j] = x[j] * Float4::splat(kInputScale) - feedback[j] * fb;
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
            addLanes(outLeft[j], outRight[j], shared[j], t, left, right);
        }
    }
#ifdef ZEM_FETCH_SSE2
    for (int j = 0; j < N; ++j) fetch[j].finish();
#endif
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

#if defined(ZEM_FETCH_SSE2) && defined(__GNUC__) && defined(__x86_64__)
#define ZEM_RUN_AVX2 1
#define ZEM_AVX2 __attribute__((target("avx2")))

// Two blocks side by side in eight lanes for the ramps, the filter and the output, when the
// processor has AVX2: block A in lanes 0-3, block B in lanes 4-7. The same operations as the
// four-lane form on every lane (no fused multiply-add), so the same bits.
inline ZEM_AVX2 __m256 join(__m128 a, __m128 b) noexcept {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(a), b, 1);
}
inline ZEM_AVX2 __m256 loadPair(const float* a, const float* b) noexcept {
    return join(_mm_load_ps(a), _mm_load_ps(b));
}
inline ZEM_AVX2 void storePair(__m256 v, float* a, float* b) noexcept {
    _mm_store_ps(a, _mm256_castps256_ps128(v));
    _mm_store_ps(b, _mm256_extractf128_ps(v, 1));
}
inline ZEM_AVX2 __m256 ramp8(__m256 current, __m256 target, __m256 step) noexcept {
    const __m256 flip =
        _mm256_and_ps(_mm256_cmp_ps(step, _mm256_setzero_ps(), _CMP_LE_OS), _mm256_set1_ps(-0.0f));
    const __m256 next = _mm256_xor_ps(_mm256_add_ps(current, step), flip);
    return _mm256_xor_ps(_mm256_min_ps(next, _mm256_xor_ps(target, flip)), flip);
}
inline ZEM_AVX2 bool sameBits8(__m256 a, __m256 b) noexcept {
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_castps_si256(a), _mm256_castps_si256(b))) == -1;
}

inline ZEM_AVX2 __m256i joinInt(__m128i a, __m128i b) noexcept {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
}

// The four-lane reduction of RunFetch in each half: lane l of half h sums p[l]'s half h.
inline ZEM_AVX2 __m256i reduceHalves(const __m256i* p) noexcept {
    const __m256i s01 =
        _mm256_add_epi32(_mm256_unpacklo_epi32(p[0], p[1]), _mm256_unpackhi_epi32(p[0], p[1]));
    const __m256i s23 =
        _mm256_add_epi32(_mm256_unpacklo_epi32(p[2], p[3]), _mm256_unpackhi_epi32(p[2], p[3]));
    return _mm256_add_epi32(_mm256_unpacklo_epi64(s01, s23), _mm256_unpackhi_epi64(s01, s23));
}

// The fetch of two blocks over a run in eight lanes (block A in 0-3, B in 4-7): the arithmetic
// of RunFetch on every lane. Edges of the data and lane ends go through the two blocks' own
// RunFetch, whose registers are handed over and back.
class PairFetch {
public:
    ZEM_AVX2 void begin(VoiceBlock& a, VoiceBlock& b, const InterpolationFilterSet* defaultSet) noexcept {
        half_[0].begin(a, defaultSet);
        half_[1].begin(b, defaultSet);
        lanes_ = half_[0].lanes_ | (half_[1].lanes_ << 4);
        edgeFree_ = half_[0].insideData_ && half_[1].insideData_;
        onMask_ = joinInt(half_[0].onMask_, half_[1].onMask_);
        step_ = join(half_[0].step_, half_[1].step_);
        end_ = joinInt(half_[0].end_, half_[1].end_);
        lastStart_ = joinInt(half_[0].lastStart_, half_[1].lastStart_);
        tooShort_ = half_[0].tooShort_ | (half_[1].tooShort_ << 4);
        for (int l = 0; l < kVoiceLaneCount; ++l)
            for (int h = 0; h < 2; ++h) {
                wave_[h * kVoiceLaneCount + l] = half_[h].wave_[l];
                set_[h * kVoiceLaneCount + l] = half_[h].set_[l];
            }
        load();
    }

    ZEM_AVX2 void finish() noexcept {
        unload();
        half_[0].finish();
        half_[1].finish();
    }

    int fetched() const noexcept { return half_[0].fetched() + half_[1].fetched(); }

    ZEM_AVX2 __m256 fetch() noexcept {
        if (lanes_ == 0) return _mm256_setzero_ps();
        const __m256i bias = _mm256_set1_epi32(int32_t(0x80000000u));
        if (!edgeFree_ && (lanes_ & (_mm256_movemask_ps(_mm256_castsi256_ps(
                                         _mm256_cmpgt_epi32(_mm256_xor_si256(position_, bias), lastStart_))) |
                                     tooShort_)) != 0) {
            unload();
            const __m128 a = half_[0].fetch();
            const __m128 b = half_[1].fetch();
            load();
            return join(a, b);
        }
        const __m256 q = _mm256_mul_ps(fraction_, _mm256_set1_ps(4.0f));
        const __m256i r =
            _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(q, _mm256_setzero_ps()), _mm256_set1_ps(3.0f)));
        const __m256 t = _mm256_sub_ps(q, _mm256_cvtepi32_ps(r));
        alignas(32) uint32_t position[2 * kVoiceLaneCount];
        alignas(32) uint32_t rowOffset[2 * kVoiceLaneCount];
        _mm256_store_si256(reinterpret_cast<__m256i*>(position), position_);
        _mm256_store_si256(reinterpret_cast<__m256i*>(rowOffset),
                           _mm256_slli_epi32(r, 4)); // 16 bytes per row
        alignas(16) static const int16_t kZeroWindow[kInterpolationTapCount] = {};
        __m256i pa[kVoiceLaneCount];
        __m256i pb[kVoiceLaneCount];
        for (int l = 0; l < kVoiceLaneCount; ++l) {
            const int k = l + kVoiceLaneCount;
            const int16_t* xa = wave_[l] != nullptr ? wave_[l] + position[l] : kZeroWindow;
            const int16_t* xb = wave_[k] != nullptr ? wave_[k] + position[k] : kZeroWindow;
            _mm_prefetch(reinterpret_cast<const char*>(xa) + kPrefetchBytes, _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(xb) + kPrefetchBytes, _MM_HINT_T0);
            const __m256i xs = joinInt(_mm_loadu_si128(reinterpret_cast<const __m128i*>(xa)),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(xb)));
            const char* rowA = set_[l] + rowOffset[l];
            const char* rowB = set_[k] + rowOffset[k];
            pa[l] = _mm256_madd_epi16(xs, joinInt(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rowA)),
                                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowB))));
            pb[l] =
                _mm256_madd_epi16(xs, joinInt(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rowA + 16)),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowB + 16))));
        }
        const __m256 a = _mm256_cvtepi32_ps(reduceHalves(pa));
        const __m256 b = _mm256_cvtepi32_ps(reduceHalves(pb));
        const __m256 sample =
            _mm256_mul_ps(_mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), t)), _mm256_set1_ps(kTapScale));

        __m256 next = _mm256_add_ps(fraction_, step_);
        const __m256i whole = _mm256_cvttps_epi32(
            _mm256_min_ps(_mm256_max_ps(next, _mm256_setzero_ps()), _mm256_set1_ps(16777216.0f)));
        next = _mm256_sub_ps(next, _mm256_cvtepi32_ps(whole));
        __m256i moved = _mm256_add_epi32(position_, whole);
        if (lanes_ != 0xFF) {
            const __m256 onFloat = _mm256_castsi256_ps(onMask_);
            next = _mm256_or_ps(_mm256_and_ps(onFloat, next), _mm256_andnot_ps(onFloat, fraction_));
            moved =
                _mm256_or_si256(_mm256_and_si256(onMask_, moved), _mm256_andnot_si256(onMask_, position_));
        }
        fraction_ = next;
        position_ = moved;
        const __m256i before = _mm256_cmpgt_epi32(end_, _mm256_xor_si256(moved, bias));
        const int atEnd = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_andnot_si256(before, onMask_)));
        if (atEnd != 0) {
            unload();
            for (int h = 0; h < 2; ++h) {
                half_[h].save();
                for (int l = 0; l < kVoiceLaneCount; ++l)
                    if ((atEnd >> (h * kVoiceLaneCount + l)) & 1) endLane(*half_[h].block_, l);
                half_[h].reload();
            }
            load();
        }
        return sample;
    }

private:
    ZEM_AVX2 void load() noexcept {
        fraction_ = join(half_[0].fraction_, half_[1].fraction_);
        position_ = joinInt(half_[0].position_, half_[1].position_);
    }
    ZEM_AVX2 void unload() noexcept {
        half_[0].fraction_ = _mm256_castps256_ps128(fraction_);
        half_[1].fraction_ = _mm256_extractf128_ps(fraction_, 1);
        half_[0].position_ = _mm256_castsi256_si128(position_);
        half_[1].position_ = _mm256_extracti128_si256(position_, 1);
    }

    RunFetch half_[2];
    const int16_t* wave_[2 * kVoiceLaneCount] = {};
    const char* set_[2 * kVoiceLaneCount] = {};
    __m256 fraction_{}, step_{};
    __m256i position_{}, end_{}, lastStart_{}, onMask_{};
    int lanes_ = 0;
    int tooShort_ = 0;
    bool edgeFree_ = false;
};

// P pairs of blocks (blocks[0..2P)) over a run; as renderBlocksRun.
template <int P>
ZEM_AVX2 int renderPairsRun(VoiceBlock* const* blocks, float* const (*outLeft)[kVoiceLaneCount],
                            float* const (*outRight)[kVoiceLaneCount], int count,
                            const InterpolationFilterSet* defaultSet) noexcept {
    struct Ramp {
        __m256 current, target, step;
        bool still;
        ZEM_AVX2 void load(__m256 c, __m256 t, __m256 s) noexcept {
            current = c;
            target = t;
            step = s;
            still = sameBits8(ramp8(current, target, step), current);
        }
        ZEM_AVX2 __m256 next() noexcept {
            if (!still) current = ramp8(current, target, step);
            return current;
        }
    };
    Ramp cutoff[P], resonance[P], amplitude[P], panLeft[P], panRight[P];
    __m256 feedback[P], s1[P], s2[P], s3[P], s4[P], f[P];
    PairFetch fetch[P];
    bool shared[2 * P];
    for (int j = 0; j < 2 * P; ++j) shared[j] = sharesRows(outLeft[j], outRight[j]);
    int voices = 0;
    for (int q = 0; q < P; ++q) {
        const VoiceBlock& a = *blocks[2 * q];
        const VoiceBlock& b = *blocks[2 * q + 1];
        cutoff[q].load(loadPair(a.cutoffCurrent, b.cutoffCurrent), loadPair(a.cutoffTarget, b.cutoffTarget),
                       loadPair(a.cutoffStep, b.cutoffStep));
        resonance[q].load(loadPair(a.resonanceCurrent, b.resonanceCurrent),
                          loadPair(a.resonanceTarget, b.resonanceTarget),
                          loadPair(a.resonanceStep, b.resonanceStep));
        amplitude[q].load(loadPair(a.amplitudeCurrent, b.amplitudeCurrent),
                          loadPair(a.amplitudeTarget, b.amplitudeTarget),
                          loadPair(a.amplitudeStep, b.amplitudeStep));
        panLeft[q].load(loadPair(a.panLeftCurrent, b.panLeftCurrent),
                        loadPair(a.panLeftTarget, b.panLeftTarget), loadPair(a.panLeftStep, b.panLeftStep));
        panRight[q].load(loadPair(a.panRightCurrent, b.panRightCurrent),
                         loadPair(a.panRightTarget, b.panRightTarget),
                         loadPair(a.panRightStep, b.panRightStep));
        feedback[q] = loadPair(a.feedback, b.feedback);
        s1[q] = loadPair(a.s1, b.s1);
        s2[q] = loadPair(a.s2, b.s2);
        s3[q] = loadPair(a.s3, b.s3);
        s4[q] = loadPair(a.s4, b.s4);
        f[q] = loadPair(a.f, b.f);
    }
    for (int q = 0; q < P; ++q) {
        fetch[q].begin(*blocks[2 * q], *blocks[2 * q + 1], defaultSet);
        voices += fetch[q].fetched();
    }
    const __m256 inputScale = _mm256_set1_ps(kInputScale);
    const __m256 outputScale = _mm256_set1_ps(kOutputScale);
    const __m256 low = _mm256_set1_ps(-kFilterLimit);
    const __m256 high = _mm256_set1_ps(kFilterLimit);
    for (int t = 0; t < count; ++t) {
        __m256 x[P], p[P], g[P], u[P];
        for (int q = 0; q < P; ++q) x[q] = fetch[q].fetch();
        for (int q = 0; q < P; ++q) {
            p[q] = cutoff[q].next();
            g[q] = resonance[q].next();
        }
        for (int q = 0; q < P; ++q) {
            const __m256 i = _mm256_sub_ps(s4[q], _mm256_mul_ps(g[q], f[q]));
            const __m256 fb = _mm256_add_ps(f[q], _mm256_mul_ps(g[q], i));
            f[q] = i;
            u[q] = _mm256_sub_ps(_mm256_mul_ps(x[q], inputScale), _mm256_mul_ps(feedback[q], fb));
            u[q] = _mm256_min_ps(_mm256_max_ps(u[q], low), high);
        }
        for (int q = 0; q < P; ++q)
            s1[q] = _mm256_add_ps(u[q], _mm256_mul_ps(p[q], _mm256_sub_ps(s1[q], u[q])));
        for (int q = 0; q < P; ++q)
            s2[q] = _mm256_add_ps(s1[q], _mm256_mul_ps(p[q], _mm256_sub_ps(s2[q], s1[q])));
        for (int q = 0; q < P; ++q)
            s3[q] = _mm256_add_ps(s2[q], _mm256_mul_ps(p[q], _mm256_sub_ps(s3[q], s2[q])));
        for (int q = 0; q < P; ++q)
            s4[q] = _mm256_add_ps(s3[q], _mm256_mul_ps(p[q], _mm256_sub_ps(s4[q], s3[q])));
        for (int q = 0; q < P; ++q) {
            const __m256 y = _mm256_mul_ps(_mm256_mul_ps(s4[q], amplitude[q].next()), outputScale);
            alignas(32) float left[2 * kVoiceLaneCount];
            alignas(32) float right[2 * kVoiceLaneCount];
            _mm256_store_ps(left, _mm256_mul_ps(y, panLeft[q].next()));
            _mm256_store_ps(right, _mm256_mul_ps(y, panRight[q].next()));
            for (int h = 0; h < 2; ++h)
                addLanes(outLeft[2 * q + h], outRight[2 * q + h], shared[2 * q + h], t,
                         left + h * kVoiceLaneCount, right + h * kVoiceLaneCount);
        }
    }
    for (int q = 0; q < P; ++q) fetch[q].finish();
    for (int q = 0; q < P; ++q) {
        VoiceBlock& a = *blocks[2 * q];
        VoiceBlock& b = *blocks[2 * q + 1];
        storePair(cutoff[q].current, a.cutoffCurrent, b.cutoffCurrent);
        storePair(resonance[q].current, a.resonanceCurrent, b.resonanceCurrent);
        storePair(amplitude[q].current, a.amplitudeCurrent, b.amplitudeCurrent);
        storePair(panLeft[q].current, a.panLeftCurrent, b.panLeftCurrent);
        storePair(panRight[q].current, a.panRightCurrent, b.panRightCurrent);
        storePair(s1[q], a.s1, b.s1);
        storePair(s2[q], a.s2, b.s2);
        storePair(s3[q], a.s3, b.s3);
        storePair(s4[q], a.s4, b.s4);
        storePair(f[q], a.f, b.f);
    }
    return voices;
}

bool hasAvx2() noexcept {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}
#endif

} // namespace

int renderVoiceRun(VoiceBlock* const* blocks, int blockCount, const float* accumulators, int accumulatorCount,
                   float* runBuffer, int count, bool avx2Enabled) noexcept {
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
#ifdef ZEM_RUN_AVX2
    const bool avx2 = avx2Enabled && hasAvx2();
#else
    (void)avx2Enabled;
#endif
    VoiceBlock* sounding[kFilterGroup];
    float* left[kFilterGroup][kVoiceLaneCount];
    float* right[kFilterGroup][kVoiceLaneCount];
    int voices = 0;
    int n = 0;
    auto flush = [&]() noexcept {
#ifdef ZEM_RUN_AVX2
        if (avx2 && n >= 2) {
            // Pairs in eight lanes, an odd block left in four; blocks still in their order.
            if (n == 4)
                voices += renderPairsRun<2>(sounding, left, right, count, defaultSet);
            else
                voices += renderPairsRun<1>(sounding, left, right, count, defaultSet);
            if (n == 3) voices += renderBlocksRun<1>(sounding + 2, left + 2, right + 2, count, defaultSet);
            n = 0;
            return;
        }
#endif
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
