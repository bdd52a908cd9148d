// One knob parameter (20-27) of an effect class: its stored integer range and
// default, and the conversions between that integer and the normalised 0..1
// value. Pure values; any thread (used by the DSP classes under the effect lock).
#pragma once

#include <cstdint>

struct EffectKnobRange {
    int32_t min;
    int32_t max;
    int32_t initial;

    // Step e taken from a normalised value: min + clamp(truncate((max - min + 1) x), 0, max - min).
    int step(float x) const noexcept;
    // (v - min) / (max - min), not clamped; 0 when min = max.
    float normalized(int v) const noexcept;
    float defaultNormalized() const noexcept { return normalized(initial); }
};
