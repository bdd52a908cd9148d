// Properties every effect type of the reverb, early-reflection, exciter and
// compressor classes must keep: finite and bounded output on hostile signals,
// exact silence after a reset, the switched-off path, inert indexes and
// out-of-range parameter values.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/fx/CV9fx001Dsp.h"
#include "engine/fx/CV9fx002Dsp.h"
#include "engine/fx/CV9fx003Dsp.h"
#include "engine/fx/CV9fx004Dsp.h"
#include "engine/fx/CV9fx005Dsp.h"
#include "engine/fx/CV9fx006Dsp.h"
#include "engine/fx/CV9fx007Dsp.h"
#include "engine/fx/CV9fx008Dsp.h"
#include "engine/fx/CV9fx009Dsp.h"
#include "engine/fx/CV9fx023Dsp.h"
#include "engine/fx/CV9fx034Dsp.h"
#include "tests/engine/fx/EffectDspHarness.h"

namespace {

struct TypeCase {
    int type;
    DspMaker make;
    HostSettings host; // the host's initial knob values and wet level of the type
};

// Reflection times are the host's stored values + 10, as the host pushes them.
const TypeCase kTypes[] = {
    {1, dspMaker<CV9fx001Dsp>(), {{33, 0, 40, 55, 46, 0, 0, -5}, 40}},
    {2, dspMaker<CV9fx002Dsp>(), {{26, 0, 40, 30, 46, 0, 0, -3}, 40}},
    {3, dspMaker<CV9fx003Dsp>(), {{36, 0, 40, 120, 46, 0, -2, 0}, 40}},
    {4, dspMaker<CV9fx004Dsp>(), {{3, 0, 10, 22, 76, 0, 0, 1}, 60}},
    {5, dspMaker<CV9fx005Dsp>(), {{13, 0, 30, 30, 76, 0, 4, 2}, 40}},
    {6, dspMaker<CV9fx006Dsp>(), {{18, 0, 20, 20, 60, 0, 0, 3}, 40}},
    {7, dspMaker<CV9fx007Dsp>(), {{17, 30, 0, 0, 0, 0, 0, 0}, 40}},
    {8, dspMaker<CV9fx008Dsp>(), {{20, 20, 0, 0, 0, 0, 0, 0}, 40}},
    {9, dspMaker<CV9fx009Dsp>(), {{19, 10, 0, 0, 0, 0, 0, 0}, 40}},
    {23, dspMaker<CV9fx023Dsp>(), {{99, 4, 0, 0, 0, 0, 0, 0}, 100}},
    {34, dspMaker<CV9fx034Dsp>(), {{1, 49, 130, 100, 0, 0, 35, 0}, 100}},
};

void PrintTo(const TypeCase& c, std::ostream* os) {
    *os << "type " << c.type;
}

constexpr int kFrames = 31250; // one second

class EffectTypeFamilies : public testing::TestWithParam<TypeCase> {
protected:
    EffectTypeFamilies() : harness(GetParam().make) { harness.makeCurrent(GetParam().host); }

    EffectDspHarness harness;
    std::mt19937 rng{424242};
};

TEST_P(EffectTypeFamilies, StaysFiniteAndBoundedOnHostileSignals) {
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
    harness.renderAndCheck(std::vector<float>(kFrames, 1.0f), std::vector<float>(kFrames, -1.0f), "DC");
    const float denormal = std::numeric_limits<float>::denorm_min() * 77.0f;
    harness.renderAndCheck(std::vector<float>(kFrames, denormal), std::vector<float>(kFrames, -denormal),
                           "denormals");
    // Beyond full scale (a mix bus can carry more): outputs stay clamped.
    harness.renderAndCheck(std::vector<float>(kFrames, 4.0f), std::vector<float>(kFrames, -3.0f),
                           "over full scale");
}

TEST_P(EffectTypeFamilies, FallsExactlySilentAfterReset) {
    std::uniform_real_distribution<float> half(-0.5f, 0.5f);
    std::vector<float> left(kFrames / 4), right(kFrames / 4);
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = right[i] = half(rng);
    harness.render(left, right);
    harness.dsp().reset();
    // Silence and values below 2^-31 are flushed: the output is exactly zero.
    std::vector<float> quietL(kFrames, 0.0f), quietR(kFrames, std::ldexp(1.0f, -32));
    quietL[100] = -std::ldexp(1.0f, -33);
    harness.render(quietL, quietR);
    EXPECT_EQ(firstNonZero(quietL), -1);
    EXPECT_EQ(firstNonZero(quietR), -1);
}

TEST_P(EffectTypeFamilies, SwitchedOffPassesTheInput) {
    harness.setInteger(5, 0);
    std::uniform_real_distribution<float> wide(-1.5f, 1.5f);
    std::vector<float> left(4096), right(4096);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = wide(rng);
        right[i] = wide(rng);
    }
    std::vector<float> outL = left, outR = right;
    harness.render(outL, outR);
    // The exciter's shelves always apply; at 0 dB each has a gain of 1 / (2 x 32767/32768),
    // which the input gain 1/2 and the output gain 8 bring back to 1 + 2^-14.
    const float tolerance = GetParam().type == 23 ? 2e-3f : 0.0f;
    for (std::size_t i = 0; i < left.size(); ++i) {
        ASSERT_NEAR(outL[i], std::clamp(left[i], -1.0f, 1.0f), tolerance) << i;
        ASSERT_NEAR(outR[i], std::clamp(right[i], -1.0f, 1.0f), tolerance) << i;
    }
}

TEST_P(EffectTypeFamilies, ParameterValuesFromAnywhereAreTakenInRange) {
    CV9fxDsp& dsp = harness.dsp();
    const float hostile[] = {-1e9f,
                             -1.0f,
                             2.0f,
                             1e9f,
                             std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};
    for (int index = 0; index < 32; ++index) {
        for (float x : hostile) {
            const float taken = dsp.setParameter(index, 0, x);
            // The compressor keeps the value it was given, as the unit passed it; the others step it.
            if (index >= 20 && index <= 27 && GetParam().type != 34) {
                EXPECT_TRUE(taken >= 0.0f && taken <= 1.0f)
                    << "index " << index << " x " << x << " took " << taken;
            }
        }
    }
    // Extreme steps everywhere still render finite, bounded sound.
    for (int index = 20; index < 28; ++index) dsp.setParameter(index, 0, index % 2 == 0 ? 1.0f : 0.0f);
    std::vector<float> impulse(kFrames / 2, 0.0f);
    impulse[0] = 1.0f;
    harness.renderAndCheck(impulse, impulse, "extreme steps");
    for (int index = 20; index < 28; ++index) dsp.setParameter(index, 0, index % 2 == 0 ? 0.0f : 1.0f);
    harness.renderAndCheck(impulse, impulse, "opposite extremes");
}

TEST_P(EffectTypeFamilies, IndexesOutsideTheClassAreInert) {
    CV9fxDsp& dsp = harness.dsp();
    for (int index : {0, 1, 2, 6, 19, 28, 31}) {
        EXPECT_EQ(dsp.setParameter(index, 0, 0.3f), 0.3f) << index;
        EXPECT_EQ(dsp.getParameter(index), 0.0f) << index;
        EXPECT_EQ(dsp.getDefaultParameter(index), 0.0f) << index;
    }
    EXPECT_EQ(dsp.toNormalized(28, 5), 0.0f);
    EXPECT_EQ(dsp.fromNormalized(31, 0.5f), 0);
}

TEST_P(EffectTypeFamilies, EveryKnobValueSurvivesTheNormalisedForm) {
    // The unit stores normalised values and answers integers: every value of a
    // class range must come back as itself (no off-by-one from truncation).
    CV9fxDsp& dsp = harness.dsp();
    for (int index = 20; index < 28; ++index) {
        const int min = dsp.fromNormalized(index, 0.0f);
        const int max = dsp.fromNormalized(index, 1.0f);
        for (int v = min; v <= max; ++v) {
            ASSERT_EQ(dsp.fromNormalized(index, dsp.toNormalized(index, v)), v) << "index " << index;
            ASSERT_EQ(harness.dsp().fromNormalized(index, harness.setInteger(index, v)), v)
                << "index " << index;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Types, EffectTypeFamilies, testing::ValuesIn(kTypes),
                         [](const testing::TestParamInfo<TypeCase>& info) {
                             return "Type" + std::to_string(info.param.type);
                         });

} // namespace
