// The wave table and the speed table of the table-driven LFOs of the modulation
// effects (chorus, flanger, phaser, tremolo, ensemble, rotary speaker and the
// combined delay types). Built once on first use; the DSP constructors fetch them
// on the main thread, the render thread only reads them.
#pragma once

#include <cstdint>

class LfoTables {
public:
    // The wave table holds four segments of 129 points in 1/512 (the 129th point
    // closes the cycle so the interpolation never looks past a segment).
    static constexpr int kSegmentPoints = 129;
    static constexpr int kHumpSegment = 0;         // raised-cosine hump
    static constexpr int kDoubleHumpSegment = 129; // two humps, dip at points 63-64
    static constexpr int kTriangleSegment = 258;   // triangle 0..504/512..0
    static constexpr int kRampSegment = 387;       // ramp 0..508/512, then 0
    static constexpr int kWaveSize = 516;
    static constexpr int kSpeedSteps = 217;     // speed steps 0..216
    static constexpr uint32_t kPointShift = 13; // phase bits below the wave point
    static constexpr uint32_t kFractionMask = 8191;
    static constexpr uint32_t kPointMask = 127;
    static constexpr float kFractionScale = 1.0f / 8192.0f;

    static const float* wave() noexcept; // kWaveSize floats
    // Phase increment per sample of a speed step (clamped to 0..216); the LFO
    // turns at increment x 31,250 / 2^20 Hz.
    static int32_t speedIncrement(int step) noexcept;

    // Wave segment and shape weight picked by a waveform step. The triangle is
    // chosen by steps 1 and 3, and also by 7 where triangleAtSeven says so.
    static int32_t waveformSegment(int step, bool triangleAtSeven) noexcept;
    // -0.375 for step 1, -0.4375 for step 3, else (16 step - 160) / 512.
    static float waveformShapeWeight(int step) noexcept;

    // The wave point of a phase, moved on by offset points (right-side LFOs), and
    // the fraction between that point and the next.
    static uint32_t point(uint32_t phase, uint32_t offset = 0) noexcept {
        return (offset + (phase >> kPointShift)) & kPointMask;
    }
    static float fraction(uint32_t phase) noexcept {
        return kFractionScale * static_cast<float>(phase & kFractionMask);
    }
    // Linear interpolation in segment `segment` between point p and p + 1.
    static float read(const float* w, int32_t segment, uint32_t p, float f) noexcept {
        const float a = w[segment + static_cast<int32_t>(p)];
        return a + f * (w[segment + static_cast<int32_t>(p) + 1] - a);
    }
    // A segment bent by the double hump: read(segment) + weight x read(double hump),
    // as the flangers sweep (unclamped) and the tremolos scale (clamped to 0..1).
    static float bentRead(const float* w, int32_t segment, float weight, uint32_t p, float f) noexcept {
        return read(w, segment, p, f) + weight * read(w, kDoubleHumpSegment, p, f);
    }
    static float bentLevel(const float* w, int32_t segment, float weight, uint32_t p, float f) noexcept {
        const float v = bentRead(w, segment, weight, p, f);
        return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    }
};
