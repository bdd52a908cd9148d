/*
 * Drives a modulation generator (MG) by itself, without a voice around it. A test builds settings,
 * calls start() once and then advance() once per control period, reading output, depth, phase and
 * delayPhase in between. Waveform values and tempo-synced steps are also checked through static
 * functions that need no running generator. The last test covers how settings are unpacked from
 * program bytes.
 */
#include "engine/tonegen/ModulationGenerator.h"

#include "engine/tonegen/ToneTables.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zem {
namespace {

MgSettings settings(int waveform, int frequency) {
    MgSettings s;
    s.waveform = waveform;
    s.frequency = frequency;
    s.oscillator1 = true;
    s.intensity = 99;
    return s;
}

TEST(ModulationGenerator, SquareRangesByKind) {
    const struct {
        MgKind kind;
        int low, high;
    } cases[] = {{MgKind::kPitch, 0, 127}, {MgKind::kVdf, 0, 127}, {MgKind::kVda, -128, 127}};
    for (const auto& c : cases) {
        const MgSettings s = settings(3, 60);
        ModulationGenerator mg;
        mg.start(s, c.kind, 0, true, 0, 0);
        // Both start outside the output range, so the first advance() replaces them. The 200
        // periods give the square time to show both halves; the amplitude kind swings below zero,
        // the other two do not.
        int lo = 1000, hi = -1000;
        for (int n = 0; n < 200; ++n) {
            mg.advance(s, c.kind, 0, 0, 0, 0);
            lo = std::min(lo, mg.output);
            hi = std::max(hi, mg.output);
        }
        EXPECT_EQ(lo, c.low);
        EXPECT_EQ(hi, c.high);
    }
}

TEST(ModulationGenerator, WaveformsStayInRangeAndTriangleHasNoGlitchAtItsPeak) {
    // Runs through the whole 16-bit phase for waveforms 0-4. Waveform 5, the noise, is left out
    // because its value comes from a running generator and not from the phase alone.
    for (int w = 0; w <= 4; ++w)
        for (int p = 0; p < 65536; ++p) {
            const int32_t v = ModulationGenerator::waveformValue(w, MgKind::kVdf, uint16_t(p));
            ASSERT_GE(v, -128) << w << " " << p;
            ASSERT_LE(v, 127) << w << " " << p;
        }
    // Waveform 0 peaks a quarter of the way through the cycle. A peak of 128 there would leave the
    // signed-byte range, so it must stop at 127.
    EXPECT_EQ(ModulationGenerator::waveformValue(0, MgKind::kPitch, 16384), 127);
    EXPECT_EQ(ModulationGenerator::waveformValue(0, MgKind::kPitch, 49152), -128);
    EXPECT_EQ(ModulationGenerator::waveformValue(1, MgKind::kPitch, 0), -128);
    EXPECT_EQ(ModulationGenerator::waveformValue(1, MgKind::kPitch, 65535), 127);
    EXPECT_EQ(ModulationGenerator::waveformValue(2, MgKind::kPitch, 1), 127);
    EXPECT_EQ(ModulationGenerator::waveformValue(2, MgKind::kPitch, 65535), -128);
}

TEST(ModulationGenerator, TempoSyncStep) {
    // Speed 3 at controller 127 multiplies the step by 8, but the factor is cut so that the
    // product stays within 32,767. A step of 1,000 has room for the full 8; 10,000 has room for 3.
    EXPECT_EQ(ModulationGenerator::syncedStep(10000, 3, 127), 30000) << "limited to 32,767 / 10,000 = 3";
    EXPECT_EQ(ModulationGenerator::syncedStep(1000, 3, 127), 8000);
    EXPECT_EQ(ModulationGenerator::syncedStep(1000, 2, 127), 4000);
    // With speed 1 the doubling sets in between controller values 63 and 64.
    EXPECT_EQ(ModulationGenerator::syncedStep(1000, 1, 64), 2000);
    EXPECT_EQ(ModulationGenerator::syncedStep(1000, 1, 63), 1000);
    EXPECT_EQ(ModulationGenerator::syncedStep(1000, 0, 127), 1000);
    // A zero step must give zero without being used as the divisor of that limit.
    EXPECT_EQ(ModulationGenerator::syncedStep(0, 3, 127), 0);

    MgSettings s = settings(1, 0);
    s.sync = true;
    s.controllerToSpeed = 3;
    ModulationGenerator mg;
    mg.start(s, MgKind::kPitch, 0, true, 127, 0);
    mg.advance(s, MgKind::kPitch, 0, 127, 0, 10000);
    // The frequency is 0, so the whole movement comes from the synced step of 10,000, tripled as
    // in the first case above.
    EXPECT_EQ(mg.phase, 30000);
}

TEST(ModulationGenerator, FrequencyZeroWithoutSyncGivesNothingButTheDelayGrows) {
    MgSettings s = settings(4, 0);
    s.delay = 50;
    ModulationGenerator mg;
    mg.start(s, MgKind::kVdf, 0, true, 0, 0);
    EXPECT_EQ(mg.delayPhase, 951);
    for (int n = 0; n < 10; ++n) mg.advance(s, MgKind::kVdf, 0, 0, 0, 0);
    EXPECT_EQ(mg.output, 0);
    EXPECT_EQ(mg.depth, 0);
    // start() already counts as one delay step, hence 11 and not 10. The sum of 10,461 is still
    // far below the 32,768 at which the fade begins.
    EXPECT_EQ(mg.delayPhase, 11 * 951);
}

TEST(ModulationGenerator, DelayFadesTheDepthIn) {
    MgSettings s = settings(4, 30);
    s.delay = 10;
    ModulationGenerator mg;
    mg.start(s, MgKind::kPitch, 0, true, 0, 0);
    int periods = 0;
    while (mg.depth == 0 && periods < 1000) {
        mg.advance(s, MgKind::kPitch, 0, 0, 0, 0);
        ++periods;
    }
    // The delay phase starts at 2,997 and passes 32,767 after 10 more periods (32,967).
    EXPECT_EQ(periods, 10);
    for (int n = 0; n < 100; ++n) mg.advance(s, MgKind::kPitch, 0, 0, 0, 0);
    // By now the delay phase has stopped at 65,535, so the depth settles at 32,767 x 8,191 /
    // 32,768 = 8,190, one below the limit.
    EXPECT_EQ(mg.depth, (65535 - 32768) * 8191 / 32768);
    mg.advance(s, MgKind::kPitch, 1, 0, 0, 0);
    EXPECT_EQ(mg.depth, 0) << "the MG does not apply to OSC 2";
}

TEST(ModulationGenerator, NoiseStepsOnUpwardCrossings) {
    const MgSettings s = settings(5, 99);
    ModulationGenerator mg;
    mg.start(s, MgKind::kVda, 0, true, 0, 0);
    // The first value comes from the seed 27,953: bits 7-14 as a signed byte.
    EXPECT_EQ(mg.output, int32_t(int8_t(uint8_t(27953 >> 7))));
    int changes = 0;
    int32_t last = mg.output;
    for (int n = 0; n < 400; ++n) {
        mg.advance(s, MgKind::kVda, 0, 0, 0, 0);
        if (mg.output != last) ++changes;
        last = mg.output;
    }
    // 400 periods of 16,057 cover 98 cycles, one new value each (a few may repeat).
    EXPECT_GT(changes, 80);
    // The upper bound catches a generator that draws a new value in each period, which would
    // change close to 400 times.
    EXPECT_LE(changes, 99);
}

TEST(ModulationGenerator, SettingsAreReadAndClampedFromTheProgram) {
    uint8_t program[1869] = {};
    program[31] = 0xE3; // VDF MG: square, both oscillators, restart
    // The values 250, 200, 120 and 255 lie above 99 so that the clamp shows. The 2 and the 77 are
    // in range and must come through unchanged.
    program[32] = 250;
    program[33] = 200;
    program[34] = 120;
    program[35] = 1;
    program[55] = 255;
    program[56] = 2;
    program[48] = 77;
    const MgSettings s = MgSettings::fromProgram(program, MgKind::kVdf);
    EXPECT_EQ(s.waveform, 3);
    EXPECT_TRUE(s.oscillator1 && s.oscillator2 && s.restartEachNote);
    EXPECT_EQ(s.frequency, 99);
    EXPECT_EQ(s.delay, 99);
    EXPECT_EQ(s.intensity, 99);
    EXPECT_TRUE(s.sync);
    EXPECT_EQ(s.controllerToDepth, 99);
    EXPECT_EQ(s.controllerToSpeed, 2);
    EXPECT_EQ(s.pressureToDepth, 77);
}

} // namespace
} // namespace zem
