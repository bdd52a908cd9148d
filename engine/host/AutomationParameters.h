// The 121 automation parameters: index 0 "Master Volume", index 1 + 15 x track + k
// the track parameter of entry k, moved as a normalised value 0..1. Constant data
// and pure conversions, any thread.
#pragma once

#include <cmath>
#include <cstdint>

namespace zem {

struct AutomationEntry {
    int32_t trackParameter; // TrackParameterId
    int32_t resolution;     // number of steps r
    int32_t minimum;        // value of step 0
};

inline constexpr AutomationEntry kAutomationEntries[15] = {
    {0, 100, 0},    {1, 101, 0},    {4, 2, 0},      {5, 2, 0},      {6, 2, 0},
    {18, 101, -50}, {19, 101, -50}, {20, 101, -50}, {21, 101, -50}, {22, 101, -50},
    {23, 101, -50}, {24, 101, -50}, {25, 101, -50}, {26, 100, 0},   {27, 100, 0},
};

constexpr int32_t kAutomationParameterCount = 121;
constexpr int32_t kAutomationEntriesPerTrack = 15;
constexpr int32_t kAutomationSend1Entry = 13; // entries 13 and 14 act in multi mode only

constexpr int32_t automationIndex(int track, int entry) {
    return 1 + kAutomationEntriesPerTrack * track + entry;
}

// Integer v -> clamp(v - m, 0, r - 1) / (r - 1).
inline float automationFromValue(const AutomationEntry& e, int32_t v) {
    int32_t step = v - e.minimum;
    if (step < 0) step = 0;
    if (step > e.resolution - 1) step = e.resolution - 1;
    return float(step) / float(e.resolution - 1);
}

// Normalised x -> m + clamp(trunc(r x - 1 / (2 r)), 0, r - 1); x outside 0..1 (or NaN) is clamped first.
inline int32_t automationToValue(const AutomationEntry& e, float x) {
    double v = x >= 0.0f ? (x <= 1.0f ? double(x) : 1.0) : 0.0;
    const double r = double(e.resolution);
    int32_t step = int32_t(std::trunc(r * v - 1.0 / (2.0 * r)));
    if (step < 0) step = 0;
    if (step > e.resolution - 1) step = e.resolution - 1;
    return e.minimum + step;
}

} // namespace zem
