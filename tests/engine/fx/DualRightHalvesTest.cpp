// Measured properties of the right halves of the dual types: the second delay
// (29), the early reflections (28), the compact reverbs (26-27) with their
// tables, the chorus and flanger reads (30-31), the phaser chain (32) and the
// tremolo gain (33). Impulses and DC go into the right input with the left silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/fx/CV9fx007Dsp.h"
#include "engine/fx/CV9fx026Dsp.h"
#include "engine/fx/CV9fx027Dsp.h"
#include "engine/fx/CV9fx028Dsp.h"
#include "engine/fx/CV9fx029Dsp.h"
#include "engine/fx/CV9fx030Dsp.h"
#include "engine/fx/CV9fx031Dsp.h"
#include "engine/fx/CV9fx032Dsp.h"
#include "engine/fx/CV9fx033Dsp.h"
#include "engine/fx/CV9fxERDsp.h"
#include "engine/fx/DelayDampingTable.h"
#include "engine/fx/DelayHalf.h"
#include "engine/fx/LfoTables.h"
#include "tests/engine/fx/EffectDspHarness.h"

namespace {

// Sends impulses and constants into the right input of the dual effects and measures what comes
// back on the right. A test usually loads host settings with makeCurrent, overrides the right wet
// level through parameter 4, renders through renderRight, and compares arrival frames, amplitudes
// or state words with values worked out from the knobs. At wet level 100 the dry signal is gone,
// so the first non-zero sample marks the effect's own delay; at 0 the input must come through
// unchanged. Renders continue from the state the last one left, so tests that need a fresh start
// call makeCurrent again.
constexpr float kLineHigh = 0.99999809f;
constexpr float kAllpass = -0.7f;

// Renders `frames` samples with an impulse (or a constant) on the right input only.
struct Rendered {
    std::vector<float> left, right;
};
// Sample 0 takes `first` and the others take `rest`: the default rest of 0 makes an impulse, equal
// values make a constant. The harness overwrites both buffers with the output. The frame count
// must be at least 1, because sample 0 is written unconditionally.
Rendered renderRight(EffectDspHarness& h, int frames, float first, float rest = 0.0f) {
    Rendered r{std::vector<float>(static_cast<std::size_t>(frames), 0.0f),
               std::vector<float>(static_cast<std::size_t>(frames), rest)};
    r.right[0] = first;
    h.render(r.left, r.right);
    return r;
}

// An unchecked cast: Dsp must be the class the harness was made with or one of its bases. The
// reverb fixture uses a base so that one accessor serves both types.
template <class Dsp> Dsp& as(EffectDspHarness& h) {
    return static_cast<Dsp&>(h.dsp());
}

// ---- type 29: the right half is a second delay half on knobs 24-27 ----

TEST(DelayDelay, RightDelayTakesKnobsFourToSeven) {
    EffectDspHarness h(dspMaker<CV9fx029Dsp>());
    h.makeCurrent({{250, 0, 50, 10, 120, 0, -60, 25}, 100});
    // 120 ms is 3750 frames, plus one gives 3751. The second echo then falls on 7502, inside the
    // 7504 frames rendered.
    const int delay = DelayHalf::delayFrames(120);
    const Rendered r = renderRight(h, 2 * delay + 2, 1.0f);
    const float k = delayDamping(25).inputGain;
    EXPECT_EQ(firstNonZero(r.left), -1);
    EXPECT_EQ(firstNonZero(r.right), delay);
    EXPECT_FLOAT_EQ(r.right[static_cast<std::size_t>(delay)], k * kLineHigh);
    // Dividing the second echo by the first cancels the factors they share, leaving the gain of
    // one trip round the loop.
    EXPECT_NEAR(r.right[static_cast<std::size_t>(2 * delay)] / r.right[static_cast<std::size_t>(delay)],
                DelayHalf::feedback(-60) * k * k, 1e-5f);
}

// ---- type 28: early reflections ----

class DelayReflections : public testing::Test {
protected:
    DelayReflections() : h(dspMaker<CV9fx028Dsp>()) { h.makeCurrent({{250, 0, 50, 10, 20, 30, 0, 0}, 30}); }
    const DelayReflectionState& s() { return as<CV9fx028Dsp>(h).reflections(); }
    EffectDspHarness h;
};

TEST_F(DelayReflections, TapsAndAllpassesFollowTimeAndPreDelay) {
    struct Row {
        int time, preDelay;
    };
    for (const Row row : {Row{10, 0}, Row{20, 30}, Row{40, 100}}) {
        // Knob 4 is the reflection time and knob 5 the pre-delay. The tap moves with both, the
        // all-pass lengths with the time alone.
        h.setKnob(4, row.time);
        h.setKnob(5, row.preDelay);
        for (int i = 0; i < kReflectionTapCount; ++i) {
            const float f = CV9fxERDsp::reflectionTimeTable()[static_cast<std::size_t>(i)];
            // With time 20 and pre-delay 30, a table factor of 0 gives 30 × 31.25 + 1 = 938.5,
            // which the cast cuts to 938.
            const float frames =
                (f * static_cast<float>(row.time) + static_cast<float>(row.preDelay)) * 31.25f + 1.0f;
            EXPECT_EQ(s().tap[i], static_cast<int32_t>(frames)) << "tap " << i;
        }
        // The product is cut to whole frames before 1 is added, so a length is never 0. Time 20
        // gives 165 + 1 = 166, 86 + 1 = 87 and 35 + 1 = 36.
        EXPECT_EQ(s().allpassDelay[0], static_cast<int32_t>(row.time * 8.28125f) + 1);
        EXPECT_EQ(s().allpassDelay[1], static_cast<int32_t>(row.time * 4.3125f) + 1);
        EXPECT_EQ(s().allpassDelay[2], static_cast<int32_t>(row.time * 1.796875f) + 1);
    }
    // Relies on the row with time 40 and pre-delay 100 being the last one in the loop, since its
    // knobs are still set here.
    EXPECT_EQ(s().tap[kReflectionTapCount - 1], 15457); // the longest tap, T = 40 and P = 100
    EXPECT_EQ(s().tapGain[0], CV9fx007Dsp::data().tapGains[0]);
}

TEST_F(DelayReflections, FirstReflectionArrivesAtTheFirstTap) {
    h.setInteger(4, 100);
    const Rendered r = renderRight(h, 4000, 1.0f);
    const int first = s().tap[0]; // 30 ms pre-delay: 938 frames
    EXPECT_EQ(first, 938);
    EXPECT_EQ(firstNonZero(r.right), first);
    // Through three all-passes that each pass -0.7 of a new input.
    EXPECT_FLOAT_EQ(r.right[static_cast<std::size_t>(first)],
                    kAllpass * kAllpass * kAllpass * 0.25f * CV9fx007Dsp::data().tapGains[0]);
}

TEST_F(DelayReflections, RightWetLevelScalesTheReflections) {
    h.setInteger(4, 0);
    const Rendered dry = renderRight(h, 4000, 0.5f, 0.25f);
    // Sample 0 holds the different first value 0.5, so the comparison with the constant starts at
    // 1.
    for (float v : std::vector<float>(dry.right.begin() + 1, dry.right.end())) ASSERT_EQ(v, 0.25f);
    // Starts afresh between the two renders; otherwise the taps would pick up the constant of the
    // first render within the next 100 frames. It also reloads the host values, so the right wet
    // level has to be set again after it.
    h.makeCurrent({{250, 0, 50, 10, 20, 30, 0, 0}, 30});
    h.setInteger(4, 100);
    const Rendered wet = renderRight(h, 100, 1.0f);
    EXPECT_EQ(firstNonZero(wet.right), -1); // the dry signal is gone and no tap has arrived
}

// ---- types 26-27: delay plus compact reverb ----

struct ReverbCase {
    int type;
    DspMaker make;
    // Pointers to the classes' static functions let one set of tests read the tables of either
    // type.
    const DelayReverbClassData& (*data)();
    const ReverbLaneTable::LaneAnchors& (*timeAnchors)();
    const ReverbLaneTable::LaneAnchors& (*dampingAnchors)();
    // The all-pass tap with knob 7 at 0; that knob adds its own delay on top.
    int allpassTapAtZero; // frames
};

const ReverbCase kReverbs[] = {
    {26, dspMaker<CV9fx026Dsp>(), &CV9fx026Dsp::data, &CV9fx026Dsp::reverbTimeAnchors,
     &CV9fx026Dsp::dampingAnchors, 474},
    {27, dspMaker<CV9fx027Dsp>(), &CV9fx027Dsp::data, &CV9fx027Dsp::reverbTimeAnchors,
     &CV9fx027Dsp::dampingAnchors, 438},
};

class DelayReverb : public testing::TestWithParam<ReverbCase> {
protected:
    DelayReverb() : h(GetParam().make) { h.makeCurrent({{250, 0, 50, 10, 20, 0, 40, 0}, 30}); }
    const DelayReverbState& s() { return as<CV9fxDLYRVBDsp>(h).reverb(); }
    EffectDspHarness h;
};

TEST_P(DelayReverb, TablesPassThroughEveryGivenRowAndNeverFall) {
    const DelayReverbClassData& d = GetParam().data();
    for (int lane = 0; lane < 4; ++lane) {
        for (const TableAnchor& a : GetParam().timeAnchors()[static_cast<std::size_t>(lane)]) {
            // Exact equality, because a given row must be stored as it stands and not come out of
            // interpolation with a rounding error.
            EXPECT_EQ(d.reverbTime->at(lane, a.row), a.value) << "time lane " << lane << " row " << a.row;
        }
        for (const TableAnchor& a : GetParam().dampingAnchors()[static_cast<std::size_t>(lane)]) {
            EXPECT_EQ(d.damping->at(lane, a.row), a.value) << "damping lane " << lane << " row " << a.row;
        }
        for (int row = 1; row < d.reverbTime->rows(); ++row) {
            // Compares magnitudes, so the rule holds whatever sign a lane carries. Equal
            // neighbours are allowed; the damping check below compares the signed values.
            ASSERT_GE(std::fabs(d.reverbTime->at(lane, row)), std::fabs(d.reverbTime->at(lane, row - 1)));
        }
        for (int row = 1; row < d.damping->rows(); ++row) {
            ASSERT_GE(d.damping->at(lane, row), d.damping->at(lane, row - 1));
        }
    }
    EXPECT_EQ(d.reverbTime->rows(), 98);
    EXPECT_EQ(d.damping->rows(), 100);
}

TEST_P(DelayReverb, KnobsSetCombsAndTaps) {
    const DelayReverbClassData& d = GetParam().data();
    h.setKnob(4, 7);
    h.setKnob(6, 0);
    h.setKnob(7, 0);
    for (int k = 0; k < 4; ++k) {
        // The comb takes the table value with its sign turned round.
        EXPECT_EQ(s().combFeedback[k], -d.reverbTime->at(k, 7));
        EXPECT_EQ(s().combDamping[k], 0.0f);
        EXPECT_EQ(s().combInput[k], -0.964908599853515625f);
    }
    EXPECT_EQ(s().directTap, 6);
    EXPECT_EQ(s().rightTap, 359);
    EXPECT_EQ(s().allpassTap, GetParam().allpassTapAtZero);
    h.setKnob(7, 150);
    // 150 ms is 4687.5 frames, cut to 4687. The three taps move by the same amount, so their
    // spacing stays as it was at 0.
    EXPECT_EQ(s().directTap, 6 + 4687);
    EXPECT_EQ(s().rightTap, 359 + 4687);
    EXPECT_EQ(s().allpassTap, GetParam().allpassTapAtZero + 4687);
}

TEST_P(DelayReverb, DirectTapArrivesFirstAndWetZeroLeavesTheInput) {
    h.setKnob(7, 0);
    h.setInteger(4, 100);
    const Rendered wet = renderRight(h, 200, 1.0f);
    EXPECT_EQ(firstNonZero(wet.right), 6);

    // Clears the reverb tail of the first render before the dry path is measured.
    h.makeCurrent({{250, 0, 50, 10, 20, 0, 40, 0}, 30});
    h.setInteger(4, 0);
    const Rendered dry = renderRight(h, 6000, 0.75f, -0.125f);
    // Exact equality over 6000 frames shows that at wet level 0 the reverb adds nothing, even
    // after its taps have begun to sound.
    for (std::size_t i = 1; i < dry.right.size(); ++i) ASSERT_EQ(dry.right[i], -0.125f) << i;
}

// 60 dB decay of the right output's energy after an impulse, in samples.
int decaySamples(EffectDspHarness& h, int reverbTime) {
    // Reloading the settings drops the tail of the previous measurement, so successive calls on
    // the same harness do not affect each other.
    h.makeCurrent({{250, 0, 50, 10, reverbTime, 0, 0, 0}, 30});
    h.setInteger(4, 100);
    const Rendered r = renderRight(h, 4 * 31250, 1.0f);
    float peak = 0.0f;
    for (float v : r.right) peak = std::max(peak, std::fabs(v));
    int last = 0;
    for (std::size_t i = 0; i < r.right.size(); ++i) {
        // A factor of 0.001 in amplitude is -60 dB. The last sample above it counts, so quiet gaps
        // between echoes do not end the measurement early. The result is measured from the
        // impulse, is 0 for silent output and cannot exceed the four seconds rendered.
        if (std::fabs(r.right[i]) > peak * 1e-3f) last = static_cast<int>(i);
    }
    return last;
}

TEST_P(DelayReverb, LongerReverbTimeDecaysLonger) {
    const int shortest = decaySamples(h, 0);
    const int middle = decaySamples(h, 10);
    // The comparisons need the middle setting to die away within the rendered four seconds; if
    // both reached the end of the buffer, they would tie and the strict test would fail.
    const int longest = decaySamples(h, GetParam().type == 26 ? 40 : 30);
    EXPECT_LT(shortest, middle);
    EXPECT_LT(middle, longest);
    EXPECT_LT(shortest, 31250); // reverb time 0 dies within a second
}

INSTANTIATE_TEST_SUITE_P(DelayReverbTypes, DelayReverb, testing::ValuesIn(kReverbs),
                         [](const testing::TestParamInfo<ReverbCase>& info) {
                             return "Type" + std::to_string(info.param.type);
                         });

// ---- types 30-31: chorus and flanger ----

TEST(DelayChorus, DepthZeroDelaysTheRightInputByTheBaseDelay) {
    EffectDspHarness h(dspMaker<CV9fx030Dsp>());
    h.makeCurrent({{250, 0, 50, 10, 0, 9, 1, 0}, 30});
    h.setInteger(4, 100);
    // 2000 frames reach past a second trip at 2 × 937 = 1874, so feedback would show up as another
    // non-zero sample in the count below.
    const Rendered r = renderRight(h, 2000, 0.5f);
    EXPECT_EQ(firstNonZero(r.right), 937);
    EXPECT_EQ(r.right[937], 0.5f);
    int nonZero = 0;
    for (float v : r.right) nonZero += v != 0.0f;
    EXPECT_EQ(nonZero, 1); // no feedback
}

TEST(DelayChorus, KnobWords) {
    EffectDspHarness h(dspMaker<CV9fx030Dsp>());
    h.makeCurrent({{250, 0, 50, 10, 99, 216, 7, 50}, 30});
    // A reference to the live state, so the checks after the later knob change see the new words.
    const DelayModulationState& s = as<CV9fx030Dsp>(h).modulation();
    EXPECT_FLOAT_EQ(s.depth, 99 * 2.56f);
    EXPECT_EQ(s.increment, LfoTables::speedIncrement(216));
    EXPECT_EQ(s.waveSegment, LfoTables::kTriangleSegment); // 1, 3 and 7 pick the triangle
    EXPECT_EQ(s.feedback, 0.0f);                           // inert in the chorus
    h.setKnob(6, 4);
    EXPECT_EQ(s.waveSegment, LfoTables::kHumpSegment);
    EXPECT_EQ(s.shapeWeight, -0.1875f);
    // One LFO cycle: 2^20 / increment samples (about 1,041 at step 216).
    EXPECT_NEAR(1048576.0 / s.increment, 1041.0, 1.0);
}

TEST(DelayFlanger, RepeatsAtTheBaseDelayWithTheFeedbackRatio) {
    EffectDspHarness h(dspMaker<CV9fx031Dsp>());
    // Depth 0 in knob 4 keeps the read position still, which puts the repeats on exact multiples
    // of 125 frames.
    h.makeCurrent({{250, 0, 50, 10, 0, 5, 4, -75}, 30});
    h.setInteger(4, 100);
    const float feedback = as<CV9fx031Dsp>(h).modulation().feedback;
    EXPECT_NEAR(feedback, -0.70102f, 1e-5f);
    const Rendered r = renderRight(h, 400, 0.5f);
    EXPECT_EQ(firstNonZero(r.right), 125);
    EXPECT_EQ(r.right[125], 0.5f);
    EXPECT_FLOAT_EQ(r.right[250], 0.5f * feedback);
    // The feedback is negative, so the repeats alternate in sign: 0.5, about -0.351, then about
    // 0.246.
    EXPECT_FLOAT_EQ(r.right[375], 0.5f * feedback * feedback);
}

// ---- type 32: phaser ----

// Response of the right half to an impulse given `start` samples after activation.
std::vector<float> phaserResponse(int depth, int start) {
    // A new harness per call starts the LFO from the same point, so `start` alone decides where in
    // the sweep the impulse lands. The returned 256 samples begin at the impulse, which makes
    // responses with different starts comparable.
    EffectDspHarness h(dspMaker<CV9fx032Dsp>());
    h.makeCurrent({{250, 0, 50, 10, depth, 216, -75, 0}, 30});
    h.setInteger(4, 100);
    std::vector<float> l(static_cast<std::size_t>(start + 256), 0.0f), r(l.size(), 0.0f);
    r[static_cast<std::size_t>(start)] = 1.0f;
    h.render(l, r);
    return std::vector<float>(r.begin() + start, r.end());
}

TEST(DelayPhaser, DepthZeroIsAFixedChainAndDepthSweepsIt) {
    // Both points fit -(0.495 + first × second): a second argument of 0 removes the first one's
    // influence, and the full values give -0.99, still inside the unit range.
    EXPECT_EQ(CV9fx032Dsp::coefficient(0.7f, 0.0f), -0.495f);
    EXPECT_FLOAT_EQ(CV9fx032Dsp::coefficient(1.0f, 0.495f), -0.99f);
    EXPECT_EQ(phaserResponse(0, 0), phaserResponse(0, 500));
    // 500 frames are nearly half of the roughly 1,041-frame cycle that the chorus test works out
    // for speed step 216, so the two impulses meet different points of the sweep.
    EXPECT_NE(phaserResponse(99, 0), phaserResponse(99, 500));
}

TEST(DelayPhaser, DefaultsSoundBeforeAnyParameterArrives) {
    EffectDspHarness h(dspMaker<CV9fx032Dsp>());
    CV9fx032Dsp& dsp = as<CV9fx032Dsp>(h);
    // Attaches the memory and activates by hand instead of calling makeCurrent, which would send
    // host values and hide the defaults.
    dsp.attachWorkMemory(dsp.workMemory());
    dsp.activate();
    EXPECT_FLOAT_EQ(dsp.phaser().feedback, -0.7010221f);
    EXPECT_FLOAT_EQ(dsp.phaser().depth, 0.3f);
    EXPECT_EQ(dsp.phaser().increment, 23);
    // 250 ms is 7812.5 frames, cut to 7812 and raised by 1.
    EXPECT_EQ(std::as_const(dsp).header().delay.delay, 7813);
    EXPECT_FLOAT_EQ(std::as_const(dsp).header().delay.feedback, 0.4833984f);
    EXPECT_EQ(std::as_const(dsp).header().delay.inputGain, -0.923828125f);
    EXPECT_EQ(std::as_const(dsp).header().delay.damping, 0.03125f);
    h.setKnob(6, 0);
    EXPECT_EQ(dsp.phaser().feedback, 0.0f);
}

// ---- type 33: tremolo ----

TEST(DelayTremolo, DepthScalesTheRightGain) {
    EffectDspHarness h(dspMaker<CV9fx033Dsp>());
    h.makeCurrent({{250, 0, 50, 10, 0, 216, 0, 0}, 30});
    h.setInteger(4, 100);
    const Rendered flat = renderRight(h, 3000, 0.5f, 0.5f);
    for (float v : flat.right) ASSERT_EQ(v, 0.966796875f * 0.5f);

    h.setKnob(4, 99);
    // 3000 frames cover nearly three LFO cycles at step 216, so both extremes occur wherever the
    // cycle stood after the first render.
    const Rendered deep = renderRight(h, 3000, 0.5f, 0.5f);
    const auto [low, high] = std::minmax_element(deep.right.begin(), deep.right.end());
    // The hump peaks at 511/512: the gain falls to 0.9668 x (1 - 0.99 x 0.998).
    EXPECT_NEAR(*low, 0.5f * 0.966796875f * (1.0f - 0.99f * 511.0f / 512.0f), 1e-3f);
    EXPECT_NEAR(*high, 0.5f * 0.966796875f, 1e-3f);
}

TEST(DelayTremolo, LfoPeriodFollowsTheSpeedTable) {
    EffectDspHarness h(dspMaker<CV9fx033Dsp>());
    h.makeCurrent({{250, 0, 50, 10, 99, 216, 0, 0}, 30});
    h.setInteger(4, 100);
    const Rendered r = renderRight(h, 10 * 1042, 0.5f, 0.5f);
    // The gain is lowest once per cycle, at the hump's top.
    std::vector<int> minima;
    for (std::size_t i = 1; i + 1 < r.right.size(); ++i) {
        // Strictly below the sample before but at most equal to the one after, so a flat bottom
        // counts once, at its first sample.
        if (r.right[i] < r.right[i - 1] && r.right[i] <= r.right[i + 1])
            minima.push_back(static_cast<int>(i));
    }
    ASSERT_GE(minima.size(), 5u);
    // Averaging over the whole span spreads the one-frame rounding of the end points across many
    // cycles. The assertion above guarantees there are minima to read and keeps the divisor from
    // being 0.
    const double period = static_cast<double>(minima.back() - minima.front()) / (minima.size() - 1);
    EXPECT_NEAR(period, 1048576.0 / LfoTables::speedIncrement(216), 2.0);
}

TEST(DelayTremolo, NegativeShapeIsClampedAtZeroLevel) {
    EffectDspHarness h(dspMaker<CV9fx033Dsp>());
    h.makeCurrent({{250, 0, 50, 10, 99, 216, 0, -99}, 30});
    h.setInteger(4, 100);
    // The weight is -99 × 0.0028125, about -0.278.
    EXPECT_FLOAT_EQ(as<CV9fx033Dsp>(h).tremolo().shapeWeight, -99 * 0.0028125f);
    const Rendered r = renderRight(h, 3000, 0.5f, 0.5f);
    for (float v : r.right) {
        ASSERT_LE(v, 0.966796875f * 0.5f); // the level never goes below 0, so the gain never rises
        ASSERT_GT(v, 0.0f);
    }
}

} // namespace
