/*
 * Checks the lookup data and static helpers that turn an LFO phase into a level. The wave values
 * sit in one array of segments, and each shape runs over 128 points plus a closing point at index
 * 128 that must match the start of the cycle. A phase splits into a point and a fraction, and a
 * read blends neighbouring points, optionally bent by a weighted share of the double hump. The
 * tests share no state, so they can run in any order.
 */
#include "engine/fx/LfoTables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Converts a table level to whole steps of 1/512, so that shapes can be compared as integers.
int units(int index) {
    return static_cast<int>(std::lround(LfoTables::wave()[index] * 512.0f));
}

TEST(LfoTables, HumpSegmentFollowsTheRaisedCosine) {
    const int start[] = {0, 1, 2, 4, 6, 9, 13, 17, 22, 27, 33, 40, 47, 54, 62, 70};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(units(i), start[i]) << "point " << i;
    EXPECT_EQ(units(63), 511);
    EXPECT_EQ(units(64), 511);
    EXPECT_EQ(units(126), 1);
    EXPECT_EQ(units(127), 0);
    EXPECT_EQ(units(128), 0);
    // The half-point offset makes points i and 127 - i mirror each other, which is why 511 appears
    // at both 63 and 64. The tolerance is one table step, enough for the rounding to 1/512.
    for (int i = 0; i < 128; ++i) {
        const double shape = 255.5 * (1.0 - std::cos(3.14159265358979323846 * (i + 0.5) / 64.0)) / 512.0;
        EXPECT_NEAR(LfoTables::wave()[i], shape, 1.0 / 512.0) << "point " << i;
    }
}

TEST(LfoTables, DoubleHumpPeaksAt34And94WithItsDipAt63And64) {
    const int base = LfoTables::kDoubleHumpSegment;
    EXPECT_EQ(units(base + 34), 511);
    EXPECT_EQ(units(base + 94), 511);
    EXPECT_EQ(units(base + 63), 1);
    EXPECT_EQ(units(base + 64), 1);
    int peak = 0;
    for (int i = 0; i <= 128; ++i) peak = std::max(peak, units(base + i));
    EXPECT_EQ(peak, 511);
    // Rises to each peak and falls from it: two humps, no third.
    for (int i = 64; i < 94; ++i) EXPECT_LE(units(base + i), units(base + i + 1)) << i;
    for (int i = 94; i < 128; ++i) EXPECT_GE(units(base + i), units(base + i + 1)) << i;
    EXPECT_EQ(units(base + 0), units(base + 128)) << "the cycle closes";
}

TEST(LfoTables, TriangleAndRampSegments) {
    for (int i = 0; i < 64; ++i) EXPECT_EQ(units(LfoTables::kTriangleSegment + i), 8 * i);
    // The falling half mirrors the rising one: points 63 and 64 both hold 8 x 63 = 504, so the
    // triangle peaks below the 511 of the humps.
    for (int i = 64; i < 128; ++i) EXPECT_EQ(units(LfoTables::kTriangleSegment + i), 8 * (127 - i));
    EXPECT_EQ(units(LfoTables::kTriangleSegment + 128), 0);
    for (int i = 0; i < 128; ++i) EXPECT_EQ(units(LfoTables::kRampSegment + i), 4 * i);
    EXPECT_EQ(units(LfoTables::kRampSegment + 128), 0);
}

TEST(LfoTables, SpeedTableHitsEveryTellingRowAndRises) {
    const int rows[][2] = {{0, 1},     {50, 51},   {99, 101},  {100, 104}, {101, 107}, {102, 111},
                           {150, 272}, {199, 436}, {200, 470}, {201, 504}, {202, 537}, {216, 1007}};
    for (const auto& row : rows) EXPECT_EQ(LfoTables::speedIncrement(row[0]), row[1]) << "step " << row[0];
    // The values rise strictly from 1 at step 0 to 71 here, so these steps all give step + 1. Step
    // 71 then skips 72.
    EXPECT_EQ(LfoTables::speedIncrement(70), 71);
    EXPECT_EQ(LfoTables::speedIncrement(71), 73);
    for (int e = 0; e < 216; ++e)
        EXPECT_LT(LfoTables::speedIncrement(e), LfoTables::speedIncrement(e + 1)) << e;
    // About 0.03 (e + 1) Hz, 3.0 + 0.1 (e - 99) Hz and 13 + (e - 199) Hz.
    constexpr double kHzPerIncrement = 31250.0 / 1048576.0;
    // Step 199 gives 436 x 0.0298 = 12.99 Hz against 13.0. The fixed 0.03 Hz allows about one
    // increment of error at the slow end, where 5 percent is less than that.
    for (int e = 0; e < 217; ++e) {
        const double hz = e < 100 ? 0.03 * (e + 1) : (e < 200 ? 3.0 + 0.1 * (e - 99) : 13.0 + (e - 199));
        EXPECT_NEAR(LfoTables::speedIncrement(e) * kHzPerIncrement, hz, 0.05 * hz + 0.03) << "step " << e;
    }
    EXPECT_EQ(LfoTables::speedIncrement(-5), 1) << "clamped";
    EXPECT_EQ(LfoTables::speedIncrement(999), 1007) << "clamped";
}

TEST(LfoTables, WaveformSevenDependsOnTheClass) {
    for (int e = 0; e < 8; ++e) {
        const bool triangle = e == 1 || e == 3;
        EXPECT_EQ(LfoTables::waveformSegment(e, false),
                  triangle ? LfoTables::kTriangleSegment : LfoTables::kHumpSegment);
        EXPECT_EQ(LfoTables::waveformSegment(e, true),
                  triangle || e == 7 ? LfoTables::kTriangleSegment : LfoTables::kHumpSegment);
    }
    EXPECT_FLOAT_EQ(LfoTables::waveformShapeWeight(1), -0.375f);
    EXPECT_FLOAT_EQ(LfoTables::waveformShapeWeight(3), -0.4375f);
    EXPECT_FLOAT_EQ(LfoTables::waveformShapeWeight(4), -0.1875f);
    EXPECT_FLOAT_EQ(LfoTables::waveformShapeWeight(7), -0.09375f);
}

TEST(LfoTables, PointAndFractionOfAPhase) {
    // The low 13 bits are the fraction and the bits above them the point: point 5, and 4096 / 8192
    // = 0.5. Offset 126 gives 131, which wraps to 3. The read below lies midway between triangle
    // points 5 and 6, (40 + 48) / 2 = 44.
    const uint32_t phase = (5u << 13) | 4096u;
    EXPECT_EQ(LfoTables::point(phase), 5u);
    EXPECT_EQ(LfoTables::point(phase, 64), 69u);
    EXPECT_EQ(LfoTables::point(phase, 126), 3u) << "wraps within the segment";
    EXPECT_FLOAT_EQ(LfoTables::fraction(phase), 0.5f);
    const float* w = LfoTables::wave();
    EXPECT_FLOAT_EQ(LfoTables::read(w, LfoTables::kTriangleSegment, 5, 0.5f), 44.0f / 512.0f);
}

// The read may leave the range 0 to 1, and only the level is clamped. Fraction 0 keeps the
// neighbouring point out of the sum, so the expected value is just the two table entries.
TEST(LfoTables, BentLevelIsHeldWithinZeroAndOne) {
    const float* w = LfoTables::wave();
    // Point 40: hump 0.81, double hump 0.92.
    const float bent = LfoTables::bentRead(w, LfoTables::kHumpSegment, 0.5f, 40, 0.0f);
    EXPECT_FLOAT_EQ(bent, w[40] + 0.5f * w[LfoTables::kDoubleHumpSegment + 40]);
    EXPECT_GT(bent, 1.0f);
    EXPECT_EQ(LfoTables::bentLevel(w, LfoTables::kHumpSegment, 0.5f, 40, 0.0f), 1.0f);
    EXPECT_LT(LfoTables::bentRead(w, LfoTables::kHumpSegment, -1.0f, 40, 0.0f), 0.0f);
    EXPECT_EQ(LfoTables::bentLevel(w, LfoTables::kHumpSegment, -1.0f, 40, 0.0f), 0.0f);
}

} // namespace
