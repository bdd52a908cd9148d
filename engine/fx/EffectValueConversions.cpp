/*
 * Maps stored integers to 0..1 values and back with plain arithmetic and no state. The step
 * conversions clamp, so an input beyond the range lands on an end step. Both float-to-step
 * mappings share one truncating helper and differ only in where their thresholds lie.
 */
#include "engine/fx/EffectValueConversions.h"

#include <cmath>
#include <cstdint>

namespace {

// clamp(truncate(p), 0, steps - 1) without converting an out-of-range or NaN float to int.
int clampedTruncate(float p, int steps) noexcept {
    // Written as a negated test so that NaN, which fails the comparison, also leaves here and
    // never reaches the cast.
    if (!(p > 0.0f)) return 0;
    if (p >= static_cast<float>(steps - 1)) return steps - 1;
    return static_cast<int>(p);
}

} // namespace

float normalizeValue(float v, float min, float max) noexcept {
    const float range = max - min;
    if (range == 0.0f) return 0.0f;
    return (v - min) / range;
}

int normalizedToStep(int steps, int base, float x) noexcept {
    if (steps < 1) return base;
    return base + clampedTruncate(static_cast<float>(steps) * x, steps);
}

bool normalizedToSwitch(float x) noexcept {
    return x >= 0.5f;
}

float stepToNormalized(int value, int steps, int base) noexcept {
    if (steps < 2) return 0.0f;
    int offset = value - base;
    if (offset < 0) offset = 0;
    if (offset > steps - 1) offset = steps - 1;
    return static_cast<float>(offset) / static_cast<float>(steps - 1);
}

int automationToStep(int steps, int base, float x) noexcept {
    if (steps < 1) return base;
    const float s = static_cast<float>(steps);
    // With 2 steps, x = 0.5 gives 1 - 0.25 = 0.75, still step 0; step 1 starts at x = 0.625.
    return base + clampedTruncate(s * x - 1.0f / (2.0f * s), steps);
}

float integerAwarePow(float a, float b) noexcept {
    constexpr float kLimit = 2147483648.0f; // 2^31
    if (b >= -kLimit && b <= kLimit && std::trunc(b) == b) {
        uint64_t n = static_cast<uint64_t>(std::fabs(static_cast<double>(b)));
        float result = 1.0f;
        float square = a;
        // For b = 5 (binary 101) the result takes a, skips a^2 and takes a^4; b = 0 leaves 1.
        while (n != 0) {
            if (n & 1u) result *= square;
            square *= square;
            n >>= 1;
        }
        return b < 0.0f ? 1.0f / result : result;
    }
    if (a > 0.0f) return std::exp(std::log(a) * b);
    return 0.0f;
}
