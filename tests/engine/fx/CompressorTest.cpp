// Compressor (type 34): the static curve, make-up and attack tables, stereo link,
// the running look-ahead and hold that activation leaves, output level.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/fx/CV9fx034Dsp.h"
#include "tests/engine/fx/EffectDspHarness.h"

namespace {

// Drives one compressor through a test harness and compares its output and internal state with
// closed formulas. The fixture loads these host settings before a test body runs; the bodies then
// change single knobs, render buffers in place and read either the last sample or the live state.
// Signal and gain carry over from one render to the next unless reset is called. The table and
// shelf tests need no harness and call the functions directly.
const HostSettings kHost = {{1, 49, 130, 100, 0, 0, 35, 0}, 100};
constexpr int kLookAhead = 28; // frames: the activation value that the running compressor keeps

class CompressorFixture : public testing::Test {
protected:
    CompressorFixture() : harness(dspMaker<CV9fx034Dsp>()) { harness.makeCurrent(kHost); }
    // The unchecked cast holds because the constructor makes a CV9fx034Dsp. The result is a
    // reference, so a test sees the values left by the latest knob change or render.
    CompressorState& state() { return static_cast<CV9fx034Dsp&>(harness.dsp()).state(); }

    // Output of a steady DC level on both sides, after settling.
    float settledOutput(float level, int frames = 20000) {
        std::vector<float> left(frames, level), right(frames, level);
        harness.render(left, right);
        return left.back();
    }

    EffectDspHarness harness;
};

TEST(CompressorCurves, SensitivityAndAttackTables) {
    struct Row {
        int step;
        float makeUp;
    };
    for (const Row& r : {Row{49, 11.392f}, Row{60, 12.8f}, Row{90, 32.0f}, Row{99, 60.8f}, Row{0, 5.12f}}) {
        EXPECT_NEAR(CV9fx034Dsp::makeUpGain(r.step), r.makeUp, 1e-4f) << r.step;
    }
    EXPECT_NEAR(CV9fx034Dsp::gainFloor(49), 0.061f, 1e-6f);
    // Step 0 gives 0.1 ms, while the other three points lie on a line of 3 ms per step: 10 + 3 ×
    // (255 - 10) = 745.
    EXPECT_FLOAT_EQ(CV9fx034Dsp::attackTimeMs(0), 0.1f);
    EXPECT_FLOAT_EQ(CV9fx034Dsp::attackTimeMs(10), 10.0f);
    EXPECT_FLOAT_EQ(CV9fx034Dsp::attackTimeMs(11), 13.0f);
    EXPECT_FLOAT_EQ(CV9fx034Dsp::attackTimeMs(255), 745.0f);
}

TEST_F(CompressorFixture, ActivationLeavesHoldZeroAndTheTemplateLookAhead) {
    EXPECT_EQ(state().lookAhead, kLookAhead);
    EXPECT_EQ(state().hold[0], 0.0f);
    harness.setKnob(2, 0);
    EXPECT_NEAR(state().attack[0], 0.5214f, 1e-4f);
    // The processed path arrives after the look-ahead and the high shelf's one frame.
    harness.setKnob(6, 100);
    std::vector<float> left(100, 0.0f), right(100, 0.0f);
    left[0] = 0.01f;
    harness.render(left, right);
    EXPECT_EQ(firstNonZero(left), kLookAhead + 1);
}

TEST_F(CompressorFixture, GainFallsAboveThresholdAlongTheStaticCurve) {
    harness.setKnob(2, 0);  // fastest attack, so each level settles quickly
    harness.setKnob(6, 10); // output level 0.1 keeps the made-up signal below full scale
    const float t = CV9fx034Dsp::gainFloor(49);
    const float m = CV9fx034Dsp::makeUpGain(49);
    float previousGain = 2.0f;
    // The levels must rise, because the loop compares neighbouring gains. With t = 0.061, level
    // 0.001 gives a curve gain of about 0.985 and level 1.0 gives 0.061. The first heard gain is
    // about 1.12, under the starting value 2.0.
    for (float level : {0.001f, 0.01f, 0.1f, 0.5f, 1.0f}) {
        const float out = settledOutput(level);
        const float expectedGain = t / (t + level * (1.0f - t));
        EXPECT_NEAR(out / (level * m * 0.1f), expectedGain, 1e-3f) << level;
        const float gain = out / level;
        EXPECT_LT(gain, previousGain) << level; // louder input, less gain
        previousGain = gain;
    }
}

TEST_F(CompressorFixture, StereoLinkReducesBothSidesForOneLoudSide) {
    harness.setKnob(2, 0);
    for (int link : {0, 1}) {
        // Clears the gain reduction that the previous link setting left behind, so the second pass
        // does not start from it.
        harness.dsp().reset();
        harness.setKnob(0, link);
        std::vector<float> left(8000, 0.8f), right(8000, 0.0f);
        harness.render(left, right);
        const float leftGain = state().gain[0];
        const float rightGain = state().gain[1];
        if (link == 0) {
            // The curve puts level 0.8 at 0.061 / (0.061 + 0.8 × 0.939), about 0.075, well inside
            // the bound. This gain excludes make-up, since silence reads as 1.
            EXPECT_LT(leftGain, 0.2f);
            EXPECT_NEAR(rightGain, 1.0f, 1e-4f); // silent side keeps unity gain
        } else {
            EXPECT_LT(rightGain, 0.2f);
            EXPECT_NEAR(leftGain, rightGain, 1e-6f);
        }
    }
}

TEST_F(CompressorFixture, OutputLevelZeroSilencesTheProcessedSignal) {
    harness.setKnob(6, 0);
    std::vector<float> left(4000, 0.5f), right(4000, -0.5f);
    harness.render(left, right);
    EXPECT_EQ(firstNonZero(left), -1);
    EXPECT_EQ(firstNonZero(right), -1);
}

TEST_F(CompressorFixture, UnusedKnobAnswersZero) {
    EXPECT_EQ(harness.dsp().setParameter(27, 0, 0.7f), 0.0f);
    EXPECT_EQ(harness.dsp().getParameter(27), 0.0f);
    EXPECT_EQ(harness.dsp().getDefaultParameter(27), 0.0f);
}

TEST(FirstOrderShelf, UnityGainPassesTheSignal) {
    for (ShelfKind kind : {ShelfKind::Low, ShelfKind::High}) {
        const FirstOrderShelf s = firstOrderShelf(kind, 1.0f, kind == ShelfKind::Low ? 0.05f : 6.5f);
        float xPrev = 0.0f, yPrev = 0.0f;
        for (int i = 0; i < 50; ++i) {
            const float x = std::sin(0.3f * i);
            // The a1 term is added, not subtracted. Output equals input from a zero start when b0
            // is 1 and b1 cancels a1.
            const float y = s.b0 * x + s.b1 * xPrev + s.a1 * yPrev;
            EXPECT_NEAR(y, x, 1e-5f);
            xPrev = x;
            yPrev = y;
        }
    }
}

} // namespace
