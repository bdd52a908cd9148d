// The stereo and cross delays (types 10-11): echo arrival times in frames, echo
// ratios from feedback and damping, the side changes of the cross delay, the
// switched-off path, and the damping table at its given rows.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/fx/CV9fx010Dsp.h"
#include "engine/fx/CV9fx011Dsp.h"
#include "engine/fx/DelayDampingTable.h"
#include "tests/engine/fx/EffectDspHarness.h"

namespace {

constexpr HostSettings kStereoHost = {{250, 0, 50, 10, 260, 1, 0, 0}, 30};
constexpr HostSettings kCrossHost = {{180, 0, 80, 10, 360, 1, 0, 0}, 30};
// With the shelves at 0 dB an impulse leaves them as an impulse of 1/4 plus a
// tail below 1e-4 of it (the pole and the zero differ by the coefficient rounding).
constexpr float kShelfTail = 2e-4f;
constexpr float kDb0 = -0.966796875f; // loop input gain at damping 0

// Knobs with the given delays (ms), feedback (%) and damping 0, EQ flat.
HostSettings clean(int leftMs, int feedback, int rightMs) {
    return {{leftMs, 0, feedback, 0, rightMs, 0, 0, 0}, 100};
}

struct Echoes {
    std::vector<float> left, right;
};

Echoes impulseResponse(EffectDspHarness& h, float left, float right, int frames) {
    Echoes e{std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)};
    e.left[0] = left;
    e.right[0] = right;
    h.render(e.left, e.right);
    return e;
}

struct DelayCase {
    int knob;  // 0 left delay, 4 right delay
    int value; // as the host pushes it (16-bit values for the delay times)
    int expectedFrames;
};

// Arrival of the first echo: truncate(ms x 31.25) + 1 frames; a 16-bit value
// past 500 ms (a high byte set directly) takes the longest delay.
const DelayCase kDelayCases[] = {
    {0, 0, 1},       {0, 1, 32}, {0, 250, 7813}, {0, 500, 15626}, {0, 0xF5FA, 15626},
    {0, 501, 15626}, {4, 0, 1},  {4, 260, 8126}, {4, 360, 11251}, {4, 0x0304, 15626},
};

class FixedDelayTimes : public testing::TestWithParam<DelayCase> {};

TEST_P(FixedDelayTimes, FirstEchoArrivesAfterTheSetDelay) {
    const DelayCase& c = GetParam();
    EffectDspHarness h(dspMaker<CV9fx010Dsp>());
    h.makeCurrent(clean(100, 0, 100));
    h.setKnob(c.knob, c.value);
    const int side = c.knob == 0 ? 0 : 1;
    Echoes e = impulseResponse(h, side == 0 ? 1.0f : 0.0f, side == 0 ? 0.0f : 1.0f, 16000);
    const std::vector<float>& heard = side == 0 ? e.left : e.right;
    // Fully wet, the output is 4 x the delayed signal only.
    EXPECT_EQ(firstNonZero(heard), c.expectedFrames);
    EXPECT_NEAR(heard[c.expectedFrames], kDb0, kShelfTail);
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedDelayTimes, testing::ValuesIn(kDelayCases));

struct RatioCase {
    int feedback; // percent
    float ratio;  // each echo / the one before
};

// At damping 0 each repeat passes the feedback once and the loop input gain Db
// twice (into the loop, then out of the line): ratio = feedback x Db^2.
const RatioCase kRatioCases[] = {
    {50, 0.5f * kDb0* kDb0},
    {-99, -0.99f * kDb0* kDb0},
    {99, 0.99f * kDb0* kDb0},
    {0, 0.0f},
};

// The shelf tail adds about 1e-4 of the impulse to each echo.
constexpr float kRatioTolerance = 1e-3f;

class FixedDelayFeedback : public testing::TestWithParam<RatioCase> {};

TEST_P(FixedDelayFeedback, RepeatsScaleByFeedbackAndLoopGain) {
    const RatioCase& c = GetParam();
    EffectDspHarness h(dspMaker<CV9fx010Dsp>());
    h.makeCurrent(clean(10, c.feedback, 10));
    const int d = CV9fxFIXDLY1Dsp::delayFrames(10);
    Echoes e = impulseResponse(h, 0.5f, 0.5f, 4 * d);
    EXPECT_NEAR(e.left[d], 0.5f * kDb0, kShelfTail);
    EXPECT_NEAR(e.left[2 * d] / e.left[d], c.ratio, kRatioTolerance);
    if (c.ratio != 0.0f) {
        EXPECT_NEAR(e.left[3 * d] / e.left[2 * d], c.ratio, kRatioTolerance);
    }
    EXPECT_EQ(e.left, e.right);
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedDelayFeedback, testing::ValuesIn(kRatioCases));

TEST(FixedDelay, FeedbackWordsStayInsideTheCoefficientLimit) {
    EffectDspHarness h(dspMaker<CV9fx010Dsp>());
    h.makeCurrent(kStereoHost);
    auto& dsp = static_cast<CV9fx010Dsp&>(h.dsp());
    h.setKnob(2, -99);
    EXPECT_FLOAT_EQ(dsp.state().feedback[0], -0.99f);
    EXPECT_EQ(dsp.feedbackStep(), -99);
    h.setKnob(2, 1000);
    EXPECT_FLOAT_EQ(dsp.state().feedback[1], 0.99f);
    EXPECT_EQ(dsp.feedbackStep(), 99);
}

TEST(FixedDelay, DampingSpreadsTheEchoAsAOnePoleLowPass) {
    EffectDspHarness h(dspMaker<CV9fx010Dsp>());
    h.makeCurrent(clean(10, 0, 10));
    h.setKnob(3, 99);
    const int d = CV9fxFIXDLY1Dsp::delayFrames(10);
    Echoes e = impulseResponse(h, 0.5f, 0.5f, 2 * d);
    const DelayDamping top = delayDamping(99);
    // The written impulse is Db, then Da x Db, Da^2 x Db, ... (one pole at Da).
    EXPECT_NEAR(e.left[d], 0.5f * top.inputGain, kShelfTail);
    EXPECT_NEAR(e.left[d + 1], 0.5f * top.inputGain * top.coefficient, kShelfTail);
    EXPECT_NEAR(e.left[d + 2], 0.5f * top.inputGain * top.coefficient * top.coefficient, kShelfTail);
}

TEST(CrossDelay, AClickOnTheLeftAlternatesSidesFromTheRight) {
    EffectDspHarness h(dspMaker<CV9fx011Dsp>());
    h.makeCurrent(clean(180, 80, 360));
    const int dl = CV9fxFIXDLY1Dsp::delayFrames(180); // 5626
    const int dr = CV9fxFIXDLY1Dsp::delayFrames(360); // 11251
    Echoes e = impulseResponse(h, 1.0f, 0.0f, 2 * dr + dl + 10);
    const float loop = 0.8f * kDb0 * kDb0;
    // Right after the right delay, then left after one more left delay, then right again.
    EXPECT_EQ(firstNonZero(e.right), dr);
    EXPECT_NEAR(e.right[dr], kDb0, kShelfTail);
    EXPECT_EQ(firstNonZero(e.left), dr + dl);
    EXPECT_NEAR(e.left[dr + dl], kDb0 * loop, kShelfTail);
    EXPECT_NEAR(e.right[2 * dr + dl], kDb0 * loop * loop, kShelfTail);
    // Nothing arrives on the left at the left delay itself.
    EXPECT_NEAR(e.left[dl], 0.0f, kShelfTail);
}

TEST(StereoDelay, EachSideKeepsItsOwnEchoes) {
    EffectDspHarness h(dspMaker<CV9fx010Dsp>());
    h.makeCurrent(clean(250, 50, 260));
    Echoes e = impulseResponse(h, 1.0f, 0.0f, 9000);
    EXPECT_EQ(firstNonZero(e.left), CV9fxFIXDLY1Dsp::delayFrames(250));
    EXPECT_EQ(firstNonZero(e.right), -1);
}

TEST(FixedDelay, SwitchedOffPassesFourTimesTheEqualisedInput) {
    EffectDspHarness h(dspMaker<CV9fx010Dsp>());
    h.makeCurrent(kStereoHost, /*switchOn=*/false);
    std::vector<float> left(4000), right(4000);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = 0.4f * std::sin(0.05f * static_cast<float>(i));
        right[i] = 0.9f;
    }
    const std::vector<float> dryLeft = left;
    h.render(left, right);
    // Flat shelves: 4 x (x / 4) within the coefficient rounding, no echo at 250 ms.
    for (std::size_t i = 0; i < left.size(); ++i) ASSERT_NEAR(left[i], dryLeft[i], 1e-3f) << i;
    EXPECT_NEAR(right.back(), 0.9f, 1e-3f);

    // A +12 dB high shelf on a full-scale alternating input is clamped to [-1, 1].
    h.setKnob(6, 12);
    std::vector<float> nyquistL(2000), nyquistR(2000);
    for (std::size_t i = 0; i < nyquistL.size(); ++i) nyquistL[i] = nyquistR[i] = (i % 2 == 0) ? 0.9f : -0.9f;
    h.render(nyquistL, nyquistR);
    EXPECT_EQ(nyquistL.back(), -1.0f);
    EXPECT_EQ(nyquistL[nyquistL.size() - 2], 1.0f);
}

TEST(FixedDelay, ResetClearsEveryFrameReadBeforeItIsWritten) {
    // A slot memory full of another type's leftovers must not be heard after the
    // delay becomes current, at the longest delay.
    EffectDspHarness h(dspMaker<CV9fx010Dsp>());
    float* line = static_cast<CV9fx010Dsp&>(h.dsp()).state().line;
    for (uint32_t i = 0; i < CV9fxFIXDLY1Dsp::kLineFrames * 2; ++i) line[i] = 0.5f;
    h.makeCurrent({{500, 0, 99, 0, 500, 0, 0, 0}, 100});
    std::vector<float> left(40000, 0.0f), right(40000, 0.0f);
    h.render(left, right);
    EXPECT_EQ(firstNonZero(left), -1);
    EXPECT_EQ(firstNonZero(right), -1);
}

TEST(DelayDampingTable, HitsEveryGivenRowAndRisesMonotonically) {
    struct Row {
        int step;
        float coefficient, inputGain;
    };
    const Row given[] = {{0, 0.0f, -0.966796875f},         {1, 0.001953125f, -0.9609375f},
                         {10, 0.03125f, -0.923828125f},    {25, 0.080078125f, -0.859375f},
                         {50, 0.16015625f, -0.751953125f}, {75, 0.240234375f, -0.64453125f},
                         {99, 0.318359375f, -0.541015625f}};
    for (const Row& r : given) {
        EXPECT_EQ(delayDamping(r.step).coefficient, r.coefficient) << r.step;
        EXPECT_EQ(delayDamping(r.step).inputGain, r.inputGain) << r.step;
    }
    for (int e = 1; e < kDelayDampingSteps; ++e) {
        EXPECT_GE(delayDamping(e).coefficient, delayDamping(e - 1).coefficient) << e;
        EXPECT_GT(delayDamping(e).inputGain, delayDamping(e - 1).inputGain) << e;
        // Multiples of 1/512, and the loop's DC gain stays below 1.
        EXPECT_EQ(std::fmod(delayDamping(e).coefficient * 512.0f, 1.0f), 0.0f) << e;
        EXPECT_LT(-delayDamping(e).inputGain / (1.0f - delayDamping(e).coefficient), 1.0f) << e;
    }
    EXPECT_EQ(delayDamping(-5).inputGain, delayDamping(0).inputGain);
    EXPECT_EQ(delayDamping(1000).inputGain, delayDamping(99).inputGain);
}

} // namespace
