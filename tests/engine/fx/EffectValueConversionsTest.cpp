/*
 * Checks the arithmetic that turns normalised 0..1 values into integer steps, switches and back,
 * plus a power function that treats whole exponents separately. A table drives the plain
 * truncating conversion through its edges, and single tests cover non-finite input, the automation
 * variant and the inverse. The round-trip loops tie the directions together: a step that is
 * normalised and converted back must return unchanged.
 */
#include "engine/fx/EffectValueConversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct StepCase {
    int steps;
    int base;
    float x;
    int expected;
};

class NormalizedToStep : public testing::TestWithParam<StepCase> {};

TEST_P(NormalizedToStep, TruncatesAndClamps) {
    const StepCase& c = GetParam();
    EXPECT_EQ(normalizedToStep(c.steps, c.base, c.x), c.expected);
}

// The value is multiplied by the step count, truncated, clamped and then offset: 101 * 0.99 =
// 99.99 gives 99, and 25 * 1.0 is held at 24, which base -12 turns into 12.
INSTANTIATE_TEST_SUITE_P(Edges, NormalizedToStep,
                         testing::Values(StepCase{101, 0, 1.0f, 100}, // 101 clamps to the top step
                                         StepCase{101, 0, 0.99f, 99}, StepCase{101, 0, 0.5f, 50},
                                         StepCase{101, 0, 0.0f, 0}, StepCase{101, 0, -0.5f, 0},
                                         StepCase{101, 0, 7.0f, 100},
                                         StepCase{25, -12, 0.0f, -12}, // base offsets the step
                                         StepCase{25, -12, 1.0f, 12}, StepCase{2, 0, 0.49f, 0},
                                         StepCase{2, 0, 0.5f, 1},
                                         StepCase{1, 5, 0.7f, 5},   // one step: always the base
                                         StepCase{0, 5, 0.7f, 5})); // no steps: the base, no fault

// Converting NaN or infinity to int is undefined in C++, so these must be settled before the cast;
// NaN counts as the bottom step.
TEST(EffectValueConversions, NonFiniteInputsGiveTheBottomOrTopStep) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(normalizedToStep(101, 0, nan), 0);
    EXPECT_EQ(normalizedToStep(101, 0, inf), 100);
    EXPECT_EQ(normalizedToStep(101, 0, -inf), 0);
    EXPECT_EQ(automationToStep(101, 0, nan), 0);
    EXPECT_EQ(automationToStep(101, 0, inf), 100);
}

TEST(EffectValueConversions, AutomationStepSubtractsHalfAStepWidth) {
    EXPECT_EQ(automationToStep(2, 0, 0.5f), 0); // 2 * 0.5 - 0.25 = 0.75
    // 2 * 0.625 - 0.25 is exactly 1, the lowest input that reaches step 1; the plain conversion
    // already switches at 0.5.
    EXPECT_EQ(automationToStep(2, 0, 0.625f), 1);
    EXPECT_EQ(automationToStep(128, 0, 1.0f), 127);
    EXPECT_EQ(automationToStep(128, 0, 0.0f), 0);
    // Every step's own normalised value maps back to that step.
    for (int v = 0; v < 128; ++v) EXPECT_EQ(automationToStep(128, 0, stepToNormalized(v, 128, 0)), v) << v;
}

TEST(EffectValueConversions, StepToNormalizedClampsAndSpansZeroToOne) {
    EXPECT_FLOAT_EQ(stepToNormalized(0, 101, 0), 0.0f);
    EXPECT_FLOAT_EQ(stepToNormalized(100, 101, 0), 1.0f);
    EXPECT_FLOAT_EQ(stepToNormalized(150, 101, 0), 1.0f);
    EXPECT_FLOAT_EQ(stepToNormalized(-20, 25, -12), 0.0f);
    EXPECT_FLOAT_EQ(stepToNormalized(0, 25, -12), 0.5f);
    EXPECT_FLOAT_EQ(stepToNormalized(3, 1, 0), 0.0f); // a single step has no span
    // Normalising divides by 100 but converting back multiplies by 101, so v returns as v + v/100
    // and truncation has room against rounding error.
    for (int v = 0; v <= 100; ++v) EXPECT_EQ(normalizedToStep(101, 0, stepToNormalized(v, 101, 0)), v) << v;
}

TEST(EffectValueConversions, NormalizeValueAndSwitch) {
    EXPECT_FLOAT_EQ(normalizeValue(50.0f, 0.0f, 100.0f), 0.5f);
    EXPECT_FLOAT_EQ(normalizeValue(-12.0f, -12.0f, 12.0f), 0.0f);
    EXPECT_FLOAT_EQ(normalizeValue(3.0f, 0.0f, 0.0f), 0.0f); // empty range
    EXPECT_FALSE(normalizedToSwitch(0.49f));
    EXPECT_TRUE(normalizedToSwitch(0.5f));
}

TEST(EffectValueConversions, IntegerAwarePow) {
    EXPECT_EQ(integerAwarePow(2.0f, -3.0f), 0.125f); // exact
    EXPECT_EQ(integerAwarePow(3.0f, 5.0f), 243.0f);
    EXPECT_EQ(integerAwarePow(-2.0f, 3.0f), -8.0f);
    EXPECT_EQ(integerAwarePow(7.0f, 0.0f), 1.0f);
    // A negative base with a fractional exponent has no real result; 0 is expected here where
    // std::pow gives NaN.
    EXPECT_EQ(integerAwarePow(-2.0f, 0.5f), 0.0f);
    EXPECT_EQ(integerAwarePow(0.0f, 0.5f), 0.0f);
    EXPECT_NEAR(integerAwarePow(0.99975586f, 48000.0f / 31250.0f), 0.999625f, 1e-6f);
    // This exponent is one past the largest 32-bit int, so it must not be narrowed to that type.
    EXPECT_EQ(integerAwarePow(1.0f, 2147483648.0f), 1.0f); // 2^31 is still whole
}

} // namespace
