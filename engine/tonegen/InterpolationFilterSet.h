// The 16 constant interpolation filter sets of the voice renderer: linear-phase
// lowpass FIR kernels read in quarter-sample phases. Set 0 is the widest band;
// higher sets cut lower, for playback steps above 1. Read-only, any thread.
#pragma once

#include <cstdint>

namespace zem {

constexpr int kInterpolationFilterSetCount = 16;
constexpr int kInterpolationRowCount = 5; // rows r and r + 1 serve fraction quarter r = 0..3
constexpr int kInterpolationTapCount = 8; // taps on samples position .. position + 7

struct InterpolationFilterSet {
    int16_t rows[kInterpolationRowCount][kInterpolationTapCount]; // taps scaled by 2^15
};
static_assert(sizeof(InterpolationFilterSet) == 80);

// Set s, clamped to 0..15.
const InterpolationFilterSet& interpolationFilterSet(int set) noexcept;

// Filter set for a playback step (wave samples per output sample): clamp(int(8 step - 7), 0, 15).
int interpolationFilterSetForStep(float step) noexcept;

} // namespace zem
