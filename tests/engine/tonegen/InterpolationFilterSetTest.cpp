/*
 * Checks the sixteen interpolation filter sets as tables of integer taps and as lowpass filters.
 * The table tests sum a row, take its centre of mass, compare mirrored rows and pin chosen taps.
 * The frequency tests join rows 0-3 into one finer filter, evaluate it through response() and scan
 * that for the half-amplitude point. The last test covers the choice of a set from a playback
 * step, with out-of-range input.
 */
#include "engine/tonegen/InterpolationFilterSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace zem {
namespace {

// The stated -6 dB points are given to two or three digits; the fixed set 0 itself measures 0.969.
constexpr double kMinus6dBTolerance = 0.006;
// Integer taps place a row's centre of mass to within a few 1e-4 of a tap.
constexpr double kCentreTolerance = 0.0005;

constexpr double kMinus6dB[kInterpolationFilterSetCount] = {0.97, 0.87, 0.76, 0.68, 0.62,  0.56, 0.50, 0.45,
                                                            0.42, 0.39, 0.38, 0.37, 0.365, 0.36, 0.35, 0.345};

// Zero-phase response of rows 0-3 read as one lowpass at four times the wave rate, relative to DC;
// f is a fraction of the wave Nyquist frequency.
double response(const InterpolationFilterSet& set, double f) {
    // Tap k of row r sits at k - 2.625 - r/4, which puts the joint centre at zero. Row 3 mirrors
    // row 0 and row 2 mirrors row 1, so the sine parts cancel and a cosine sum is enough. Row 4 is
    // left out because it repeats row 0 one tap later and would count those taps twice.
    double h = 0.0, dc = 0.0;
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < kInterpolationTapCount; ++k) {
            h += set.rows[r][k] * std::cos(std::numbers::pi * f * (k - 2.625 - r / 4.0));
            dc += set.rows[r][k];
        }
    return h / dc;
}

double minus6dBPoint(const InterpolationFilterSet& set) {
    // Walks up from DC, where the response is 1. The step of 1e-4 is far finer than the 0.006
    // tolerance, and a set that stays above one half ends the scan near 1.0.
    double f = 0.0;
    while (f < 1.0 && response(set, f) > 0.5) f += 1e-4;
    return f;
}

TEST(InterpolationFilterSet, EveryRowSumsToUnityAndCentresOnItsQuarter) {
    for (int s = 0; s < kInterpolationFilterSetCount; ++s) {
        const InterpolationFilterSet& set = interpolationFilterSet(s);
        for (int r = 0; r < kInterpolationRowCount; ++r) {
            int sum = 0;
            double moment = 0.0;
            for (int k = 0; k < kInterpolationTapCount; ++k) {
                sum += set.rows[r][k];
                moment += k * set.rows[r][k];
            }
            EXPECT_GE(sum, 32760) << "set " << s << " row " << r;
            EXPECT_LE(sum, 32767) << "set " << s << " row " << r;
            // Dividing by the row's own sum keeps its small gain error out of the centre: row 0
            // must land on 2.625, row 4 on 3.625.
            EXPECT_NEAR(moment / sum, 2.625 + r / 4.0, kCentreTolerance) << "set " << s << " row " << r;
        }
    }
}

TEST(InterpolationFilterSet, RowsAreMirroredAndRowFourIsRowZeroOneTapLater) {
    for (int s = 0; s < kInterpolationFilterSetCount; ++s) {
        const auto& rows = interpolationFilterSet(s).rows;
        EXPECT_EQ(rows[0][7], 0) << "set " << s;
        EXPECT_EQ(rows[4][0], 0) << "set " << s;
        for (int k = 0; k < 7; ++k) {
            EXPECT_EQ(rows[2][k], rows[1][6 - k]) << "set " << s << " tap " << k;
            EXPECT_EQ(rows[3][k], rows[0][6 - k]) << "set " << s << " tap " << k;
            EXPECT_EQ(rows[4][k + 1], rows[0][k]) << "set " << s << " tap " << k;
        }
    }
}

TEST(InterpolationFilterSet, ResponseMeetsTheMinus6dBPointOfEverySet) {
    // Neighbouring targets lie as close as 0.005, inside the tolerance, so the falling order is
    // checked separately. Starting at 1.0 makes set 0 cut below Nyquist too.
    double previous = 1.0;
    for (int s = 0; s < kInterpolationFilterSetCount; ++s) {
        const double point = minus6dBPoint(interpolationFilterSet(s));
        EXPECT_NEAR(point, kMinus6dB[s], kMinus6dBTolerance) << "set " << s;
        EXPECT_LT(point, previous) << "set " << s << " cuts no lower than the set before it";
        previous = point;
    }
}

TEST(InterpolationFilterSet, ResponseAtTheNyquistFrequency) {
    EXPECT_NEAR(response(interpolationFilterSet(0), 1.0), 0.45, 0.01);
    EXPECT_NEAR(response(interpolationFilterSet(3), 1.0), 0.08, 0.01);
    for (int s = 11; s < kInterpolationFilterSetCount; ++s)
        EXPECT_LT(std::fabs(response(interpolationFilterSet(s), 1.0)), 0.001) << "set " << s;
}

TEST(InterpolationFilterSet, FixedSetsKeepTheirTaps) {
    struct Fixed {
        int set;
        int16_t row0[8];
        int16_t row1[8];
    };
    // Rows 0 and 1 suffice, since the mirror test ties rows 2-4 to them.
    const Fixed fixed[] = {
        {0, {639, -3269, 14277, 24521, -4153, 731, 19, 0}, {338, -1336, 4410, 31079, -2001, 159, 114, 0}},
        {7, {-15, 2462, 11923, 13979, 4311, 111, -6, 0}, {-33, 1203, 9344, 15122, 6682, 466, -19, 0}},
        {15, {575, 4151, 10139, 11144, 5641, 1083, 27, 0}, {267, 2865, 8784, 11680, 7232, 1838, 101, 0}},
    };
    for (const Fixed& f : fixed)
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(interpolationFilterSet(f.set).rows[0][k], f.row0[k]) << "set " << f.set;
            EXPECT_EQ(interpolationFilterSet(f.set).rows[1][k], f.row1[k]) << "set " << f.set;
        }
}

TEST(InterpolationFilterSet, SetForStepAndClamping) {
    // The cases from 0.875 to 2.75 follow 8 x step - 7: 1.5 gives 5, 2.625 gives 14. Huge,
    // negative and NaN steps must be caught before a conversion to int, which is undefined for
    // them.
    const struct {
        float step;
        int set;
    } cases[] = {{0.25f, 0},  {0.875f, 0}, {1.0f, 1},   {1.5f, 5},  {2.0f, 9},         {2.625f, 14},
                 {2.75f, 15}, {8.0f, 15},  {1e30f, 15}, {-3.0f, 0}, {std::nanf(""), 0}};
    for (const auto& c : cases) EXPECT_EQ(interpolationFilterSetForStep(c.step), c.set) << "step " << c.step;
    EXPECT_EQ(&interpolationFilterSet(-5), &interpolationFilterSet(0));
    EXPECT_EQ(&interpolationFilterSet(99), &interpolationFilterSet(15));
}

} // namespace
} // namespace zem
