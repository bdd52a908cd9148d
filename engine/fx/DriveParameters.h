// Drive and level words of the overdrive and the distortion from their knob
// steps (0..100). Pure functions; any thread (called when a parameter changes).
#pragma once

#include <algorithm>

constexpr float kDriveStepScale = 0.009980468f; // per drive step
constexpr float kDriveCoefLimit = 0.998046875f;

// f = clamp(e x 0.009980468, -0.998046875, 0.998046875) + 1; the drive is f^4 (1 .. about 15.94).
inline float driveFromStep(int step) noexcept {
    const float f =
        std::clamp(static_cast<float>(step) * kDriveStepScale, -kDriveCoefLimit, kDriveCoefLimit) + 1.0f;
    const float f2 = f * f;
    return f2 * f2;
}

// clamp(e / 100, -0.998046875, 0.998046875).
inline float levelFromStep(int step) noexcept {
    return std::clamp(static_cast<float>(step) / 100.0f, -kDriveCoefLimit, kDriveCoefLimit);
}
