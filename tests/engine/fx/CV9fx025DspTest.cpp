// Rotary Speaker (type 25): rotor speeds climbing one step per tick toward the
// targets of the slow / fast switch and the speed ratio, the speed-switch
// operation and its path through the effect unit, the cabinet with depth 0 and
// the dry signal replaced at the default wet level.
#include "engine/fx/CV9fx025Dsp.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/fx/CV9fx.h"
#include "tests/engine/fx/ModulationDspHarness.h"

namespace {

using modtest::DspHarness;

// Renders block by block until pred holds; answers the frames rendered (or limit).
template <class Pred> std::size_t renderUntil(DspHarness& h, Pred pred, std::size_t limit) {
    const std::vector<float> block(modtest::kBlock, 0.1f);
    std::size_t frames = 0;
    while (!pred() && frames < limit) {
        h.render(block);
        frames += modtest::kBlock;
    }
    return frames;
}

TEST(RotarySpeaker, RotorsClimbFromZeroAtTheirTickRatesAfterActivation) {
    DspHarness h(25);
    h.setValue(22, 0);
    auto& dsp = h.as<CV9fx025Dsp>();
    EXPECT_EQ(dsp.state().horn.speed, 0);
    EXPECT_EQ(dsp.state().drum.speed, 0);
    EXPECT_EQ(dsp.state().horn.target, 24);
    EXPECT_EQ(dsp.state().drum.target, 25);
    // The first tick comes with the first sample, then one every period.
    h.render(std::vector<float>(1 + 10 * 162, 0.0f));
    EXPECT_EQ(dsp.state().horn.speed, 11);
    EXPECT_EQ(dsp.state().drum.speed, 2);
    h.render(std::vector<float>(30000, 0.0f));
    EXPECT_EQ(dsp.state().horn.speed, 24);
    EXPECT_EQ(dsp.state().drum.speed, 25);
}

struct RampCase {
    bool toFast;
    int hornTicks;
    int drumTicks;
};

TEST(RotarySpeaker, SpeedSwitchRampsBothRotorsOneStepPerTick) {
    DspHarness h(25);
    h.setValue(22, 0);
    auto& dsp = h.as<CV9fx025Dsp>();
    h.render(std::vector<float>(32000, 0.0f)); // at the slow targets 24 and 25
    for (const RampCase c : {RampCase{true, 197, 231}, RampCase{false, 197, 231}}) {
        dsp.setSpeedSwitch(c.toFast);
        EXPECT_EQ(dsp.isFast(), c.toFast);
        EXPECT_FLOAT_EQ(dsp.getParameter(27), c.toFast ? 1.0f : 0.0f);
        const int horn = c.toFast ? 221 : 24;
        const int drum = c.toFast ? 256 : 25;
        const std::size_t hornFrames = renderUntil(
            h, [&] { return dsp.state().horn.speed == horn; }, 400000);
        // The first tick after the switch comes within one period.
        EXPECT_GE(hornFrames, static_cast<std::size_t>((c.hornTicks - 1) * 162));
        EXPECT_LE(hornFrames, static_cast<std::size_t>(c.hornTicks * 162 + modtest::kBlock));
        const std::size_t drumFrames =
            hornFrames + renderUntil(
                             h, [&] { return dsp.state().drum.speed == drum; }, 400000);
        EXPECT_GE(drumFrames, static_cast<std::size_t>((c.drumTicks - 1) * 1219));
        EXPECT_LE(drumFrames, static_cast<std::size_t>(c.drumTicks * 1219 + modtest::kBlock));
        EXPECT_EQ(dsp.state().horn.speed, horn) << "held at the target";
    }
}

TEST(RotarySpeaker, SpeedRatioMovesOnlyTheHornTarget) {
    DspHarness h(25);
    auto& dsp = h.as<CV9fx025Dsp>();
    const int ratios[] = {-10, -3, 0, 5, 10};
    for (bool fast : {false, true}) {
        dsp.setSpeedSwitch(fast);
        for (int ratio : ratios) {
            h.setValue(22, ratio);
            EXPECT_EQ(dsp.state().horn.target, CV9fx025Dsp::hornTargetSpeed(fast ? 1 : 0, ratio));
            EXPECT_EQ(dsp.state().drum.target, fast ? 256 : 25);
        }
    }
    EXPECT_EQ(CV9fx025Dsp::hornTargetSpeed(0, -10), 16);
    EXPECT_EQ(CV9fx025Dsp::hornTargetSpeed(1, 10), 310);
    EXPECT_EQ(CV9fx025Dsp::hornTargetSpeed(1, 99), 310) << "ratio clamped";
}

TEST(RotarySpeaker, EffectUnitParameter27ReachesTheSpeedSwitch) {
    CV9fx unit;
    unit.setParameterValue(2, 1, 25, 0); // FX2 type
    std::array<std::array<float, 32>, 4> in{};
    std::array<std::array<float, 32>, 4> out{};
    const float* inputs[4] = {in[0].data(), in[1].data(), in[2].data(), in[3].data()};
    float* outputs[4] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
    unit.process(inputs, outputs, 32, true);
    const auto* rotary = dynamic_cast<const CV9fx025Dsp*>(unit.currentDsp(1));
    ASSERT_NE(rotary, nullptr);
    EXPECT_FALSE(rotary->isFast());
    unit.setParameterValue(1, 27, 1, 0);
    EXPECT_TRUE(rotary->isFast());
    EXPECT_EQ(rotary->state().horn.target, CV9fx025Dsp::hornTargetSpeed(1, 5));
    unit.setParameterValue(1, 27, 0, 0);
    EXPECT_FALSE(rotary->isFast());
}

TEST(RotarySpeaker, DefaultWetLevelReplacesTheDrySignal) {
    DspHarness h(25);
    const auto out = h.render(modtest::impulse(700, 0.8f));
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(out.left[i], 0.0f) << i; // the nearest cabinet tap is 10 frames back
        EXPECT_EQ(out.right[i], 0.0f) << i;
    }
    EXPECT_GT(modtest::peakAbs(out.left, 10), 0.01f);
    EXPECT_GT(modtest::peakAbs(out.right, 10), 0.01f);
}

// The largest difference between the responses to an impulse at frame 0 and to
// one 9,000 frames later (the lines have emptied by then; the rotors have turned).
float responseDrift(int depth) {
    DspHarness h(25);
    h.setValue(20, depth);
    h.as<CV9fx025Dsp>().setSpeedSwitch(true);
    h.render(std::vector<float>(40000, 0.0f)); // both rotors at speed
    const auto first = h.render(modtest::impulse(9000, 0.5f));
    const auto second = h.render(modtest::impulse(9000, 0.5f));
    float drift = 0.0f;
    for (std::size_t i = 0; i < 2000; ++i) {
        drift = std::max(drift, std::fabs(first.left[i] - second.left[i]));
        drift = std::max(drift, std::fabs(first.right[i] - second.right[i]));
    }
    return drift;
}

TEST(RotarySpeaker, DepthZeroLeavesATimeInvariantCabinet) {
    EXPECT_LT(responseDrift(0), 1e-6f) << "no sweep, no feedback, no amplitude modulation";
    EXPECT_GT(responseDrift(62), 1e-3f) << "the host's depth modulates";
}

} // namespace
