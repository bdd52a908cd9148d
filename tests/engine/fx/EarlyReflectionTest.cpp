// Early-reflection family (types 7-9): tap positions from the reflection time and
// the pre-delay, the arrival of the first reflection, all-pass delays.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/fx/CV9fx007Dsp.h"
#include "engine/fx/CV9fx008Dsp.h"
#include "engine/fx/CV9fx009Dsp.h"
#include "tests/engine/fx/EffectDspHarness.h"

namespace {

const HostSettings kHost7 = {{17, 30, 0, 0, 0, 0, 0, 0}, 40}; // reflection time: stored 7 + 10

// The cast is unchecked, so h must hold an effect derived from CV9fxERDsp. The reference follows
// later knob changes.
EarlyReflectionState& stateOf(EffectDspHarness& h) {
    return static_cast<CV9fxERDsp&>(h.dsp()).state();
}

TEST(EarlyReflection, LongestSettingsKeepTheLastTapInsideTheLine) {
    EffectDspHarness harness(dspMaker<CV9fx007Dsp>());
    harness.makeCurrent(kHost7);
    harness.setKnob(0, 80);
    harness.setKnob(1, 200);
    EXPECT_EQ(stateOf(harness).tap[24], 30913);
    // The pre-delay of 200 ms at 31.25 frames per ms is 6250 frames, and one more puts the first
    // tap at 6251.
    EXPECT_EQ(stateOf(harness).tap[0], 6251);
    EXPECT_EQ(stateOf(harness).allpassDelay[0], static_cast<int>(80 * 8.28125f) + 1);
}

TEST(EarlyReflection, PreDelayShiftsEveryTapAlike) {
    EffectDspHarness harness(dspMaker<CV9fx008Dsp>());
    harness.makeCurrent({{20, 20, 0, 0, 0, 0, 0, 0}, 40});
    // Taken as a copy, since a reference would see the knob change below and compare the new taps
    // with themselves.
    const EarlyReflectionState before = stateOf(harness);
    harness.setKnob(1, 52); // 32 ms later: 1,000 frames
    const EarlyReflectionState& after = stateOf(harness);
    // The tap formula runs in float and truncates, so a tap may land one frame short.
    for (int i = 0; i < kReflectionTapCount; ++i) {
        EXPECT_GE(after.tap[i] - before.tap[i], 999) << "tap " << i;
        EXPECT_LE(after.tap[i] - before.tap[i], 1000) << "tap " << i;
    }
    for (int k = 0; k < 4; ++k) EXPECT_EQ(after.allpassDelay[k], before.allpassDelay[k]);
}

TEST(EarlyReflection, FirstReflectionArrivesAfterThePreDelay) {
    const DspMaker makers[] = {dspMaker<CV9fx007Dsp>(), dspMaker<CV9fx008Dsp>(), dspMaker<CV9fx009Dsp>()};
    for (const DspMaker& make : makers) {
        EffectDspHarness harness(make);
        harness.makeCurrent(kHost7);
        // At 100 no dry impulse is left at frame 0, where firstNonZero would find it before the
        // reflection.
        harness.setInteger(3, 100);
        for (int ms : {0, 30, 200}) {
            // Clears the tail of the previous delay, which would otherwise sound before the new
            // reflection.
            harness.dsp().reset();
            harness.setKnob(1, ms);
            std::vector<float> left(8000, 0.0f), right(8000, 0.0f);
            // Only the right input is fed, yet both outputs must answer at the same frame.
            right[0] = 0.25f;
            harness.render(left, right);
            // Truncation gives frames 1, 938 (from 938.5) and 6251, all inside the 8000-frame
            // buffers.
            const int expected = static_cast<int>(ms * 31.25f + 1.0f);
            EXPECT_EQ(firstNonZero(left), expected) << ms << " ms";
            EXPECT_EQ(firstNonZero(right), expected) << ms << " ms";
        }
    }
}

TEST(EarlyReflection, DefaultsAndClassGains) {
    // makeCurrent is not called, so the checks below see the effect as construction leaves it.
    EffectDspHarness harness(dspMaker<CV9fx009Dsp>());
    CV9fxDsp& dsp = harness.dsp();
    EXPECT_FLOAT_EQ(dsp.getDefaultParameter(3), 0.4f);
    EXPECT_FLOAT_EQ(dsp.getDefaultParameter(4), 0.4f);
    EXPECT_EQ(dsp.fromNormalized(20, dsp.getDefaultParameter(20)), 19);
    EXPECT_EQ(dsp.fromNormalized(21, dsp.getDefaultParameter(21)), 10);
    EXPECT_EQ(dsp.workMemory()->common.classGainA, 1.0f);
}

} // namespace
