#include "engine/fx/ShelvingCoefficients.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Steady-state gain of the section the classes build from P, Q, R, for a
// constant input (DC) or an alternating one (Nyquist).
double measureGain(const ShelfCoefficients& k, bool nyquist) {
    const double feedback = static_cast<double>(k.p) * kShelfPoleScale;
    double previousIn = 0.0, previousOut = 0.0, out = 0.0;
    for (int n = 0; n < 20000; ++n) {
        const double in = nyquist && (n & 1) ? -1.0 : 1.0;
        out = (k.r + 1.0) * (in + k.q * previousIn) + feedback * previousOut;
        previousIn = in;
        previousOut = out;
    }
    return std::fabs(out);
}

double toDb(double gain) {
    return 20.0 * std::log10(gain);
}

// The tables hold 1/32768 steps and K * 0.966796875 is 1 only to float
// precision, so the measured shelf lies within a few hundredths of a dB.
constexpr double kShelfToleranceDb = 0.05;

TEST(ShelvingCoefficients, TablesFollowTheirFormulas) {
    EXPECT_EQ(shelfGainTable(0), 32767.0f / 32768.0f);
    for (int i = 1; i <= 12; ++i) EXPECT_NEAR(shelfGainTable(i), std::pow(10.0, -i / 20.0), 0.5 / 32768) << i;
    for (int k = 0; k < 29; ++k) {
        const double t = std::tan(std::numbers::pi * shelfCornerFrequency(k) / 31250.0);
        EXPECT_NEAR(shelfCornerTable(k), (t - 1) / (t + 1), 0.5 / 32768) << k;
    }
    EXPECT_EQ(shelfCornerTable(29), 32766.0f / 32768.0f);
}

TEST(ShelvingCoefficients, ZeroGainAtOneKilohertz) {
    const ShelfCoefficients k = lowShelfCoefficients(0, 17);
    const float c = shelfCornerTable(17);
    EXPECT_EQ(k.q, c);
    EXPECT_NEAR(k.r + 1.0f, 1.0f / (shelfGainTable(0) * (1.0f + c) + 1.0f - c), 1e-6f);
}

struct ShelfCase {
    bool high;
    int gainDb;
    int index;
};

class ShelfGain : public testing::TestWithParam<ShelfCase> {};

// The section passes 1/2 at the unshelved end and 10^(gain/20) / 2 at the shelved one
// (for corners where the +-0.998 coefficient limit does not bite: a low-shelf boost
// below about 1 kHz has its pole limited and loses part of the boost).
TEST_P(ShelfGain, MeasuredAtDcAndNyquist) {
    const ShelfCase& c = GetParam();
    const ShelfCoefficients k =
        c.high ? highShelfCoefficients(c.gainDb, c.index) : lowShelfCoefficients(c.gainDb, c.index);
    const double shelved = toDb(2.0 * measureGain(k, c.high));
    const double unshelved = toDb(2.0 * measureGain(k, !c.high));
    EXPECT_NEAR(shelved, c.gainDb, kShelfToleranceDb);
    EXPECT_NEAR(unshelved, 0.0, kShelfToleranceDb);
}

INSTANTIATE_TEST_SUITE_P(GainsAndCorners, ShelfGain,
                         testing::Values(ShelfCase{false, 12, 17}, ShelfCase{false, -12, 17},
                                         ShelfCase{false, 6, 19}, ShelfCase{false, -6, 22},
                                         ShelfCase{false, 0, 17}, ShelfCase{true, 12, 17},
                                         ShelfCase{true, -12, 17}, ShelfCase{true, 5, 22},
                                         ShelfCase{true, -7, 12}, ShelfCase{true, 0, 20}));

TEST(ShelvingCoefficients, OutOfRangeArgumentsClampAndStayBounded) {
    const ShelfCoefficients clamped = lowShelfCoefficients(40, 99);
    const ShelfCoefficients edge = lowShelfCoefficients(12, 29);
    EXPECT_EQ(clamped.p, edge.p);
    EXPECT_EQ(clamped.q, edge.q);
    EXPECT_EQ(clamped.r, edge.r);
    for (int index = -1; index <= 30; ++index) {
        for (int gain = -13; gain <= 13; ++gain) {
            for (const ShelfCoefficients& k :
                 {lowShelfCoefficients(gain, index), highShelfCoefficients(gain, index)}) {
                EXPECT_LE(std::fabs(k.p), 0.998046875f);
                EXPECT_LE(std::fabs(k.q), 0.998046875f);
                EXPECT_LE(std::fabs(k.r), 0.998046875f);
            }
        }
    }
}

} // namespace
