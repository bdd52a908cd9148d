// Channel states, the event ring, the receive filter and which parts a note reaches.
#include "tests/engine/tonegen/ToneGeneratorFixture.h"

namespace zem::test {
namespace {

using MidiTest = ToneGeneratorFixture;

// One message and the channel field it must move. The reader is a plain function pointer, which
// works because the table's lambdas capture nothing, and it widens to int so that 7-bit values and
// the signed bend share one comparison.
struct ControllerCase {
    const char* name;
    int status, data1, data2;
    int (*read)(const MidiChannelState&);
    int expected;
};

// The low nibble of each status is 3, the channel the test reads back. Bend joins two 7-bit
// halves, low one first, around a centre of 8192: 0x7F, 0x7F is 16383 - 8192 = 8191. The damper is
// stored as a switch with its threshold at 64, so 64 reads back as 127 and 63 as 0. In the last
// row both data bytes lose their top bit: 133 becomes 5.
const ControllerCase kControllerCases[] = {
    {"modulation", 0xB3, 1, 90, [](const MidiChannelState& s) { return int(s.modulation); }, 90},
    {"breath", 0xB3, 2, 80, [](const MidiChannelState& s) { return int(s.breath); }, 80},
    {"volume", 0xB3, 7, 10, [](const MidiChannelState& s) { return int(s.volume); }, 10},
    {"pan", 0xB3, 10, 0, [](const MidiChannelState& s) { return int(s.pan); }, 0},
    {"expression", 0xB3, 11, 20, [](const MidiChannelState& s) { return int(s.expression); }, 20},
    {"damper down", 0xB3, 64, 64, [](const MidiChannelState& s) { return int(s.damper); }, 127},
    {"damper up", 0xB3, 64, 63, [](const MidiChannelState& s) { return int(s.damper); }, 0},
    {"CC92", 0xB3, 92, 70, [](const MidiChannelState& s) { return int(s.effectController); }, 70},
    {"channel pressure", 0xD3, 55, 0, [](const MidiChannelState& s) { return int(s.channelPressure); }, 55},
    {"poly pressure", 0xA3, 60, 44, [](const MidiChannelState& s) { return int(s.polyPressure[60]); }, 44},
    {"bend top", 0xE3, 0x7F, 0x7F, [](const MidiChannelState& s) { return s.pitchBend; }, 8191},
    {"bend bottom", 0xE3, 0, 0, [](const MidiChannelState& s) { return s.pitchBend; }, -8192},
    {"bend centre", 0xE3, 0, 0x40, [](const MidiChannelState& s) { return s.pitchBend; }, 0},
    {"data masked to 7 bits", 0xB3, 7 | 0x80, 5 | 0x80,
     [](const MidiChannelState& s) { return int(s.volume); }, 5},
};

TEST_F(MidiTest, ControllersSetTheirChannelOnlyAndResetRestoresDefaults) {
    for (const ControllerCase& c : kControllerCases) {
        SCOPED_TRACE(c.name);
        tg->resetAllChannels();
        midi(0xB3, 64, 127); // damper down first, so that "damper up" is a change
        midi(c.status, c.data1, c.data2);
        // Queued events do not touch the channel state until they are drained; this applies them
        // without rendering audio.
        tg->drainMidiEvents();
        EXPECT_EQ(c.read(tg->channelState(3)), c.expected);
        // A default-constructed state supplies the expected value, so the defaults are not
        // repeated here.
        EXPECT_EQ(c.read(tg->channelState(2)), c.read(MidiChannelState{})) << "another channel changed";

        midi(0xB3, 121, 0);
        tg->drainMidiEvents();
        EXPECT_EQ(c.read(tg->channelState(3)), c.read(MidiChannelState{})) << "CC121 did not reset";
    }
}

TEST_F(MidiTest, EventsWaitForTheNextBlock) {
    midi(0xB0, 7, 10);
    midi(0x40, 7, 20); // running status byte below 0x80: ignored
    midi(0xC0, 5, 0);  // program change: the host's business
    midi(0xF8, 0, 0);  // timing clock
    // Counted before any block is rendered, so the three unwanted messages were refused on entry
    // and not merely skipped when applied.
    EXPECT_EQ(tg->queuedEventCount(), 1);
    EXPECT_EQ(tg->channelState(0).volume, 127);
    render(32);
    EXPECT_EQ(tg->queuedEventCount(), 0);
    // The refused 0x40 message carried volume 20, so 10 also shows that it was not taken as a
    // controller.
    EXPECT_EQ(tg->channelState(0).volume, 10);
}

TEST_F(MidiTest, FullRingIsAppliedInOrderBeforeTheNextEvent) {
    for (int i = 0; i < kToneEventRingSize; ++i) midi(0xB0, 7, i % 128);
    EXPECT_EQ(tg->queuedEventCount(), kToneEventRingSize);
    EXPECT_EQ(tg->channelState(0).volume, 127);
    midi(0xB0, 11, 3);
    // The event that finds the ring full first has the whole ring applied, then is queued alone.
    // Nothing is lost or reordered, and its own expression value stays pending until the next
    // drain.
    EXPECT_EQ(tg->queuedEventCount(), 1);
    EXPECT_EQ(tg->channelState(0).volume, (kToneEventRingSize - 1) % 128) << "last queued value wins";
    EXPECT_EQ(tg->channelState(0).expression, 127);
    tg->drainMidiEvents();
    EXPECT_EQ(tg->channelState(0).expression, 3);
}

TEST_F(MidiTest, ReceiveSwitchesFilterControllersAndPressureButNotOffs) {
    enablePart(0);
    global.bytes[GlobalRecord::kReceive] = 0; // neither pressure nor controllers
    midi(0x90, 60, 100);
    render(64);
    // Without a sounding note the silence checked at the end would prove nothing.
    ASSERT_GT(partPairPeak(0, 0), 0.0f);

    midi(0xB0, 7, 10);
    midi(0xD0, 50, 0);
    midi(0xA0, 60, 50);
    midi(0xB0, 64, 127);
    // The earlier render emptied the ring, so zero means that all four messages were dropped on
    // entry.
    EXPECT_EQ(tg->queuedEventCount(), 0);
    render(32);
    EXPECT_EQ(tg->channelState(0).volume, 127);
    EXPECT_EQ(tg->channelState(0).damper, 0);

    midi(0xB0, 120, 0); // all sound off always passes
    // Two blocks of 32: the peak covers only the last one, so a short fade in the first does not
    // count.
    render(64);
    EXPECT_EQ(partPairPeak(0, 0), 0.0f);
    EXPECT_EQ(tg->busyVoiceCount(), 0);
}

// The new generator gets neither wave data nor host records. One note goes in directly and one
// through the ring, and neither may take a voice or stay behind as held.
TEST_F(MidiTest, NotesWithoutPlayDataDoNothing) {
    ToneGenerator fresh;
    fresh.noteOn(0, 60, 100);
    fresh.queueMidiEvent(0x90, 61, 100, 0);
    fresh.renderBlock(outs, 32);
    EXPECT_EQ(fresh.busyVoiceCount(), 0);
    EXPECT_EQ(fresh.heldNoteCount(), 0);
}

// The setUp function edits a part that accepts every key and velocity, so each row states only its
// difference.
struct PartCase {
    const char* name;
    void (*setUp)(TrackRecord&);
    int key, velocity;
    int expectedVoices;
};

// Zone limits are inclusive, and a transposed key must stay within 0 to 127: 110 + 24 = 134 and 10
// - 24 = -14 both fall outside and start no voice. Negative transposes are stored as signed bytes.
const PartCase kPartCases[] = {
    {"plain", [](TrackRecord&) {}, 60, 100, 1},
    {"part off", [](TrackRecord& t) { t.bytes[TrackRecord::kChannel] |= TrackRecord::kTrackOffBit; }, 60, 100,
     0},
    {"other channel", [](TrackRecord& t) { t.bytes[TrackRecord::kChannel] = 5; }, 60, 100, 0},
    {"above key zone", [](TrackRecord& t) { t.bytes[TrackRecord::kKeyZoneTop] = 59; }, 60, 100, 0},
    {"key zone top inclusive", [](TrackRecord& t) { t.bytes[TrackRecord::kKeyZoneTop] = 60; }, 60, 100, 1},
    {"below key zone", [](TrackRecord& t) { t.bytes[TrackRecord::kKeyZoneBottom] = 61; }, 60, 100, 0},
    {"above velocity zone", [](TrackRecord& t) { t.bytes[TrackRecord::kVelocityZoneTop] = 99; }, 60, 100, 0},
    {"below velocity zone", [](TrackRecord& t) { t.bytes[TrackRecord::kVelocityZoneBottom] = 101; }, 60, 100,
     0},
    {"transposed past 127", [](TrackRecord& t) { t.bytes[TrackRecord::kTranspose] = 24; }, 110, 100, 0},
    {"transposed below 0", [](TrackRecord& t) { t.bytes[TrackRecord::kTranspose] = uint8_t(-24); }, 10, 100,
     0},
};

TEST_F(MidiTest, NoteReachesPartsByChannelZonesAndTranspose) {
    for (const PartCase& c : kPartCases) {
        SCOPED_TRACE(c.name);
        tg->resetAll();
        tg->setSampleRate(31250.0f);
        // enablePart rewrites the channel, zones and level but not the transpose. The transpose
        // rows therefore stand last; a row added after them would have to set its own transpose.
        c.setUp(enablePart(0));
        // A direct call bypasses the event ring, so the voices can be counted without rendering.
        tg->noteOn(0, c.key, c.velocity);
        EXPECT_EQ(tg->busyVoiceCount(), c.expectedVoices);
    }
}

TEST_F(MidiTest, PartsOnOneChannelLayerAndKeepTheirOwnOutputs) {
    enablePart(0, 4);
    enablePart(3, 4);
    enablePart(5, 2);
    midi(0x94, 60, 100);
    render(64);
    EXPECT_EQ(tg->busyVoiceCount(), 2);
    EXPECT_GT(partPairPeak(0, 0), 0.0f);
    EXPECT_GT(partPairPeak(3, 0), 0.0f);
    EXPECT_EQ(partPairPeak(5, 0), 0.0f);
    // Part p shows here at bit 2p: parts 0 and 3 give bits 0 and 6.
    EXPECT_EQ(tg->activityWord(), (1u << 0) | (1u << 6));
}

TEST_F(MidiTest, AllSoundOffAndResetSilenceOneChannelWithin32Samples) {
    enablePart(0, 0);
    enablePart(1, 1);
    midi(0x90, 60, 100);
    midi(0x91, 60, 100);
    midi(0xB0, 7, 20);
    midi(0xB0, 10, 3);
    render(64);
    ASSERT_GT(partPairPeak(0, 0), 0.0f);
    midi(0xB0, 121, 0);
    // Exactly one block, so index 31 below is the 32nd sample after the reset: a fade may use the
    // samples before it but must have reached zero there.
    render(32);
    EXPECT_EQ(buffers[0][31], 0.0f);
    EXPECT_EQ(buffers[1][31], 0.0f);
    EXPECT_GT(partPairPeak(1, 0), 0.0f) << "channel 1 keeps sounding";
    // Volume was 20 and pan 3 before the reset, so these two values prove that it restored them as
    // well as silencing the voices.
    EXPECT_EQ(tg->channelState(0).volume, 127);
    EXPECT_EQ(tg->channelState(0).pan, 64);
    EXPECT_EQ(tg->channelState(0).expression, 127);
}

} // namespace
} // namespace zem::test
