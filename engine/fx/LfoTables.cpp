#include "engine/fx/LfoTables.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kUnit = 1.0 / 512.0;
constexpr double kIncrementPerHz = 1048576.0 / 31250.0; // 2^20 / engine rate

// Segment 0, hump: round(255.5 (1 - cos(pi (i + 0.5) / 64))) / 512 for points
// 0..127 (0, 1, 2, 4, 6, 9, ... 511 at 63 and 64 ... 1, 0), point 128 is 0.
double humpPoint(int i) {
    if (i >= 128) return 0.0;
    return std::round(255.5 * (1.0 - std::cos(kPi * (i + 0.5) / 64.0)));
}

// Segment 1, double hump: mirror image about point 64, d = |i - 64|. From the
// dip (1/512 for d <= 1) a raised-cosine rise over 29 points to 511/512 at
// d = 30 (points 34 and 94), then a raised-cosine fall over 34 points to 0 at
// d = 64 (points 0 and 128, so the cycle closes).
double doubleHumpPoint(int i) {
    const int d = std::abs(i - 64);
    if (d <= 1) return 1.0;
    if (d <= 30) return std::round(1.0 + 510.0 * (1.0 - std::cos(kPi * (d - 1) / 29.0)) / 2.0);
    return std::round(511.0 * (1.0 + std::cos(kPi * (d - 30) / 34.0)) / 2.0);
}

// Segment 2, triangle: 8 i for points 0..63, 8 (127 - i) for 64..127, point 128 is 0.
double trianglePoint(int i) {
    return i < 64 ? 8.0 * i : (i < 128 ? 8.0 * (127 - i) : 0.0);
}

// Segment 3, ramp: 4 i for points 0..127, point 128 is 0.
double rampPoint(int i) {
    return i < 128 ? 4.0 * i : 0.0;
}

std::array<float, LfoTables::kWaveSize> makeWave() {
    std::array<float, LfoTables::kWaveSize> w{};
    double (*const segments[4])(int) = {humpPoint, doubleHumpPoint, trianglePoint, rampPoint};
    for (int s = 0; s < 4; ++s) {
        for (int i = 0; i < LfoTables::kSegmentPoints; ++i) {
            w[static_cast<size_t>(s * LfoTables::kSegmentPoints + i)] =
                static_cast<float>(segments[s](i) * kUnit);
        }
    }
    return w;
}

// Speed steps 0-99 run at about 0.03 (e + 1) Hz: increment e + 1, one more from
// step 71 on (1, 2, ... 71, 73, ... 101). Steps 100-199 run at 3.0 + 0.1 (e - 99) Hz,
// rounded to the nearest increment (104, 107, 111, ... 436); steps 200-216 at
// 13 + (e - 199) Hz, rounded up (470, 504, 537, ... 1007).
std::array<int32_t, LfoTables::kSpeedSteps> makeSpeeds() {
    std::array<int32_t, LfoTables::kSpeedSteps> s{};
    for (int e = 0; e < LfoTables::kSpeedSteps; ++e) {
        int32_t v = 0;
        if (e < 100) {
            v = e + 1 + (e >= 71 ? 1 : 0);
        } else if (e < 200) {
            v = static_cast<int32_t>(std::lround((3.0 + 0.1 * (e - 99)) * kIncrementPerHz));
        } else {
            v = static_cast<int32_t>(std::ceil((13.0 + (e - 199)) * kIncrementPerHz));
        }
        s[static_cast<size_t>(e)] = v;
    }
    return s;
}

const std::array<float, LfoTables::kWaveSize>& waveArray() {
    static const std::array<float, LfoTables::kWaveSize> w = makeWave();
    return w;
}

const std::array<int32_t, LfoTables::kSpeedSteps>& speedArray() {
    static const std::array<int32_t, LfoTables::kSpeedSteps> s = makeSpeeds();
    return s;
}

} // namespace

const float* LfoTables::wave() noexcept {
    return waveArray().data();
}

int32_t LfoTables::speedIncrement(int step) noexcept {
    return speedArray()[static_cast<size_t>(std::clamp(step, 0, kSpeedSteps - 1))];
}

int32_t LfoTables::waveformSegment(int step, bool triangleAtSeven) noexcept {
    const bool triangle = step == 1 || step == 3 || (triangleAtSeven && step == 7);
    return triangle ? kTriangleSegment : kHumpSegment;
}

float LfoTables::waveformShapeWeight(int step) noexcept {
    if (step == 1) return -0.375f;
    if (step == 3) return -0.4375f;
    return static_cast<float>(16 * step - 160) / 512.0f;
}
