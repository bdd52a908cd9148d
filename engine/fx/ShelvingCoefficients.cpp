/*
 * Computes first-order shelving coefficients from two integer tables, one for gain and one for the
 * corner. The low and high forms clamp the gain, look up both values and build a numerator and a
 * denominator term. A shared last step turns these into p, q and r, choosing the boost or cut form
 * by the sign of the gain.
 */
#include "engine/fx/ShelvingCoefficients.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

constexpr float kUnit = 1.0f / 32768.0f;
constexpr float kCoefLimit = 0.998046875f;
constexpr float kShelfK = std::bit_cast<float>(uint32_t{0x3F84655E}); // 1.0343435; K * 0.966796875 is 1

// round(10^(-i/20) * 32768), with 32767 for 0 dB.
constexpr int kGain[kShelfMaxGainDb + 1] = {32767, 29205, 26029, 23198, 20675, 18427, 16423,
                                            14637, 13045, 11627, 10362, 9235,  8231};

// Shares its index with kCorner, which has one more entry for the Nyquist end; index 17 is 1000 Hz
// in both.
constexpr int kCornerHz[kShelfFrequencyCount - 1] = {
    20,  25,  32,   40,   50,   64,   80,   100,  125,  160,  200,  250,  320,   400,  500,
    640, 800, 1000, 1250, 1600, 2000, 2500, 3200, 4000, 5000, 6400, 8000, 10000, 12500};

// round((t - 1) / (t + 1) * 32768) for t = tan(pi f / 31250); the last entry is the Nyquist end.
constexpr int kCorner[kShelfFrequencyCount] = {-32636, -32604, -32558, -32506, -32440, -32349, -32245, -32116,
                                               -31955, -31730, -31476, -31161, -30725, -30233, -29629, -28801,
                                               -27880, -26763, -25417, -23619, -21672, -19379, -16386, -13213,
                                               -9520,  -4685,  618,    7325,   16696,  32766};

float limit(float v) noexcept {
    return std::clamp(v, -kCoefLimit, kCoefLimit);
}

// s is the shelved-end product, e and d the numerator and denominator terms.
ShelfCoefficients finish(int gainDb, float c, float e, float d) noexcept {
    ShelfCoefficients out{};
    // A boost puts the corner in the zero and e / d in the pole; a cut swaps them, so equal boost
    // and cut cancel to a constant 1/4 before limiting. For a low shelf of +6 dB at 1 kHz, c =
    // -0.8167, d = 1.9086 and e = -1.7249, giving p = -0.9348, q = -0.8167 and r = -0.4761. K
    // cancels the later pole scale.
    if (gainDb >= 0) {
        out.p = e * kShelfK / d;
        out.q = c;
        out.r = 1.0f / d - 1.0f;
    } else {
        out.p = c * kShelfK;
        out.q = e / d;
        out.r = d / 4.0f - 1.0f;
    }
    // The lowest corners reach this limit, as K can lift p beyond 1. It keeps the feedback within
    // 0.965 in magnitude, so the pole stays inside the unit circle.
    out.p = limit(out.p);
    out.q = limit(out.q);
    out.r = limit(out.r);
    return out;
}

int clampGain(int gainDb) noexcept {
    return std::clamp(gainDb, -kShelfMaxGainDb, kShelfMaxGainDb);
}

} // namespace

float shelfGainTable(int index) noexcept {
    return static_cast<float>(kGain[std::clamp(index, 0, kShelfMaxGainDb)]) * kUnit;
}

float shelfCornerTable(int index) noexcept {
    return static_cast<float>(kCorner[std::clamp(index, 0, kShelfFrequencyCount - 1)]) * kUnit;
}

int shelfCornerFrequency(int index) noexcept {
    if (index < 0 || index >= kShelfFrequencyCount - 1) return 0;
    return kCornerHz[index];
}

ShelfCoefficients lowShelfCoefficients(int gainDb, int frequencyIndex) noexcept {
    const int gain = clampGain(gainDb);
    // The table holds attenuations only, so a boost uses the same b as the matching cut and gets
    // its rise from dividing by d.
    const float b = shelfGainTable(gain < 0 ? -gain : gain);
    const float c = shelfCornerTable(frequencyIndex);
    const float s = b * (1.0f + c);
    return finish(gain, c, s - (1.0f - c), s + (1.0f - c));
}

ShelfCoefficients highShelfCoefficients(int gainDb, int frequencyIndex) noexcept {
    const int gain = clampGain(gainDb);
    const float b = shelfGainTable(gain < 0 ? -gain : gain);
    const float c = shelfCornerTable(frequencyIndex);
    // Mirrors the low shelf by exchanging 1 + c and 1 - c, which moves the shelved end from DC to
    // Nyquist.
    const float s = b * (1.0f - c);
    return finish(gain, c, (1.0f + c) - s, s + (1.0f + c));
}

void lowShelfCoefficients(float& p, float& q, float& r, int gainDb, int frequencyIndex) noexcept {
    const ShelfCoefficients k = lowShelfCoefficients(gainDb, frequencyIndex);
    p = k.p;
    q = k.q;
    r = k.r;
}

void highShelfCoefficients(float& p, float& q, float& r, int gainDb, int frequencyIndex) noexcept {
    const ShelfCoefficients k = highShelfCoefficients(gainDb, frequencyIndex);
    p = k.p;
    q = k.q;
    r = k.r;
}
