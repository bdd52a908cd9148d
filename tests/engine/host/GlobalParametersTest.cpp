/*
 * Exercises the host's global parameters through their setter and getter, and checks the stored
 * bytes of the global record beside the answers. Tests plant raw values directly in the record
 * where the setter would clamp or refuse them, to see how the getter copes. The last test follows
 * a channel change beyond the record into the playing parts, where the result depends on the
 * current mode and on whether an audition is running.
 */
#include "engine/host/GlobalParameters.h"
#include "engine/host/ByteOrder.h"
#include "engine/host/CV9Host.h"
#include "engine/host/DefaultRecords.h"
#include "support/FakeOwner.h"
#include "support/RecordingListener.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace zem;
using zem::test::FakeOwner;
using zem::test::RecordingListener;

namespace {

struct GlobalHost : ::testing::Test {
    FakeOwner owner;
    std::unique_ptr<CV9Host> host = std::make_unique<CV9Host>(&owner);
    RecordingListener listener;

    GlobalHost() { host->addListener(&listener); }
    uint8_t* g() { return host->globalRecord().bytes; }
    // The setter takes two numbers, and the id decides which one counts: the bend range uses
    // value, the channel uses alt. The text matters only to the ids that parse a string.
    void set(int32_t id, int32_t alt, int32_t value, const char* text = nullptr) {
        host->setGlobalParameter(id, alt, value, 0, text);
    }
    int32_t get(int32_t id, int32_t index = 0) { return host->getGlobalParameter(id, index, 0); }
};

struct ValueCase {
    const char* what;
    int32_t id;
    int32_t alternativeValue;
    int32_t value;
    int32_t expected; // getter answer
};

// Many rows put a misleading number in the argument that must be ignored. Bend range low passes 99
// and -20 and must give -12, the clamped value; channel passes 20 and 3 and must give 15, the
// clamped alternative. Switches store 1 for the positive values tried and 0 for 0 or -1.
const ValueCase kValueCases[] = {
    {"bend range high", kGlobalBendRange, 0, 20, 12},
    {"bend range low", kGlobalBendRange, 99, -20, -12},
    {"channel", kGlobalMidiChannel, 20, 3, 15},
    {"master tune low", kGlobalMasterTune, 0, 41000, 42000},
    {"master tune high", kGlobalMasterTune, 0, 47000, 46000},
    {"master tune", kGlobalMasterTune, 0, 44123, 44123},
    {"transpose", kGlobalTranspose, 0, -30, -24},
    {"root key", kGlobalRootKey, 15, 0, 11},
    {"output level", kGlobalOutputLevel, 9, 0, 4},
    {"byte 11", kGlobalByte11, 9, 0, 7},
    {"automation off", kGlobalAutomation, 1, 0, 0},
    {"automation on", kGlobalAutomation, 0, 5, 1},
    {"switch 13", kGlobalSwitch13, 1, -1, 0},
    {"switch 14", kGlobalSwitch14, 0, 2, 1},
    {"insert effects off", kGlobalInsertEffectsOff, 0, 1, 1},
    {"master effects off", kGlobalMasterEffectsOff, 0, 7, 1},
    {"step value by index", kGlobalStepValue, 3, 0, 3},
    {"step value 8 reads 0", kGlobalStepValue, -2, 0, 0},
    {"step value 256", kGlobalStepValue, 9, 0, 5},
};

} // namespace

TEST_F(GlobalHost, ValueParametersClampAndReadBack) {
    for (const auto& c : kValueCases) {
        SCOPED_TRACE(c.what);
        set(c.id, c.alternativeValue, c.value);
        EXPECT_EQ(get(c.id), c.expected);
    }
    // The cases share one host and run in order, so the last step value row is still stored: index
    // 9 is clamped to 5, which stands for 256.
    EXPECT_EQ(readLe16(g() + GlobalRecord::kStepValue), 256);
    EXPECT_EQ(readSigned8(g()[GlobalRecord::kTranspose]), -24);
    EXPECT_TRUE(listener.events().empty()); // global parameters notify nobody
}

TEST_F(GlobalHost, StepValueIsStoredAsTheTableValue) {
    EXPECT_EQ(get(kGlobalStepValue), 4); // the default 128
    set(kGlobalStepValue, 3, 0);
    EXPECT_EQ(readLe16(g() + GlobalRecord::kStepValue), 64);
    writeLe16(g() + GlobalRecord::kStepValue, 100); // not a table value
    // A stored value that is not in the table reads as index 0, the same answer as the first table
    // entry, so 0 does not prove that the stored value is valid.
    EXPECT_EQ(get(kGlobalStepValue), 0);
}

TEST_F(GlobalHost, MasterTuneFromText) {
    // Parsing takes the leading integer, skipping the space in front and ignoring text behind it,
    // then clamps to 42000 to 46000. Text without a number, empty text and a null pointer all end
    // at the lower limit, and a number too large to hold ends at the upper one.
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {{"44123", 44123},  {"abc", 42000}, {" 45000Hz", 45000}, {"99999999999999999999", 46000},
                 {"-44000", 42000}, {"", 42000},    {nullptr, 42000}};
    for (const auto& c : cases) {
        set(kGlobalMasterTuneText, 0, 0, c.text);
        EXPECT_EQ(get(kGlobalMasterTune), c.expected) << (c.text ? c.text : "(none)");
        EXPECT_EQ(get(kGlobalMasterTuneText), 0);
    }
}

TEST_F(GlobalHost, TogglesInvertTheirBitWhateverTheValue) {
    const struct {
        int32_t id;
        uint8_t bit;
    } toggles[] = {{kGlobalPitchBend, 8},
                   {kGlobalControlChangeReceive, 4},
                   {kGlobalProgramChangeReceive, 2},
                   {kGlobalAftertouchReceive, 1}};
    for (const auto& t : toggles) {
        const uint8_t before = g()[GlobalRecord::kReceive];
        const int32_t was = get(t.id);
        set(t.id, 1, 1);
        // Comparing the whole byte also shows that the neighbouring switches stay put. With 7
        // stored, bit 2 gives 5, and the second call brings back 7.
        EXPECT_EQ(g()[GlobalRecord::kReceive], before ^ t.bit) << t.id;
        EXPECT_EQ(get(t.id), 1 - was) << t.id;
        set(t.id, 1, 1);
        EXPECT_EQ(g()[GlobalRecord::kReceive], before) << t.id;
    }
}

TEST_F(GlobalHost, IdsWithoutEffectAndOutOfRangeChangeNothing) {
    const GlobalRecord before = host->globalRecord();
    // The arguments are deliberately non-zero and the text is a valid tuning, so an id routed to
    // some other parameter would alter the record.
    for (int32_t id : {int32_t(kGlobalUnused5), int32_t(kGlobalUnused20), -1, 23, 1000}) {
        set(id, 7, 7, "45000");
        EXPECT_EQ(get(id, 3), 0) << id;
    }
    EXPECT_EQ(std::memcmp(host->globalRecord().bytes, before.bytes, sizeof before.bytes), 0);
}

TEST_F(GlobalHost, UserScaleRows) {
    // Built-in scales are read but not edited.
    set(kGlobalScaleType, 2, 0);
    set(kGlobalScaleOffset, 3, 50);
    set(kGlobalScaleOffsetText, 3, 0, "50");
    const int major[12] = {0, -30, 4, 15, -14, -2, -32, 2, -28, -16, 17, -12};
    for (int n = 0; n < 12; ++n) EXPECT_EQ(get(kGlobalScaleOffset, n), major[n]) << n;
    // Starts from the defaults and changes only the scale type, so the comparison proves that both
    // offset edits above left the record alone.
    GlobalRecord expected = defaultGlobalRecord();
    expected.bytes[GlobalRecord::kScaleType] = 2;
    EXPECT_EQ(std::memcmp(host->globalRecord().bytes, expected.bytes, 495), 0);
    EXPECT_EQ(get(kGlobalScaleOffset, 20), major[11]); // the note index is clamped

    // A user scale: its row is clamped when it is chosen, then edited note by note.
    g()[GlobalRecord::scaleOffset(5, 0)] = uint8_t(120);
    // Planted directly because the setter limits offsets to -99 to 99; choosing the scale must
    // bring the row into that range.
    g()[GlobalRecord::scaleOffset(5, 1)] = uint8_t(-120);
    set(kGlobalScaleType, 5, 0);
    EXPECT_EQ(get(kGlobalScaleOffset, 0), 99);
    EXPECT_EQ(get(kGlobalScaleOffset, 1), -99);
    set(kGlobalScaleOffset, 3, 150);
    EXPECT_EQ(get(kGlobalScaleOffset, 3), 99);
    set(kGlobalScaleOffset, -4, -7); // note clamped to 0
    EXPECT_EQ(get(kGlobalScaleOffset, 0), -7);
    set(kGlobalScaleOffsetText, 11, 0, "-42");
    EXPECT_EQ(get(kGlobalScaleOffset, 11), -42);
    EXPECT_EQ(readSigned8(g()[GlobalRecord::scaleOffset(5, 11)]), -42);

    set(kGlobalScaleType, 30, 0);
    EXPECT_EQ(get(kGlobalScaleType), 15);
    // Written to the record directly, since the setter would clamp it to 15. With no row to use,
    // reading gives 0 and both edits below must be dropped.
    g()[GlobalRecord::kScaleType] = 200; // a scale type no row holds
    EXPECT_EQ(get(kGlobalScaleOffset, 0), 0);
    const GlobalRecord before = host->globalRecord();
    set(kGlobalScaleOffset, 0, 5);
    set(kGlobalScaleOffsetText, 0, 0, "5");
    EXPECT_EQ(std::memcmp(host->globalRecord().bytes, before.bytes, 495), 0);
}

TEST_F(GlobalHost, GlobalChannelMovesProgramModeParts) {
    // Outside program mode the playing parts keep their channels.
    const TrackRecord combiPart = host->getPlayingTrack(0);
    set(kGlobalMidiChannel, 9, 0);
    EXPECT_EQ(std::memcmp(host->getPlayingTrack(0).bytes, combiPart.bytes, 19), 0);

    // The channel 9 set in combination mode was stored without touching the parts; entering
    // program mode applies it to all of them.
    host->setMode(kHostModeProgram, 0);
    for (int p = 0; p < kPlayingTrackCount; ++p)
        EXPECT_EQ(host->getPlayingTrack(p).bytes[TrackRecord::kChannel] & 0x0F, 9)
            << "mode change, part " << p;

    set(kGlobalMidiChannel, 5, 0);
    for (int p = 0; p < kPlayingTrackCount; ++p) {
        const uint8_t b = host->getPlayingTrack(p).bytes[TrackRecord::kChannel];
        EXPECT_EQ(b & 0x0F, 5) << p;
        // Only the low four bits may change: part 0 holds 0x05, and the others, which are switched
        // off, hold 0x15 in these bits.
        EXPECT_EQ(b & 0x10, p == 0 ? 0 : 0x10) << p; // the track-off bit is kept
    }
    EXPECT_EQ(host->programModeRecord().track.bytes[TrackRecord::kChannel], 5);

    // During an audition the program mode's own track waits; the global page reaches program mode.
    host->setMode(kHostModeGlobal, 0);
    // Set by hand to imitate a running audition. The playing parts then move to channel 7, while
    // the program mode record keeps 5.
    host->auditionState().multisoundAudition = 1;
    set(kGlobalMidiChannel, 7, 0);
    EXPECT_EQ(host->getPlayingTrack(3).bytes[TrackRecord::kChannel] & 0x0F, 7);
    EXPECT_EQ(host->programModeRecord().track.bytes[TrackRecord::kChannel], 5);
}
