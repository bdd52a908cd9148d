// Type and routing changes of the effect unit, and its allocation-free render path.
#include "engine/fx/CV9fx.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/fx/CV9fx000Dsp.h"
#include "engine/fx/EffectTypeTable.h"
#include "tests/engine/fx/FxUnitFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr int kInvertType = 7;
constexpr float kInvertDefaultWet = 0.4f;

// An effect that negates its pair, so the block in which it starts to sound can
// be seen; its wet level defaults to 0.4.
class InvertDsp : public CV9fxDsp {
public:
    using CV9fxDsp::CV9fxDsp;
    float getDefaultParameter(int index) const noexcept override {
        return index == 3 ? kInvertDefaultWet : CV9fxDsp::getDefaultParameter(index);
    }

protected:
    void processSamples(const float* const* inputs, float* const* outputs, int frames,
                        int channel) noexcept override {
        for (int i = 0; i < frames; ++i) {
            applyChangesUpTo(i);
            outputs[channel][i] = -inputs[channel][i];
            outputs[channel + 1][i] = -inputs[channel + 1][i];
        }
    }
};

EffectTypeTable tableWithInvert() {
    EffectTypeTable table = effectTypeTable();
    table[kInvertType].create = &makeEffectDsp<InvertDsp>;
    return table;
}

class SwitchFixture : public FxUnitFixture {
protected:
    SwitchFixture() : FxUnitFixture(std::make_unique<CV9fx>(tableWithInvert())) {
        fillConstant(0, 0.5f);
        fillConstant(1, 0.5f);
        runBlocks(kSettleBlocks);
    }
};

TEST_F(SwitchFixture, TypeChangeCompletesAtTheEndOfTheNextBlock) {
    const CV9fxDsp* before = unit->currentDsp(0);
    unit->setParameterValue(2, 0, kInvertType, 0);
    EXPECT_EQ(unit->effectType(0), kInvertType);
    EXPECT_EQ(unit->currentDsp(0), before);
    EXPECT_TRUE(before->hasPendingSwitch());
    EXPECT_EQ(unit->getParameter(12 + 3), 0.0f); // the outgoing effect's wet level went to 0
    // While the switch is pending the host's values are kept for the new type.
    EXPECT_EQ(unit->getParameterValue(0, 3), 40);
    unit->setParameterValue(0, 5, 1, 0);
    EXPECT_EQ(unit->getParameterValue(0, 5), 1);

    run(); // the old effect still sounds in this block
    EXPECT_GT(out[0][kFrames - 1], 0.0f);
    const CV9fxDsp* after = unit->currentDsp(0);
    EXPECT_NE(after, before);
    EXPECT_FALSE(after->hasPendingSwitch());
    EXPECT_EQ(after->workMemory(), before->workMemory());
    EXPECT_FLOAT_EQ(after->getParameter(3), kInvertDefaultWet);
    EXPECT_EQ(after->getParameter(5), 1.0f);

    run(); // the new effect from the next block on
    for (int i = 0; i < kFrames; ++i) EXPECT_LT(out[0][i], 0.0f) << i;
    // The slot's input gains fell during the first block and rise again.
    const float first = out[0][0];
    runBlocks(kSettleBlocks);
    EXPECT_LT(out[0][0], first);
    EXPECT_NEAR(out[0][0], -0.5f, kSettledTolerance);
}

TEST_F(SwitchFixture, ValueSentAfterTheSwitchGoesStraightToTheNewType) {
    unit->setParameterValue(2, 0, kInvertType, 0);
    run();
    unit->setParameterValue(0, 3, 70, 0);
    EXPECT_FLOAT_EQ(unit->currentDsp(0)->getParameter(3), 0.7f);
    EXPECT_EQ(unit->getParameterValue(0, 3), 70);
}

TEST_F(SwitchFixture, RoutingChangeWaitsForTheInputGainsToFade) {
    fillConstant(2, 0.5f);
    fillConstant(3, 0.5f);
    runBlocks(kSettleBlocks);
    unit->setParameterValue(0, 3, 30, 0);
    unit->setParameterValue(2, 8, 1, 0);
    EXPECT_EQ(unit->requestedRouting(), 1);

    int blocks = 0;
    float lastGain = 1.0f; // input gain g0 at the end of the previous block, measured on output 1
    while (unit->currentRouting() == 0 && blocks < 100) {
        run();
        ++blocks;
        const float gain = out[0][kFrames - 1] / 0.5f;
        if (unit->currentRouting() == 0) {
            EXPECT_GT(gain, 0.01f) << blocks; // not yet faded: the change waits
            // Until then outputs 3 and 4 carry FX2's (fading) pass-through of inputs 3 and 4.
            EXPECT_LT(out[2][kFrames - 1], 0.5f);
        } else {
            EXPECT_LE(gain, 0.01f);
        }
        lastGain = gain;
    }
    ASSERT_EQ(unit->currentRouting(), 1);
    EXPECT_LE(lastGain, 0.01f);
    // About 920 samples of fading (29 ms).
    EXPECT_GE(blocks * kFrames, 900);
    EXPECT_LE(blocks * kFrames, 960);
    // Both slots got their saved values back.
    EXPECT_EQ(unit->getParameterValue(0, 3), 30);
    run();
    for (int i = 0; i < kFrames; ++i) EXPECT_EQ(out[2][i], in[2][i]); // serial routing passes inputs 3 and 4
}

TEST_F(SwitchFixture, TypeRequestDuringARoutingChangeWaitsForTheRoutingChange) {
    unit->setParameterValue(2, 8, 2, 0);
    run();
    unit->setParameterValue(2, 1, kInvertType, 0);
    run();
    EXPECT_EQ(unit->currentRouting(), 0);
    EXPECT_TRUE(unit->currentDsp(1)->hasPendingSwitch());
    runBlocks(40);
    EXPECT_EQ(unit->currentRouting(), 2);
    EXPECT_FALSE(unit->currentDsp(1)->hasPendingSwitch());
    EXPECT_FLOAT_EQ(unit->currentDsp(1)->getParameter(3), kInvertDefaultWet);
}

TEST_F(SwitchFixture, ResetDropsTheGainsToZero) {
    unit->reset();
    fillConstant(0, 0.5f);
    run();
    EXPECT_LT(out[0][0], 0.01f);
    EXPECT_GT(out[0][kFrames - 1], out[0][0]);
}

// Nothing on the render path allocates: processing in every routing, type and
// routing changes completing inside process, and reset.
TEST_F(SwitchFixture, RenderPathAllocatesNothing) {
    AllocationCounter counter;
    for (int routing : {1, 2, 0}) {
        unit->setParameterValue(2, 8, routing, 0);
        runBlocks(40);
        unit->setParameterValue(2, 0, kInvertType, 0);
        unit->setParameterValue(0, 3, 80, 5);
        run();
        unit->setParameterValue(2, 1, 3, 0);
        runBlocks(2, false);
        unit->setParameterValue(2, 6, 0x80 | 20, 0);
        unit->setLevel(3, 0.5f);
        unit->reset();
        run();
    }
    const std::size_t allocations = counter.allocations();
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(unit->currentRouting(), 0);
}

TEST(AllocationCounter, CountsOnlyWhileAlive) {
    int* volatile before = new int(1); // volatile: the compiler may not elide the pair
    std::size_t allocations = 0, deallocations = 0;
    {
        AllocationCounter counter;
        int* volatile made = new int(3);
        delete made;
        allocations = counter.allocations();
        deallocations = counter.deallocations();
    }
    delete before;
    EXPECT_EQ(allocations, 1u);
    EXPECT_EQ(deallocations, 1u);
}

} // namespace
