/*
 * Steps the pitch, VDF and VDA envelopes of a voice by hand and checks their stages, levels and
 * segment rates. Each test sets parameter bytes in an Osc, calls start, and then advances one
 * control period at a time, passing the same bytes again on each call. A release or fade comes
 * only after start. Level bytes scale by 330, so 99 stands for 32,670, except for the pitch start
 * level, where 99 gives 32,767.
 */
#include "engine/tonegen/EnvelopeGenerator.h"

#include "engine/tonegen/ToneTables.h"

#include <gtest/gtest.h>

namespace zem {
namespace {

// With key 60 and velocity 64 the time factor is 32,768, so time bytes act unscaled.
constexpr int kKey = 60;
constexpr int kVelocity = 64;

// Bytes not set here are zero, including the attack times, so an envelope starts at its attack
// level unless a test gives it a time. Byte 25 holds 60, the key from which the tracking sums
// below are measured.
struct Osc {
    uint8_t b[41] = {};
    Osc() {
        b[10] = 60;
        b[25] = 60;
        b[31] = 99; // VDA attack level
        b[33] = 80; // break point
        b[35] = 70; // sustain
    }
};

// Control periods until the VDA EG leaves the given stage.
int periodsInStage(VoiceEnvelopes& e, const Osc& o, int stage, bool mono = false) {
    int n = 0;
    // The limit stops an envelope that never leaves its stage from hanging the test. If the stage
    // is not the current one, nothing advances and the count is 0.
    while (e.vda.stage == stage && n < 100000) {
        e.advanceVda(o.b, kKey, kVelocity, 32768, mono);
        ++n;
    }
    return n;
}

// VDA attack time byte t gives t x 32,768 x 330 >> 22 = the time index at neutral key and velocity.
TEST(EnvelopeGenerator, VdaAttackLastsTheRisingSegmentOfItsIndex) {
    // The multiply and shift come to t x 330 / 128, rounded down: 50 gives 16,500 / 128 = 128, and
    // 99 gives 32,670 / 128 = 255, the highest index tried.
    const struct { int timeByte, index; } cases[] = {{1, 2}, {12, 30}, {50, 128}, {75, 193}, {99, 255}};
    for (const auto& c : cases) {
        Osc o;
        o.b[30] = uint8_t(c.timeByte);
        VoiceEnvelopes e;
        e.start(o.b, kKey, kVelocity);
        ASSERT_EQ(e.vda.segment.rate, ToneTables::risingRate(c.index)) << c.timeByte;
        const int32_t rate = ToneTables::risingRate(c.index);
        // Division rounded up, because a last partial step still takes a whole period: a rate of
        // 1,000 would need 66 periods to cover 65,500.
        EXPECT_EQ(periodsInStage(e, o, kEgAttack), (65500 + rate - 1) / rate) << "time " << c.timeByte;
        EXPECT_EQ(e.vda.level, 99 * 330 - 1) << "a rising segment ends one below its target";
    }
}

TEST(EnvelopeGenerator, AttackTimeZeroStartsAtTheAttackLevel) {
    Osc o;
    o.b[17] = 50; // VDF attack level
    VoiceEnvelopes e;
    e.start(o.b, kKey, kVelocity);
    // Read without a single advance, so start itself must place the level: 50 x 330 = 16,500.
    EXPECT_EQ(e.vdf.level, 50 * 330);
    EXPECT_EQ(e.vda.level, 99 * 330);
    EXPECT_TRUE(e.vda.instantBefore);
    EXPECT_FALSE(e.vda.instantNow);
}

TEST(EnvelopeGenerator, KeyboardAndVelocityScaleTheTimeFactor) {
    Osc o;
    o.b[28] = 99;   // VDA keyboard time tracking
    o.b[39] = 0x01; // attack enabled, time shrinks with rising key
    EXPECT_EQ(egTimeFactor(o.b, 28, 25, 39, 29, 40, 0, 60, 64), 32768);
    // Tracking 99 enters the sum as 127. Twelve keys above 60 give 127 x 12 x 2 = 3,048, which is
    // doubled again and subtracted: 32,768 - 6,096 = 26,672.
    EXPECT_EQ(egTimeFactor(o.b, 28, 25, 39, 29, 40, 0, 72, 64), 32768 - 2 * 127 * 12 * 2);
    o.b[39] = 0x11; // time grows with rising key
    // Key 127: 127 x 67 = 8,509, doubled and held at 16,383, so 2S + 32,768 = 65,534.
    EXPECT_EQ(egTimeFactor(o.b, 28, 25, 39, 29, 40, 0, 127, 64), 65534);
    // Key 0: 127 x -60 doubled = -15,240.
    EXPECT_EQ(egTimeFactor(o.b, 28, 25, 39, 29, 40, 0, 0, 64), 2288);
    o.b[29] = 99;
    o.b[40] = 0x11; // velocity adds to the keyboard term
    // Both terms together pass the top and the factor stops at 65,535, one above what the held
    // keyboard term reaches alone.
    EXPECT_EQ(egTimeFactor(o.b, 28, 25, 39, 29, 40, 0, 127, 127), 65535);
    // Key 0 (-15,240) and velocity 0 (held at -16,384) together fall below -16,384: factor 0.
    EXPECT_EQ(egTimeFactor(o.b, 28, 25, 39, 29, 40, 0, 0, 0), 0);
    // The argument 1 selects the decay time, whose enable bit is clear in 0x11, so even key 127
    // leaves the factor neutral.
    EXPECT_EQ(egTimeFactor(o.b, 28, 25, 39, 29, 40, 1, 127, 64), 32768) << "decay bit not enabled";
}

TEST(EnvelopeGenerator, VdaRunsAttackDecaySlopeToSustain) {
    Osc o;
    o.b[30] = 10;
    o.b[32] = 10;
    o.b[34] = 10;
    VoiceEnvelopes e;
    e.start(o.b, kKey, kVelocity);
    periodsInStage(e, o, kEgAttack);
    periodsInStage(e, o, kEgDecay);
    // Falling segments land exactly on their target, here 26,400, where a rising one ends one
    // below.
    EXPECT_EQ(e.vda.level, 80 * 330);
    periodsInStage(e, o, kEgSlope);
    EXPECT_EQ(e.vda.stage, kEgSustain);
    EXPECT_EQ(e.vda.level, 70 * 330);
    EXPECT_EQ(e.advanceVda(o.b, kKey, kVelocity, 32768, false), VdaEgOutcome::kNone);
}

TEST(EnvelopeGenerator, SustainZeroRetiresANonMonoVoiceAndFinishesAMonoOne) {
    for (bool mono : {false, true}) {
        Osc o;
        o.b[35] = 0;
        o.b[32] = 5;
        o.b[34] = 5;
        VoiceEnvelopes e;
        e.start(o.b, kKey, kVelocity);
        VdaEgOutcome outcome = VdaEgOutcome::kNone;
        int n = 0;
        // Two ways out are needed: a non-mono voice reports kRetire, while a mono voice never does
        // and only changes its stage.
        while (outcome == VdaEgOutcome::kNone && e.vda.stage != kEgFinished && n++ < 10000)
            outcome = e.advanceVda(o.b, kKey, kVelocity, 32768, mono);
        EXPECT_EQ(outcome, mono ? VdaEgOutcome::kNone : VdaEgOutcome::kRetire);
        // Retirement is told through the return value alone; the stage of that voice stays at
        // sustain.
        EXPECT_EQ(e.vda.stage, mono ? kEgFinished : kEgSustain);
        EXPECT_EQ(e.vda.level, 0);
    }
}

TEST(EnvelopeGenerator, FadeReachesZeroAfterOnePeriodAndFinishesAtTheThird) {
    Osc o;
    VoiceEnvelopes e;
    e.start(o.b, kKey, kVelocity);
    // Attack time 0 puts the level at 32,670 at once. From zero, the check after the first period
    // would prove nothing.
    ASSERT_GT(e.vda.level, 0);
    e.fadeOut();
    e.advanceVda(o.b, kKey, kVelocity, 32768, false);
    EXPECT_EQ(e.vda.level, 0);
    EXPECT_EQ(e.vda.stage, kEgRelease);
    e.advanceVda(o.b, kKey, kVelocity, 32768, false);
    EXPECT_EQ(e.vda.stage, kEgRelease);
    e.advanceVda(o.b, kKey, kVelocity, 32768, false);
    EXPECT_EQ(e.vda.stage, kEgFinished);
}

TEST(EnvelopeGenerator, ReleaseFallsToZeroAndFinishes) {
    Osc o;
    o.b[36] = 20;
    VoiceEnvelopes e;
    e.start(o.b, kKey, kVelocity);
    e.release(o.b, kKey, kVelocity);
    EXPECT_EQ(e.vda.stage, kEgRelease);
    // The release time uses the same index formula as the attack but the falling table: 20 x 330 /
    // 128 gives index 51.
    EXPECT_EQ(e.vda.segment.rate, ToneTables::fallingRate(20 * 32768 * 330 >> 22));
    int n = 0;
    int32_t previous = e.vda.level;
    while (e.vda.stage == kEgRelease && n++ < 10000) {
        e.advanceVda(o.b, kKey, kVelocity, 32768, false);
        EXPECT_LE(e.vda.level, previous);
        previous = e.vda.level;
    }
    EXPECT_EQ(e.vda.stage, kEgFinished);
    EXPECT_EQ(e.vda.level, 0);
    e.release(o.b, kKey, kVelocity);
    EXPECT_EQ(e.vda.stage, kEgFinished) << "a finished EG is not released again";
}

TEST(EnvelopeGenerator, PitchEgAttacksDecaysToZeroAndSustains) {
    Osc o;
    o.b[0] = 99; // start level
    o.b[1] = 10; // attack time
    // Stored as 206, the two's complement byte of -50, so the envelope passes below zero before it
    // decays.
    o.b[2] = uint8_t(-50);
    o.b[3] = 10; // decay time
    VoiceEnvelopes e;
    e.start(o.b, kKey, kVelocity);
    EXPECT_EQ(e.pitch.level, 32767);
    int n = 0;
    while (e.pitch.stage != kEgSustain && n++ < 10000) e.advancePitch(o.b, kVelocity);
    EXPECT_EQ(e.pitch.stage, kEgSustain);
    // The decay rises from a negative level, and a rising segment may end one short of its target,
    // hence the tolerance of 1.
    EXPECT_NEAR(e.pitch.level, 0, 1);
}

TEST(EnvelopeGenerator, HostileBytesStayInsideTheTables) {
    Osc o;
    // 0xFF is 255 as an unsigned byte and -1 as a signed one, outside the 0 to 99 used for levels
    // and times elsewhere.
    for (uint8_t& b : o.b) b = 0xFF;
    VoiceEnvelopes e;
    e.start(o.b, 127, 127);
    for (int n = 0; n < 50; ++n) {
        e.advancePitch(o.b, 127);
        e.advanceVdf(o.b, 127, 127);
        e.advanceVda(o.b, 127, 127, 65535, false);
    }
    // Key and velocity jump from 127 to 0, so the release computes its time from the opposite
    // extreme.
    e.release(o.b, 0, 0);
    for (int n = 0; n < 50; ++n) e.advanceVda(o.b, 0, 0, 65535, false);
    // No value is checked; a table index out of range would show as a crash or a sanitizer report.
    SUCCEED();
}

} // namespace
} // namespace zem
