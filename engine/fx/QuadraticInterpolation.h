// Quadratic interpolation between three successive delay-line samples, used by
// the modulated delays (chorus, flanger and their combined types) to read at a
// fractional delay. Render thread; pure function.
#pragma once

struct QuadraticInterpolation {
    // r: fraction past a0 toward a1 (negative r extrapolates below a0).
    // a0 + r (a1 - a0) + (r^2 - r) ((a2 + a0) / 2 - a1)
    static float at(float a0, float a1, float a2, float r) noexcept {
        return a0 + r * (a1 - a0) + (r * r - r) * ((a2 + a0) * 0.5f - a1);
    }
};
