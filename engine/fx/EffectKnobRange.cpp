/*
 * Converts a knob value between its integer range and 0..1.
 */
#include "engine/fx/EffectKnobRange.h"

#include "engine/fx/EffectValueConversions.h"

int EffectKnobRange::step(float x) const noexcept {
    return normalizedToStep(max - min + 1, min, x);
}

float EffectKnobRange::normalized(int v) const noexcept {
    // A one-value range would otherwise divide zero by zero.
    if (max == min) return 0.0f;
    return static_cast<float>(v - min) / static_cast<float>(max - min);
}
