/*
 * Pins the built-in record templates and the state of a newly constructed host, byte for byte.
 * Expected images are written as sparse maps from offset to value, and expectBytes requires zero
 * wherever the map is silent, so an unexpected non-zero byte fails as surely as a wrong listed
 * one. The first group of tests checks the templates against literal values; the InitialHost group
 * then checks the host's edit data and playing area, partly against those same templates.
 */
#include "engine/host/DefaultRecords.h"
#include "engine/host/CV9Host.h"
#include "support/FakeOwner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

using namespace zem;
using zem::test::FakeOwner;

namespace {

using ByteMap = std::map<size_t, uint8_t>;

// Every byte of the image in [begin, end) is the listed value, or 0 where none is listed.
void expectBytes(const uint8_t* image, size_t begin, size_t end, const ByteMap& listed, const char* what) {
    for (size_t i = begin; i < end; ++i) {
        const auto it = listed.find(i);
        const uint8_t expected = it == listed.end() ? 0 : it->second;
        // ASSERT returns from this helper only, so each call reports its first wrong byte and the
        // calling test goes on. The int casts make the bytes print as numbers instead of
        // characters.
        ASSERT_EQ(int(image[i]), int(expected)) << what << " byte " << i;
    }
}

ByteMap nameBytes(const char* name) {
    ByteMap m;
    // Reads exactly 12 characters, so shorter names must be padded with spaces by the caller. Byte
    // 12 stays unlisted and is therefore expected to be the closing zero.
    for (size_t i = 0; i < 12; ++i) m[i] = uint8_t(name[i]);
    return m;
}

const uint8_t kDefaultTrack[19] = {0, 0, 80, 0, 0, 1, 2, 50, 127, 0, 127, 1, 0x0F, 0x10, 0, 99, 99, 0, 1};
// Differs from the default track only in bytes 14 to 16, which are 1, 0, 0 here instead of 0, 99,
// 99. Both have 0x10 in byte 13, the track-off bit with channel 0.
const uint8_t kMultiTrack[19] = {0, 0, 80, 0, 0, 1, 2, 50, 127, 0, 127, 1, 0x0F, 0x10, 1, 0, 0, 0, 1};
const ByteMap kMasterEffect = {{6, 129}, {7, 229}, {8, 31}, {25, 1}, {26, 2}, {27, 99}, {28, 99}};

void expectInitProgram(const ProgramRecord& p, const char* what) {
    ByteMap listed = nameBytes("Init Prog   ");
    // These offsets count from the start of the program record. The name and the drum kit entries
    // go into the same map, so one comparison covers the whole record and also proves the unlisted
    // bytes zero.
    for (auto [offset, value] :
         ByteMap{{65, 129}, {66, 229}, {67, 15},  {87, 49},  {92, 99},  {93, 128}, {102, 49},
                 {108, 99}, {115, 99}, {116, 49}, {117, 99}, {119, 99}, {133, 99}, {134, 128},
                 {143, 49}, {149, 99}, {156, 99}, {157, 49}, {158, 99}, {160, 99}})
        listed[offset] = value;
    // The program's drum kit: its name, then keys with receive 2 and pan 50, notes all 0.
    const char* kit = "Init Drumkit";
    for (size_t i = 0; i < 12; ++i) listed[ProgramRecord::kDrumKit + i] = uint8_t(kit[i]);
    for (int k = 0; k < kDrumKeyCount; ++k) {
        listed[ProgramRecord::drumKeyOffset(k) + DrumKeyRecord::kReceive] = 2;
        listed[ProgramRecord::drumKeyOffset(k) + DrumKeyRecord::kPan] = 50;
    }
    expectBytes(p.bytes(), 0, sizeof(ProgramRecord), listed, what);
}

} // namespace

TEST(DefaultRecords, TrackRecords) {
    EXPECT_EQ(std::memcmp(defaultTrackRecord().bytes, kDefaultTrack, 19), 0);
    for (int t = 0; t < 8; ++t) {
        EXPECT_EQ(std::memcmp(initCombinationTemplate().tracks[t].bytes, kDefaultTrack, 19), 0) << t;
        EXPECT_EQ(std::memcmp(initMultiTemplate().tracks[t].bytes, kMultiTrack, 19), 0) << t;
    }
    EXPECT_EQ(std::memcmp(initProgramModeTemplate().track.bytes, kMultiTrack, 19), 0);
}

TEST(DefaultRecords, InitProgramAndItsNotelessDrumKit) {
    expectInitProgram(initProgramTemplate(), "program");
}

TEST(DefaultRecords, DrumKitTemplateCarriesNoteNumbers) {
    const DrumKitRecord& kit = initDrumKitTemplate();
    ByteMap listed;
    const char* name = "Init Drumkit";
    for (size_t i = 0; i < 12; ++i) listed[i] = uint8_t(name[i]);
    for (int k = 0; k < kDrumKeyCount; ++k) {
        // The keys follow a 13-byte name field and take 13 bytes each, so key 60 starts at 13 + 13
        // * 60 = 793. The offset is worked out by hand here to check the record layout
        // independently of the engine.
        const size_t key = 13 + 13 * size_t(k);
        listed[key + DrumKeyRecord::kKeyNote] = uint8_t(k);
        listed[key + DrumKeyRecord::kReceive] = 2;
        listed[key + DrumKeyRecord::kPan] = 50;
    }
    expectBytes(kit.bytes(), 0, sizeof(DrumKitRecord), listed, "drum kit");
    // Reads the same key through the struct's own members, tying the hand-computed offsets above
    // to the declared layout.
    EXPECT_EQ(kit.keys[60].bytes[DrumKeyRecord::kKeyNote], 60);
    EXPECT_EQ(kit.keys[60].soundNumber(), 0); // no sound
}

TEST(DefaultRecords, CombinationMultiAndProgramModeTemplates) {
    const CombinationRecord& c = initCombinationTemplate();
    expectBytes(c.bytes(), 0, 13, nameBytes("Init Combi  "), "combination name");
    expectBytes(c.masterEffect.bytes, 0, 29, kMasterEffect, "combination master effect");
    // An empty map requires every byte of the range to be zero.
    expectBytes(c.bytes(), 194, CombinationRecord::kHeadSize, {}, "combination categories");
    for (int t = 0; t < 8; ++t) expectInitProgram(c.programs[t], "combination program");

    const MultiRecord& m = initMultiTemplate();
    expectBytes(m.masterEffect.bytes, 0, 29, kMasterEffect, "multi master effect");
    for (int t = 0; t < 8; ++t) expectInitProgram(m.programs[t], "multi program");

    expectInitProgram(initProgramModeTemplate().program, "program-mode program");
}

TEST(DefaultRecords, GlobalRecord) {
    ByteMap listed = {{1, 7},  {3, 128}, {4, 0},  {5, 0xE0}, {6, 0xAB},
                      {10, 2}, {11, 7},  {12, 1}, {13, 1},   {14, 1}};
    const int major[12] = {0, -30, 4, 15, -14, -2, -32, 2, -28, -16, 17, -12};
    const int minor[12] = {0, 33, 4, 16, -14, -2, 31, 2, 14, -16, 18, -12};
    for (int n = 0; n < 12; ++n) {
        // Negative offsets are stored as two's complement bytes: -30 becomes 226.
        listed[GlobalRecord::scaleOffset(2, n)] = uint8_t(major[n]);
        listed[GlobalRecord::scaleOffset(3, n)] = uint8_t(minor[n]);
    }
    // Marks every second byte from 207 to 461 as 255; the bytes between them and the rest up to
    // 494 must be zero.
    for (size_t c = 0; c < 128; ++c) listed[207 + 2 * c] = 255;
    expectBytes(defaultGlobalRecord().bytes, 0, 495, listed, "global");
}

// ---- Initial host data -------------------------------------------------------------

struct InitialHost : ::testing::Test {
    // Declared before the host because the host is built with its address; members are destroyed
    // in reverse order, so the owner also outlives the host.
    FakeOwner owner;
    std::unique_ptr<CV9Host> host = std::make_unique<CV9Host>(&owner);
};

TEST_F(InitialHost, ModeProgramNumbersAndAudibleParts) {
    EXPECT_EQ(host->getMode(), kHostModeCombination);
    EXPECT_EQ(host->getStoredMode(), 0);
    // 0x1FF has bits 0 to 8 set, one bit more than the eight tracks need.
    EXPECT_EQ(host->getAudibleMask(), 0x1FF);
    EXPECT_EQ(host->getProgramNumber(), 4);
    EXPECT_EQ(host->getCombinationProgramNumber(), 4);
    EXPECT_EQ(host->getMultiProgramNumber(), 4);
    EXPECT_EQ(host->getProgramModeProgramNumber(), 4);
    for (int p = 0; p < kPlayingTrackCount; ++p) EXPECT_FALSE(host->isPartHeld(p));
    EXPECT_FALSE(host->isGlobalHeld());
    const AuditionState& a = host->auditionState();
    EXPECT_FALSE(a.anyAudition());
    // The program preview is the exception: its flag starts at 0, while the other three start at
    // 1.
    EXPECT_EQ(a.programPreviewAlone.load(), 0);
    EXPECT_EQ(a.drumKitPreviewAlone.load(), 1);
    EXPECT_EQ(a.multisoundPreviewAlone.load(), 1);
    EXPECT_EQ(a.drumSoundPreviewAlone.load(), 1);
}

TEST_F(InitialHost, EditorStateBlocks) {
    const EditorState& e = host->editorState();
    // All three blocks hold just two non-zero bytes, a 4 and a 0xFF, but at different offsets: 3
    // and 45 here, 1 and 43 for multi, 0 and 6 for program.
    for (size_t i = 0; i < sizeof e.combination; ++i)
        EXPECT_EQ(e.combination[i], i == 3 ? 4 : i == 45 ? 0xFF : 0) << "combination " << i;
    for (size_t i = 0; i < sizeof e.multi; ++i)
        EXPECT_EQ(e.multi[i], i == 1 ? 4 : i == 43 ? 0xFF : 0) << "multi " << i;
    for (size_t i = 0; i < sizeof e.program; ++i)
        EXPECT_EQ(e.program[i], i == 0 ? 4 : i == 6 ? 0xFF : 0) << "program " << i;
}

TEST_F(InitialHost, PlayingAreaHoldsNeutralPartsAndThePreviewPart) {
    const PlayingHead& head = host->getPlayingHead();
    EXPECT_EQ(std::memcmp(head.name, "Init Combi  ", 13), 0);
    EXPECT_EQ(std::memcmp(head.masterEffect.bytes, initCombinationTemplate().masterEffect.bytes, 29), 0);
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(std::memcmp(host->getPlayingTrack(p).bytes, kDefaultTrack, 19), 0) << p;
        EXPECT_EQ(std::memcmp(host->getPlayingProgram(p).bytes(), initProgramTemplate().bytes(), 1869), 0)
            << p;
    }
    uint8_t preview[19];
    std::memcpy(preview, kDefaultTrack, 19);
    // Byte 5 already is 1 in the default track, so the real changes are bytes 6 and 14 to 16. The
    // result equals kMultiTrack except that byte 6 is 1 instead of 2. Byte 13 keeps the track-off
    // bit.
    preview[5] = 1, preview[6] = 1, preview[14] = 1, preview[15] = 0, preview[16] = 0;
    EXPECT_EQ(std::memcmp(host->getPlayingTrack(kPreviewTrack).bytes, preview, 19), 0);
}

TEST_F(InitialHost, MultiTracksAreSetApart) {
    const MultiRecord& m = host->multiRecord();
    for (int t = 0; t < 8; ++t) {
        const uint8_t* track = m.tracks[t].bytes;
        EXPECT_EQ(track[TrackRecord::kChannel] & 0x0F, t) << t;
        EXPECT_EQ(bool(track[TrackRecord::kChannel] & TrackRecord::kTrackOffBit), t != 0) << t;
        EXPECT_EQ(track[TrackRecord::kOutputA], t + 1) << t;
        // The second output is capped at 8, so track 7 has 8 for both outputs, while track 5 gets
        // 6 and 7.
        EXPECT_EQ(track[TrackRecord::kOutputB], std::min(t + 2, 8)) << t;
        EXPECT_EQ(std::memcmp(m.programs[t].name, "------------\0", 13), 0) << t;
        // Only the name is blanked to dashes; the sound data behind it is still the initial
        // program, so a track named as empty does not hold zeros.
        EXPECT_EQ(std::memcmp(m.programs[t].body, initProgramTemplate().body, sizeof m.programs[t].body), 0);
    }
    EXPECT_EQ(m.tracks[5].bytes[TrackRecord::kChannel], 0x15);
    EXPECT_EQ(m.tracks[5].bytes[TrackRecord::kOutputA], 6);
    EXPECT_EQ(m.tracks[5].bytes[TrackRecord::kOutputB], 7);
}

TEST_F(InitialHost, CombinationAndProgramModeWithoutPresetResources) {
    // Without preset resources the edit data keep the initial programs.
    EXPECT_EQ(std::memcmp(host->combinationRecord().bytes(), initCombinationTemplate().bytes(),
                          sizeof(CombinationRecord)),
              0);
    const ProgramModeRecord& p = host->programModeRecord();
    EXPECT_EQ(std::memcmp(p.program.bytes(), initProgramTemplate().bytes(), sizeof(ProgramRecord)), 0);
    EXPECT_EQ(std::memcmp(host->multiRecord().programs[0].body, initProgramTemplate().body, 165), 0);
    EXPECT_EQ(p.track.bytes[TrackRecord::kOutputA], 1);
    EXPECT_EQ(p.track.bytes[TrackRecord::kOutputB], 2);
    EXPECT_EQ(p.track.bytes[TrackRecord::kChannel], 0); // switched on, channel 0
    EXPECT_EQ(std::memcmp(host->globalRecord().bytes, defaultGlobalRecord().bytes, 495), 0);
}

TEST_F(InitialHost, TrackOffsetsAndPartRecordsStartClear) {
    for (int m = 0; m < kPlayingModeCount; ++m)
        for (int t = 0; t < 8; ++t)
            for (uint8_t b : host->trackOffsetRecord(m, t).bytes) ASSERT_EQ(b, 0);
    for (int t = 0; t < 8; ++t) EXPECT_EQ(host->getPartRecord(t)->flags, 0);
    // Index 8 is one past the last track and gives a null pointer, so callers must check the
    // result before using it.
    EXPECT_EQ(host->getPartRecord(8), nullptr);
}
