// The overdrive and distortion (types 21-22): the shaper's static curve, the
// heard curve's symmetry and bounds, the stereo spread of the two taps, and the
// switched-off paths.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/fx/CV9fx021Dsp.h"
#include "engine/fx/CV9fx022Dsp.h"
#include "engine/fx/DriveParameters.h"
#include "engine/fx/PowerLawShaper.h"
#include "tests/engine/fx/EffectDspHarness.h"

namespace {

constexpr float kA = 0.999f;
constexpr float kC = -0.999f;
constexpr float kClipHigh = 0.99999809f;
constexpr int kSettleFrames = 4000; // shelves and the 200-frame tap have settled

HostSettings drive(int driveStep, int level) {
    return {{0, 0, driveStep, level, 0, 0, 0, 0}, 100};
}

TEST(PowerLawShaper, ZeroAtRestOddAndRisingTowardsTheScale) {
    EXPECT_EQ(PowerLawShaper<4>::shape(0.0f, kA, kC), 0.0f);
    EXPECT_EQ(PowerLawShaper<16>::shape(-0.0f, kA, kC), 0.0f);
    float previous4 = 0.0f, previous16 = 0.0f;
    for (int k = 1; k <= 100; ++k) {
        const float s = static_cast<float>(k) / 100.0f;
        const float v4 = PowerLawShaper<4>::shape(s, kA, kC);
        const float v16 = PowerLawShaper<16>::shape(s, kA, kC);
        EXPECT_EQ(PowerLawShaper<4>::shape(-s, kA, kC), -v4) << s;
        EXPECT_EQ(PowerLawShaper<16>::shape(-s, kA, kC), -v16) << s;
        if (s <= 0.5f) {
            EXPECT_GT(v4, previous4) << s;
        }
        EXPECT_GE(v4, previous4) << s;
        EXPECT_GE(v16, previous16) << s;
        EXPECT_GE(v16, v4) << s; // the sixteenth power hardens sooner
        EXPECT_LE(v16, kA) << s;
        previous4 = v4;
        previous16 = v16;
    }
    // Near the top both sit just under a = 0.999.
    EXPECT_NEAR(PowerLawShaper<4>::shape(1.0f, kA, kC), kA, 1e-6f);
    EXPECT_NEAR(PowerLawShaper<16>::shape(0.5f, kA, kC), kA, 1e-4f);
    EXPECT_LT(PowerLawShaper<4>::shape(0.5f, kA, kC), 0.95f);
}

TEST(DriveParameters, DriveRunsFromOneToTheFourthPowerOfAlmostTwo) {
    EXPECT_EQ(driveFromStep(0), 1.0f);
    EXPECT_NEAR(driveFromStep(100), std::pow(1.998046808f, 4.0f), 1e-4f);
    EXPECT_NEAR(driveFromStep(100), 15.94f, 0.01f);
    EXPECT_FLOAT_EQ(levelFromStep(15), 0.15f);
    EXPECT_FLOAT_EQ(levelFromStep(100), 0.998046875f);
}

struct CurveCase {
    int type;
    DspMaker make;
    int driveStep;
    float input;    // DC on both inputs
    float expected; // heard DC on the left
};

// Heard DC, fully wet with flat EQ: overdrive 1.95 x 0.966 x (1/4) x level x
// shape(2 x in x 0.999 x drive); distortion (1/2) x (1/2) x 2 x (1/2) x level x
// shape16(2 x in x drive) plus 0.99999809 - 1 of the dry input. Values from the
// shaper with the default levels 15 and 20.
float overdriveDc(int driveStep, float in) {
    const float s = std::fmin(2.0f * in * kA * driveFromStep(driveStep), kClipHigh);
    return 1.95f * 0.966f * 0.25f * 0.15f * PowerLawShaper<4>::shape(s, kA, kC);
}
float distortionDc(int driveStep, float in) {
    const float s = std::fmin(2.0f * in * driveFromStep(driveStep), kClipHigh);
    return 0.25f * 0.2f * PowerLawShaper<16>::shape(s, kA, kC) + (kClipHigh - 1.0f) * in;
}

class DriveCurves : public testing::TestWithParam<int> {};

TEST_P(DriveCurves, HeardDcFollowsTheShaperSymmetrically) {
    const int driveStep = GetParam();
    for (float in : {0.001f, 0.01f, 0.05f, 0.2f, 0.5f}) {
        for (int type : {21, 22}) {
            EffectDspHarness h(type == 21 ? dspMaker<CV9fx021Dsp>() : dspMaker<CV9fx022Dsp>());
            h.makeCurrent(drive(driveStep, type == 21 ? 15 : 20));
            std::vector<float> up(kSettleFrames, in), upRight(kSettleFrames, in);
            h.render(up, upRight);
            const float expected = type == 21 ? overdriveDc(driveStep, in) : distortionDc(driveStep, in);
            // The summed input drives both sides, so the right side hears the same.
            EXPECT_NEAR(up.back(), expected, 2e-3f * std::fabs(expected) + 1e-6f) << type << " " << in;
            EXPECT_EQ(upRight.back(), up.back()) << type << " " << in;

            EffectDspHarness mirrored(type == 21 ? dspMaker<CV9fx021Dsp>() : dspMaker<CV9fx022Dsp>());
            mirrored.makeCurrent(drive(driveStep, type == 21 ? 15 : 20));
            std::vector<float> negL(kSettleFrames, -in), negR(kSettleFrames, -in);
            mirrored.render(negL, negR);
            EXPECT_EQ(negL.back(), -up.back()) << type << " " << in;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Drives, DriveCurves, testing::Values(0, 80, 100));

TEST(Overdrive, TwoTapsSpreadAClickToStereo) {
    EffectDspHarness h(dspMaker<CV9fx021Dsp>());
    h.makeCurrent(drive(80, 15));
    std::vector<float> left(400, 0.0f), right(400, 0.0f);
    left[0] = 0.5f;
    h.render(left, right);
    // The direct part lands at 0 on both sides; the left tap repeats it 200 frames
    // later, the right tap 83 frames later, each at 0.95.
    EXPECT_NEAR(left[200] / right[0], 0.95f, 1e-2f);
    EXPECT_NEAR(right[83] / right[0], 0.95f, 1e-2f);
    EXPECT_LT(std::fabs(left[83]), 1e-2f * std::fabs(right[0]));
}

TEST(Overdrive, SwitchedOffPassesTheDryInputClamped) {
    EffectDspHarness h(dspMaker<CV9fx021Dsp>());
    h.makeCurrent(drive(80, 15), /*switchOn=*/false);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> noise(-0.9f, 0.9f);
    std::vector<float> left(2000), right(2000);
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = noise(rng);
    right.assign(right.size(), 1.0f);
    const std::vector<float> dry = left;
    h.render(left, right);
    EXPECT_EQ(left, dry);
    EXPECT_EQ(right.back(), kClipHigh);
}

TEST(Distortion, SwitchedOffPassesAlmostTheWholeDryInput) {
    EffectDspHarness h(dspMaker<CV9fx022Dsp>());
    h.makeCurrent(drive(80, 20), /*switchOn=*/false);
    std::mt19937 rng(6);
    std::uniform_real_distribution<float> noise(-0.9f, 0.9f);
    std::vector<float> left(2000), right(2000);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = noise(rng);
        right[i] = noise(rng);
    }
    const std::vector<float> dryL = left, dryR = right;
    h.render(left, right);
    // The shaper input is 0 with the switch off, so after a reset the taps stay 0.
    for (std::size_t i = 0; i < left.size(); ++i) {
        ASSERT_EQ(left[i], kClipHigh * dryL[i]) << i;
        ASSERT_EQ(right[i], kClipHigh * dryR[i]) << i;
    }
}

TEST(Distortion, HardensSoonerThanTheOverdrive) {
    // At a small input the distortion's curve is already near its top while the
    // overdrive's is still rising: compare each against its own full-scale output.
    auto heard = [](int type, float in) {
        EffectDspHarness h(type == 21 ? dspMaker<CV9fx021Dsp>() : dspMaker<CV9fx022Dsp>());
        h.makeCurrent(drive(0, 50));
        std::vector<float> left(kSettleFrames, in), right(kSettleFrames, in);
        h.render(left, right);
        return left.back();
    };
    const float overdriveRatio = heard(21, 0.1f) / heard(21, 0.5f);
    const float distortionRatio =
        (heard(22, 0.1f) - (kClipHigh - 1.0f) * 0.1f) / (heard(22, 0.5f) - (kClipHigh - 1.0f) * 0.5f);
    EXPECT_LT(overdriveRatio, 0.7f);
    EXPECT_GT(distortionRatio, 0.9f);
}

} // namespace
