// Chorus and flanger (types 12-15): fixed delays at depth 0, feedback echo ratio,
// crossed lanes of type 15, the dry path with the switch off, the right LFO offset
// and the waveform-7 difference between the two families.
#include "engine/fx/CV9fxModulatedDelayDsp.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/fx/LfoTables.h"
#include "tests/engine/fx/ModulationDspHarness.h"

namespace {

using modtest::DspHarness;

// The two 0 dB shelves pass a first sample at 1/2 x 1/2; the output stage scales by 4.
constexpr float kEchoAmplitude = 0.5f; // of an impulse of 0.5
// Pole and zero of a 0 dB shelf differ by about 1.5e-4, which leaves that much of a tail.
constexpr float kShelfTailTolerance = 2e-3f;

struct FixedDelayCase {
    int type;
    int delayStep; // ms
};

class FixedDelay : public testing::TestWithParam<FixedDelayCase> {};

TEST_P(FixedDelay, DepthZeroDelaysByTheSetMillisecondsPlusOne) {
    const FixedDelayCase c = GetParam();
    DspHarness h(c.type);
    h.setValue(3, 100);
    h.setValue(20, 0);                   // depth
    if (c.type >= 14) h.setValue(23, 0); // no feedback
    h.setValue(24, c.delayStep);
    const std::size_t expected = static_cast<std::size_t>(c.delayStep * 31.25f) + 1;
    const auto out = h.render(modtest::impulse(expected + 200, 0.5f), modtest::impulse(expected + 200, 0.5f));
    for (const auto* side : {&out.left, &out.right}) {
        EXPECT_EQ(modtest::argMaxAbs(*side), expected);
        EXPECT_NEAR((*side)[expected], kEchoAmplitude, kShelfTailTolerance);
        EXPECT_LT(modtest::peakAbs(*side, 0, expected), kShelfTailTolerance) << "nothing before the echo";
    }
}

INSTANTIATE_TEST_SUITE_P(ChorusAndFlanger, FixedDelay,
                         testing::Values(FixedDelayCase{12, 0}, FixedDelayCase{12, 10},
                                         FixedDelayCase{12, 200}, FixedDelayCase{13, 5},
                                         FixedDelayCase{14, 0}, FixedDelayCase{14, 50},
                                         FixedDelayCase{15, 25}));

TEST(CrossFlanger, SendsEachInputToTheOtherSideAndFeedsBackAcross) {
    DspHarness h(15);
    h.setValue(3, 100);
    h.setValue(20, 0);
    h.setValue(23, 80); // feedback 0.7477
    h.setValue(24, 20); // 626 frames
    const std::size_t delay = 626;
    const auto out =
        h.render(modtest::impulse(3 * delay + 50, 0.5f), std::vector<float>(3 * delay + 50, 0.0f));
    EXPECT_NEAR(out.right[delay], kEchoAmplitude, kShelfTailTolerance) << "left input, right output";
    EXPECT_LT(std::fabs(out.left[delay]), kShelfTailTolerance);
    // The right read is fed back into lane 1, which the left side reads.
    EXPECT_NEAR(out.left[2 * delay], kEchoAmplitude * 80 * 0.009346962f, kShelfTailTolerance);
    EXPECT_LT(std::fabs(out.right[2 * delay]), kShelfTailTolerance);
}

TEST(StereoFlanger, EchoesDecayByTheFeedbackCoefficient) {
    const int feedbackSteps[] = {-75, -20, 40, 99};
    for (int step : feedbackSteps) {
        DspHarness h(14);
        h.setValue(3, 100);
        h.setValue(20, 0);
        h.setValue(23, step);
        h.setValue(24, 10); // 313 frames
        const std::size_t delay = 313;
        const auto out = h.render(modtest::impulse(4 * delay, 0.5f));
        const float expected = std::clamp(step * 0.009346962f, -0.998046875f, 0.998046875f);
        EXPECT_NEAR(out.left[2 * delay] / out.left[delay], expected, 1e-3f) << "feedback step " << step;
        EXPECT_NEAR(out.left[3 * delay] / out.left[2 * delay], expected, 1e-3f) << "feedback step " << step;
    }
}

TEST(StereoFlanger, NegativeSweepNeverReadsAheadOfTheWritePosition) {
    // Waveform 0 bends the hump below 0 near point 117: at full depth the sweep
    // reaches -2.4 frames, more than the 1-frame base delay at 0 ms.
    DspHarness h(14);
    h.setValue(3, 100);
    h.setValue(20, 99);
    h.setValue(21, 216); // a cycle every 1,041 samples
    h.setValue(22, 0);
    h.setValue(23, 0);
    h.setValue(24, 0);
    std::vector<float> in(24000, 0.0f);
    const auto burst = modtest::noise(2000, 0.5f, 23);
    std::copy(burst.begin(), burst.end(), in.begin());
    const auto out = h.render(in);
    // A read past the write position would bring the burst back one line length
    // (16,384 frames) later.
    EXPECT_LT(modtest::peakAbs(out.left, 4000), 1e-3f);
    EXPECT_LT(modtest::peakAbs(out.right, 4000), 1e-3f);
}

TEST(ChorusAndFlanger, SwitchOffGivesFourTimesTheEqualisedInput) {
    for (int type : {12, 13, 14, 15}) {
        DspHarness h(type);
        h.setValue(5, 0);
        const auto in = modtest::noise(4096, 0.2f, 7);
        const auto out = h.render(in);
        double error = 0.0;
        double power = 0.0;
        for (std::size_t i = 0; i < in.size(); ++i) {
            error += (out.left[i] - in[i]) * (out.left[i] - in[i]);
            power += in[i] * in[i];
        }
        EXPECT_LT(std::sqrt(error / power), 5e-3) << "type " << type << ": 0 dB shelves at 1/4, times 4";
    }
}

TEST(ChorusAndFlanger, RightLfoRunsHalfACycleBehindInTypes12And14) {
    struct Case {
        int type;
        bool sidesEqual;
    };
    for (const Case c : {Case{12, false}, Case{13, true}, Case{14, false}}) {
        DspHarness h(c.type);
        h.setValue(21, 150); // 8 Hz: several cycles in the signal
        const auto out = h.render(modtest::sine(8192, 0.3f, 300.0));
        float difference = 0.0f;
        for (std::size_t i = 0; i < out.left.size(); ++i)
            difference = std::max(difference, std::fabs(out.left[i] - out.right[i]));
        if (c.sidesEqual) {
            EXPECT_EQ(difference, 0.0f) << "type " << c.type;
        } else {
            EXPECT_GT(difference, 0.05f) << "type " << c.type;
        }
    }
}

TEST(ChorusAndFlanger, WaveformSevenIsTheHumpInTheChorusAndTheTriangleInTheFlanger) {
    DspHarness chorus(12);
    chorus.setValue(22, 7);
    EXPECT_EQ(chorus.as<CV9fxModulatedDelayDsp>().state().waveSegment, LfoTables::kHumpSegment);
    DspHarness flanger(14);
    flanger.setValue(22, 7);
    EXPECT_EQ(flanger.as<CV9fxModulatedDelayDsp>().state().waveSegment, LfoTables::kTriangleSegment);
    EXPECT_FLOAT_EQ(flanger.as<CV9fxModulatedDelayDsp>().state().shapeWeight, -0.09375f);
}

TEST(ChorusAndFlanger, SweepMovesTheEchoOverTheDepth) {
    // Triangle LFO at speed 0 turns 2^20 samples a cycle: over 0.1 s the delay
    // barely moves, so the echo sits at base + depth x triangle at the phase reached.
    DspHarness h(13);
    h.setValue(3, 100);
    h.setValue(20, 99); // 253.44 frames
    h.setValue(21, 0);  // increment 1
    h.setValue(22, 1);  // triangle
    h.setValue(24, 5);  // 157 frames
    std::vector<float> silence(1 << 16, 0.0f);
    h.render(silence); // phase 65,536: triangle point 8 = 64/512
    const auto out = h.render(modtest::impulse(1024, 0.5f));
    const std::size_t peak = modtest::argMaxAbs(out.left);
    const double expected = 157 + 253.44 * 64.0 / 512.0; // 188.7 frames
    EXPECT_NEAR(static_cast<double>(peak), expected, 1.0);
    EXPECT_EQ(modtest::argMaxAbs(out.right), peak) << "type 13 has no right offset";
}

TEST(ChorusAndFlanger, ResetClearsTheLineButKeepsTheLfoPhase) {
    DspHarness h(12);
    h.render(modtest::noise(3000, 0.5f, 3));
    const uint32_t phase = h.as<CV9fxModulatedDelayDsp>().state().phase;
    EXPECT_NE(phase, 0u);
    h.dsp().reset();
    EXPECT_EQ(h.as<CV9fxModulatedDelayDsp>().state().phase, phase);
    h.dsp().activate();
    EXPECT_EQ(h.as<CV9fxModulatedDelayDsp>().state().phase, 0u) << "activation restarts the LFO";
}

} // namespace
