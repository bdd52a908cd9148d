// Four float lanes for the voice renderer: SSE on x86, plain arrays elsewhere.
// Header only; any thread.
#pragma once

#if defined(__SSE2__) || defined(__x86_64__)
#include <emmintrin.h>
#define ZEM_FLOAT4_SSE 1
#else
#include <algorithm>
#include <cstring>
#endif

namespace zem {

#ifdef ZEM_FLOAT4_SSE

struct Float4 {
    __m128 v;

    static Float4 load(const float* p) noexcept { return {_mm_load_ps(p)}; } // p 16-byte aligned
    static Float4 splat(float x) noexcept { return {_mm_set1_ps(x)}; }
    void store(float* p) const noexcept { _mm_store_ps(p, v); }

    friend Float4 operator+(Float4 a, Float4 b) noexcept { return {_mm_add_ps(a.v, b.v)}; }
    friend Float4 operator-(Float4 a, Float4 b) noexcept { return {_mm_sub_ps(a.v, b.v)}; }
    friend Float4 operator*(Float4 a, Float4 b) noexcept { return {_mm_mul_ps(a.v, b.v)}; }
    friend Float4 min(Float4 a, Float4 b) noexcept { return {_mm_min_ps(a.v, b.v)}; }
    // Whether all four lanes hold the same bits (so -0 and 0 differ).
    friend bool sameBits(Float4 a, Float4 b) noexcept {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castps_si128(a.v), _mm_castps_si128(b.v))) == 0xFFFF;
    }
    friend Float4 max(Float4 a, Float4 b) noexcept { return {_mm_max_ps(a.v, b.v)}; }
    // Lanes where a > 0: ifPositive, elsewhere otherwise.
    friend Float4 selectPositive(Float4 a, Float4 ifPositive, Float4 otherwise) noexcept {
        const __m128 m = _mm_cmpgt_ps(a.v, _mm_setzero_ps());
        return {_mm_or_ps(_mm_and_ps(m, ifPositive.v), _mm_andnot_ps(m, otherwise.v))};
    } // Ramp to target: next = current + step, held at the target once it passes it: the
    // minimum of next and target for a positive step, the maximum otherwise. The maximum is
    // taken as the negated minimum of the negated values (sign flips), which saves the select.
    friend Float4 ramp(Float4 current, Float4 target, Float4 step) noexcept {
        const __m128 flip = _mm_and_ps(_mm_cmple_ps(step.v, _mm_setzero_ps()), _mm_set1_ps(-0.0f));
        const __m128 next = _mm_xor_ps(_mm_add_ps(current.v, step.v), flip);
        return {_mm_xor_ps(_mm_min_ps(next, _mm_xor_ps(target.v, flip)), flip)};
    }
};

#else

struct Float4 {
    float v[4];

    static Float4 load(const float* p) noexcept { return {{p[0], p[1], p[2], p[3]}}; }
    static Float4 splat(float x) noexcept { return {{x, x, x, x}}; }
    void store(float* p) const noexcept {
        for (int i = 0; i < 4; ++i) p[i] = v[i];
    }
    template <class Op> static Float4 zip(Float4 a, Float4 b, Op op) noexcept {
        Float4 r;
        for (int i = 0; i < 4; ++i) r.v[i] = op(a.v[i], b.v[i]);
        return r;
    }
    friend Float4 operator+(Float4 a, Float4 b) noexcept {
        return zip(a, b, [](float x, float y) { return x + y; });
    }
    friend Float4 operator-(Float4 a, Float4 b) noexcept {
        return zip(a, b, [](float x, float y) { return x - y; });
    }
    friend Float4 operator*(Float4 a, Float4 b) noexcept {
        return zip(a, b, [](float x, float y) { return x * y; });
    }
    friend Float4 min(Float4 a, Float4 b) noexcept {
        return zip(a, b, [](float x, float y) { return y < x ? y : x; });
    }
    friend bool sameBits(Float4 a, Float4 b) noexcept { return std::memcmp(a.v, b.v, sizeof a.v) == 0; }
    friend Float4 max(Float4 a, Float4 b) noexcept {
        return zip(a, b, [](float x, float y) { return x < y ? y : x; });
    }
    friend Float4 selectPositive(Float4 a, Float4 ifPositive, Float4 otherwise) noexcept {
        Float4 r;
        for (int i = 0; i < 4; ++i) r.v[i] = a.v[i] > 0.0f ? ifPositive.v[i] : otherwise.v[i];
        return r;
    } // Ramp to target: next = current + step, held at the target once it passes it.
    friend Float4 ramp(Float4 current, Float4 target, Float4 step) noexcept {
        const Float4 next = current + step;
        return selectPositive(step, min(next, target), max(next, target));
    }
};

#endif

} // namespace zem
