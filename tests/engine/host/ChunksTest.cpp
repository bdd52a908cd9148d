/*
 * Checks the five chunk kinds in both directions: the bytes a host hands out, and what another
 * host makes of them. The parameterised tests run the same checks for each kind: header, round
 * trip and refusal. The later tests take a chunk from one host, patch bytes at known offsets and
 * apply it to a fresh host, so that whatever shows up there came through the chunk. They cover
 * version differences, export conversion, clamping and the state derived for playing. The last
 * test runs extraction and application against a second thread.
 */
#include "ChunkFixture.h"

#include "engine/host/AllBlock.h"
#include "engine/host/ByteOrder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

using namespace zem;
using namespace zem::test;

namespace {

// One row per chunk kind. The id is four characters including its trailing blank, and the total
// counts the header as well.
struct KindCase {
    ChunkKind kind;
    const char* id;
    size_t total;
    int32_t mode; // the playing mode the chunk is taken in
};
// Combination and multi chunks are taken in their own modes. The program chunk is taken in multi
// mode, so its round trip goes through a multi track; the combination case has a test of its own
// further down.
const KindCase kKinds[] = {
    {ChunkKind::All, "v9a ", 3507068, kHostModeCombination},
    {ChunkKind::ProgramState, "fxp ", 34106, kHostModeCombination},
    {ChunkKind::Combination, "v9c ", 15877, kHostModeCombination},
    {ChunkKind::Multi, "v9m ", 15850, kHostModeMulti},
    {ChunkKind::Program, "v9p ", 2030, kHostModeMulti},
};

// A null out pointer asks for the size alone, so no chunk is handed back.
size_t sizeOnly(CV9Host& host, ChunkKind kind) {
    switch (kind) {
    case ChunkKind::All:
        return host.extractAllData(nullptr, 0);
    case ChunkKind::ProgramState:
        return host.extractProgramState(nullptr);
    case ChunkKind::Combination:
        return host.extractCombinationData(nullptr);
    case ChunkKind::Multi:
        return host.extractMultiData(nullptr);
    case ChunkKind::Program:
        return host.extractProgramData(nullptr);
    }
    return 0;
}

struct ChunkKindTest : ::testing::TestWithParam<KindCase> {};

} // namespace

TEST_P(ChunkKindTest, SizeWithNullOutPointerAndHeaderFields) {
    const KindCase& c = GetParam();
    HostWithListener a;
    EXPECT_EQ(sizeOnly(*a.host, c.kind), c.total);

    const std::vector<uint8_t> chunk = extractChunk(*a.host, c.kind);
    ASSERT_EQ(chunk.size(), c.total);
    EXPECT_EQ(std::memcmp(chunk.data(), c.id, 4), 0);
    // The size field leaves out the id and itself, 8 bytes together: a program chunk of 2030 bytes
    // says 2022.
    EXPECT_EQ(readBe32(&chunk[4]), c.total - 8);
    EXPECT_EQ(readBe32(&chunk[8]), 0x01070000u);
    EXPECT_EQ(readBe32(&chunk[12]), 0u) << "flags";
    EXPECT_EQ(std::memcmp(&chunk[16], "QTV9", 4), 0);
    EXPECT_EQ(readBe32(&chunk[20]), 0x01070000u);
    for (int i = 24; i < 32; ++i) EXPECT_EQ(chunk[size_t(i)], 0) << i;
    // The header just read must also satisfy the host's own check, which ties the fields above to
    // what is accepted on the way in.
    EXPECT_EQ(a.host->checkChunk(chunk.data(), chunk.size(), c.kind), ChunkCheck::Accepted);
}

// Extract, apply into a fresh host, extract again: the same bytes.
TEST_P(ChunkKindTest, ExtractApplyExtractIsIdentical) {
    const KindCase& c = GetParam();
    HostWithListener a, b;
    // Both hosts need the same mode, as a program chunk is read from and written to the current
    // track of the mode in use.
    a.host->setMode(c.mode, 0);
    b.host->setMode(c.mode, 0);
    // Only the first host is filled. The second keeps its defaults, so equal bytes at the end must
    // have come through the chunk.
    fillRecognisableData(*a.host, 7);
    const std::vector<uint8_t> first = extractChunk(*a.host, c.kind);
    ASSERT_TRUE(applyChunk(*b.host, c.kind, first));
    EXPECT_EQ(firstDifference(extractChunk(*b.host, c.kind), first), -1);
}

TEST_P(ChunkKindTest, RefusedChunksChangeNothing) {
    const KindCase& c = GetParam();
    HostWithListener a, b;
    a.host->setMode(c.mode, 0);
    b.host->setMode(c.mode, 0);
    fillRecognisableData(*a.host, 11);
    const std::vector<uint8_t> good = extractChunk(*a.host, c.kind);
    // Taken before the first attempt and used for every damage, so a change left by one refused
    // chunk would also show in the rounds after it.
    const std::vector<uint8_t> before = engineImage(*b.host);

    struct Damage {
        const char* what;
        void (*apply)(std::vector<uint8_t>&);
    };
    // Each entry spoils one thing in an otherwise good chunk, so a chunk wrongly accepted points
    // to the check concerned. The first two change the length and leave the size field alone, so
    // that the two disagree.
    const Damage damages[] = {
        {"truncated", [](std::vector<uint8_t>& v) { v.pop_back(); }},
        {"oversized", [](std::vector<uint8_t>& v) { v.push_back(0); }},
        {"wrong id", [](std::vector<uint8_t>& v) { v[0] = 'x'; }},
        {"wrong size field", [](std::vector<uint8_t>& v) { writeBe32(&v[4], 12); }},
        {"newer version", [](std::vector<uint8_t>& v) { writeBe32(&v[8], 0x02000000); }},
        {"version 0", [](std::vector<uint8_t>& v) { writeBe32(&v[8], 0); }},
        {"compressed", [](std::vector<uint8_t>& v) { writeBe32(&v[12], 1); }},
        {"foreign identifier", [](std::vector<uint8_t>& v) { std::memcpy(&v[16], "ABCD", 4); }},
    };
    for (const Damage& d : damages) {
        // Starts again from the good chunk, since otherwise the damages would add up and hide one
        // another.
        std::vector<uint8_t> bad = good;
        d.apply(bad);
        EXPECT_FALSE(applyChunk(*b.host, c.kind, bad)) << d.what;
        EXPECT_EQ(firstDifference(engineImage(*b.host), before), -1) << d.what;
    }
    // This must come after the loop: the chunk is accepted and changes the host, which would spoil
    // the comparison with the earlier image.
    std::vector<uint8_t> other = good;
    std::memcpy(&other[16], "PXTB", 4);
    EXPECT_TRUE(applyChunk(*b.host, c.kind, other)) << "the second identifier is accepted";
}

// Test names may not contain blanks, so only the first three characters of the id are used, as in
// "v9a".
INSTANTIATE_TEST_SUITE_P(Kinds, ChunkKindTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.id, 3); });

TEST(AllBlockTest, MarkersModeWordsAndGlobalPageRestore) {
    HostWithListener a;
    // Going to the global page from multi mode leaves multi as the stored mode, which gives the
    // two mode words different values, 3 and 1.
    a.host->setMode(kHostModeMulti, 0);
    a.host->setMode(kHostModeGlobal, 0);
    const std::vector<uint8_t> chunk = extractChunk(*a.host, ChunkKind::All);
    EXPECT_EQ(chunk[AllBlock::kMarker], 0x00);
    EXPECT_EQ(chunk[AllBlock::kMarker + 1], 0x63);
    EXPECT_EQ(chunk[AllBlock::kMarkerZero], 0);
    // The mode words are stored XOR this mask. With a mask of 0 they can be read directly below.
    EXPECT_EQ(readLe32(&chunk[AllBlock::kModeMask]), 0u);
    EXPECT_EQ(readLe32(&chunk[AllBlock::kMode]), 3u);
    EXPECT_EQ(readLe32(&chunk[AllBlock::kStoredMode]), 1u);
    for (size_t i = AllBlock::kZeroTail; i < chunk.size(); ++i) ASSERT_EQ(chunk[i], 0) << i;

    HostWithListener b;
    ASSERT_TRUE(applyChunk(*b.host, ChunkKind::All, chunk));
    EXPECT_EQ(b.host->getMode(), kHostModeMulti) << "the global page stands for the stored mode";
    EXPECT_EQ(b.host->getStoredMode(), kHostModeMulti);
}

TEST(AllBlockTest, OldVersionsTakeTheModesFromBytesNewerFromMaskedWords) {
    HostWithListener a;
    std::vector<uint8_t> chunk = extractChunk(*a.host, ChunkKind::All);
    // The bytes and the words are given different modes on purpose, so the modes a host ends up
    // with tell which of the two it read.
    chunk[AllBlock::kMarker] = kHostModeProgram;
    chunk[AllBlock::kMarkerZero] = kHostModeMulti;
    // A mask other than 0 shows that it is really applied: multi is 1, stored as 0x5A ^ 1 = 0x5B,
    // and 0x5B ^ 0x5A gives 1 again.
    writeLe32(&chunk[AllBlock::kModeMask], 0x5A);
    writeLe32(&chunk[AllBlock::kMode], 0x5A ^ kHostModeMulti);
    writeLe32(&chunk[AllBlock::kStoredMode], 0x5A ^ kHostModeCombination);

    // The last version that takes the modes from the bytes. The next number up, 0x00060101,
    // already takes them from the words, so the two applies pin the border from both sides.
    writeBe32(&chunk[8], 0x00060100);
    HostWithListener b;
    ASSERT_TRUE(applyChunk(*b.host, ChunkKind::All, chunk));
    EXPECT_EQ(b.host->getMode(), kHostModeProgram);
    EXPECT_EQ(b.host->getStoredMode(), kHostModeMulti);

    writeBe32(&chunk[8], 0x00060101);
    HostWithListener c;
    // Starts in a mode the words do not ask for, so a restore that did nothing would be seen.
    c.host->setMode(kHostModeProgram, 0);
    ASSERT_TRUE(applyChunk(*c.host, ChunkKind::All, chunk));
    EXPECT_EQ(c.host->getMode(), kHostModeMulti);
    EXPECT_EQ(c.host->getStoredMode(), kHostModeCombination);
}

TEST(EditorStateImageTest, ProgramNumbersByVersionAndOnlyOneToTenWritten) {
    HostWithListener a;
    // One number inside the range of 1 to 10, one just below it and one just above it.
    a.host->editorState().combinationProgramNumber = 7;
    a.host->editorState().multiProgramNumber = 0;
    a.host->editorState().programModeProgramNumber = 11;
    std::vector<uint8_t> chunk = extractChunk(*a.host, ChunkKind::All);
    const uint8_t* image = &chunk[AllBlock::kEditorState];
    EXPECT_EQ(readLe32(image + 99), 7u);
    EXPECT_EQ(readLe32(image + 200), 0u) << "0 is not written: the never-written buffer keeps zero";
    EXPECT_EQ(readLe32(image + 227), 0u) << "11 is not written";
    // The host uses its chunk buffer again. A valid 5 is extracted first, so when 11 is skipped in
    // the next chunk the field still shows that 5.
    a.host->editorState().multiProgramNumber = 5;
    chunk = extractChunk(*a.host, ChunkKind::All);
    a.host->editorState().multiProgramNumber = 11;
    chunk = extractChunk(*a.host, ChunkKind::All);
    EXPECT_EQ(readLe32(&chunk[AllBlock::kEditorState + 200]), 5u) << "the field keeps what the buffer held";

    // Newer images: value XOR mask; older (up to 0x000700FF): the single bytes.
    uint8_t* img = &chunk[AllBlock::kEditorState];
    // The word at 95 is the mask for the number at 99: 0x30 ^ 9 is stored as 0x39 and comes back
    // as 9.
    writeLe32(img + 95, 0x30);
    writeLe32(img + 99, 0x30 ^ 9);
    // The older single bytes get values of their own, 2, 3 and 6, so they cannot be mistaken for
    // the masked 9.
    img[3] = 2;
    img[104] = 3;
    img[204] = 6;
    // This version and 0x000700FF below are neighbours, so the change from single bytes to masked
    // words is pinned exactly between them.
    writeBe32(&chunk[8], 0x00070100);
    HostWithListener b;
    ASSERT_TRUE(applyChunk(*b.host, ChunkKind::All, chunk));
    EXPECT_EQ(b.host->getCombinationProgramNumber(), 9);
    writeBe32(&chunk[8], 0x000700FF);
    HostWithListener c;
    ASSERT_TRUE(applyChunk(*c.host, ChunkKind::All, chunk));
    EXPECT_EQ(c.host->getCombinationProgramNumber(), 2);
    EXPECT_EQ(c.host->getMultiProgramNumber(), 3);
    EXPECT_EQ(c.host->getProgramModeProgramNumber(), 6);
}

TEST(AllBlockTest, ExportConvertsBankThirtyNineSounds) {
    HostWithListener a;
    ProgramRecord& user = a.host->sessionBanks().userPrograms[1][3];
    user.bytes()[ProgramRecord::kOsc1Source] = 39;
    // Number 5 of bank 39 maps to multisound 6 of bank 3, the values expected in the exported
    // chunk.
    user.bytes()[ProgramRecord::kOsc1Number] = 5;
    user.bytes()[ProgramRecord::kOsc2Source] = 39;
    user.bytes()[ProgramRecord::kOsc2Number] = 30; // beyond the map: its last entry
    CombinationRecord& comb = a.host->sessionBanks().userCombinations[2][4];
    // A track's bank refers to a program, not a multisound, so the map does not apply: on export
    // it simply becomes 0.
    comb.tracks[6].bytes[TrackRecord::kBank] = 39;
    comb.programs[1].bytes()[ProgramRecord::kOsc1Source] = 39;
    comb.programs[1].bytes()[ProgramRecord::kOsc1Number] = 0;
    a.host->programModeRecord().track.bytes[TrackRecord::kBank] = 39;

    // Taken from the same data without the flag, to show that the conversion depends on it and
    // that an ordinary chunk keeps bank 39.
    const std::vector<uint8_t> plain = extractChunk(*a.host, ChunkKind::All, 0);
    const std::vector<uint8_t> exported = extractChunk(*a.host, ChunkKind::All, CV9Host::kExportConversion);
    // User banks hold 50 entries in a row, so program 3 of bank 1 is entry 53. In the same way
    // combination 4 of bank 2 is entry 104 below.
    const size_t program = AllBlock::kUserPrograms + (50 + 3) * sizeof(ProgramRecord);
    EXPECT_EQ(plain[program + ProgramRecord::kOsc1Source], 39);
    EXPECT_EQ(exported[program + ProgramRecord::kOsc1Source], 3);
    EXPECT_EQ(exported[program + ProgramRecord::kOsc1Number], 6);
    EXPECT_EQ(exported[program + ProgramRecord::kOsc2Source], 15);
    EXPECT_EQ(exported[program + ProgramRecord::kOsc2Number], 23);
    const size_t combination = AllBlock::kUserCombinations + (100 + 4) * sizeof(CombinationRecord);
    // Track records are 19 bytes long, so track 6 starts 114 bytes into the tracks.
    EXPECT_EQ(exported[combination + offsetof(CombinationRecord, tracks) + 6 * 19 + TrackRecord::kBank], 0);
    // The programs follow the combination's head; one more program record leads to programs[1].
    // Its number 0 maps into bank 2.
    const size_t combProgram = combination + CombinationRecord::kHeadSize + sizeof(ProgramRecord);
    EXPECT_EQ(exported[combProgram + ProgramRecord::kOsc1Source], 2);
    EXPECT_EQ(exported[AllBlock::kProgramMode + TrackRecord::kBank], 0);
    EXPECT_EQ(a.host->sessionBanks().userPrograms[1][3].bytes()[ProgramRecord::kOsc1Source], 39)
        << "the engine's own data stays as it is";
}

// Bytes that index tables are brought into range; the rest arrives as written.
TEST(ChunkApplyTest, IndexBytesAreClampedOnApply) {
    HostWithListener a;
    std::vector<uint8_t> chunk = extractChunk(*a.host, ChunkKind::All);
    // Record types are laid over the chunk at their block offsets, so the fields can be damaged by
    // name. The vector must not grow while these pointers are in use.
    auto* comb = reinterpret_cast<CombinationRecord*>(&chunk[AllBlock::kCombination]);
    comb->masterEffect.bytes[MasterEffectRoutingBlock::kFx1Type] = 200;
    comb->tracks[2].bytes[TrackRecord::kBank] = 99;
    comb->tracks[2].bytes[TrackRecord::kOutputA] = 77;
    // Just one above the highest effect type, 34, where the other values lie far outside; it
    // catches a limit that is off by one.
    comb->programs[3].bytes()[ProgramRecord::kInsertEffect + 1] = 35;
    comb->programs[3].bytes()[ProgramRecord::kOsc1Source] = 250;
    comb->programs[3].drumKit.keys[9].bytes[DrumKeyRecord::kSource] = 255;
    auto* user = reinterpret_cast<ProgramRecord*>(&chunk[AllBlock::kUserPrograms]);
    user->bytes()[ProgramRecord::kOscMode] = 9;
    uint8_t* image = &chunk[AllBlock::kEditorState];
    image[EditorState::kCombinationCurrentTrack] = 200;
    image[4 + 5] = 250; // track 5's drum key
    // The multi part of the editor state starts at byte 103 of the image. Track 8 is the first
    // that does not exist, and it becomes 7.
    image[103 + EditorState::kMultiCurrentTrack] = 8;
    // The first offset byte, belonging to track 0 in combination mode. Stored as 136, it must be
    // read as signed to be raised to -50; read as unsigned it would look too high instead.
    image[231] = uint8_t(int8_t(-120)); // an offset below -50
    writeLe32(image + 99, 5000);
    // A name indexes nothing, so this letter must arrive unchanged, which shows that clamping
    // leaves other bytes alone.
    comb->name[0] = 'Q';

    HostWithListener b;
    ASSERT_TRUE(applyChunk(*b.host, ChunkKind::All, chunk));
    const CombinationRecord& c = b.host->combinationRecord();
    EXPECT_EQ(c.masterEffect.bytes[MasterEffectRoutingBlock::kFx1Type], 34);
    EXPECT_EQ(c.tracks[2].bytes[TrackRecord::kBank], 41);
    EXPECT_EQ(c.tracks[2].bytes[TrackRecord::kOutputA], 8);
    EXPECT_EQ(c.programs[3].bytes()[ProgramRecord::kInsertEffect + 1], 34);
    EXPECT_EQ(c.programs[3].bytes()[ProgramRecord::kOsc1Source], 41);
    EXPECT_EQ(c.programs[3].drumKit.keys[9].bytes[DrumKeyRecord::kSource], 41);
    EXPECT_EQ(b.host->sessionBanks().userPrograms[0][0].bytes()[ProgramRecord::kOscMode], 2);
    EXPECT_EQ(b.host->getCurrentTrack(), 7);
    EXPECT_EQ(b.host->getSelectedDrumKey(5), 127);
    EXPECT_EQ(b.host->editorState().multi[EditorState::kMultiCurrentTrack], 7);
    EXPECT_EQ(int8_t(b.host->trackOffsetRecord(kHostModeCombination, 0).bytes[0]), -50);
    EXPECT_EQ(b.host->getCombinationProgramNumber(), 10);
    EXPECT_EQ(c.name[0], 'Q');
}

// Output assignments of a combination track become sends of the playing copy.
TEST(ChunkApplyTest, CombinationTrackSendsDerivedByProgramKind) {
    struct Case {
        uint8_t oscMode, outputA, outputB;
        uint8_t send1, send2, bus1, bus2, playingA, playingB;
    };
    // In drum mode (2) each output has its own send: A = 2 and B = 1 switch on both at 99, with
    // buses 1 and 0, one less than the output. In the other modes A = 1 selects send 1 and A = 2
    // selects send 2, while B is only passed on. An output turned into a send plays as 0; values
    // such as 3, 5 or 7 make no send here and stay.
    const Case cases[] = {
        {2, 2, 1, 99, 99, 1, 0, 0, 0},                               // drums: each output its own send
        {2, 0, 5, 0, 0, 0, 0, 0, 5},   {0, 2, 7, 0, 99, 0, 1, 0, 7}, // other programs: output A alone decides
        {0, 1, 1, 99, 0, 0, 1, 0, 1},  {1, 3, 2, 0, 0, 0, 0, 3, 2},
    };
    for (const Case& k : cases) {
        HostWithListener a;
        CombinationRecord& comb = a.host->combinationRecord();
        // The program kind is taken from the program with the same number as the track, so both
        // are set at place 4.
        comb.programs[4].bytes()[ProgramRecord::kOscMode] = k.oscMode;
        comb.tracks[4].bytes[TrackRecord::kOutputA] = k.outputA;
        comb.tracks[4].bytes[TrackRecord::kOutputB] = k.outputB;
        const std::vector<uint8_t> chunk = extractChunk(*a.host, ChunkKind::Combination);
        HostWithListener b;
        ASSERT_TRUE(applyChunk(*b.host, ChunkKind::Combination, chunk));
        const uint8_t* p = b.host->getPlayingTrack(4).bytes;
        const std::string where = "mode " + std::to_string(k.oscMode) + " outputs " +
                                  std::to_string(k.outputA) + "/" + std::to_string(k.outputB);
        EXPECT_EQ(p[TrackRecord::kSend1], k.send1) << where;
        EXPECT_EQ(p[TrackRecord::kSend2], k.send2) << where;
        // The bus is compared only for a send that is on; for a silent send the table's bus value
        // carries no meaning.
        if (k.send1) {
            EXPECT_EQ(p[TrackRecord::kSend1Bus], k.bus1) << where;
        }
        if (k.send2) {
            EXPECT_EQ(p[TrackRecord::kSend2Bus], k.bus2) << where;
        }
        EXPECT_EQ(p[TrackRecord::kOutputA], k.playingA) << where;
        EXPECT_EQ(p[TrackRecord::kOutputB], k.playingB) << where;
        EXPECT_EQ(b.host->combinationRecord().tracks[4].bytes[TrackRecord::kOutputA], k.outputA)
            << "the edit copy keeps its outputs";
    }
}

TEST(ChunkApplyTest, ProgramChunkReplacesTheCurrentTrackAndSwitchesItsInsertOn) {
    HostWithListener a, b;
    // The sender's current track is 3 and the receiver's is 5. The chunk must land on the
    // receiver's current track, not on the number it was taken from.
    a.host->editorState().combination[EditorState::kCombinationCurrentTrack] = 3;
    a.host->combinationRecord().programs[3].name[0] = 'Z';
    a.host->combinationRecord().tracks[3].bytes[TrackRecord::kBank] = 22;
    a.host->combinationRecord().tracks[3].bytes[TrackRecord::kIndex] = 17;
    const std::vector<uint8_t> chunk = extractChunk(*a.host, ChunkKind::Program);
    // The track's index and bank travel along with the program, the index first.
    EXPECT_EQ(chunk[1966], 17);
    EXPECT_EQ(chunk[1967], 22);

    b.host->editorState().combination[EditorState::kCombinationCurrentTrack] = 5;
    // The insert switch is off and key chase on beforehand, so the apply has to change both to
    // pass.
    b.host->combinationRecord().tracks[5].bytes[TrackRecord::kInsertSwitch] = 0;
    b.host->setKeyChase(5, 1);
    // Cleared after the preparation, so the notices compared below come from the apply alone.
    b.listener.clear();
    ASSERT_TRUE(applyChunk(*b.host, ChunkKind::Program, chunk));
    EXPECT_EQ(b.host->combinationRecord().programs[5].name[0], 'Z');
    // The copy that is heard must change together with the edited record, or the old program would
    // go on playing.
    EXPECT_EQ(b.host->getPlayingProgram(5).name[0], 'Z');
    EXPECT_EQ(b.host->combinationRecord().tracks[5].bytes[TrackRecord::kBank], 22);
    EXPECT_EQ(b.host->getPlayingTrack(5).bytes[TrackRecord::kIndex], 17);
    EXPECT_EQ(b.host->combinationRecord().tracks[5].bytes[TrackRecord::kInsertSwitch], 1);
    EXPECT_EQ(b.host->getKeyChase(5), 0) << "the track's editor marks are cleared";
    EXPECT_EQ(b.listener.eventsNamed("trackParameterChanged"),
              std::vector<std::string>{"trackParameterChanged 5 6"});
    // The first apply left the switch on, so the same chunk now has nothing to switch and must
    // stay silent about it.
    b.listener.clear();
    ASSERT_TRUE(applyChunk(*b.host, ChunkKind::Program, chunk));
    EXPECT_TRUE(b.listener.eventsNamed("trackParameterChanged").empty())
        << "no notice when it was already on";
}

TEST(ChunkApplyTest, CombinationChunkAnnouncesItsProgramNumber) {
    HostWithListener a, b;
    a.host->editorState().combination[EditorState::kCombinationBank] = 2;
    a.host->editorState().combination[EditorState::kCombinationIndex] = 7;
    const std::vector<uint8_t> chunk = extractChunk(*a.host, ChunkKind::Combination);
    // Drops whatever the owner was told while the host was set up, so the last entry must come
    // from the apply.
    b.owner.currentPrograms.clear();
    ASSERT_TRUE(applyChunk(*b.host, ChunkKind::Combination, chunk));
    ASSERT_FALSE(b.owner.currentPrograms.empty());
    EXPECT_EQ(b.owner.currentPrograms.back(), 207) << "bank 2's base 200 plus index 7";
    EXPECT_EQ(b.host->getProgram(), 207);
    // The request is the current program number plus 256, so number 3 would be pending as 259.
    EXPECT_EQ(b.host->getPendingProgramChangeRequest(), 256 + b.host->getCombinationProgramNumber());
}

// The render thread's key chase writes the editor state while the main thread takes
// and applies chunks: every copy is made under the engine lock.
TEST(ChunkConcurrencyTest, ExtractAndApplyWhileKeyChaseWritesTheEditorState) {
    FakeOwner owner; // no listener: the notices of both threads would meet there
    auto host = std::make_unique<CV9Host>(&owner);
    std::atomic<bool> stop{false};
    std::thread chase([&] {
        // The masks keep the track within 0-7 and the key within 0-127 while the counter grows.
        for (int i = 0; !stop.load(std::memory_order_relaxed); ++i) host->setSelectedDrumKey(i & 7, i & 127);
    });
    for (int round = 0; round < 3; ++round) {
        const std::vector<uint8_t> all = extractChunk(*host, ChunkKind::All);
        const std::vector<uint8_t> state = extractChunk(*host, ChunkKind::ProgramState);
        EXPECT_TRUE(applyChunk(*host, ChunkKind::ProgramState, state));
        // Only the size is compared: the other thread changes the selected keys all the time, so
        // the contents differ from one round to the next.
        EXPECT_EQ(all.size(), 3507068u);
    }
    // Must be set before join, which would otherwise wait forever. Relaxed order is enough, as the
    // flag announces no other data.
    stop = true;
    chase.join();
}
