// Phasers (types 16-17): the dry path with the switch off, time invariance at
// depth 0, the mirrored right sweep of Phaser 1, the clamped coefficient range
// and the LFO phase across speed changes and activation.
#include "engine/fx/CV9fxPHASERDsp.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/fx/ModulationDspHarness.h"

namespace {

using modtest::DspHarness;

TEST(Phaser, SwitchOffPassesTheInputUnchanged) {
    for (int type : {16, 17}) {
        DspHarness h(type);
        h.setValue(5, 0);
        const auto in = modtest::noise(2048, 0.9f, 5);
        const auto out = h.render(in);
        for (std::size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ(out.left[i], in[i]) << "type " << type << " at " << i;
    }
}

// A sine through the phaser settles to a periodic output when nothing sweeps;
// compared over 50 periods (0.16 s), so that a slow sweep shows.
float periodicError(const std::vector<float>& out, std::size_t period, std::size_t from) {
    float error = 0.0f;
    for (std::size_t i = from; i + period < out.size(); ++i)
        error = std::max(error, std::fabs(out[i + period] - out[i]));
    return error;
}

TEST(Phaser, DepthZeroHoldsTheCoefficientAndTheFilterStill) {
    // 312.5 Hz: a period of exactly 100 samples.
    const auto in = modtest::sine(20000, 0.5f, 312.5);
    for (int type : {16, 17}) {
        DspHarness still(type);
        still.setValue(20, 0);
        still.setValue(24, 60);
        const auto out = still.render(in);
        EXPECT_LT(periodicError(out.left, 5000, 10000), 1e-4f) << "type " << type;
        EXPECT_LT(periodicError(out.right, 5000, 10000), 1e-4f) << "type " << type;
        EXPECT_FLOAT_EQ(still.as<CV9fxPHASERDsp>().state().manualOffset[0], 0.3f);
        EXPECT_FLOAT_EQ(still.as<CV9fxPHASERDsp>().state().coefficientOffset[1], 0.0f)
            << "no mirror offset at depth 0";

        DspHarness swept(type); // the host's values sweep the coefficient
        const auto moving = swept.render(in);
        EXPECT_GT(periodicError(moving.left, 5000, 10000), 1e-2f) << "type " << type;
    }
}

TEST(Phaser, PhaserOneSweepsTheRightSideInMirrorImage) {
    const auto in = modtest::sine(8000, 0.5f, 500.0);
    DspHarness mirrored(16);
    const auto a = mirrored.render(in);
    DspHarness alike(17);
    const auto b = alike.render(in);
    float differenceMirrored = 0.0f;
    float differenceAlike = 0.0f;
    for (std::size_t i = 0; i < in.size(); ++i) {
        differenceMirrored = std::max(differenceMirrored, std::fabs(a.left[i] - a.right[i]));
        differenceAlike = std::max(differenceAlike, std::fabs(b.left[i] - b.right[i]));
    }
    EXPECT_GT(differenceMirrored, 0.05f);
    EXPECT_EQ(differenceAlike, 0.0f);
    // The right offset carries the depth, so the right coefficient sweeps from
    // -(manual + depth) up as the left one sweeps down from -manual.
    const PhaserState& s = mirrored.as<CV9fxPHASERDsp>().state();
    EXPECT_FLOAT_EQ(s.coefficientOffset[1], s.depth);
    EXPECT_FLOAT_EQ(s.depth, 60 * 0.005f);
}

TEST(Phaser, FeedbackScalesTheClampedStep) {
    DspHarness h(17);
    const float expected = 0.966796875f * 0.966796875f;
    h.setValue(23, 99);
    EXPECT_FLOAT_EQ(h.as<CV9fxPHASERDsp>().state().feedback, expected * 0.99f);
    h.setValue(23, -99);
    EXPECT_FLOAT_EQ(h.as<CV9fxPHASERDsp>().state().feedback, expected * -0.99f);
}

TEST(Phaser, SpeedChangeKeepsThePhaseAndActivationRestartsIt) {
    DspHarness h(16);
    h.render(std::vector<float>(1000, 0.1f));
    const uint32_t phase = h.as<CV9fxPHASERDsp>().state().phase;
    EXPECT_EQ(phase, 1000u * 23u) << "speed step 22 advances 23 per sample";
    h.setValue(21, 216);
    EXPECT_EQ(h.as<CV9fxPHASERDsp>().state().phase, phase);
    h.render(std::vector<float>(10, 0.1f));
    EXPECT_EQ(h.as<CV9fxPHASERDsp>().state().phase, phase + 10u * 1007u);
    h.dsp().activate();
    EXPECT_EQ(h.as<CV9fxPHASERDsp>().state().phase, 0u);
}

TEST(Phaser, TimedManualChangeTakesEffectAtItsFrameOrNotAtAll) {
    DspHarness h(17);
    h.setValue(20, 0);
    h.setValue(24, 10);
    const auto& s = h.as<CV9fxPHASERDsp>().state();
    h.setValue(24, 90, 12); // frame 12 of the next block
    EXPECT_FLOAT_EQ(s.manualOffset[0], 0.05f);
    h.render(std::vector<float>(13, 0.0f));
    EXPECT_FLOAT_EQ(s.manualOffset[0], 0.45f);
    h.setValue(24, 30, 12);
    h.render(std::vector<float>(12, 0.0f)); // the block ends before frame 12: the change is dropped
    EXPECT_FLOAT_EQ(s.manualOffset[0], 0.45f);
}

} // namespace
