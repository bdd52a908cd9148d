// Exciter (type 23): the wet path is the shelved signal delayed by the emphatic
// spacing plus the blend-weighted second difference at that spacing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/fx/CV9fx023Dsp.h"
#include "tests/engine/fx/EffectDspHarness.h"

namespace {

// Flat 0 dB shelves leave a gain of (32768/32767) and a residue of the pole-zero
// mismatch, both below this.
constexpr float kFlatShelfTolerance = 2e-3f;
constexpr float kImpulse = 0.1f;

class ExciterFixture : public testing::Test {
protected:
    ExciterFixture() : harness(dspMaker<CV9fx023Dsp>()) {
        harness.makeCurrent({{99, 4, 0, 0, 0, 0, 0, 0}, 100});
    }

    std::vector<float> impulseResponse(int blend, int emphatic) {
        harness.dsp().reset();
        harness.setKnob(0, blend);
        harness.setKnob(1, emphatic);
        std::vector<float> left(64, 0.0f), right(64, 0.0f);
        left[0] = kImpulse;
        harness.render(left, right);
        return left;
    }

    EffectDspHarness harness;
};

TEST_F(ExciterFixture, EmphaticPointSetsTheSpacing) {
    for (int emphatic : {0, 4, 9}) {
        const int d = emphatic + 1;
        const std::vector<float> h = impulseResponse(0, emphatic);
        EXPECT_EQ(static_cast<CV9fx023Dsp&>(harness.dsp()).state().spacing, d);
        // Blend 0: the wet signal is the input delayed by d frames.
        for (int i = 0; i < 40; ++i) {
            EXPECT_NEAR(h[i], i == d ? kImpulse : 0.0f, kFlatShelfTolerance) << "d " << d << " sample " << i;
        }
    }
}

TEST_F(ExciterFixture, BlendWeighsTheSecondDifference) {
    const int d = 5;
    for (int blend : {80, -50, 99}) {
        const float b = -blend / 100.0f;
        const std::vector<float> h = impulseResponse(blend, d - 1);
        // W = z[n - d] + b (z[n] - 2 z[n - d] + z[n - 2d]).
        EXPECT_NEAR(h[0], kImpulse * b, kFlatShelfTolerance) << blend;
        EXPECT_NEAR(h[d], kImpulse * (1.0f - 2.0f * b), kFlatShelfTolerance) << blend;
        EXPECT_NEAR(h[2 * d], kImpulse * b, kFlatShelfTolerance) << blend;
        EXPECT_NEAR(h[3 * d], 0.0f, kFlatShelfTolerance) << blend;
    }
}

TEST_F(ExciterFixture, OutputStaysSymmetricForOppositeInputs) {
    std::vector<float> a(2000), b(2000), right(2000, 0.0f), right2(2000, 0.0f);
    for (int i = 0; i < 2000; ++i) {
        a[i] = 0.3f * ((i * 7919) % 200 - 100) / 100.0f;
        b[i] = -a[i];
    }
    harness.render(a, right);
    harness.dsp().reset();
    harness.render(b, right2);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(a[i], -b[i]) << i;
}

} // namespace
