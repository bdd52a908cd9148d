// Symphonic Ensemble (type 24): fixed taps at depth 0, both outputs fed from
// either input, the sweep range at full depth and the dry path at wet level 0.
#include "engine/fx/CV9fx024Dsp.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/fx/ModulationDspHarness.h"

namespace {

using modtest::DspHarness;

// 0.35 x the sum, two 0 dB shelves at 1/2 each, taps x 4: an impulse of 0.5 gives 0.175 per tap.
constexpr float kTapAmplitude = 0.175f;
constexpr float kShelfTailTolerance = 2e-3f;

TEST(SymphonicEnsemble, DepthZeroGivesSixFixedTapsOnBothSides) {
    DspHarness h(24);
    h.setValue(3, 100);
    h.setValue(20, 0);
    const auto out = h.render(modtest::impulse(1024, 0.5f), std::vector<float>(1024, 0.0f));
    const std::size_t leftTaps[] = {312, 466, 469};
    const std::size_t rightTaps[] = {372, 406, 529};
    for (std::size_t t : leftTaps)
        EXPECT_NEAR(out.left[t], kTapAmplitude, kShelfTailTolerance) << "left " << t;
    for (std::size_t t : rightTaps)
        EXPECT_NEAR(out.right[t], kTapAmplitude, kShelfTailTolerance) << "right " << t;
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        const bool leftTap = i == 312 || i == 466 || i == 469;
        const bool rightTap = i == 372 || i == 406 || i == 529;
        if (!leftTap) {
            EXPECT_LT(std::fabs(out.left[i]), kShelfTailTolerance) << "left " << i;
        }
        if (!rightTap) {
            EXPECT_LT(std::fabs(out.right[i]), kShelfTailTolerance) << "right " << i;
        }
    }
}

TEST(SymphonicEnsemble, FullDepthSweepsEachTapWithinItsRange) {
    DspHarness h(24);
    h.setValue(3, 100);
    h.setValue(20, 99);                        // 253.44 frames x at most 1.084
    h.render(std::vector<float>(20000, 0.0f)); // somewhere inside the slow cycle
    const auto out = h.render(modtest::impulse(2048, 0.5f));
    const std::size_t reach = 312 + 275 + 2;
    EXPECT_LT(modtest::peakAbs(out.left, 0, 312), kShelfTailTolerance) << "no tap before its base";
    EXPECT_LT(modtest::peakAbs(out.left, 469 + 276), kShelfTailTolerance) << "no tap past base + sweep";
    EXPECT_GT(modtest::peakAbs(out.left, 312, reach), 0.05f);
}

TEST(SymphonicEnsemble, WetLevelZeroPassesTheInputOnceTheLineHasEmptied) {
    DspHarness h(24);
    h.render(modtest::noise(4000, 0.5f, 17));
    h.setValue(3, 0);
    h.render(std::vector<float>(2000, 0.0f)); // the taps reach about 805 frames back
    const auto in = modtest::noise(2000, 0.5f, 18);
    const auto out = h.render(in, in);
    for (std::size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out.left[i], in[i], 1e-6f) << i;
}

} // namespace
