// Symmetric power-law waveshaper of the overdrive and the distortion (render
// thread): with q = 1 + c x |s x a|, v = (a + c x q^Power) carrying the sign of
// s. With a = 0.999 and c = -0.999 it gives 0 at s = 0 and rises smoothly towards
// 0.999 as |s| grows; a higher power hardens the knee sooner.
#pragma once

#include <cmath>

template <int Power> struct PowerLawShaper {
    static_assert(Power > 0 && (Power & (Power - 1)) == 0, "the power is reached by squaring");

    static float shape(float s, float a, float c) noexcept {
        const float q = 1.0f + c * std::fabs(s * a);
        float p = q;
        for (int k = 1; k < Power; k *= 2) p *= p;
        const float v = a + c * p;
        return s >= 0.0f ? v : -v;
    }
};
