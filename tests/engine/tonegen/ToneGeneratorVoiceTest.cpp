// Voice allocation in blocks of four, the 64-voice limit and stealing order, the start
// queue, damper and hold, mono parts, exclusive drum groups, output pairs and activity.
#include "tests/engine/tonegen/ToneGeneratorFixture.h"

#include "tests/support/AllocationCounter.h"

namespace zem::test {
namespace {

using VoiceTest = ToneGeneratorFixture;

// A zero-sustain voice: attack, decay and the slope down to 0 take about five control
// periods before the retire, and the fade three more before the slot is silent.
constexpr int kRetireAndSilencePeriods = 10;

// Voices are numbered straight through the blocks, so voices 0 to 3 fill block 0 (mask 0xF) and
// voices 4 and 5 take the first two lanes of block 1 (mask 0x3). The render is needed because a
// note-on only queues the start, and the masks are read once the delay has passed.
TEST_F(VoiceTest, VoicesFillBlocksOfFourInNumberOrder) {
    enablePart(0);
    for (int k = 0; k < 6; ++k) tg->noteOn(0, 40 + k, 100);
    render(kVoiceStartDelay);
    EXPECT_EQ(tg->voiceBlock(0).activeMask, 0xF);
    EXPECT_EQ(tg->voiceBlock(1).activeMask, 0x3);
    EXPECT_EQ(tg->voiceBlock(2).activeMask, 0);
    for (int v = 0; v < 6; ++v) EXPECT_EQ(tg->voiceNode(v).key, 40 + v);
    EXPECT_EQ(tg->voiceCount(), 6);
    EXPECT_EQ(busyList(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// The start is checked from both sides: still silent after 31 samples, sounding after the 32nd.
// The pending flag has to clear in the same step as the voice begins.
TEST_F(VoiceTest, VoiceStartsExactly32SamplesAfterNoteOn) {
    enablePart(0);
    tg->noteOn(0, 60, 100);
    EXPECT_TRUE(tg->hasPendingStart(0));
    render(kVoiceStartDelay - 1);
    EXPECT_FALSE(tg->isVoiceSounding(0));
    render(1);
    EXPECT_TRUE(tg->isVoiceSounding(0));
    EXPECT_FALSE(tg->hasPendingStart(0));
}

TEST_F(VoiceTest, NoteOffBeforeTheStartMeansTheVoiceNeverSounds) {
    enablePart(0);
    midi(0x90, 60, 100);
    // Half the start delay has passed here, so the note-off arrives while the start is still
    // queued.
    render(16);
    midi(0x80, 60, 0);
    // Four renders of 32 samples run well past the moment the start was due, so a start that was
    // merely late would show up too.
    for (int b = 0; b < 4; ++b) {
        render(32);
        EXPECT_EQ(partPairPeak(0, 0), 0.0f);
    }
    EXPECT_FALSE(tg->isVoiceSounding(0));
    EXPECT_EQ(tg->busyVoiceCount(), 0);
}

TEST_F(VoiceTest, SixtyFifthNoteStealsTheOldestVoice) {
    enablePart(0);
    // Keys 0 to 63 land on voices 0 to 63, so key and voice numbers agree and voice 0 is the
    // oldest.
    for (int k = 0; k < kVoiceLimit; ++k) tg->noteOn(0, k, 100);
    render(kVoiceStartDelay);
    ASSERT_EQ(tg->busyVoiceCount(), kVoiceLimit);
    ASSERT_EQ(soundingVoices(), kVoiceLimit);

    tg->noteOn(0, 100, 90);
    EXPECT_EQ(tg->busyVoiceCount(), kVoiceLimit);
    EXPECT_EQ(tg->voiceNode(0).key, 100) << "oldest voice taken for the new note";
    // The busy list runs from oldest to newest. The stolen voice moves to the back with its new
    // note, which leaves voice 1 at the front as the next to be taken.
    EXPECT_EQ(busyList().back(), 0);
    EXPECT_EQ(busyList().front(), 1);
    // A second steal must move on to voice 1. Taking voice 0 again would cut the note that has
    // just been started.
    tg->noteOn(0, 101, 90);
    EXPECT_EQ(tg->voiceNode(1).key, 101);
}

TEST_F(VoiceTest, DoubleProgramStealsBothVoicesOfTheOldestNote) {
    enablePart(0);
    setMode(0, kOscModeDouble);
    // Each note takes two voices, so 32 notes fill all 64, and key k holds voices 2k and 2k + 1.
    for (int k = 0; k < kVoiceLimit / 2; ++k) tg->noteOn(0, k, 100);
    render(kVoiceStartDelay);
    ASSERT_EQ(tg->busyVoiceCount(), kVoiceLimit);
    EXPECT_EQ(tg->voiceNode(0).partner, 1);
    EXPECT_EQ(tg->voiceNode(1).partner, 0);
    EXPECT_EQ(tg->voiceNode(1).oscillator, 1);

    tg->noteOn(0, 100, 90);
    // The oldest note's OSC 2 voice went to the free list first, so it becomes the new OSC 1.
    const VoiceNode& a = tg->voiceNode(1);
    // Compared with the first note the two oscillators have swapped voices, so both partner links
    // have to be written anew and still point at each other.
    const VoiceNode& b = tg->voiceNode(0);
    EXPECT_EQ(a.key, 100);
    EXPECT_EQ(a.oscillator, 0);
    EXPECT_EQ(a.partner, 0);
    EXPECT_EQ(b.key, 100);
    EXPECT_EQ(b.oscillator, 1);
    EXPECT_EQ(b.partner, 1);
    EXPECT_EQ(tg->voiceNode(2).key, 1) << "the second-oldest note keeps its voices";
    EXPECT_EQ(tg->busyVoiceCount(), kVoiceLimit);
}

TEST_F(VoiceTest, StealLeavesAReusedPartnerNumberAlone) {
    // Part 0 double: its OSC 2 has a VDA sustain of 0 and retires while OSC 1 holds on.
    enablePart(0, 0);
    setMode(0, kOscModeDouble);
    // Only OSC 2 gets the zero sustain; OSC 1 keeps its level and stays busy for as long as the
    // key is down.
    programBytes(0)[kOsc2Block + kVdaSustainLevel] = 0;
    enablePart(1, 1);
    tg->noteOn(0, 60, 100); // voices 0 (OSC 1) and 1 (OSC 2)
    // Voice 1 must be silent as well as free before the next step, because allocation passes over
    // a free voice that still sounds.
    render(kRetireAndSilencePeriods * kControlPeriod);
    ASSERT_TRUE(tg->isVoiceBusy(0));
    ASSERT_FALSE(tg->isVoiceBusy(1)) << "OSC 2 retired";
    ASSERT_FALSE(tg->isVoiceSounding(1));

    // Voice 0 is still held, so 63 notes fill the rest. The first of them, key 0, takes voice 1 as
    // the lowest silent voice, which is why voice 1 is expected to hold key 0 further down.
    for (int k = 0; k < kVoiceLimit - 1; ++k) tg->noteOn(1, k, 100);
    ASSERT_EQ(tg->voiceNode(1).part, 1) << "voice 1 now plays for part 1";
    ASSERT_EQ(tg->busyVoiceCount(), kVoiceLimit);

    tg->noteOn(1, 100, 100); // steals voice 0, whose old partner number is not its partner any more
    EXPECT_EQ(tg->voiceNode(0).key, 100);
    EXPECT_TRUE(tg->isVoiceBusy(1));
    EXPECT_EQ(tg->voiceNode(1).key, 0);
    EXPECT_EQ(tg->busyVoiceCount(), kVoiceLimit);
}

// Retiring frees the voice but not the key: the held-note entry stays until a note-off arrives, so
// the two counts differ here.
TEST_F(VoiceTest, ZeroSustainRetiresAHeldVoice) {
    enablePart(0);
    programBytes(0)[kOsc1Block + kVdaSustainLevel] = 0;
    tg->noteOn(0, 60, 100);
    render(kRetireAndSilencePeriods * kControlPeriod);
    EXPECT_EQ(tg->busyVoiceCount(), 0);
    EXPECT_EQ(soundingVoices(), 0);
    EXPECT_EQ(tg->heldNoteCount(), 1) << "the key is still down";
    setAssign(0, kProgramMonoBit); // a mono voice is not retired: its EG just finishes
    tg->noteOn(0, 62, 100);
    render(kRetireAndSilencePeriods * kControlPeriod);
    EXPECT_EQ(tg->busyVoiceCount(), 1);
}

// Allocation has two stages: the lowest-numbered silent voice if there is one, otherwise the free
// voice that was released first. The two halves of the test cover one stage each.
TEST_F(VoiceTest, AllocationPrefersTheLowestSilentVoiceThenTheFirstReleased) {
    enablePart(0);
    for (int k = 0; k < 3; ++k) tg->noteOn(0, 60 + k, 100);
    render(kVoiceStartDelay);
    tg->noteOff(0, 61); // voice 1 releases but still sounds
    tg->noteOn(0, 70, 100);
    EXPECT_EQ(tg->voiceNode(3).key, 70) << "a releasing voice is passed over";
    render(kReleasePeriods * kControlPeriod);
    ASSERT_FALSE(tg->isVoiceSounding(1));
    // Voices 1 and 4 are both free and silent now, and the lower number wins.
    tg->noteOn(0, 71, 100);
    EXPECT_EQ(tg->voiceNode(1).key, 71) << "lowest silent voice";

    // Every free voice still sounding: the one released first is taken.
    tg->allSoundOff(0);
    render(kReleasePeriods * kControlPeriod);
    for (int k = 0; k < kVoiceLimit; ++k) tg->noteOn(0, k, 100);
    render(kVoiceStartDelay);
    // The keys are released from the top down, so the first voice released is 63 and the lowest
    // free number is 0. Only the release order can therefore lead to voice 63. Nothing is rendered
    // before the next note, so all 64 voices still sound.
    for (int k = kVoiceLimit - 1; k >= 0; --k) tg->noteOff(0, k);
    ASSERT_EQ(soundingVoices(), kVoiceLimit);
    tg->noteOn(0, 100, 100);
    EXPECT_EQ(tg->voiceNode(kVoiceLimit - 1).key, 100);
}

TEST_F(VoiceTest, ReleasedVoiceFallsSilentAndFreesItsSlot) {
    enablePart(0);
    midi(0x90, 60, 100);
    render(64);
    // Without this check the silence expected below would also hold for a voice that had never
    // sounded.
    ASSERT_GT(partPairPeak(0, 0), 0.0f);
    midi(0x80, 60, 64);
    render(kReleasePeriods * kControlPeriod);
    EXPECT_EQ(partPairPeak(0, 0), 0.0f);
    EXPECT_FALSE(tg->isVoiceSounding(0));
    EXPECT_EQ(tg->busyVoiceCount(), 0);
    EXPECT_EQ(tg->voiceCount(), 0);
}

TEST_F(VoiceTest, DamperHoldsNoteOffsOfItsChannelOnly) {
    enablePart(0, 0);
    enablePart(1, 1);
    midi(0xB0, 64, 127);
    midi(0xB1, 64, 127);
    midi(0x90, 60, 100);
    midi(0x91, 60, 100);
    render(64);
    // Both note-offs arrive with the pedals down, so they only mark the voices as held by the
    // damper, and both stay busy.
    midi(0x80, 60, 0);
    midi(0x81, 60, 0);
    render(64);
    EXPECT_EQ(tg->busyVoiceCount(), 2);
    EXPECT_GT(partPairPeak(0, 0), 0.0f);
    EXPECT_TRUE(tg->voiceNode(0).damperHeld);

    midi(0x90, 60, 100); // the same key again takes a new voice
    render(64);
    EXPECT_EQ(tg->busyVoiceCount(), 3);

    // A MIDI pedal value from 0 to 63 means up, so 63 is the highest value that must release.
    // Channel 1's pedal stays down and its two voices carry on.
    midi(0xB1, 64, 63);
    render(kReleasePeriods * kControlPeriod);
    EXPECT_EQ(partPairPeak(1, 0), 0.0f) << "channel 2's damper released its voice";
    EXPECT_GT(partPairPeak(0, 0), 0.0f);
    EXPECT_EQ(tg->busyVoiceCount(), 2);

    // Raising the pedal frees voice 0, whose key is already up. The voice of the second strike
    // stays because its own note-off has not come.
    midi(0xB0, 64, 0);
    render(64);
    EXPECT_EQ(tg->busyVoiceCount(), 1) << "only the re-struck key is still held";
    EXPECT_FALSE(tg->isVoiceBusy(0));
}

TEST_F(VoiceTest, PartThatIgnoresTheDamperReleasesAtOnce) {
    // The receive byte is overwritten, not combined with its old value, so this flag is the only
    // one left and the part does not follow the damper.
    enablePart(0).bytes[TrackRecord::kReceive] = kTrackRespondsToControllers;
    midi(0xB0, 64, 127);
    midi(0x90, 60, 100);
    render(64);
    midi(0x80, 60, 0);
    // The voice counts as free from the moment of its release, so this short render is enough even
    // if its tail is still fading.
    render(32);
    EXPECT_EQ(tg->busyVoiceCount(), 0);
}

TEST_F(VoiceTest, HoldIgnoresNoteOffsExceptDrumKeysThatAskForThem) {
    enablePart(0);
    setAssign(0, kProgramHoldBit);
    tg->noteOn(0, 60, 100);
    tg->noteOff(0, 60);
    EXPECT_EQ(tg->busyVoiceCount(), 1);

    enablePart(1, 1);
    setMode(1, kOscModeDrums);
    setAssign(1, kProgramHoldBit);
    drumKey(1, 36, 1, kDrumKeyPlays);
    // Under hold a drum key decides for itself: key 38 carries the note-off flag and is released,
    // key 36 does not and keeps playing.
    drumKey(1, 38, 2, kDrumKeyPlays | kDrumKeyNoteOffUnderHold);
    tg->noteOn(1, 36, 100);
    tg->noteOn(1, 38, 100);
    tg->noteOff(1, 36);
    tg->noteOff(1, 38);
    // The two busy voices are part 0's held note and drum key 36. The drum note is the newer one,
    // so it is at the back of the list.
    ASSERT_EQ(tg->busyVoiceCount(), 2);
    EXPECT_EQ(tg->voiceNode(busyList().back()).key, 36);
}

// A mono part keeps one busy voice and picks its key from the keys still held. When the sounding
// key goes up, an earlier held key returns with the velocity it was struck with, 100 here and not
// the 50 of the key just released.
TEST_F(VoiceTest, MonoPartReturnsToTheHeldKeyWithItsVelocity) {
    enablePart(0);
    setAssign(0, kProgramMonoBit);
    tg->noteOn(0, 60, 100); // C
    render(64);
    tg->noteOn(0, 64, 50); // E cuts C
    render(64);
    // The busy list holds just the new note; the voice that was cut has left it, even if it is
    // still fading.
    ASSERT_EQ(busyList().size(), 1u);
    EXPECT_EQ(tg->voiceNode(busyList()[0]).key, 64);

    tg->noteOff(0, 64); // C sounds again
    ASSERT_EQ(busyList().size(), 1u);
    EXPECT_EQ(tg->voiceNode(busyList()[0]).key, 60);
    EXPECT_EQ(tg->voiceNode(busyList()[0]).velocity, 100);

    tg->noteOn(0, 64, 50);
    tg->noteOff(0, 60); // releasing C under E changes nothing
    ASSERT_EQ(busyList().size(), 1u);
    EXPECT_EQ(tg->voiceNode(busyList()[0]).key, 64);

    tg->noteOff(0, 64); // nothing left held: released
    EXPECT_EQ(tg->busyVoiceCount(), 0);
}

TEST_F(VoiceTest, HeldNotesBelongToTheirChannel) {
    enablePart(0, 0);
    setAssign(0, kProgramMonoBit);
    tg->noteOn(0, 60, 100);
    // No part listens on this channel, yet the key is recorded as held, so the count rises to 2
    // without a second voice.
    tg->noteOn(1, 62, 100);
    EXPECT_EQ(tg->heldNoteCount(), 2);
    // Key 60 is held on channel 1 but not on channel 2. An entry is matched by channel and key
    // together, so nothing is removed.
    tg->noteOff(1, 60);
    EXPECT_EQ(tg->heldNoteCount(), 2) << "a note-off on channel 2 left channel 1's entry";
    tg->noteOff(0, 60);
    EXPECT_EQ(tg->heldNoteCount(), 1);
    EXPECT_EQ(tg->busyVoiceCount(), 0) << "channel 2's held key does not sound on channel 1's mono part";
}

TEST_F(VoiceTest, ExclusiveGroupCutsWithinThePartOnly) {
    for (int p : {0, 1}) {
        enablePart(p, p);
        setMode(p, kOscModeDrums);
        drumKey(p, 42, 1, kDrumKeyPlays, 0, 1); // closed hat
        drumKey(p, 46, 2, kDrumKeyPlays, 0, 1); // open hat
        drumKey(p, 36, 3, kDrumKeyPlays, 0, 0);
    }
    // The order of these notes fixes the voice numbers used below: voice 0 is part 0's open hat,
    // voice 1 is part 1's, and voice 2 is the kick.
    midi(0x90, 46, 100);
    midi(0x91, 46, 100);
    midi(0x90, 36, 100);
    render(64);
    ASSERT_EQ(tg->busyVoiceCount(), 3);
    // The closed hat shares group 1 with the open hat, so it cuts voice 0. The kick is in group 0
    // and plays on.
    midi(0x90, 42, 100);
    render(64);
    int part0Hats = 0, part1Hats = 0, kicks = 0;
    for (int v : busyList()) {
        const VoiceNode& n = tg->voiceNode(v);
        if (n.key == 36)
            ++kicks;
        else if (n.part == 0)
            ++part0Hats;
        else
            ++part1Hats;
    }
    EXPECT_EQ(part0Hats, 1);
    EXPECT_EQ(part1Hats, 1);
    EXPECT_EQ(kicks, 1);
    EXPECT_FALSE(tg->isVoiceBusy(0));
    // Leaving the busy list does not prove silence, so the lane's own amplitude is checked as
    // well.
    EXPECT_EQ(tg->voiceBlock(0).amplitudeCurrent[0], 0.0f) << "the open hat of part 0 faded out";
    EXPECT_GT(tg->voiceBlock(0).amplitudeCurrent[1], 0.0f) << "part 1's open hat still sounds";
}

TEST_F(VoiceTest, DrumNoteTakesTheNextKeyWithASound) {
    enablePart(0);
    setMode(0, kOscModeDrums);
    drumKey(0, 40, 7);
    const ProgramRecord& prog = programs[0];
    struct Case {
        int from, expected;
    } cases[] = {{38, 40}, {40, 40}, {41, -1}, {-12, 40}, {127, -1}};
    // The search goes upward from the given key: 38 finds 40, while 41 and 127 find nothing and
    // give -1. A negative key such as -12 starts from the bottom and also reaches 40.
    for (const Case& c : cases) EXPECT_EQ(ToneGenerator::findDrumKey(prog, c.from), c.expected) << c.from;

    tg->noteOn(0, 41, 100);
    EXPECT_EQ(tg->busyVoiceCount(), 0);
    tg->noteOn(0, 38, 100);
    EXPECT_EQ(tg->busyVoiceCount(), 1);
    drumKey(0, 40, 7, 0); // key does not play
    // Key 39 leads to key 40, which no longer has the flag to play, so the count stays at the one
    // voice from before.
    tg->noteOn(0, 39, 100);
    EXPECT_EQ(tg->busyVoiceCount(), 1);
}

TEST_F(VoiceTest, DrumKeysOnTheSecondPairSoundOnlyThere) {
    enablePart(2);
    setMode(2, kOscModeDrums);
    drumKey(2, 36, 1, kDrumKeyPlays, 1);
    drumKey(2, 38, 2, kDrumKeyPlays, 0);
    midi(0x90, 36, 100);
    render(64);
    // Each part owns four outputs, so part 2 has channels 8 to 11, with the first pair on 8 and 9
    // and the second on 10 and 11.
    EXPECT_GT(peak(10), 0.0f);
    EXPECT_GT(peak(11), 0.0f);
    EXPECT_EQ(peak(8), 0.0f);
    EXPECT_EQ(peak(9), 0.0f);
    // The bit number is twice the part plus the pair: 2 * 2 + 1 = 5 here, and 4 for the first pair
    // below.
    EXPECT_EQ(tg->activityWord(), 1u << 5);

    midi(0x90, 38, 100);
    render(64);
    EXPECT_GT(peak(8), 0.0f);
    EXPECT_EQ(tg->activityWord(), (1u << 5) | (1u << 4));
    for (int c = 0; c < kPartOutputCount; ++c) {
        if (c < 8 || c > 11) {
            EXPECT_EQ(peak(c), 0.0f) << "channel " << c;
        }
    }
}

TEST_F(VoiceTest, ActivityWordIsRebuiltEvery3125Samples) {
    enablePart(1);
    midi(0x90, 60, 100);
    render(64);
    EXPECT_EQ(tg->activityWord(), 1u << 2);
    midi(0x80, 60, 0);
    render(kReleasePeriods * kControlPeriod);
    ASSERT_EQ(soundingVoices(), 0);
    EXPECT_EQ(tg->activityWord(), 1u << 2) << "kept until the next rebuild";
    // A whole period is sure to contain a rebuild, wherever in the period the counter stands now.
    render(kActivityPeriod);
    EXPECT_EQ(tg->activityWord(), 0u);
}

TEST_F(VoiceTest, KillPartVoicesFadesOnePartAndDropsItsPendingStarts) {
    enablePart(0, 0);
    enablePart(1, 1);
    midi(0x90, 60, 100);
    midi(0x91, 60, 100);
    render(64);
    tg->noteOn(0, 62, 100); // still pending
    // This acts on both kinds of voice at once: the sounding one fades out within kFadeSamples,
    // and the one still waiting for its start is dropped.
    tg->killPartVoices(0);
    EXPECT_EQ(tg->busyVoiceCount(), 1);
    render(kFadeSamples);
    EXPECT_EQ(buffers[0][kFadeSamples - 1], 0.0f);
    EXPECT_GT(partPairPeak(1, 0), 0.0f);
    // 128 samples is four times the start delay, so the pending note would have been heard by now.
    render(128);
    EXPECT_EQ(partPairPeak(0, 0), 0.0f) << "the pending note never starts";
}

TEST_F(VoiceTest, Osc2StartsAfterItsDelay) {
    struct Case {
        int delayIndex, osc2Start;
    } cases[] = {{0, 32}, {1, 32 + 41}, {5, 32 + 206}, {99, 32 + 201506}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delayIndex);
        // Setting the rate stops every voice, so each case begins with an empty generator and gets
        // voices 0 and 1 again.
        tg->setSampleRate(31250.0f);
        enablePart(0);
        setMode(0, kOscModeDouble);
        programBytes(0)[kOsc2StartDelay] = uint8_t(c.delayIndex);
        tg->noteOn(0, 60, 100);
        render(c.osc2Start - 1);
        // With index 0 both oscillators start at sample 32, so OSC 1 is not sounding one sample
        // earlier. In the other cases it started long before OSC 2.
        EXPECT_EQ(tg->isVoiceSounding(0), c.osc2Start > kVoiceStartDelay);
        EXPECT_FALSE(tg->isVoiceSounding(1));
        render(1);
        EXPECT_TRUE(tg->isVoiceSounding(1));
    }
}

TEST_F(VoiceTest, SampleRateChangeStopsEveryVoice) {
    enablePart(0);
    midi(0x90, 60, 100);
    render(64);
    // Zero and negative rates are refused without side effects: the old rate stays and the voice
    // goes on sounding.
    tg->setSampleRate(0.0f);
    tg->setSampleRate(-1.0f);
    EXPECT_EQ(tg->sampleRate(), 31250.0f);
    EXPECT_EQ(soundingVoices(), 1);
    // Even the rate already in use stops the voices, and does so at once, before anything is
    // rendered.
    tg->setSampleRate(31250.0f);
    EXPECT_EQ(soundingVoices(), 0);
    EXPECT_EQ(tg->busyVoiceCount(), 0);
    render(32);
    EXPECT_EQ(partPairPeak(0, 0), 0.0f);
}

TEST_F(VoiceTest, WithoutWaveDataVoicesAreAllocatedButSilent) {
    tg->setWaveData(nullptr, 0);
    tg->setSampleRate(31250.0f);
    enablePart(0);
    midi(0x90, 60, 100);
    render(64);
    // The two counts measure different things: busyVoiceCount counts allocated voices, voiceCount
    // those that read wave data while rendering.
    EXPECT_EQ(tg->busyVoiceCount(), 1);
    EXPECT_EQ(tg->voiceCount(), 0);
    for (int c = 0; c < kPartOutputCount; ++c) EXPECT_EQ(peak(c), 0.0f);
}

TEST_F(VoiceTest, MidiIntakeAndRenderingAllocateNothing) {
    enablePart(0, 0);
    enablePart(1, 0);
    setMode(1, kOscModeDouble);
    enablePart(2, 9);
    setMode(2, kOscModeDrums);
    drumKey(2, 36, 1, kDrumKeyPlays, 1, 2);
    drumKey(2, 38, 2, kDrumKeyPlays, 0, 2);
    // The counter starts after the parts are set up, so only MIDI intake and rendering are
    // measured.
    AllocationCounter counter;
    for (int round = 0; round < 40; ++round) {
        // Parts 0 and 1 share channel 1 and part 1 is double, so each key asks for three voices.
        // Thirty keys ask for 90, which is over the limit and forces stealing in every round.
        for (int k = 0; k < 30; ++k) midi(0x90, 30 + (round * 7 + k) % 60, 1 + k * 4);
        midi(0x99, round % 2 ? 36 : 38, 100);
        midi(0xB0, 64, round % 3 ? 127 : 0);
        midi(0xE0, round, 64);
        midi(0xB0, 7, round);
        // The multiplier differs from that of the note-ons, so the two key ranges drift apart and
        // some keys stay held from round to round.
        for (int k = 0; k < 20; ++k) midi(0x80, 30 + (round * 5 + k) % 60, 0);
        render(3 * kBlock);
    }
    // These messages arrive with no render between them, so any storage that grew with unhandled
    // messages would be counted.
    for (int i = 0; i < 1100; ++i) midi(0xB0, 1, i % 128);
    midi(0xB0, 120, 0);
    render(kActivityPeriod);
    tg->killPartVoices(1);
    render(kBlock);
    EXPECT_EQ(counter.allocations(), 0u);
}

} // namespace
} // namespace zem::test
