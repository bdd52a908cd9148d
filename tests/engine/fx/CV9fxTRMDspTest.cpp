// Tremolos (types 18-19): LFO period against the speed table, the depth range of
// the gain, the half-cycle right offset of Stereo Tremolo 1, the clamp of a bent
// LFO below 0 and the switch-off path.
#include "engine/fx/CV9fxTRMDsp.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/fx/LfoTables.h"
#include "tests/engine/fx/ModulationDspHarness.h"

namespace {

using modtest::DspHarness;

// DC leaves the two 0 dB shelves at 1/4 of the halved input once they settle
// (within a few hundred frames).
constexpr float kDc = 0.4f;
constexpr double kSettleFrames = 2000;

// Indexes of the local minima of |v| that are the smallest within +-window samples.
std::vector<std::size_t> envelopeMinima(const std::vector<float>& v, std::size_t from, std::size_t window) {
    std::vector<std::size_t> minima;
    for (std::size_t i = from + window; i + window < v.size(); ++i) {
        bool smallest = true;
        for (std::size_t j = i - window; j <= i + window && smallest; ++j) {
            if (std::fabs(v[j]) < std::fabs(v[i]) || (std::fabs(v[j]) == std::fabs(v[i]) && j < i))
                smallest = j == i;
        }
        if (smallest) minima.push_back(i);
    }
    return minima;
}

DspHarness plainTremolo(int type, int speedStep) {
    DspHarness h(type);
    h.setValue(20, 99); // depth
    h.setValue(21, speedStep);
    h.setValue(22, 0); // hump
    h.setValue(23, 0); // no bend
    return h;
}

struct PeriodCase {
    int speedStep;
};

class TremoloPeriod : public testing::TestWithParam<PeriodCase> {};

TEST_P(TremoloPeriod, EnvelopeRepeatsEveryTwoToTheTwentyOverTheIncrement) {
    const int step = GetParam().speedStep;
    DspHarness h = plainTremolo(19, step);
    const double period = 1048576.0 / LfoTables::speedIncrement(step);
    const std::size_t length = static_cast<std::size_t>(kSettleFrames + 8.5 * period);
    const auto out = h.render(std::vector<float>(length, kDc));
    const auto minima = envelopeMinima(out.left, static_cast<std::size_t>(kSettleFrames),
                                       static_cast<std::size_t>(period / 4));
    ASSERT_GE(minima.size(), 6u);
    const double measured =
        static_cast<double>(minima.back() - minima.front()) / static_cast<double>(minima.size() - 1);
    EXPECT_NEAR(measured, period, 1.0) << "speed step " << step;
}

INSTANTIATE_TEST_SUITE_P(SpeedSteps, TremoloPeriod,
                         testing::Values(PeriodCase{216}, PeriodCase{150}, PeriodCase{120}));

TEST(Tremolo, DepthScalesTheGainDownToOnePercent) {
    DspHarness flat(18);
    flat.setValue(20, 0);
    const auto level = flat.render(std::vector<float>(8000, kDc));
    const float unmodulated = std::fabs(level.left.back());
    EXPECT_NEAR(unmodulated, 8 * 0.966796875f * 0.25f * 0.5f * kDc, 2e-3f) << "8 K z with z = DC / 8";
    EXPECT_NEAR(modtest::peakAbs(level.left, 4000), unmodulated, 1e-5f) << "depth 0 leaves a constant gain";

    DspHarness deep(18); // the host's shape 99 bends the LFO up to the clamp at 1
    deep.setValue(20, 99);
    const auto out = deep.render(std::vector<float>(60000, kDc));
    float lowest = 1.0f;
    for (std::size_t i = 4000; i < out.left.size(); ++i) lowest = std::min(lowest, std::fabs(out.left[i]));
    EXPECT_NEAR(lowest / unmodulated, 0.01f, 1e-3f);
    EXPECT_LE(modtest::peakAbs(out.left, 4000), unmodulated * 1.0001f);
}

TEST(Tremolo, StereoTremoloOneRunsTheRightSideHalfACycleBehind) {
    DspHarness h = plainTremolo(18, 216);
    const auto out = h.render(std::vector<float>(12000, kDc));
    const auto left = envelopeMinima(out.left, 2000, 260);
    const auto right = envelopeMinima(out.right, 2000, 260);
    ASSERT_GE(left.size(), 4u);
    ASSERT_GE(right.size(), 4u);
    const double half = 524288.0 / 1007.0; // 64 wave points
    const double offset = static_cast<double>(right[1]) - static_cast<double>(left[1]);
    EXPECT_NEAR(std::fabs(offset), half, 2.0);

    DspHarness same = plainTremolo(19, 216);
    const auto alike = same.render(std::vector<float>(4000, kDc));
    EXPECT_EQ(alike.left, alike.right);
}

TEST(Tremolo, BentLfoBelowZeroHoldsTheFullLevel) {
    DspHarness h = plainTremolo(19, 216);
    h.setValue(23, -99); // the double hump outweighs the hump over most of the cycle
    const auto out = h.render(std::vector<float>(8000, kDc));
    const float unmodulated = 8 * 0.966796875f * 0.25f * 0.5f * kDc;
    std::size_t held = 0;
    for (std::size_t i = 2000; i < out.left.size(); ++i) {
        EXPECT_LE(std::fabs(out.left[i]), unmodulated * 1.001f);
        if (std::fabs(std::fabs(out.left[i]) - unmodulated) < 1e-4f) ++held;
    }
    EXPECT_GT(held, 300u) << "v clamped at 0 leaves the unmodulated level over part of each cycle";
}

TEST(Tremolo, SwitchOffGivesEightTimesTheEqualisedHalf) {
    DspHarness h(18);
    h.setValue(5, 0);
    const auto in = modtest::noise(4096, 0.3f, 9);
    const auto out = h.render(in);
    double error = 0.0;
    double power = 0.0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        error += (out.right[i] - in[i]) * (out.right[i] - in[i]);
        power += in[i] * in[i];
    }
    EXPECT_LT(std::sqrt(error / power), 5e-3);
}

} // namespace
