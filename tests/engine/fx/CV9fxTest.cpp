#include "engine/fx/CV9fx.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/fx/EffectTypeTable.h"
#include "tests/engine/fx/FxUnitFixture.h"

namespace {

constexpr float kFull = 0.9980469f;

struct PanCase {
    int position;
    float left;
    float right;
};

class MixPanGains : public testing::TestWithParam<PanCase> {};

TEST_P(MixPanGains, PairFromPosition) {
    const PanCase& c = GetParam();
    const auto [left, right] = CV9fx::mixPanGains(c.position);
    EXPECT_FLOAT_EQ(left, c.left);
    EXPECT_FLOAT_EQ(right, c.right);
}

INSTANTIATE_TEST_SUITE_P(Positions, MixPanGains,
                         testing::Values(PanCase{0, 0.0f, 0.0f}, PanCase{1, kFull, 0.0f},
                                         PanCase{51, kFull - 0.5f, 0.5f},
                                         PanCase{6, kFull - 26 / 512.0f, 26 / 512.0f},
                                         PanCase{101, 0.0f, kFull}, // 512/512 is limited to 511/512
                                         PanCase{102, 0.0f, 0.0f}, PanCase{-3, 0.0f, 0.0f}));

struct PanByteCase {
    int byte; // as the host sends it: bit 7 switch, bits 0-6 position
    int position;
};

class PanByte : public FxUnitFixture, public testing::WithParamInterface<PanByteCase> {};

// Routing 0: FX2's output (in3 passed through) is mixed into outputs 1 and 2 by pan 1.
TEST_P(PanByte, MeasuredMixGainsFollowTheHostByte) {
    const PanByteCase& c = GetParam();
    unit->setParameterValue(2, 6, c.byte, 0);
    unit->setParameterValue(2, 7, 0, 0);
    EXPECT_EQ(unit->getParameterValue(2, 6), c.position);
    fillConstant(2, 0.5f);
    runBlocks(kSettleBlocks);
    const auto [left, right] = CV9fx::mixPanGains(c.position);
    for (int i = 0; i < kFrames; ++i) {
        EXPECT_NEAR(out[0][i], 0.5f * left, kSettledTolerance);
        EXPECT_NEAR(out[1][i], 0.5f * right, kSettledTolerance);
        EXPECT_NEAR(out[2][i], 0.5f, kSettledTolerance);
        EXPECT_EQ(out[3][i], 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Bytes, PanByte,
                         testing::Values(PanByteCase{0x80 | 51, 51}, PanByteCase{0x80 | 1, 1},
                                         PanByteCase{0x80 | 101, 101},
                                         PanByteCase{128, 0},      // switch on, position 0
                                         PanByteCase{51, 0},       // switch off
                                         PanByteCase{0xFF, 101})); // 127 clamps to 101

class UnitFixture : public FxUnitFixture {};

TEST_F(UnitFixture, StartsParallelWithNoEffectAndOwnDefaults) {
    EXPECT_EQ(unit->currentRouting(), 0);
    EXPECT_EQ(unit->requestedRouting(), 0);
    EXPECT_EQ(unit->effectType(0), 0);
    EXPECT_EQ(unit->getParameterValue(2, 2), 50);
    EXPECT_EQ(unit->getParameterValue(2, 6), 50);
    EXPECT_EQ(unit->getParameterValue(2, 9), 1);
    EXPECT_EQ(unit->getParameterValue(0, 3), 100);
    EXPECT_FALSE(unit->currentDsp(0)->hasPendingSwitch());
    EXPECT_NE(unit->currentDsp(0), unit->currentDsp(1));
    EXPECT_NE(unit->currentDsp(0)->workMemory(), unit->currentDsp(1)->workMemory());
}

struct DryCase {
    int routing;
    bool enabled;
};

class DryPath : public FxUnitFixture, public testing::WithParamInterface<DryCase> {};

// With No Effect in both slots and nothing on inputs 3 and 4, outputs 1 and 2
// return inputs 1 and 2 once the input gains have settled.
TEST_P(DryPath, ReturnsItsInput) {
    const DryCase& c = GetParam();
    unit->setParameterValue(2, 8, c.routing, 0);
    unit->setParameterValue(2, 6, 0x80 | 1, 0);   // serial routing: left stays left
    unit->setParameterValue(2, 7, 0x80 | 101, 0); // and right stays right
    runBlocks(kSettleBlocks, c.enabled);
    ASSERT_EQ(unit->currentRouting(), c.routing);
    for (int b = 0; b < 4; ++b) {
        fillNoise(0, 0.9f);
        fillNoise(1, 0.9f);
        run(c.enabled);
        // Routing 2 mixes FX1's output through the pans, whose full scale is 511/512.
        const float scale = c.routing == 2 ? kFull : 1.0f;
        for (int i = 0; i < kFrames; ++i) {
            EXPECT_NEAR(out[0][i], scale * in[0][i], kSettledTolerance);
            EXPECT_NEAR(out[1][i], scale * in[1][i], kSettledTolerance);
            EXPECT_EQ(out[2][i], 0.0f);
            EXPECT_EQ(out[3][i], 0.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Routings, DryPath,
                         testing::Values(DryCase{0, true}, DryCase{0, false}, DryCase{1, true},
                                         DryCase{1, false}, DryCase{2, true}, DryCase{2, false}));

TEST_F(UnitFixture, SerialSideRoutingPassesInputsThreeAndFourUnchanged) {
    unit->setParameterValue(2, 8, 1, 0);
    runBlocks(kSettleBlocks);
    fillNoise(2, 0.7f);
    fillNoise(3, 0.7f);
    run();
    EXPECT_EQ(std::memcmp(out[2].data(), in[2].data(), sizeof(in[2])), 0);
    EXPECT_EQ(std::memcmp(out[3].data(), in[3].data(), sizeof(in[3])), 0);
    EXPECT_TRUE(unit->isActive(1)); // the side input carries signal
}

TEST_F(UnitFixture, DisabledParallelRoutingMixesTheScaledSideInputAndSilencesOutputsThreeAndFour) {
    unit->setParameterValue(2, 6, 0x80 | 51, 0);
    unit->setParameterValue(2, 7, 0, 0);
    fillConstant(0, 0.25f);
    fillConstant(2, 0.5f);
    runBlocks(kSettleBlocks, false);
    const auto [left, right] = CV9fx::mixPanGains(51);
    for (int i = 0; i < kFrames; ++i) {
        EXPECT_NEAR(out[0][i], 0.25f + 0.5f * left, kSettledTolerance);
        EXPECT_NEAR(out[1][i], 0.5f * right, kSettledTolerance);
        EXPECT_EQ(out[2][i], 0.0f);
        EXPECT_EQ(out[3][i], 0.0f);
    }
}

TEST_F(UnitFixture, OutputsAreClampedToUnity) {
    fillConstant(0, 1.0f);
    fillConstant(2, 1.0f); // FX2's output adds through pan 1 onto output 1
    unit->setParameterValue(2, 6, 0x80 | 1, 0);
    runBlocks(kSettleBlocks);
    for (int i = 0; i < kFrames; ++i) EXPECT_EQ(out[0][i], 1.0f);
}

TEST_F(UnitFixture, SilentSlotStopsAfter500BlocksAndRestartsInTheSameBlock) {
    fillConstant(2, 0.25f);
    runBlocks(kSettleBlocks);
    EXPECT_TRUE(unit->isActive(1));
    fillConstant(2, 0.0f);
    runBlocks(499);
    EXPECT_TRUE(unit->isActive(1));
    run();
    EXPECT_FALSE(unit->isActive(1));
    EXPECT_FALSE(unit->isActive(0));
    in[2][17] = 0.5f;
    run();
    EXPECT_TRUE(unit->isActive(1));
    EXPECT_NEAR(out[2][17], 0.5f, kSettledTolerance); // FX2 processed this very block
}

TEST_F(UnitFixture, OwnAndSlotParameterValuesClampAndIgnoreBadAddresses) {
    unit->setParameterValue(2, 0, 99, 0);
    EXPECT_EQ(unit->getParameterValue(2, 0), 34);
    unit->setParameterValue(2, 8, -5, 0);
    EXPECT_EQ(unit->requestedRouting(), 0);
    unit->setParameterValue(2, 8, 7, 0);
    EXPECT_EQ(unit->requestedRouting(), 2);
    unit->setParameterValue(3, 0, 1, 0);
    unit->setParameterValue(-1, 0, 1, 0);
    unit->setParameterValue(0, 32, 1, 0);
    unit->setParameterValue(2, 12, 1, 0);
    unit->setParameter(-1, 0.5f);
    unit->setParameter(76, 0.5f);
    EXPECT_EQ(unit->getParameter(76), 0.0f);
    EXPECT_EQ(unit->getParameterValue(0, 32), 0);
    EXPECT_EQ(unit->getParameterValue(2, 12), 0);
    EXPECT_EQ(unit->getDefaultParameterValue(70, 3), 0);
    EXPECT_EQ(unit->getDefaultParameterValue(35, 3), 100);
    EXPECT_FALSE(unit->isActive(2));
    unit->process(inputs, outputs, 500, true); // more frames than a block: clamped to 32
    unit->process(inputs, outputs, -1, true);
}

TEST_F(UnitFixture, IdentificationAndLevel) {
    char text[16];
    EXPECT_TRUE(unit->getVendorString(text, sizeof(text)));
    EXPECT_STREQ(text, "Ovra Inc.");
    EXPECT_TRUE(unit->getEffectName(text, sizeof(text)));
    EXPECT_STREQ(text, "V9FX");
    EXPECT_FALSE(unit->getProductString(text, 4)); // no room for the terminator
    EXPECT_EQ(unit->getVendorVersion(), 1000);
    EXPECT_EQ(unit->getVersion(), 1);
    unit->setLevel(0, 0.3f);
    EXPECT_EQ(unit->getLevel(), 0.3f);
    unit->setLevel(5, 0.6f);
    EXPECT_EQ(unit->getLevel(), 0.3f);
    run();
    EXPECT_EQ(unit->getLevel(), 0.6f);
}

TEST(EffectTypeTable, NamesByType) {
    EXPECT_STREQ(effectTypeName(0), "No Effect");
    EXPECT_STREQ(effectTypeName(15), "Cross Flanger ");
    EXPECT_STREQ(effectTypeName(34), "Compressor");
    EXPECT_STREQ(effectTypeName(35), "");
    for (int t = 0; t < 35; ++t) EXPECT_NE(effectTypeTable()[t].create, nullptr) << t;
}

} // namespace
