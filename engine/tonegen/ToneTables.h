// Constant tables of the envelope and modulation generators: EG rates, MG steps,
// waveforms, intensities and delays. Built once at static initialisation; read-only
// on the render thread. Every lookup clamps its index to the table.
#pragma once

#include <cstdint>

namespace zem {

constexpr int kEgRateCount = 256; // EG time index 0-255
constexpr int kMgByteRange = 100; // MG frequency, delay and intensity bytes 0-99
constexpr int kMgSineCount = 1024;

class ToneTables {
public:
    // 16-bit phase step per control period. Between the given anchor points the tables are
    // filled geometrically (straight lines in log(rate)), rounded; they never rise.
    static int32_t risingRate(int timeIndex) noexcept;
    static int32_t fallingRate(int timeIndex) noexcept;

    static int32_t mgFrequencyStep(int frequency) noexcept; // floor(i^2 x 4096 / 2500), 0..99
    static int32_t mgSine(int index) noexcept;              // floor(127 sin(2 pi i / 1024)), 0..1023
    static int32_t intensityCurve(int value) noexcept;      // round(i x 128 / 99), at most 127; -100..99
    static int32_t pitchMgIntensity(int value) noexcept;    // 0..8191 over 0..99
    static int32_t filterMgIntensity(int value) noexcept;   // floor(8.191 i^1.5), VDF and VDA MGs
    // Delay-phase step per control period for delay bytes 1-99 (geometric between anchors);
    // 0 means no delay and answers 65,535.
    static int32_t mgDelayRate(int delay) noexcept;
};

} // namespace zem
