// Properties every modulation effect type (12-19, 24, 25) shares: bounded and
// finite output for hostile signals, silence after reset, the knob front's
// conversions, no allocation while rendering, and the unit running the type.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/fx/CV9fx.h"
#include "engine/fx/CV9fxKnobDsp.h"
#include "engine/fx/EffectTypeTable.h"
#include "support/AllocationCounter.h"
#include "tests/engine/fx/ModulationDspHarness.h"

namespace {

using modtest::DspHarness;
using modtest::Stereo;

// At 31250 frames per second this is 1.28 s, rendered as 1250 blocks of 32.
constexpr std::size_t kLength = 40000; // frames: longer than every line and a slow rotor tick

// The fatal assertions leave this helper at the first bad sample, so a broken effect reports one
// failure per signal instead of thousands, and the caller still goes on to its next signal. The
// limit of 1 is exact, with no tolerance for overshoot.
void expectFiniteAndBounded(const Stereo& out, const char* what) {
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << what << " at " << i;
        ASSERT_LE(std::fabs(out.left[i]), 1.0f) << what << " at " << i;
        ASSERT_LE(std::fabs(out.right[i]), 1.0f) << what << " at " << i;
    }
}

class ModulationType : public testing::TestWithParam<int> {};

// There is no reset between the signals, so each one meets whatever the previous one left in the
// effect's memory and feedback. The order therefore matters when a failure has to be reproduced.
TEST_P(ModulationType, StaysFiniteAndBoundedOnHostileSignals) {
    DspHarness h(GetParam());
    expectFiniteAndBounded(h.render(modtest::noise(kLength, 1.0f, 11)), "full-scale noise");
    expectFiniteAndBounded(h.render(std::vector<float>(kLength, 1.0f), std::vector<float>(kLength, -1.0f)),
                           "DC");
    expectFiniteAndBounded(h.render(modtest::impulse(kLength, 1.0f)), "impulse");
    // Every knob at its extremes.
    for (int k = 20; k < 28; ++k) h.dsp().setParameter(k, 0, 1.0f);
    expectFiniteAndBounded(h.render(modtest::noise(kLength, 1.0f, 12)), "knobs at maximum");
    // This follows the run at maximum without a reset, so the jump from one knob extreme to the
    // other is covered too.
    for (int k = 20; k < 28; ++k) h.dsp().setParameter(k, 0, 0.0f);
    expectFiniteAndBounded(h.render(modtest::noise(kLength, 1.0f, 13)), "knobs at minimum");
}

TEST_P(ModulationType, SilenceAndDenormalInputGiveExactSilenceAfterReset) {
    DspHarness h(GetParam());
    // Loud noise fills the memory first, so that anything reset() fails to clear would show up as
    // non-zero output.
    h.render(modtest::noise(kLength, 0.8f, 21));
    h.dsp().reset();
    std::vector<float> tiny(kLength, 1e-39f); // below 2^-31: flushed to 0
    // Odd samples are ordinary floats rather than denormals, but 3e-10 is still under 2^-31 (about
    // 4.7e-10), so both kinds of tiny input must be flushed.
    for (std::size_t i = 1; i < tiny.size(); i += 2) tiny[i] = -3e-10f;
    const Stereo out = h.render(tiny);
    EXPECT_EQ(modtest::peakAbs(out.left), 0.0f);
    EXPECT_EQ(modtest::peakAbs(out.right), 0.0f);
}

TEST_P(ModulationType, KnobsConvertThroughTheirRowsAndClamp) {
    DspHarness h(GetParam());
    // A reference cast throws if the type is not built on the knob front, which fails the test at
    // once.
    auto& dsp = dynamic_cast<CV9fxKnobDsp&>(h.dsp());
    for (int k = 0; k < 8; ++k) {
        const int index = 20 + k;
        const EffectKnobRange& row = dsp.knobRanges()[k];
        EXPECT_EQ(dsp.fromNormalized(index, dsp.getDefaultParameter(index)), row.initial) << index;
        EXPECT_EQ(dsp.fromNormalized(index, dsp.toNormalized(index, row.max)), row.max) << index;
        EXPECT_EQ(dsp.fromNormalized(index, -3.0f), row.min) << index;
        EXPECT_EQ(dsp.fromNormalized(index, 7.0f), row.max) << index;
        // NaN fails every ordered comparison, so it can slip through a plain clamp; the conversion
        // has to send it to the row's minimum.
        EXPECT_EQ(dsp.fromNormalized(index, std::numeric_limits<float>::quiet_NaN()), row.min) << index;
        const float taken = dsp.setParameter(index, 0, 2.0f);
        // A row whose minimum equals its maximum has no range to scale over, so its normalized
        // value is 0 even for an input above 1.
        EXPECT_FLOAT_EQ(taken, row.max == row.min ? 0.0f : 1.0f) << index;
        EXPECT_FLOAT_EQ(dsp.getParameter(index), taken) << index;
    }
    // Index 28 is one past the last knob, and reads and conversions there must give 0.
    EXPECT_EQ(dsp.toNormalized(28, 5), 0.0f);
    EXPECT_EQ(dsp.getParameter(28), 0.0f);
    EXPECT_FLOAT_EQ(dsp.getDefaultParameter(5), dsp.getParameter(5))
        << "the switch default is its current value";
}

TEST_P(ModulationType, RendersWithoutAllocating) {
    DspHarness h(GetParam());
    const std::vector<float> in = modtest::noise(32, 0.5f, 31);
    float outL[32];
    float outR[32];
    const float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {outL, outR};
    // The counter starts after the harness and input buffer are built, so their allocations stay
    // out of the total. Everything from here to the check counts, including the parameter calls,
    // reset() and activate().
    AllocationCounter processOnly;
    for (int b = 0; b < 100; ++b) {
        h.dsp().process(ins, outs, 32, 0);
        h.dsp().setParameter(20, 5, 0.5f); // queued for frame 5 of the next block
        h.dsp().clearParameterQueue();
    }
    h.dsp().reset();
    h.dsp().activate();
    EXPECT_EQ(processOnly.allocations(), 0u);
}

TEST_P(ModulationType, RunsInTheEffectUnit) {
    const int type = GetParam();
    CV9fx unit;
    unit.setParameterValue(2, 0, type, 0); // FX1 type
    std::array<std::array<float, 32>, 4> in{};
    std::array<std::array<float, 32>, 4> out{};
    const float* inputs[4] = {in[0].data(), in[1].data(), in[2].data(), in[3].data()};
    float* outputs[4] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
    // The type set above must be current by the end of these two silent blocks.
    unit.process(inputs, outputs, 32, true);
    unit.process(inputs, outputs, 32, true);
    ASSERT_EQ(unit.effectType(0), type);
    const CV9fxDsp* dsp = unit.currentDsp(0);
    // Needed before the typeid below, which throws on a null pointer.
    ASSERT_NE(dsp, nullptr);
    EXPECT_EQ(typeid(*dsp), typeid(*effectTypeTable()[type].create(nullptr, 1)));
    // Unlike DspHarness, nothing here pushes the host's initial values, so the unit must leave the
    // class defaults in place.
    EXPECT_FLOAT_EQ(dsp->getParameter(3), dsp->getDefaultParameter(3));
    for (int k = 20; k < 28; ++k) EXPECT_FLOAT_EQ(dsp->getParameter(k), dsp->getDefaultParameter(k)) << k;
    std::mt19937 rng(41);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    // 400 blocks are 12800 frames. The arrays are refilled in place, which keeps the channel
    // pointers valid.
    for (int b = 0; b < 400; ++b) {
        for (auto& channel : in) {
            for (float& v : channel) v = dist(rng);
        }
        unit.process(inputs, outputs, 32, true);
        for (const auto& channel : out) {
            for (float v : channel) ASSERT_TRUE(std::isfinite(v));
        }
    }
}

// A type added here also needs a row in kHostInitial, because hostInitial() otherwise falls back
// to the values of type 12. The generated names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Types12To19And24And25, ModulationType,
                         testing::Values(12, 13, 14, 15, 16, 17, 18, 19, 24, 25),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Type" + std::to_string(info.param);
                         });

} // namespace
