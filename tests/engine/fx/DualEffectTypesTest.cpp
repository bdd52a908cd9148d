// Properties every dual effect type 26-33 must keep: finite and bounded output on
// hostile signals and knob values, exact silence after a reset, the switched-off
// path, the two wet levels, and the shared delay half on the left input (echo
// arrival, echo ratio, sign).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/fx/CV9fx.h"
#include "engine/fx/CV9fx026Dsp.h"
#include "engine/fx/CV9fx027Dsp.h"
#include "engine/fx/CV9fx028Dsp.h"
#include "engine/fx/CV9fx029Dsp.h"
#include "engine/fx/CV9fx030Dsp.h"
#include "engine/fx/CV9fx031Dsp.h"
#include "engine/fx/CV9fx032Dsp.h"
#include "engine/fx/CV9fx033Dsp.h"
#include "engine/fx/DelayDampingTable.h"
#include "engine/fx/DelayHalf.h"
#include "tests/engine/fx/EffectDspHarness.h"

namespace {

struct DualCase {
    int type;
    DspMaker make;
    HostSettings host;    // the host's initial knobs as the unit receives them, left wet level
    int rightWet;         // percent
    bool invertedRepeats; // the delay half's echoes come out with the sign opposite to the input
};

// Knob 0 carries the 16-bit delay (250 ms) and knob 1 its high byte; type 29's
// knob 4 likewise (260 ms) with knob 5; type 28's reflection time is stored 10 + 10.
const DualCase kTypes[] = {
    {26, dspMaker<CV9fx026Dsp>(), {{250, 0, 50, 10, 33, 0, 40, 55}, 30}, 40, true},
    {27, dspMaker<CV9fx027Dsp>(), {{250, 0, 50, 10, 13, 0, 30, 30}, 30}, 40, true},
    {28, dspMaker<CV9fx028Dsp>(), {{250, 0, 50, 10, 20, 30, 0, 0}, 30}, 40, true},
    {29, dspMaker<CV9fx029Dsp>(), {{250, 0, 50, 10, 260, 1, 50, 10}, 30}, 30, true},
    {30, dspMaker<CV9fx030Dsp>(), {{250, 0, 50, 10, 60, 9, 1, 0}, 30}, 40, true},
    {31, dspMaker<CV9fx031Dsp>(), {{250, 0, 50, 10, 70, 5, 4, -75}, 30}, 60, true},
    {32, dspMaker<CV9fx032Dsp>(), {{250, 0, 50, 10, 60, 22, -75, 0}, 30}, 75, true},
    {33, dspMaker<CV9fx033Dsp>(), {{250, 0, 50, 10, 80, 52, 0, 0}, 30}, 100, false},
};

void PrintTo(const DualCase& c, std::ostream* os) {
    *os << "type " << c.type;
}

constexpr int kFrames = 31250; // one second
constexpr float kLineHigh = 0.99999809f;
// The echo ratio is a product of three floats: allow a few float roundings.
constexpr float kRatioTolerance = 1e-5f;

class DualEffectTypes : public testing::TestWithParam<DualCase> {
protected:
    DualEffectTypes() : harness(GetParam().make) { makeCurrent(true); }

    void makeCurrent(bool switchOn) {
        harness.makeCurrent(GetParam().host, switchOn);
        harness.setInteger(4, GetParam().rightWet);
    }
    std::vector<float> noise(int frames) {
        std::uniform_real_distribution<float> full(-1.0f, 1.0f);
        std::vector<float> v(static_cast<std::size_t>(frames));
        for (float& x : v) x = full(rng);
        return v;
    }

    EffectDspHarness harness;
    std::mt19937 rng{20261219};
};

TEST_P(DualEffectTypes, StaysFiniteAndBoundedOnHostileSignals) {
    const float denormal = std::numeric_limits<float>::denorm_min() * 3.0f;
    harness.renderAndCheck(noise(kFrames), noise(kFrames), "noise");
    std::vector<float> impulse(kFrames, 0.0f);
    impulse[0] = 1.0f;
    harness.renderAndCheck(impulse, impulse, "impulse");
    harness.renderAndCheck(std::vector<float>(kFrames, 0.0f), std::vector<float>(kFrames, 0.0f), "silence");
    harness.renderAndCheck(std::vector<float>(kFrames, 1.0f), std::vector<float>(kFrames, -1.0f), "DC");
    harness.renderAndCheck(std::vector<float>(kFrames, denormal), std::vector<float>(kFrames, -denormal),
                           "denormal");
}

TEST_P(DualEffectTypes, StaysBoundedAtEveryKnobExtreme) {
    for (const float x : {0.0f, 1.0f, -7.0f, 9.0f, std::numeric_limits<float>::quiet_NaN()}) {
        for (int index = 20; index < 28; ++index) harness.dsp().setParameter(index, 0, x);
        harness.dsp().setParameter(3, 0, x);
        harness.dsp().setParameter(4, 0, x);
        harness.renderAndCheck(noise(kFrames / 4), noise(kFrames / 4), "extreme knobs");
    }
}

TEST_P(DualEffectTypes, FallsSilentAfterReset) {
    std::vector<float> left = noise(kFrames), right = noise(kFrames);
    harness.render(left, right);
    harness.dsp().reset();
    std::vector<float> l(kFrames, 0.0f), r(kFrames, 0.0f);
    harness.render(l, r);
    EXPECT_EQ(firstNonZero(l), -1);
    EXPECT_EQ(firstNonZero(r), -1);
}

TEST_P(DualEffectTypes, SwitchedOffPassesBothInputs) {
    makeCurrent(false);
    const std::vector<float> left = noise(kFrames), right = noise(kFrames);
    std::vector<float> l = left, r = right;
    harness.render(l, r);
    EXPECT_EQ(l, left);
    EXPECT_EQ(r, right);
}

TEST_P(DualEffectTypes, WetLevelsAreTheTypesOwnWords) {
    const DualCase& c = GetParam();
    CV9fxDsp& dsp = harness.dsp();
    EXPECT_FLOAT_EQ(dsp.getParameter(3), c.host.wetLevel / 100.0f);
    EXPECT_FLOAT_EQ(dsp.getParameter(4), c.rightWet / 100.0f);
    EXPECT_EQ(dsp.setParameter(4, 0, 0.555f), 0.555f); // answers the value passed in
    EXPECT_FLOAT_EQ(dsp.getParameter(4), 0.56f);       // step 56
    EXPECT_FLOAT_EQ(dsp.getParameter(3), c.host.wetLevel / 100.0f);
    dsp.beginSwitch();
    EXPECT_EQ(dsp.getParameter(3), 0.0f);
    EXPECT_FLOAT_EQ(dsp.getParameter(4), 0.56f);
}

// Left impulse: the first echo arrives truncate(e x 31.25) + 1 frames later at
// wet x Db x 0.99999809 (inverted by the negative Db, except in type 33), the
// second one delay later with the ratio feedback x Db^2.
TEST_P(DualEffectTypes, DelayHalfEchoArrivalRatioAndSign) {
    const DualCase& c = GetParam();
    struct Row {
        int delayMs, feedback, damp;
    };
    for (const Row row : {Row{0, 50, 0}, Row{250, 50, 10}, Row{500, -99, 0}, Row{37, 99, 99}}) {
        SCOPED_TRACE(testing::Message()
                     << row.delayMs << " ms, feedback " << row.feedback << ", damp " << row.damp);
        makeCurrent(true);
        harness.setKnob(0, row.delayMs);
        harness.setKnob(2, row.feedback);
        harness.setKnob(3, row.damp);
        harness.setInteger(3, 100);
        const int delay = DelayHalf::delayFrames(row.delayMs);
        std::vector<float> left(static_cast<std::size_t>(2 * delay + 4), 0.0f), right(left.size(), 0.0f);
        left[0] = 1.0f;
        harness.render(left, right);

        const float k = delayDamping(row.damp).inputGain;
        const float first = (c.invertedRepeats ? 1.0f : -1.0f) * k * kLineHigh;
        EXPECT_EQ(left[0], 0.0f); // full wet: the dry impulse is gone
        EXPECT_EQ(firstNonZero(left), delay);
        EXPECT_FLOAT_EQ(left[static_cast<std::size_t>(delay)], first);
        EXPECT_NEAR(left[static_cast<std::size_t>(2 * delay)] / first,
                    DelayHalf::feedback(row.feedback) * k * k, kRatioTolerance);
    }
    EXPECT_EQ(DelayHalf::delayFrames(0), 1);
    EXPECT_EQ(DelayHalf::delayFrames(500), 15626);
    EXPECT_FLOAT_EQ(DelayHalf::feedback(-99), -0.957129f); // inside the limit
}

// Through the effect unit: the wet levels survive a routing change, which saves
// each slot's current values and gives them back when the routing switches.
TEST_P(DualEffectTypes, WetLevelsSurviveARoutingChange) {
    CV9fx unit;
    std::array<std::array<float, 32>, 4> in{}, out{};
    const float* inputs[4] = {in[0].data(), in[1].data(), in[2].data(), in[3].data()};
    float* outputs[4] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
    unit.setParameterValue(2, 0, GetParam().type, 0);
    unit.process(inputs, outputs, 32, true);
    unit.setParameterValue(0, 3, 70, 0);
    unit.setParameterValue(0, 4, 15, 0);
    unit.setParameterValue(2, 8, 2, 0);
    for (int b = 0; b < 100 && unit.currentRouting() != 2; ++b) unit.process(inputs, outputs, 32, true);
    ASSERT_EQ(unit.currentRouting(), 2);
    EXPECT_EQ(unit.getParameterValue(0, 3), 70);
    EXPECT_EQ(unit.getParameterValue(0, 4), 15);
}

INSTANTIATE_TEST_SUITE_P(DualTypes, DualEffectTypes, testing::ValuesIn(kTypes),
                         [](const testing::TestParamInfo<DualCase>& info) {
                             return "Type" + std::to_string(info.param.type);
                         });

} // namespace
