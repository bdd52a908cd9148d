// Reverb family (types 1-6): the generated reverb-time and damping tables, the
// decay heard against the set reverb time, pre-delay taps, inert knobs and the
// steps past the end of type 1's table.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/fx/CV9fx001Dsp.h"
#include "engine/fx/CV9fx002Dsp.h"
#include "engine/fx/CV9fx003Dsp.h"
#include "engine/fx/CV9fx004Dsp.h"
#include "engine/fx/CV9fx005Dsp.h"
#include "engine/fx/CV9fx006Dsp.h"
#include "tests/engine/fx/EffectDspHarness.h"

namespace {

struct ReverbType {
    int type;
    const ReverbClassData& (*data)();
    const ReverbLaneTable::LaneAnchors& (*anchors)();
    DspMaker make;
    HostSettings host;
};

const ReverbType kReverbs[] = {
    {1,
     &CV9fx001Dsp::data,
     &CV9fx001Dsp::reverbTimeAnchors,
     dspMaker<CV9fx001Dsp>(),
     {{33, 0, 40, 55, 46, 0, 0, -5}, 40}},
    {2,
     &CV9fx002Dsp::data,
     &CV9fx002Dsp::reverbTimeAnchors,
     dspMaker<CV9fx002Dsp>(),
     {{26, 0, 40, 30, 46, 0, 0, -3}, 40}},
    {3,
     &CV9fx003Dsp::data,
     &CV9fx003Dsp::reverbTimeAnchors,
     dspMaker<CV9fx003Dsp>(),
     {{36, 0, 40, 120, 46, 0, -2, 0}, 40}},
    {4,
     &CV9fx004Dsp::data,
     &CV9fx004Dsp::reverbTimeAnchors,
     dspMaker<CV9fx004Dsp>(),
     {{3, 0, 10, 22, 76, 0, 0, 1}, 60}},
    {5,
     &CV9fx005Dsp::data,
     &CV9fx005Dsp::reverbTimeAnchors,
     dspMaker<CV9fx005Dsp>(),
     {{13, 0, 30, 30, 76, 0, 4, 2}, 40}},
    {6,
     &CV9fx006Dsp::data,
     &CV9fx006Dsp::reverbTimeAnchors,
     dspMaker<CV9fx006Dsp>(),
     {{18, 0, 20, 20, 60, 0, 0, 3}, 40}},
};

void PrintTo(const ReverbType& c, std::ostream* os) {
    *os << "type " << c.type;
}

std::string typeName(const testing::TestParamInfo<ReverbType>& info) {
    return "Type" + std::to_string(info.param.type);
}

// The given rows themselves sit up to 7% from their aim, and near 511/512 one
// step of 1/512 moves a decay time by several percent more.
constexpr double kTableTimeTolerance = 0.11;

class ReverbTables : public testing::TestWithParam<ReverbType> {};

TEST_P(ReverbTables, ReverbTimeRowsAimAtTheirDecayTime) {
    const ReverbClassData& data = GetParam().data();
    const ReverbLaneTable& table = *data.reverbTime;
    ASSERT_EQ(table.rows(), 98);
    for (int lane = 0; lane < 4; ++lane) {
        for (const TableAnchor& anchor : GetParam().anchors()[lane]) {
            EXPECT_EQ(table.at(lane, anchor.row), anchor.value) << "lane " << lane << " row " << anchor.row;
        }
        const bool negative = std::signbit(table.at(lane, 0));
        for (int row = 0; row < table.rows(); ++row) {
            const float v = table.at(lane, row);
            EXPECT_EQ(std::signbit(v), negative) << "lane " << lane << " row " << row;
            EXPECT_EQ(v * 512.0f, std::nearbyint(v * 512.0f)) << "lane " << lane << " row " << row;
            if (row > 0) {
                EXPECT_GE(std::fabs(v), std::fabs(table.at(lane, row - 1)))
                    << "lane " << lane << " row " << row;
            }
            if (std::fabs(v) >= ReverbLaneTable::kLimit) continue; // the longest decay the format holds
            const double seconds = ReverbLaneTable::combDecaySeconds(v, data.combDelays[lane]);
            const double aim = ReverbLaneTable::targetDecaySeconds(row);
            EXPECT_NEAR(seconds / aim, 1.0, kTableTimeTolerance) << "lane " << lane << " row " << row;
        }
    }
}

TEST_P(ReverbTables, DampingRisesLinearlyToTheLaneMaximum) {
    const ReverbLaneTable& table = *GetParam().data().damping;
    ASSERT_EQ(table.rows(), 100);
    for (int lane = 0; lane < 4; ++lane) {
        const float top = table.at(lane, 99);
        EXPECT_EQ(table.at(lane, 0), 0.0f);
        for (int row = 0; row < 100; ++row) {
            EXPECT_NEAR(table.at(lane, row), row / 99.0 * top, 2.0 / 1024.0)
                << "lane " << lane << " row " << row;
            if (row > 0) {
                EXPECT_GE(table.at(lane, row), table.at(lane, row - 1));
            }
        }
    }
    EXPECT_EQ(table.at(0, 99), 0.95703125f); // lane 0's maximum in every type
}

INSTANTIATE_TEST_SUITE_P(Reverbs, ReverbTables, testing::ValuesIn(kReverbs), typeName);

TEST(ReverbLaneTable, ReproducesEveryAnchorOfDenseAndMixedLanes) {
    // Anchors every 8 rows in one lane, only the ends in the others.
    const TableAnchor dense[] = {{0, -0.029296875f}, {8, -0.5078125f},    {16, -0.6953125f},
                                 {24, -0.78515625f}, {48, -0.896484375f}, {97, -0.9609375f}};
    const TableAnchor ends1[] = {{0, 0.0546875f}, {97, 0.974609375f}};
    const TableAnchor ends2[] = {{0, -0.11328125f}, {97, -0.98828125f}};
    const TableAnchor ends3[] = {{0, 0.1796875f}, {97, 0.998046875f}};
    const ReverbLaneTable::LaneAnchors lanes = {dense, ends1, ends2, ends3};
    const ReverbLaneTable table = ReverbLaneTable::decay(lanes, {3216, 2641, 2000, 1585}, 98);
    for (int lane = 0; lane < 4; ++lane) {
        for (const TableAnchor& a : lanes[lane])
            EXPECT_EQ(table.at(lane, a.row), a.value) << lane << " " << a.row;
        for (int row = 1; row < 98; ++row)
            EXPECT_GE(std::fabs(table.at(lane, row)), std::fabs(table.at(lane, row - 1)));
    }
    const TableAnchor mid[] = {{0, 0.0f}, {50, 0.482421875f}, {99, 0.95703125f}};
    const ReverbLaneTable linear = ReverbLaneTable::linear({mid, mid, mid, mid}, 100);
    EXPECT_EQ(linear.at(0, 50), 0.482421875f);
    EXPECT_EQ(linear.at(3, 99), 0.95703125f);
    EXPECT_EQ(linear.at(2, 120), 0.95703125f); // rows clamp to the table
    EXPECT_EQ(linear.at(2, -4), 0.0f);
}

// ---- Rendered reverb ----

class ReverbSound : public testing::TestWithParam<ReverbType> {
protected:
    ReverbSound() : harness(GetParam().make) { harness.makeCurrent(GetParam().host); }

    // Impulse response of the wet path alone: full wet, no reflections, flat EQ, no damping.
    std::vector<float> wetImpulseResponse(int reverbStep, int frames) {
        harness.setInteger(3, 100);
        harness.setKnob(2, 0);
        harness.setKnob(4, 0);
        harness.setKnob(6, 0);
        harness.setKnob(7, 0);
        harness.setKnob(0, reverbStep);
        std::vector<float> left(frames, 0.0f), right(frames, 0.0f);
        left[0] = right[0] = 0.5f;
        harness.render(left, right);
        for (int i = 0; i < frames; ++i) left[i] = left[i] * left[i] + right[i] * right[i];
        return left; // energy
    }

    EffectDspHarness harness;
};

// 60 dB decay time from the backward-integrated energy between -5 and -25 dB.
double measuredDecaySeconds(const std::vector<float>& energy) {
    std::vector<double> tail(energy.size() + 1, 0.0);
    for (std::size_t i = energy.size(); i-- > 0;) tail[i] = tail[i + 1] + energy[i];
    const double total = tail[0];
    auto crossing = [&](double db) {
        for (std::size_t i = 0; i < energy.size(); ++i) {
            if (10.0 * std::log10(tail[i] / total) <= db) return static_cast<double>(i);
        }
        return static_cast<double>(energy.size());
    };
    return 3.0 * (crossing(-25.0) - crossing(-5.0)) / 31250.0;
}

// Steps whose four combs all stay below the 511/512 limit, so the set time can be
// heard. The halls' diffusion all-passes (up to 2,686 frames at |a| near 0.7) ring
// for 1.2-1.7 s on their own, so their set times are checked from 3.2 s up.
std::vector<int> audibleSteps(int type) {
    if (type <= 3) return {30, 48, 70};
    return {5, 20};
}

// The four combs of a type decay up to about 10% apart around the set time (their
// table entries sit on a 1/512 grid); the heard slope averages them.
constexpr double kHeardTimeTolerance = 0.12;

TEST_P(ReverbSound, DecayHeardMatchesTheSetReverbTime) {
    for (int step : audibleSteps(GetParam().type)) {
        const double aim = ReverbLaneTable::targetDecaySeconds(step);
        const std::vector<float> energy =
            wetImpulseResponse(step, static_cast<int>(31250 * (aim * 1.3 + 0.3)));
        const double heard = measuredDecaySeconds(energy);
        EXPECT_NEAR(heard / aim, 1.0, kHeardTimeTolerance) << "step " << step << " heard " << heard << " s";
        harness.dsp().reset();
    }
}

TEST_P(ReverbSound, PreDelayMovesTheDirectReflection) {
    const int directBase = static_cast<int>(GetParam().data().directBase);
    for (int ms : {0, 55, 200}) {
        harness.setKnob(3, ms);
        harness.setKnob(4, 99);
        harness.setInteger(3, 100);
        std::vector<float> left(7000, 0.0f), right(7000, 0.0f);
        left[0] = 0.5f;
        harness.render(left, right);
        EXPECT_EQ(firstNonZero(left), static_cast<int>(ms * 31.25) + 6 + directBase) << ms << " ms";
        harness.dsp().reset();
    }
}

TEST_P(ReverbSound, InertKnobsChangeNothingButTheirValue) {
    auto render = [&] {
        harness.dsp().reset();
        std::vector<float> left(8000, 0.0f), right(8000, 0.0f);
        left[3] = 0.7f;
        right[50] = -0.4f;
        harness.render(left, right);
        left.insert(left.end(), right.begin(), right.end());
        return left;
    };
    const std::vector<float> before = render();
    harness.setKnob(1, 100);
    harness.setKnob(5, 0);
    EXPECT_EQ(render(), before);
    EXPECT_EQ(harness.dsp().getParameter(25), 0.0f);
    // Types 3-6 hold parameter 21 at a single value: it always answers 0.
    EXPECT_EQ(harness.dsp().getParameter(21), GetParam().type <= 2 ? 1.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Reverbs, ReverbSound, testing::ValuesIn(kReverbs), typeName);

TEST(HallReverbTime, StepsPastTheTableHoldItsLastRow) {
    EffectDspHarness harness(dspMaker<CV9fx001Dsp>());
    harness.makeCurrent(kReverbs[0].host);
    auto& reverb = static_cast<CV9fxREVDsp&>(harness.dsp());
    const ReverbLaneTable& table = *CV9fx001Dsp::data().reverbTime;
    for (int step : {97, 98, 99}) {
        harness.setKnob(0, step);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(reverb.state().feedback[k], -table.at(k, 97)) << step;
    }
    harness.setKnob(0, 2); // the lowest step selects row 2
    EXPECT_EQ(reverb.state().feedback[3], -table.at(3, 2));
}

TEST(ReverbParameters, WordsFollowTheKnobs) {
    EffectDspHarness harness(dspMaker<CV9fx004Dsp>());
    harness.makeCurrent(kReverbs[3].host);
    auto& reverb = static_cast<CV9fxREVDsp&>(harness.dsp());
    const ReverbState& s = reverb.state();
    harness.setKnob(2, 0);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(s.damping[k], 0.0f);
        EXPECT_FLOAT_EQ(s.combInput[k], 0.998046875f * -0.966796875f);
    }
    harness.setKnob(3, 200);
    EXPECT_EQ(s.feedTap, 6256 + 94);
    EXPECT_EQ(s.leftReflectionTap, 6256 + 40);
    EXPECT_EQ(s.rightReflectionTap, 6256 + 74);
    EXPECT_EQ(s.directTap, 6256);
    harness.setKnob(4, 50);
    EXPECT_FLOAT_EQ(s.leftGain, 0.8203125f * 0.5f);
    EXPECT_FLOAT_EQ(s.directGain, 0.96484375f * 0.5f);
    EXPECT_FLOAT_EQ(reverb.getDefaultParameter(3), 0.6f);
    EXPECT_FLOAT_EQ(reverb.getDefaultParameter(4), 1.0f);
}

} // namespace
