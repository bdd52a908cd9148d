/*
 * Builds the lookup tables for envelope rates and for modulation frequency, sine, depth and delay,
 * and hands out single entries through clamped readers. Some tables are spread between a few
 * anchor points, others come from formulas, and the pitch depth is a literal list. One shared
 * Tables object holds the computed ones; it is filled during static initialisation and is constant
 * afterwards, so readers share it without changing any state. An index outside a table returns the
 * nearest end entry.
 */
#include "engine/tonegen/ToneTables.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zem {
namespace {

// Values must be nonzero and of one sign, since neighbours are joined by their ratio, and indices
// must rise strictly or the weight would divide by zero.
struct Anchor {
    int index;
    double value;
};

// Fills table[first.index .. last.index] through the anchors, geometric between neighbours:
// v(i) = v0 (v1 / v0)^((i - i0) / (i1 - i0)), rounded. Anchor values are kept exactly.
template <size_t N, size_t M>
void fillThroughAnchors(std::array<int32_t, N>& table, const Anchor (&anchors)[M]) {
    // Entry 48 of the rising table lies midway between anchors 32 and 64, so it is the square root
    // of 2978 x 1966, about 2420. An inner anchor is written by both of its segments with the same
    // value. Entries outside the first and last anchor are not touched.
    for (size_t a = 0; a + 1 < M; ++a) {
        const Anchor lo = anchors[a];
        const Anchor hi = anchors[a + 1];
        for (int i = lo.index; i <= hi.index; ++i) {
            const double w = double(i - lo.index) / double(hi.index - lo.index);
            table[size_t(i)] = int32_t(std::lround(lo.value * std::pow(hi.value / lo.value, w)));
        }
    }
}

constexpr Anchor kRisingAnchors[] = {{0, 65535}, {1, 57733}, {2, 53709}, {3, 50452}, {4, 47610}, {31, 4297},
                                     {32, 2978}, {64, 1966}, {128, 985}, {192, 407}, {254, 12},  {255, 7}};
constexpr Anchor kFallingAnchors[] = {{0, 65535},  {1, 58537},  {2, 54928},  {15, 30002},
                                      {16, 27653}, {31, 15191}, {32, 14480}, {64, 10052},
                                      {128, 5239}, {192, 2233}, {254, 71},   {255, 40}};
// Starts at index 1; the Tables constructor sets entry 0 by itself.
constexpr Anchor kDelayAnchors[] = {{1, 5811},  {2, 4978}, {5, 3858}, {10, 2997},
                                    {20, 2124}, {50, 951}, {80, 341}, {99, 63}};

// The slope changes along the way: small uneven steps up to index 9, about 68 per step from 10 to
// 80, then about 144 per step up to 8191 at 99.
constexpr int32_t kPitchMgIntensity[kMgByteRange] = {
    0,    19,   32,   48,   64,   87,   124,  184,  272,  400,  682,  750,  819,  887,  955,  1023, 1092,
    1160, 1228, 1296, 1365, 1433, 1501, 1570, 1638, 1706, 1774, 1843, 1911, 1979, 2047, 2116, 2184, 2252,
    2320, 2389, 2457, 2525, 2593, 2662, 2730, 2798, 2866, 2935, 3003, 3071, 3140, 3208, 3276, 3344, 3413,
    3481, 3549, 3617, 3686, 3754, 3822, 3890, 3959, 4027, 4095, 4163, 4232, 4300, 4368, 4437, 4505, 4573,
    4641, 4710, 4778, 4846, 4914, 4983, 5051, 5119, 5187, 5256, 5324, 5392, 5461, 5604, 5748, 5892, 6035,
    6179, 6323, 6467, 6610, 6754, 6898, 7042, 7185, 7329, 7473, 7617, 7760, 7904, 8048, 8191};

struct Tables {
    std::array<int32_t, kEgRateCount> rising{};
    std::array<int32_t, kEgRateCount> falling{};
    std::array<int32_t, kMgByteRange> frequency{};
    std::array<int32_t, kMgSineCount> sine{};
    std::array<int32_t, 200> intensity{}; // index value + 100
    std::array<int32_t, kMgByteRange> filterIntensity{};
    std::array<int32_t, kMgByteRange> delay{};

    Tables() {
        fillThroughAnchors(rising, kRisingAnchors);
        fillThroughAnchors(falling, kFallingAnchors);
        fillThroughAnchors(delay, kDelayAnchors);
        delay[0] = 65535;
        for (int i = 0; i < kMgByteRange; ++i) {
            // Integer arithmetic drops the fraction: 50 gives exactly 4096, and 99 gives 16057.
            // The square makes low settings finer than high ones.
            frequency[size_t(i)] = i * i * 4096 / 2500;
            // Grows with the power 1.5, rounded down: 4 gives 8 x 8.191 = 65.528, stored as 65.
            filterIntensity[size_t(i)] = int32_t(std::floor(8.191 * std::pow(double(i), 1.5)));
        }
        // Floor rounds towards minus infinity, so the negative half of the wave is not an exact
        // mirror of the positive half.
        for (int i = 0; i < kMgSineCount; ++i)
            sine[size_t(i)] =
                int32_t(std::floor(127.0 * std::sin(2.0 * 3.14159265358979323846 * i / kMgSineCount)));
        for (int v = -100; v < 100; ++v) {
            // Halves away from zero (lround), then limited to the signed byte range.
            const long r = std::lround(double(v) * 128.0 / 99.0);
            // 50 becomes 65. 99 would give 128 and is limited to 127, while -99 gives -128 exactly
            // and -100 is limited to that same value.
            intensity[size_t(v + 100)] = int32_t(std::clamp(r, -128L, 127L));
        }
    }
};

// A function-local static is built on first use, so static initialisers elsewhere that call a
// reader get finished tables whatever the initialisation order.
const Tables& tables() {
    static const Tables t;
    return t;
}
// Built at static initialisation, so that the render thread never runs the constructor.
[[maybe_unused]] const Tables& kBuiltAtStartup = tables();

int clampIndex(int i, int count) {
    return std::clamp(i, 0, count - 1);
}

} // namespace

int32_t ToneTables::risingRate(int i) noexcept {
    return tables().rising[size_t(clampIndex(i, kEgRateCount))];
}
int32_t ToneTables::fallingRate(int i) noexcept {
    return tables().falling[size_t(clampIndex(i, kEgRateCount))];
}
int32_t ToneTables::mgFrequencyStep(int i) noexcept {
    return tables().frequency[size_t(clampIndex(i, kMgByteRange))];
}
int32_t ToneTables::mgSine(int i) noexcept {
    return tables().sine[size_t(clampIndex(i, kMgSineCount))];
}
// Adding 100 moves -100..99 onto indices 0..199. The limit comes before the shift, so 120 reads
// the entry for 99.
int32_t ToneTables::intensityCurve(int v) noexcept {
    return tables().intensity[size_t(std::clamp(v, -100, 99) + 100)];
}
int32_t ToneTables::pitchMgIntensity(int i) noexcept {
    return kPitchMgIntensity[clampIndex(i, kMgByteRange)];
}
int32_t ToneTables::filterMgIntensity(int i) noexcept {
    return tables().filterIntensity[size_t(clampIndex(i, kMgByteRange))];
}
int32_t ToneTables::mgDelayRate(int i) noexcept {
    return tables().delay[size_t(clampIndex(i, kMgByteRange))];
}

} // namespace zem
