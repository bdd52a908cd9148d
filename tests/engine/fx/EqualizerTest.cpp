// The equalizer (type 20): measured band gains at DC, at Nyquist and at given
// frequencies for its corner and gain settings, including the low-shelf boosts
// that the coefficient clamp limits, and its dry paths.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "engine/fx/CV9fx020Dsp.h"
#include "tests/engine/fx/EffectDspHarness.h"

namespace {

constexpr int kSettleFrames = 31250; // one second: every shelf has settled to far below 1e-6
constexpr float kAmplitude = 0.1f;
// Coefficients rounded to 1/32768 and float arithmetic keep a measured gain
// within 0.02 dB of the section's exact response.
constexpr double kGainToleranceDb = 0.05;

HostSettings eq(int lowCorner, int lowGain, int highCorner, int highGain) {
    return {{0, 0, 0, 0, lowCorner, highCorner, highGain, lowGain}, 100};
}

double toDb(double ratio) {
    return 20.0 * std::log10(ratio);
}

// Gain of a steady signal: DC (constant) or Nyquist (alternating sign).
double steadyGainDb(EffectDspHarness& h, bool nyquist) {
    std::vector<float> left(kSettleFrames), right(kSettleFrames);
    for (int i = 0; i < kSettleFrames; ++i)
        left[i] = right[i] = (nyquist && (i % 2 != 0)) ? -kAmplitude : kAmplitude;
    h.render(left, right);
    EXPECT_EQ(left.back(), right.back());
    return toDb(std::fabs(left.back()) / kAmplitude);
}

// Gain of a sine of `hz`, RMS over the second second (a whole number of periods).
double sineGainDb(EffectDspHarness& h, double hz) {
    std::vector<float> left(2 * kSettleFrames), right(2 * kSettleFrames);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = right[i] =
            kAmplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * i / 31250.0));
    }
    const std::vector<float> dry = left;
    h.render(left, right);
    double wet = 0.0, in = 0.0;
    for (std::size_t i = kSettleFrames; i < left.size(); ++i) {
        wet += static_cast<double>(left[i]) * left[i];
        in += static_cast<double>(dry[i]) * dry[i];
    }
    return toDb(std::sqrt(wet / in));
}

struct GainCase {
    int lowCorner, lowGain, highCorner, highGain; // knob values: corners 0..2, gains dB
    double dcDb, nyquistDb;                       // measured
};

// The low shelf at 250 Hz (corner 0) reaches only about +3 dB for any boost, and
// at 500 Hz (corner 1) about +9 dB for +12: its pole coefficient is clamped to
// 0.998046875. Cuts and the high shelf reach their set gains.
const GainCase kGainCases[] = {
    {1, 0, 1, 0, 0.0, 0.0},        {0, 12, 1, 0, 3.068, 0.099},  {0, 6, 1, 0, 3.014, 0.045},
    {1, 12, 1, 0, 9.040, 0.045},   {2, 12, 1, 0, 12.0, 0.0},     {2, -12, 1, 0, -12.0, 0.0},
    {0, -12, 1, 0, -12.0, 0.0},    {1, 0, 2, 12, 0.0, 12.0},     {1, 0, 0, -12, 0.0, -12.0},
    {0, 12, 2, -6, 3.068, -5.901}, {0, -12, 0, 12, -12.0, 12.0},
};

class EqualizerGains : public testing::TestWithParam<GainCase> {};

TEST_P(EqualizerGains, DcAndNyquistGainsMatchTheShelves) {
    const GainCase& c = GetParam();
    EffectDspHarness h(dspMaker<CV9fx020Dsp>());
    h.makeCurrent(eq(c.lowCorner, c.lowGain, c.highCorner, c.highGain));
    EXPECT_NEAR(steadyGainDb(h, false), c.dcDb, kGainToleranceDb);
    EXPECT_NEAR(steadyGainDb(h, true), c.nyquistDb, kGainToleranceDb);
}

INSTANTIATE_TEST_SUITE_P(Cases, EqualizerGains, testing::ValuesIn(kGainCases));

struct CornerCase {
    bool lowShelf;
    int corner; // knob value 0..2
    double hz;
    double gainDb;
};

// A -12 dB low shelf measured at 500 Hz and a +12 dB high shelf at 2 kHz: the
// corner knob moves the shelf while its end gain stays put.
const CornerCase kCornerCases[] = {
    {true, 0, 500.0, -0.900},  {true, 1, 500.0, -2.744},  {true, 2, 500.0, -6.026},
    {false, 0, 2000.0, 6.065}, {false, 1, 2000.0, 2.744}, {false, 2, 2000.0, 0.835},
};

class EqualizerCorners : public testing::TestWithParam<CornerCase> {};

TEST_P(EqualizerCorners, CornerKnobMovesTheShelf) {
    const CornerCase& c = GetParam();
    EffectDspHarness h(dspMaker<CV9fx020Dsp>());
    h.makeCurrent(c.lowShelf ? eq(c.corner, -12, 1, 0) : eq(1, 0, c.corner, 12));
    auto& dsp = static_cast<CV9fx020Dsp&>(h.dsp());
    EXPECT_EQ(c.lowShelf ? dsp.lowCorner() : dsp.highCorner(),
              c.lowShelf ? CV9fx020Dsp::lowCornerIndex(c.corner) : CV9fx020Dsp::highCornerIndex(c.corner));
    EXPECT_NEAR(sineGainDb(h, c.hz), c.gainDb, kGainToleranceDb);
    EXPECT_NEAR(steadyGainDb(h, !c.lowShelf), c.lowShelf ? -12.0 : 12.0, kGainToleranceDb);
}

INSTANTIATE_TEST_SUITE_P(Cases, EqualizerCorners, testing::ValuesIn(kCornerCases));

TEST(Equalizer, FlatSettingsReturnTheInput) {
    EffectDspHarness h(dspMaker<CV9fx020Dsp>());
    h.makeCurrent(eq(1, 0, 1, 0));
    EXPECT_FLOAT_EQ(h.dsp().getDefaultParameter(3), 1.0f); // freshly chosen: fully wet
    std::mt19937 rng(31337);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> left(8000), right(8000);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = noise(rng);
        right[i] = noise(rng);
    }
    const std::vector<float> dryL = left, dryR = right;
    h.render(left, right);
    // Input gain 1/2, each flat shelf 1/2, output x 8: unity within the rounding.
    for (std::size_t i = 0; i < left.size(); ++i) {
        ASSERT_NEAR(left[i], dryL[i], 2e-4f) << i;
        ASSERT_NEAR(right[i], dryR[i], 2e-4f) << i;
    }
}

TEST(Equalizer, SwitchOffOrWetZeroPassesTheInputExactly) {
    for (bool switchOn : {false, true}) {
        EffectDspHarness h(dspMaker<CV9fx020Dsp>());
        HostSettings host = eq(0, 12, 2, -12);
        host.wetLevel = switchOn ? 0 : 100;
        h.makeCurrent(host, switchOn);
        std::vector<float> left(1000), right(1000);
        for (std::size_t i = 0; i < left.size(); ++i) {
            left[i] = 0.7f * std::sin(0.3f * static_cast<float>(i));
            right[i] = -0.2f;
        }
        const std::vector<float> dryL = left, dryR = right;
        h.render(left, right);
        EXPECT_EQ(left, dryL) << switchOn;
        EXPECT_EQ(right, dryR) << switchOn;
    }
}

} // namespace
