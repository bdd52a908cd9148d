// Coefficients of the first-order shelving EQ that many effect classes put in
// front of their effect. Pure functions; any thread (called when a parameter
// changes). The classes run y[n] = (R + 1) (x[n] + Q x[n-1]) + (P * -0.966796875) y[n-1];
// the section's gain is 1/2 at the unshelved end and 10^(gain/20) / 2 at the shelved end.
#pragma once

constexpr int kShelfMaxGainDb = 12;      // gain -12..12 dB
constexpr int kShelfFrequencyCount = 30; // corner index 0..29
constexpr float kShelfPoleScale = -0.966796875f;

struct ShelfCoefficients {
    float p; // pole term; the feedback coefficient is p * kShelfPoleScale
    float q; // zero
    float r; // gain term; the section gain is r + 1
};

// gain in whole dB (clamped to -12..12), frequencyIndex 0..29 (clamped).
ShelfCoefficients lowShelfCoefficients(int gainDb, int frequencyIndex) noexcept;
ShelfCoefficients highShelfCoefficients(int gainDb, int frequencyIndex) noexcept;

// Out-parameter forms.
void lowShelfCoefficients(float& p, float& q, float& r, int gainDb, int frequencyIndex) noexcept;
void highShelfCoefficients(float& p, float& q, float& r, int gainDb, int frequencyIndex) noexcept;

// Table values in 1/32768: g[i] = 10^(-i/20), c[k] = (t - 1) / (t + 1) with
// t = tan(pi f / 31,250) for the corner frequency of index k.
float shelfGainTable(int index) noexcept;     // 0..12
float shelfCornerTable(int index) noexcept;   // 0..29
int shelfCornerFrequency(int index) noexcept; // Hz, index 0..28; 0 for 29 (the Nyquist end)
