// Conversions between stored integer parameter values and normalised 0..1
// values, shared by the effect classes and the host's automation parameters,
// plus the power function of the compressor. Pure functions; any thread.
#pragma once

// (v - min) / (max - min); 0 when min = max.
float normalizeValue(float v, float min, float max) noexcept;

// base + clamp(truncate(steps * x), 0, steps - 1); NaN counts as 0. steps < 1 answers base.
int normalizedToStep(int steps, int base, float x) noexcept;

// x >= 0.5.
bool normalizedToSwitch(float x) noexcept;

// clamp(value - base, 0, steps - 1) / (steps - 1); 0 when steps < 2.
float stepToNormalized(int value, int steps, int base) noexcept;

// base + clamp(truncate(steps * x - 1 / (2 * steps)), 0, steps - 1); NaN counts as 0.
int automationToStep(int steps, int base, float x) noexcept;

// a^b, exact by repeated squaring when b is a whole number within -2^31..2^31;
// otherwise exp(log(a) * b) for a > 0 and 0 for a <= 0.
float integerAwarePow(float a, float b) noexcept;
