// Properties every type of the delay, equalizer and drive classes (10, 11, 20,
// 21, 22) must keep with the host's initial knob values: finite and bounded
// output on hostile signals, exact silence after a reset, inert and
// out-of-range parameters; and the types' registration in the effect unit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "engine/fx/CV9fx.h"
#include "engine/fx/CV9fx010Dsp.h"
#include "engine/fx/CV9fx011Dsp.h"
#include "engine/fx/CV9fx020Dsp.h"
#include "engine/fx/CV9fx021Dsp.h"
#include "engine/fx/CV9fx022Dsp.h"
#include "engine/fx/EffectTypeTable.h"
#include "tests/engine/fx/EffectDspHarness.h"
#include "tests/engine/fx/FxUnitFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {

// Runs the same checks over five effect types, first directly through a harness and then through
// the whole effect unit. A table row supplies the maker, the host settings and the expected
// default wet level; the parameterised fixture builds a fresh, activated effect from it for each
// test. Those tests feed signals or parameter values and look at boundedness, silence and
// clamping. The last test selects the same rows in both slots of a unit, renders some blocks and
// counts allocations.
struct TypeCase {
    int type;
    DspMaker make;
    HostSettings host; // the host's initial knob values (delay times as pushed 16-bit) and wet level
    float defaultWet;  // normalised default of parameter 3
};

// In the two delay rows knobs 1 and 5 hold the high bytes of the delays in knobs 0 and 4: 260 = 1
// × 256 + 4 gives 1, while 250 gives 0. The last column must stay equal to the wet level divided
// by 100.
const TypeCase kTypes[] = {
    {10, dspMaker<CV9fx010Dsp>(), {{250, 0, 50, 10, 260, 1, 0, 0}, 30}, 0.3f},
    {11, dspMaker<CV9fx011Dsp>(), {{180, 0, 80, 10, 360, 1, 0, 0}, 30}, 0.3f},
    {20, dspMaker<CV9fx020Dsp>(), {{0, 0, 0, 0, 1, 1, 0, 0}, 100}, 1.0f},
    {21, dspMaker<CV9fx021Dsp>(), {{0, 0, 80, 15, 0, 0, 0, 0}, 100}, 1.0f},
    {22, dspMaker<CV9fx022Dsp>(), {{0, 0, 80, 20, 0, 0, 0, 0}, 100}, 1.0f},
};

constexpr int kFrames = 31250; // one second

class DelayEqDriveTypes : public testing::TestWithParam<TypeCase> {
protected:
    DelayEqDriveTypes() : harness(GetParam().make) { harness.makeCurrent(GetParam().host); }

    EffectDspHarness harness;
    // The fixed seed makes the noise the same on each run, so a failure can be repeated.
    std::mt19937 rng{97531};
};

// The signals follow one another without a reset, so a later one also meets whatever the earlier
// ones left in the effect's state.
TEST_P(DelayEqDriveTypes, StaysFiniteAndBoundedOnHostileSignals) {
    std::uniform_real_distribution<float> full(-1.0f, 1.0f);
    std::vector<float> noiseL(kFrames), noiseR(kFrames);
    for (std::size_t i = 0; i < noiseL.size(); ++i) {
        noiseL[i] = full(rng);
        noiseR[i] = full(rng);
    }
    harness.renderAndCheck(noiseL, noiseR, "full-scale noise");

    std::vector<float> impulse(kFrames, 0.0f);
    impulse[0] = 1.0f;
    harness.renderAndCheck(impulse, impulse, "impulse");
    harness.renderAndCheck(std::vector<float>(kFrames, 1.0f), std::vector<float>(kFrames, -1.0f),
                           "full-scale DC");
    // Both constants are subnormal floats: denorm_min is the smallest positive one, and 1e-38 lies
    // just under the smallest normal float, about 1.18e-38.
    harness.renderAndCheck(std::vector<float>(kFrames, std::numeric_limits<float>::denorm_min()),
                           std::vector<float>(kFrames, -1e-38f), "denormal-range input");

    // Every knob at its extremes, with feedback and drive at their limits.
    for (int k = 0; k < 8; ++k) harness.setKnob(k, (k % 2 == 0) ? 100000 : -100000);
    // Even knobs were sent 100000 and odd knobs -100000, so the two directions are mixed within
    // one render.
    harness.renderAndCheck(noiseL, noiseR, "knobs at their limits");
}

TEST_P(DelayEqDriveTypes, FallsSilentAfterReset) {
    std::uniform_real_distribution<float> half(-0.5f, 0.5f);
    std::vector<float> left(kFrames), right(kFrames);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = half(rng);
        right[i] = half(rng);
    }
    harness.render(left, right);
    // The noise before this call fills the effect's memory. The longest delay in the table is 360
    // ms, so one second of silence is long enough for a sample that survived the reset to come
    // out.
    harness.dsp().reset();
    std::vector<float> silenceL(kFrames, 0.0f), silenceR(kFrames, 0.0f);
    harness.render(silenceL, silenceR);
    EXPECT_EQ(firstNonZero(silenceL), -1);
    EXPECT_EQ(firstNonZero(silenceR), -1);
}

TEST_P(DelayEqDriveTypes, ParametersClampToTheirRowsAndInertIndexesKeepNothing) {
    CV9fxDsp& dsp = harness.dsp();
    EXPECT_FLOAT_EQ(dsp.getDefaultParameter(3), GetParam().defaultWet);
    EXPECT_FLOAT_EQ(dsp.getDefaultParameter(4), 1.0f);
    for (int k = 0; k < 8; ++k) {
        const int index = 20 + k;
        EXPECT_FLOAT_EQ(dsp.setParameter(index, 0, 7.5f), 1.0f) << index;
        EXPECT_FLOAT_EQ(dsp.setParameter(index, 0, -3.0f), 0.0f) << index;
        // NaN needs its own check because comparisons with it are false, so a clamp can let it
        // through depending on how it is written. It is sent last, and the read below must then
        // find 0.
        EXPECT_FLOAT_EQ(dsp.setParameter(index, 0, std::numeric_limits<float>::quiet_NaN()), 0.0f) << index;
        EXPECT_FLOAT_EQ(dsp.getParameter(index), 0.0f) << index;
    }
    // Indexes 19 and 28 sit just outside the knob block 20 to 27. Here setParameter echoes the
    // value it was given, yet nothing is stored, so the read still gives 0.
    for (int index : {0, 1, 2, 6, 19, 28, 31}) {
        EXPECT_FLOAT_EQ(dsp.setParameter(index, 0, 0.25f), 0.25f) << index;
        EXPECT_EQ(dsp.getParameter(index), 0.0f) << index;
        EXPECT_EQ(dsp.toNormalized(index, 5), 0.0f) << index;
    }
    // The switch default follows the current switch.
    dsp.setParameter(5, 0, 0.0f);
    EXPECT_EQ(dsp.getDefaultParameter(5), 0.0f);
    dsp.setParameter(5, 0, 1.0f);
    EXPECT_EQ(dsp.getDefaultParameter(5), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Types, DelayEqDriveTypes, testing::ValuesIn(kTypes),
                         [](const testing::TestParamInfo<TypeCase>& info) {
                             // GoogleTest needs unique names made of letters, digits or
                             // underscores, so a type number may appear once in the table.
                             return "Type" + std::to_string(info.param.type);
                         });

// Through the effect unit: each type's row makes its class, and rendering with
// it selected in both slots allocates nothing.
class DelayEqDriveInUnit : public FxUnitFixture {};

TEST_F(DelayEqDriveInUnit, RowsMakeTheirClassesAndRenderWithoutAllocating) {
    const EffectTypeTable& table = effectTypeTable();
    EffectWorkMemory* memory = allocateEffectWorkMemory();
    ASSERT_NE(memory, nullptr);
    // The created object is a temporary that dies at the end of its statement. The five therefore
    // use the same work memory in turn, and none is left when it is freed below.
    EXPECT_NE(dynamic_cast<CV9fx010Dsp*>(table[10].create(memory, 1).get()), nullptr);
    EXPECT_NE(dynamic_cast<CV9fx011Dsp*>(table[11].create(memory, 1).get()), nullptr);
    EXPECT_NE(dynamic_cast<CV9fx020Dsp*>(table[20].create(memory, 1).get()), nullptr);
    EXPECT_NE(dynamic_cast<CV9fx021Dsp*>(table[21].create(memory, 1).get()), nullptr);
    EXPECT_NE(dynamic_cast<CV9fx022Dsp*>(table[22].create(memory, 1).get()), nullptr);
    freeEffectWorkMemory(memory);

    fillNoise(0, 0.5f);
    fillNoise(1, 0.5f);
    // Starts after the table checks and the noise fill, whose allocations are not under test. The
    // type changes and parameter writes in the loop do fall inside the count.
    AllocationCounter counter;
    for (const TypeCase& c : kTypes) {
        unit->setParameterValue(2, 0, c.type, 0);
        unit->setParameterValue(2, 1, c.type, 0);
        for (int k = 0; k < 8; ++k) {
            unit->setParameterValue(0, 20 + k, c.host.knobs[k], 0);
            unit->setParameterValue(1, 20 + k, c.host.knobs[k], 0);
        }
        unit->setParameterValue(0, 5, 1, 0);
        unit->setParameterValue(1, 5, 1, 0);
        runBlocks(20);
        EXPECT_EQ(unit->effectType(0), c.type);
        for (const auto& channel : out) {
            // ASSERT leaves the test at the first bad sample instead of reporting thousands of
            // them.
            for (float v : channel) ASSERT_TRUE(std::isfinite(v));
        }
    }
    EXPECT_EQ(counter.allocations(), 0u);
}

} // namespace
