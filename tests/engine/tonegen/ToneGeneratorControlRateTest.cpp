// The control-rate step through the tone generator: one-shot retirement, cutoff and
// resonance ramps, the DC level through amplitude and pan, and the MGs driving pitch
// and amplitude with their free-running, key-synchronised and tempo-synchronised phases.
#include "tests/engine/tonegen/ToneGeneratorFixture.h"

#include <random>

namespace zem::test {
namespace {

constexpr int kRootKey = 60;
// Centre gain of an equal-power pan: its square is one half, so both sides together keep the power
// of one side at full gain.
constexpr float kHalfPower = 0.70710678f;
// Rows of interpolation filter set 1 (step 1.0) sum to 32,765 of 32,768.
constexpr float kSetOneGain = 32765.0f / 32768.0f;
constexpr int kSettlePeriods = 3; // pan ramps and the open filter settle well within this

// Tests with several cases call SetUp() again at the top of the loop. It therefore has to rebuild
// the whole state, or a voice from one case would still be sounding in the next.
class ControlRateTest : public ToneGeneratorFixture {
protected:
    void SetUp() override {
        ToneGeneratorFixture::SetUp();
        enablePart(0);
    }
    // Returns a reference into the program, so a test can change a setting while its note sounds.
    // The change shows at the voice's next control update.
    uint8_t& osc1(size_t byte) { return programBytes(0)[kOsc1Block + byte]; }
    const VoiceBlock& block0() const { return tg->voiceBlock(0); }

    // Renders until voice 0's one-shot reaches its end; false when it never does.
    bool renderToSampleEnd() {
        // Renders single samples so that the caller goes on from the very sample at which the end
        // was flagged. The limit keeps a sound that does not end from hanging the test.
        for (int n = 0; n < 20000; ++n) {
            render(1);
            if (block0().sampleEnded[0] != 0) return true;
        }
        return false;
    }
};

TEST_F(ControlRateTest, OneShotRetiresAtOnceWithoutResonanceAndAfter142PeriodsWithIt) {
    const struct {
        int resonance;
        bool mono;
        int periods; // control periods from the end to the retire; 0: never
    } cases[] = {{0, false, 1}, {50, false, 142}, {0, true, 0}};
    for (const auto& c : cases) {
        SetUp();
        setMode(0, kOscModeDrums);
        if (c.mono) setAssign(0, kProgramMonoBit);
        drumKey(0, kRootKey, 1);
        osc1(OscillatorBlock::kResonance) = uint8_t(c.resonance);
        tg->noteOn(0, kRootKey, 100);
        ASSERT_TRUE(renderToSampleEnd());
        int periods = 0;
        // The limit of 200 leaves room above the expected 142 and ends the loop for the mono case,
        // where the voice stays busy.
        while (tg->isVoiceBusy(0) && periods < 200) {
            renderToControlUpdate(0);
            ++periods;
        }
        if (c.periods == 0) {
            EXPECT_TRUE(tg->isVoiceBusy(0)) << "a mono voice waits for its note-off";
            EXPECT_TRUE(tg->isVoiceSounding(0));
            continue;
        }
        EXPECT_EQ(periods, c.periods) << "resonance " << c.resonance;
        render(kReleasePeriods * kControlPeriod);
        EXPECT_FALSE(tg->isVoiceSounding(0)) << "the retired voice fades and falls silent";
    }
}

TEST_F(ControlRateTest, CutoffAndResonanceRampOver660SamplesDownTo128ForLargeJumps) {
    // The index has 64 steps to the semitone: 60 x 64 - 1,536 = 2,304, which is 24 semitones below
    // the note's own index.
    const int kStartIndex = kRootKey * 64 - 1536; // note 60 with the cutoff byte at 0
    const struct {
        int cutoffByte;
        int index;
    } cases[] = {{0, kStartIndex},
                 {6, kStartIndex + 496},
                 {12, kStartIndex + 992},
                 {25, kStartIndex + 2068},
                 {99, 8191}};
    // The cutoff byte moves the index by 496, 992 and 2,068 for 6, 12 and 25. At 99 the sum is
    // limited to 8,191, the top index.
    for (const auto& c : cases) {
        SetUp();
        osc1(OscillatorBlock::kCutoff) = 0;
        osc1(OscillatorBlock::kResonance) = 40;
        tg->noteOn(0, kRootKey, 100);
        render(kVoiceStartDelay);
        // At voice start the coefficients are set without a ramp.
        ASSERT_EQ(tg->voiceState(0).cutoffIndex, kStartIndex);
        EXPECT_EQ(block0().cutoffCurrent[0], tg->controlTables().cutoffPole(kStartIndex));
        EXPECT_EQ(block0().cutoffStep[0], 0.0f);
        EXPECT_EQ(block0().resonanceCurrent[0], -tg->controlTables().resonanceCoefficient(kStartIndex));
        // Lets one update pass with the cutoff unchanged, so the current values rest on their
        // targets. The differences measured below rely on the ramp starting there.
        renderToControlUpdate(0);

        osc1(OscillatorBlock::kCutoff) = uint8_t(c.cutoffByte);
        const float cutoffBefore = block0().cutoffTarget[0];
        const float resonanceBefore = block0().resonanceTarget[0];
        renderToControlUpdate(0);
        ASSERT_EQ(tg->voiceState(0).cutoffIndex, c.index) << "cutoff byte " << c.cutoffByte;
        const VoiceBlock& b = block0();
        EXPECT_EQ(b.cutoffTarget[0], tg->controlTables().cutoffPole(c.index));
        // The length shrinks with the size of the jump. 496 steps give 660 - 532 x 0.242 = 531
        // samples and 992 give 402. From 2,048 steps on the factor is held at 1 and the length
        // stays at 128, as for 2,068 and for the jump to the top.
        const float length = 660.0f - 532.0f * std::min(4.0f * float(c.index - kStartIndex) / 8191.0f, 1.0f);
        // Without a jump the step is zero, and the quotients below would divide by it.
        if (c.index == kStartIndex) {
            EXPECT_EQ(b.cutoffStep[0], 0.0f);
            EXPECT_EQ(b.cutoffCurrent[0], cutoffBefore);
            continue;
        }
        // Relative 1e-4: float quotients of differences between neighbouring poles.
        EXPECT_NEAR((b.cutoffTarget[0] - cutoffBefore) / b.cutoffStep[0], length, length * 1e-4f)
            << "cutoff byte " << c.cutoffByte;
        EXPECT_NEAR((b.resonanceTarget[0] - resonanceBefore) / b.resonanceStep[0], length, length * 1e-3f)
            << "cutoff byte " << c.cutoffByte;
        // The ramp meets its target after that many samples.
        int samples = 1; // the update's own sample has moved it once
        // Waits for exact equality, so the ramp must set the target itself at its end and not stop
        // a rounding error short of it. The limit of 700 lies above the longest ramp of 660.
        while (block0().cutoffCurrent[0] != block0().cutoffTarget[0] && samples < 700) {
            render(1);
            ++samples;
        }
        EXPECT_NEAR(samples, length, 1.0f) << "cutoff byte " << c.cutoffByte;
    }
}

TEST_F(ControlRateTest, ResonanceFeedbackAndTheClassicFilter) {
    // Feedback is the clamped resonance x 3.9 / 99, so 33 gives 1.3. The drum key's offset is
    // added before the clamp: 60 + 50 = 110 becomes 99, and 60 - 99 = -39 becomes 0. Without an
    // offset, 0x7F is 127 and also becomes 99. Bit 7 of the byte selects the classic filter,
    // whatever resonance the lower bits hold.
    const struct {
        int resonanceByte, drumOffset;
        float feedback;
        bool classic;
    } cases[] = {
        {99, 0, 3.9f, false},       {33, 0, 1.3f, false},   {60, 50, 3.9f, false}, // offset clamped to 99
        {60, -99, 0.0f, false},     {0x7F, 0, 3.9f, false},                        // hostile byte clamped
        {0x80 | 99, 0, 0.0f, true},
    };
    for (const auto& c : cases) {
        SetUp();
        setMode(0, kOscModeDrums);
        drumKey(0, kRootKey, 1).bytes[DrumKeyRecord::kResonance] = uint8_t(c.drumOffset);
        osc1(OscillatorBlock::kResonance) = uint8_t(c.resonanceByte);
        tg->noteOn(0, kRootKey, 100);
        render(kVoiceStartDelay + 1);
        const VoiceBlock& b = block0();
        const int index = tg->voiceState(0).cutoffIndex;
        EXPECT_NEAR(b.feedback[0], c.feedback, 1e-6f) << "resonance byte " << c.resonanceByte;
        // The classic filter takes its pole from a table of its own and has no resonance path, so
        // the resonance ramp must rest at zero as well as the feedback.
        if (c.classic) {
            EXPECT_EQ(b.cutoffTarget[0], tg->controlTables().classicCutoffPole(index));
            EXPECT_EQ(b.resonanceTarget[0], 0.0f);
            EXPECT_EQ(b.resonanceCurrent[0], 0.0f);
        } else {
            EXPECT_EQ(b.cutoffTarget[0], tg->controlTables().cutoffPole(index));
            EXPECT_EQ(b.resonanceTarget[0], -tg->controlTables().resonanceCoefficient(index));
        }
    }
}

TEST_F(ControlRateTest, DcLevelThroughAmplitudeAndPan) {
    // Level 99, zone level 0, no velocity sensitivity (factor 15,629), VDA EG at 99:
    // a = 8,167 -> 15,581 -> x 64,633 >> 16 = 15,366 -> x 32,670 >> 16 = 7,660 of 8,192.
    const float full = 7660.0f / 8192.0f;
    // Volume and expression act by their square: 64 gives (64/127)² = 0.254 of the full 7,660,
    // which is 1,945. Track level acts in proportion: 50/99 of it is 3,868. The row that ignores
    // controllers sends 0, 0 and 127, values that would silence the part and push it hard right if
    // they were obeyed.
    const struct {
        const char* what;
        int trackLevel, volume, expression, cc10, pan;
        bool controllers;
        float amplitude, left, right;
    } cases[] = {
        {"full", 99, 127, 127, 64, 50, true, full, kHalfPower, kHalfPower},
        {"CC7 64", 99, 64, 127, 64, 50, true, 1945.0f / 8192.0f, kHalfPower, kHalfPower},
        {"CC11 64", 99, 127, 64, 64, 50, true, 1945.0f / 8192.0f, kHalfPower, kHalfPower},
        {"track level 50", 50, 127, 127, 64, 50, true, 3868.0f / 8192.0f, kHalfPower, kHalfPower},
        {"controllers ignored", 99, 0, 0, 127, 50, false, full, kHalfPower, kHalfPower},
        {"pan right", 99, 127, 127, 64, 100, true, full, 0.0f, 1.0f},
        {"pan left", 99, 127, 127, 64, 0, true, full, 1.0f, 0.0f},
        {"CC10 127", 99, 127, 127, 127, 50, true, full, 0.0f, 1.0f},
        {"CC10 0", 99, 127, 127, 0, 50, true, full, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SetUp();
        TrackRecord& t = enablePart(0);
        t.bytes[TrackRecord::kLevel] = uint8_t(c.trackLevel);
        t.bytes[TrackRecord::kPan] = uint8_t(c.pan);
        // Cleared before the MIDI messages are sent, so the part is already set to ignore them
        // when they arrive.
        if (!c.controllers) t.bytes[TrackRecord::kReceive] &= uint8_t(~kTrackRespondsToControllers);
        midi(0xB0, 7, c.volume);
        midi(0xB0, 11, c.expression);
        midi(0xB0, 10, c.cc10);
        tg->noteOn(0, kRootKey, 100);
        render(kVoiceStartDelay + kSettlePeriods * kControlPeriod);
        // Exact comparison works because a small integer over 8,192, a power of two, has an exact
        // float value.
        EXPECT_EQ(block0().amplitudeCurrent[0], c.amplitude) << c.what;
        // On a constant input the interpolation leaves just the row sum as gain, so the output is
        // the DC level times that sum, the amplitude and the pan gain.
        const float level = float(kDcLevel) * kSetOneGain / 65536.0f * c.amplitude;
        // 1e-5: float filter settling and the pan gains' cos/sin.
        EXPECT_NEAR(buffers[0][lastCount - 1], level * c.left, 1e-5f) << c.what;
        EXPECT_NEAR(buffers[1][lastCount - 1], level * c.right, 1e-5f) << c.what;
    }
}

TEST_F(ControlRateTest, PressureAndBendReachPitchCutoffAndLevel) {
    const int kStartIndex = kRootKey * 64 - 1536;
    for (bool responds : {true, false}) {
        SetUp();
        if (!responds) tracks[0].bytes[TrackRecord::kReceive] &= uint8_t(~kTrackRespondsToPressure);
        osc1(OscillatorBlock::kCutoff) = 0;
        programBytes(0)[kPressureToPitch] = 12;
        programBytes(0)[kPressureToCutoff] = 99;
        programBytes(0)[kPressureToAmplitude] = uint8_t(-99);
        tg->noteOn(0, kRootKey, 100);
        render(kVoiceStartDelay + 1);
        // Confirms the level before pressure arrives, so the change below can be put down to the
        // pressure alone.
        ASSERT_EQ(tg->voiceState(0).lastLevel, 15366);
        // Channel pressure 64 and key pressure 100 add up to 164, which shows the limit at 127.
        midi(0xD0, 64, 0);
        midi(0xA0, kRootKey, 100); // channel plus poly pressure, limited to 127
        renderToControlUpdate(0);
        const VoiceState& s = tg->voiceState(0);
        EXPECT_EQ(s.pitch, responds ? 127 * 12 : 0);
        EXPECT_EQ(s.cutoffIndex, kStartIndex + (responds ? 4039 : 0)) << "127 x 99 x 21,056 >> 16";
        // 8,167 + (127 x 42,112 x -99 >> 16) = 87, then through velocity and track level.
        EXPECT_EQ(s.lastLevel, responds ? 162 : 15366);
    }
    // Bend moves the cutoff by byte 52, shifted as a 6-bit fraction of the bend.
    SetUp();
    osc1(OscillatorBlock::kCutoff) = 0;
    programBytes(0)[kBendToCutoff] = 99;
    tg->noteOn(0, kRootKey, 100);
    render(kVoiceStartDelay + 1);
    midi(0xE0, 0x7F, 0x7F);
    renderToControlUpdate(0);
    // Full bend is 16,383 - 8,192 = 8,191, or 127.98 after division by 64. 127.98 x 99 x 21,056 /
    // 65,536 gives 4,070. Dropping the fraction first would give 4,039, the same as full pressure.
    EXPECT_EQ(tg->voiceState(0).cutoffIndex, kStartIndex + 4070);
}

// ---- MGs -------------------------------------------------------------------------------

constexpr size_t kPitchMgWave = 24, kPitchMgFrequency = 25, kPitchMgIntensity = 27, kPitchMgSync = 28;
constexpr size_t kVdfMgWave = 31, kVdfMgSync = 35;
constexpr size_t kVdaMgWave = 38, kVdaMgFrequency = 39, kVdaMgIntensity = 41, kVdaMgSync = 42;
constexpr size_t kModulationToPitchMg = 53;
// The waveform number sits in the low bits of the MG's wave byte, with the flags above it.
constexpr uint8_t kMgOsc1 = 1 << 5;
constexpr uint8_t kMgKeySync = 1 << 7;
constexpr uint8_t kSquare = 3, kSawUp = 1, kTriangle = 0;

TEST_F(ControlRateTest, SquarePitchMgSwitchesThePitchByItsDepth) {
    uint8_t* pb = programBytes(0);
    pb[kPitchMgWave] = kSquare | kMgOsc1;
    pb[kPitchMgFrequency] = 99;
    pb[kPitchMgIntensity] = 99;
    tg->noteOn(0, kRootKey, 100);
    render(kVoiceStartDelay);
    EXPECT_EQ(tg->voiceState(0).pitchMg.depth, 8190) << "no delay: full intensity at once";
    bool low = false, high = false;
    // At frequency 99 the phase moves 16,057 of 65,536 per period, so eight updates cover almost
    // two cycles and both halves of the square must turn up. The pitch kind swings from 0 to 127,
    // so the low half leaves the pitch where it was.
    for (int p = 0; p < 8; ++p) {
        renderToControlUpdate(0);
        const VoiceState& s = tg->voiceState(0);
        // ((127 x 8,190 >> 7) x 12,387 >> 16) = 1,535: a semitone short of an octave by 1/128.
        ASSERT_TRUE(s.pitch == 0 || s.pitch == 1535) << s.pitch;
        low |= s.pitch == 0;
        high |= s.pitch == 1535;
    }
    EXPECT_TRUE(low && high);

    // OSC 2 is not in the destination: its voices stay put.
    SetUp();
    // In double mode voice 1 plays OSC 2, so the loop follows that voice's own control updates.
    setMode(0, kOscModeDouble);
    programBytes(0)[kPitchMgWave] = kSquare | kMgOsc1;
    programBytes(0)[kPitchMgFrequency] = 99;
    programBytes(0)[kPitchMgIntensity] = 99;
    tg->noteOn(0, kRootKey, 100);
    render(kVoiceStartDelay);
    for (int p = 0; p < 8; ++p) {
        renderToControlUpdate(1);
        EXPECT_EQ(tg->voiceState(1).pitch, 0);
    }
}

TEST_F(ControlRateTest, ModulationWheelDepthNeedsAPartThatRespondsToControllers) {
    programBytes(0)[kPitchMgWave] = kTriangle | kMgOsc1;
    programBytes(0)[kPitchMgFrequency] = 10;
    programBytes(0)[kModulationToPitchMg] = 99;
    midi(0xB0, 1, 127);
    tg->noteOn(0, kRootKey, 100);
    render(kVoiceStartDelay + 1);
    // The product is 10,364 before the limit.
    EXPECT_EQ(tg->voiceState(0).pitchMg.depth, 8191) << "127 x 127 x 42,112 >> 16, limited";
    // The receive bit is read again at the control update, so clearing it in the middle of a note
    // removes the wheel's share at once. The depth of 0 also shows that nothing but the wheel fed
    // it.
    tracks[0].bytes[TrackRecord::kReceive] &= uint8_t(~kTrackRespondsToControllers);
    renderToControlUpdate(0);
    EXPECT_EQ(tg->voiceState(0).pitchMg.depth, 0);
}

TEST_F(ControlRateTest, SquareVdaMgGatesTheAmplitude) {
    uint8_t* pb = programBytes(0);
    pb[kVdaMgWave] = kSquare | kMgOsc1;
    pb[kVdaMgFrequency] = 99;
    pb[kVdaMgIntensity] = 99;
    tg->noteOn(0, kRootKey, 100);
    render(kVoiceStartDelay);
    bool soft = false, loud = false;
    for (int p = 0; p < 8; ++p) {
        renderToControlUpdate(0);
        const int32_t level = tg->voiceState(0).lastLevel;
        // Depth 8,067: -128 x depth >> 7 takes 8,167 down to 100 (level 187); +127 takes it
        // past the limit of 8,191 (level 15,411, above the unmodulated 15,366).
        ASSERT_TRUE(level == 187 || level == 15411) << level;
        soft |= level == 187;
        loud |= level == 15411;
    }
    EXPECT_TRUE(soft && loud);
}

TEST_F(ControlRateTest, SecondVoiceTakesOverTheRunningMgUnlessKeySyncRestartsIt) {
    for (bool keySync : {false, true}) {
        SetUp();
        programBytes(0)[kPitchMgWave] = uint8_t(kTriangle | kMgOsc1 | (keySync ? kMgKeySync : 0));
        programBytes(0)[kPitchMgFrequency] = 50;
        tg->noteOn(0, 60, 100);
        // Five periods move the first voice's phase away from zero. The check below insists on
        // that, since at phase zero a takeover and a restart would look the same.
        render(kVoiceStartDelay + 5 * kControlPeriod);
        tg->noteOn(0, 64, 100);
        render(kVoiceStartDelay);
        const uint16_t first = tg->voiceState(0).pitchMg.phase;
        ASSERT_NE(first, 0);
        EXPECT_EQ(tg->voiceState(1).pitchMg.phase, keySync ? 0 : first)
            << (keySync ? "key sync" : "free running");
    }
}

TEST_F(ControlRateTest, TempoSyncedMgsStepByTheirPartsSyncRates) {
    uint8_t* pb = programBytes(0);
    pb[kPitchMgWave] = kSawUp | kMgOsc1;
    pb[kVdfMgWave] = kSawUp | kMgOsc1;
    pb[kVdaMgWave] = kSawUp | kMgOsc1;
    pb[kPitchMgSync] = pb[kVdfMgSync] = pb[kVdaMgSync] = 1;
    // One unit of rate is 660 phase steps per control period. Three different rates make a mix-up
    // between the MGs visible.
    tg->setPitchMgSyncRate(0, 10.0f); // 6,600 per control period
    tg->setVdfMgSyncRate(0, 5.0f);    // 3,300
    tg->setVdaMgSyncRate(0, 2.0f);    // 1,320
    tg->setPitchMgSyncRate(1, 3.0f);  // another part's rate changes nothing here
    tg->noteOn(0, kRootKey, 100);
    render(kVoiceStartDelay);
    renderToControlUpdate(0);
    for (int p = 0; p < 4; ++p) {
        // A copy, because the next render moves the live state on.
        const VoiceState before = tg->voiceState(0);
        renderToControlUpdate(0);
        const VoiceState& after = tg->voiceState(0);
        // The phase wraps at 65,536, and the cast makes the difference wrap with it: from 64,000
        // the next phase is 5,064, which still counts as 6,600.
        EXPECT_EQ(uint16_t(after.pitchMg.phase - before.pitchMg.phase), 6600);
        EXPECT_EQ(uint16_t(after.vdfMg.phase - before.vdfMg.phase), 3300);
        EXPECT_EQ(uint16_t(after.vdaMg.phase - before.vdaMg.phase), 1320);
    }
}

TEST_F(ControlRateTest, HostileRecordsPlayFiniteSoundInsideTheTables) {
    // The fixed seed makes a failing round repeat with the same bytes.
    std::mt19937 random(1234); // fixed seed
    for (int round = 0; round < 8; ++round) {
        SetUp();
        for (size_t i = 0; i < sizeof(ProgramRecord); ++i) programBytes(0)[i] = uint8_t(random());
        for (uint8_t& b : global.bytes) b = uint8_t(random());
        // Set after the random fill, so the rounds go through modes 0, 1 and 2 in turn, whatever
        // the random bytes held.
        setMode(0, round % 3);
        TrackRecord& t = enablePart(0);
        t.bytes[TrackRecord::kDetune] = uint8_t(random());
        t.bytes[TrackRecord::kLevel] = uint8_t(random());
        t.bytes[TrackRecord::kTranspose] = 0;
        // Fifteen notes from key 0 to 126, with velocities from 1 to 127. Zero is avoided because
        // MIDI reads a note-on with velocity 0 as a note-off.
        for (int k = 0; k < 128; k += 9) tg->noteOn(0, k, 1 + k % 127);
        midi(0xE0, int(random() & 0x7F), int(random() & 0x7F));
        midi(0xD0, 127, 0);
        for (int b = 0; b < 40; ++b) {
            // Forty half periods make 20 control periods, so the random settings go through many
            // updates. The samples are tested after each render because a NaN in a filter's state
            // would feed back into the samples that follow.
            render(kControlPeriod / 2);
            for (int c = 0; c < kPartOutputCount; ++c)
                for (int i = 0; i < lastCount; ++i)
                    ASSERT_TRUE(std::isfinite(buffers[c][i])) << "round " << round;
        }
        // Both values pick table entries, so one step outside the range would read past a table
        // even if the sound stayed finite. The loop takes in voices that were not started, whose
        // values must be in range too.
        for (int v = 0; v < kVoiceLimit; ++v) {
            const VoiceState& s = tg->voiceState(v);
            ASSERT_GE(s.cutoffIndex, 0);
            ASSERT_LT(s.cutoffIndex, VoiceControlTables::kCutoffIndexCount);
            ASSERT_GE(s.filterSet, 0);
            ASSERT_LT(s.filterSet, kInterpolationFilterSetCount);
        }
    }
}

} // namespace
} // namespace zem::test
