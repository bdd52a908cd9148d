// The step, cutoff, resonance, detune, velocity and scale tables of voice start and the
// control-rate step, at the engine rate and at other rates.
#include "engine/tonegen/VoiceControlTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>

namespace zem::test {
namespace {

constexpr double kEngineRate = 31250.0; // Hz
// The master tune at which pitch 0 plays a wave at its recorded speed; the step scales in
// proportion to it.
constexpr int kUnityTune = 44000;
constexpr double kPi = 3.14159265358979323846;

std::unique_ptr<VoiceControlTables> tablesAt(double rate) {
    auto t = std::make_unique<VoiceControlTables>();
    t->build(rate);
    return t;
}

TEST(VoiceControlTables, StepFollowsPitchMasterTuneAndRate) {
    const auto t = tablesAt(kEngineRate);
    EXPECT_DOUBLE_EQ(t->step(0, kUnityTune), 1.0) << "the recorded pitch";
    // Pitch counts 128 units to the semitone, so an octave is 12 * 128 = 1536 units and doubles
    // the step.
    EXPECT_NEAR(t->step(12 * 128, kUnityTune), 2.0, 1e-12);
    EXPECT_NEAR(t->step(-12 * 128, kUnityTune), 0.5, 1e-12);
    EXPECT_NEAR(t->step(64, kUnityTune), std::exp2(0.5 / 12.0), 1e-12)
        << "half a semitone through the fine ratio";
    // -1 splits into semitone -1 and fine index 127, and -1 + 127/128 is the -1/128 of a semitone
    // that is wanted.
    EXPECT_NEAR(t->step(-1, kUnityTune), std::exp2(-1.0 / 1536.0), 1e-12)
        << "fine index from the two's complement";
    // This is the highest pitch before the step reaches its limit of 8, at 36 semitones.
    EXPECT_NEAR(t->step(35 * 128 + 127, kUnityTune), std::exp2((35.0 + 127.0 / 128.0) / 12.0), 1e-9);
    EXPECT_NEAR(t->step(0, 42000), 42000.0 / 44000.0, 1e-12);
    EXPECT_NEAR(tablesAt(2 * kEngineRate)->step(0, kUnityTune), 0.5, 1e-12)
        << "twice the rate, half the step";
    EXPECT_NEAR(tablesAt(2 * kEngineRate)->step(50 * 128, kUnityTune), 4.0, 1e-12)
        << "the top step scales too";
}

TEST(VoiceControlTables, EveryPitchFrom36To115SemitonesUpAndFrom141To220DownPlaysAtStep8) {
    const auto t = tablesAt(kEngineRate);
    for (int32_t pitch = 36 * 128; pitch < 116 * 128; ++pitch)
        ASSERT_EQ(t->step(pitch, kUnityTune), 8.0) << pitch;
    // The semitone index wraps every 256, so -220 is read as 36 and -141 as 115, the same range as
    // in the loop above.
    for (int32_t pitch = -220 * 128; pitch < -140 * 128; ++pitch)
        ASSERT_EQ(t->step(pitch, kUnityTune), 8.0) << pitch;
    // One semitone further, 116 wraps to 116 - 256 = -140 and gives a very small step, about
    // 0.0003.
    EXPECT_NEAR(t->step(116 * 128, kUnityTune), std::exp2(-140.0 / 12.0), 1e-12)
        << "the index wraps to the bottom of the table";
    // No pitch leaves the tables.
    for (int32_t pitch : {INT32_MIN / 256, -(1 << 20), 1 << 20, INT32_MAX / 256}) {
        const double s = t->step(pitch, kUnityTune);
        EXPECT_TRUE(std::isfinite(s) && s > 0.0 && s <= 8.0) << pitch;
    }
}

// |H| of one stage y = u + p (y - u), at angular frequency w.
double onePoleGain(double p, double w) {
    // The transfer function is (1 - p) / (1 - p e^-jw): p = 0 passes everything unchanged, and a p
    // closer to 1 lets less treble through.
    return std::abs((1.0 - p) / (1.0 - p * std::polar(1.0, -w)));
}

TEST(VoiceControlTables, FourPolePolesPutEachStageHalfPowerPointAtTheCutoff) {
    for (double rate : {kEngineRate, 48000.0}) {
        const auto t = tablesAt(rate);
        // Starts above any possible pole, so the first comparison passes.
        float previous = 2.0f;
        for (int i = 0; i < VoiceControlTables::kCutoffIndexCount; ++i) {
            const float p = t->cutoffPole(i);
            ASSERT_LE(p, previous) << "a higher index is a higher cutoff";
            // The bound is close to 3 - 2 * sqrt(2), the pole whose half-power point lies at half
            // the sample rate.
            ASSERT_GE(p, 0.171574f);
            previous = p;
        }
        for (int i : {0, 2000, 4416, 6000, 7500}) {
            // Index 4416 is 440 Hz with 768 indexes to the octave, so index 7500 is 440 *
            // 2^(3084/768), about 7117 Hz.
            const double fc = 440.0 * std::exp2((i - 4416) / 768.0);
            if (fc >= rate / 2) continue;
            const double w = 2.0 * kPi * fc / rate;
            // float poles: gain within 1e-4 of -3 dB.
            EXPECT_NEAR(onePoleGain(t->cutoffPole(i), w), std::sqrt(0.5), 1e-4) << rate << " Hz, index " << i;
        }
    }
}

TEST(VoiceControlTables, ClassicPolesFollowTheFourPoleOnesUpToTheKneeThenSpreadAway) {
    const auto t = tablesAt(kEngineRate);
    for (int i = 0; i <= VoiceControlTables::kClassicKnee; ++i)
        ASSERT_EQ(t->classicCutoffPole(i), t->cutoffPole(i)) << i;
    // Above the knee the slope of the 100 indexes below it continues, then moves 40% further.
    const double slope = (double(t->cutoffPole(7191)) - double(t->cutoffPole(7091))) / 100.0;
    for (int j : {1, 500, 1000}) {
        // The straight line that continues the slope below the knee. A line value of 0.30 against
        // a four-pole value of 0.35 would give 0.30 + 0.4 * (0.30 - 0.35) = 0.28.
        const double b = t->cutoffPole(7191) + j * slope;
        EXPECT_NEAR(t->classicCutoffPole(7191 + j), b + 0.4 * (b - t->cutoffPole(7191 + j)), 1e-6) << j;
        EXPECT_GT(t->classicCutoffPole(7191 + j), 0.0f);
    }
}

TEST(VoiceControlTables, ResonanceCoefficientsAreFiniteAndBounded) {
    // At 8000 Hz the upper indexes ask for cutoffs beyond half the sample rate, about 13.3 kHz at
    // the top, and the coefficient must stay usable there too.
    for (double rate : {8000.0, kEngineRate, 96000.0}) {
        const auto t = tablesAt(rate);
        for (int i = 0; i < VoiceControlTables::kCutoffIndexCount; ++i) {
            const float c = t->resonanceCoefficient(i);
            ASSERT_TRUE(std::isfinite(c)) << rate << " Hz, index " << i;
            ASSERT_LE(std::fabs(c), 1.0f) << rate << " Hz, index " << i;
        }
    }
    const auto t = tablesAt(kEngineRate);
    // Indexes outside the table give the entry at the nearer end.
    EXPECT_EQ(t->resonanceCoefficient(-5), t->resonanceCoefficient(0));
    EXPECT_EQ(t->cutoffPole(9000), t->cutoffPole(8191));
}

TEST(VoiceControlTables, ConstantTables) {
    const struct {
        int index, value;
    } velocity[] = {{0, 60},      {10, 60},     {11, 61},     {64, 315}, {127, 2052},
                    {252, 15629}, {254, 16003}, {255, 16383}, {-1, 60},  {300, 16383}};
    for (const auto& r : velocity) EXPECT_EQ(VoiceControlTables::velocityCurve(r.index), r.value) << r.index;

    const struct {
        // The listed values follow value * 128 / 50 rounded down and limited to -128..127: 1 gives
        // 2.56 and so 2, -1 gives -2.56 and so -3, and 50 gives 128, limited to 127.
        int value, detune;
    } detune[] = {{0, 0},    {1, 2},    {-1, -3},    {25, 64},    {-25, -64},
                  {49, 125}, {50, 127}, {-50, -128}, {-90, -128}, {90, 127}};
    for (const auto& r : detune) EXPECT_EQ(VoiceControlTables::detune(r.value), r.detune) << r.value;

    // The amount is value / 99, held at 1 for values above 99.
    EXPECT_FLOAT_EQ(VoiceControlTables::resonanceAmount(99), 1.0f);
    EXPECT_FLOAT_EQ(VoiceControlTables::resonanceAmount(33), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(VoiceControlTables::resonanceAmount(120), 1.0f);
    EXPECT_EQ(VoiceControlTables::pureMajor(4), -14);
    EXPECT_EQ(VoiceControlTables::pureMinor(1), 33);
    EXPECT_EQ(VoiceControlTables::pureMinor(12), -12) << "degree clamped";
}

} // namespace
} // namespace zem::test
