// The damped feedback delay (comb) of the reverb-style effects (render thread),
// one lane of a FourLaneLine:
//   u = clamp(input + feedback x C[n + delay], -1, 0.99999809)
//   C[n] = inputGain x u + damping x C[n + 1]
// The one-pole low pass (damping) sits in the loop, so the loop gain at DC is
// feedback x inputGain / (1 - damping). Read the collector taps before the step.
#pragma once

#include <algorithm>

#include "engine/fx/FourLaneLine.h"

constexpr float kCombClipHigh = 0.99999809f; // float bits 0x3F7FFFE0
constexpr float kCombClipLow = -1.0f;
// Input gain of a comb from its damping coefficient: (511/512 - damping) x -0.966796875.
constexpr float kCombInputScale = -0.966796875f;
constexpr float kCombDampingTop = 0.998046875f;

class DampedComb {
public:
    static void step(FourLaneLine& line, uint32_t position, int32_t delay, int lane, float feedback,
                     float inputGain, float damping, float input) noexcept {
        const float u =
            std::clamp(input + feedback * line.read(position, delay, lane), kCombClipLow, kCombClipHigh);
        line.write(position, lane, inputGain * u + damping * line.read(position, 1, lane));
    }
    static float inputGainFor(float damping) noexcept {
        return (kCombDampingTop - damping) * kCombInputScale;
    }
};
