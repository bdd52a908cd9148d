/*
 * Checks the import of V9 and R4 SysEx data, already unpacked, into program, combination, global
 * and drum-kit records. Tests fill a source buffer with a byte pattern, overwrite the fields under
 * test, run one importer and compare record bytes by offset. Importers that refer to user programs
 * or kits fetch them through SysExSources. MarkedSources implements that interface with entries
 * whose name bytes hold their own position, so a copied entry shows where it came from.
 */
#include "engine/host/SysExConversions.h"
#include "engine/host/DefaultRecords.h"
#include "support/SysExPacker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace zem;
using namespace zem::test;

namespace {

// User kits and programs whose first name byte tells where they came from.
struct MarkedSources : SysExSources {
    // Starts from the initial templates, so that an entry differs from them just in its marks and
    // the bytes set below.
    MarkedSources() {
        for (int k = 0; k < kSysExUserDrumKitCount; ++k) {
            kits[k] = initDrumKitTemplate();
            kits[k].name[0] = uint8_t(k);
        }
        for (int b = 0; b < kSysExUserBankCount; ++b)
            for (int i = 0; i < kSysExEntriesPerBank; ++i) {
                ProgramRecord& p = programs[b][i];
                p = initProgramTemplate();
                p.name[0] = uint8_t(b);
                p.name[1] = uint8_t(i);
                // These are the source and number bytes of both oscillators. A non-zero value
                // makes it visible when an importer clears them for a drum program.
                for (size_t n : {15, 16, 18, 19}) p.bytes()[n] = 7;
            }
    }
    const DrumKitRecord& userDrumKit(int kit) const override { return kits[kit]; }
    // Takes the absolute bank number: with the first user bank at 22, bank 25 reads programs[3].
    // There is no range check, so importers have to clamp bank and index before calling.
    const ProgramRecord& userProgram(int bank, int index) const override {
        return programs[bank - kSysExFirstUserBank][index];
    }
    DrumKitRecord kits[kSysExUserDrumKitCount];
    ProgramRecord programs[kSysExUserBankCount][kSysExEntriesPerBank];
};

struct Conversions : ::testing::Test {
    std::unique_ptr<MarkedSources> sources = std::make_unique<MarkedSources>();
};

// ---- Programs ------------------------------------------------------------------------

TEST_F(Conversions, ProgramBytesLandWhereTheRecordKeepsThem) {
    Bytes u = patternBytes(kV9ProgramBytes, 11);
    u[10] = 1;    // double oscillator
    u[11] = 0xFF; // osc flags and both bank bits
    u[12] = 7;    // OSC 1 multisound 7 of bank 1
    // Numbers from 100 up leave the bank bit without effect: 105 becomes multisound 5 of bank 0,
    // although both bank bits are set.
    u[14] = 105;  // OSC 2 multisound 5 of bank 0
    // Effect types are stored one higher than in the dump, so 4 becomes 5, while 33 stands for no
    // effect and becomes 0.
    u[38] = 33;   // insert types: no effect, type 5
    u[39] = 4;
    // The literal is split because a hex escape takes as many hex digits as follow; "\xC1b" would
    // be read as one escape.
    const char* name = "\xC1"
                       "b \x05zZ~\x7F!";
    // Ten bytes cover nine characters and the terminator, which tests a zero byte inside the name.
    std::memcpy(u.data(), name, 10);
    ProgramRecord P;
    importSysExProgram(u.data(), *sources, P);
    const uint8_t* p = P.bytes();

    // Bit 7 is dropped first, so 0xC1 becomes 'A'. The control byte 0x05 and the terminator become
    // blanks, 0x7F is kept, and the three bytes after the ten characters are zero.
    const uint8_t expectedName[13] = {'A', 'b', ' ', ' ', 'z', 'Z', '~', 0x7F, '!', ' ', 0, 0, 0};
    EXPECT_EQ(std::memcmp(P.name, expectedName, 13), 0);
    EXPECT_EQ(p[13], 1);
    // Of the eight set flag bits, 0, 1, 4 and 6 survive.
    EXPECT_EQ(p[14], 0x53);
    EXPECT_EQ(p[15], 1);
    EXPECT_EQ(p[16], 7);
    EXPECT_EQ(p[18], 0);
    EXPECT_EQ(p[19], 5);
    // The mask 0xE3 clears bits 2 to 4 and keeps the rest.
    EXPECT_EQ(p[24], u[19] & 0xE3);
    EXPECT_EQ(p[31], u[23] & 0xE3);
    // Single bytes and the ends of each copied run, as the layout lists them.
    const std::pair<int, int> copied[] = {
        {17, 13},   {20, 15},   {21, 16},   {22, 17},   {23, 18},   {25, 20},  {27, 22}, {32, 24},
        {34, 26},   {45, 27},   {46, 28},   {47, 29},   {48, 30},   {50, 31},  {56, 37}, {61, 40},
        {64, 43},   {67, 46},   {83, 62},   {84, 63},   {91, 70},   {92, 71},  {94, 72}, {133, 111},
        {135, 112}, {158, 135}, {159, 136}, {161, 138}, {162, 139}, {165, 142}};
    // The pairs are record offset, then dump offset. The distance between them changes along the
    // record, so a run that is shifted by one byte fails at its ends.
    for (const auto& [to, from] : copied) EXPECT_EQ(p[to], u[size_t(from)]) << "byte " << to;
    EXPECT_EQ(p[59], 0); // preset "no effect"
    EXPECT_EQ(p[60], 5);
    EXPECT_EQ(p[93], 0x80);
    EXPECT_EQ(p[134], 0x80);
    for (int zero : {10, 11, 12, 28, 29, 30, 35, 44, 49, 57, 58, 166, 170, 177})
        EXPECT_EQ(p[zero], 0) << zero;
    // Not a drum program: user kit 0, and the two insert pans of a kit-less program.
    EXPECT_EQ(P.drumKit.name[0], 0);
    EXPECT_EQ(p[65], 129);
    EXPECT_EQ(p[66], 229);
    EXPECT_EQ(P.drumKitBank, 22);
    EXPECT_EQ(P.drumKitIndex, 0);
}

TEST_F(Conversions, DrumProgramsPlayAUserKitWithinRange) {
    struct Case {
        uint8_t kitByte;
        int kit;
    };
    // Kits 0-39 exist. A byte from 100 up first loses 100, so 139 is kit 39, while 150 becomes 50,
    // which is out of range and falls back to kit 0, as 40 and 99 do.
    for (const Case& c :
         {Case{7, 7}, Case{39, 39}, Case{40, 0}, Case{99, 0}, Case{139, 39}, Case{150, 0}, Case{255, 0}}) {
        SCOPED_TRACE(int(c.kitByte));
        // Seeding the pattern with the kit byte gives the cases different surrounding data.
        Bytes u = patternBytes(kV9ProgramBytes, c.kitByte);
        u[10] = 2;
        u[12] = c.kitByte;
        u[44] = 0;  // insert pans: centre ...
        u[45] = 10; // ... and 10
        ProgramRecord P;
        importSysExProgram(u.data(), *sources, P);
        const uint8_t* p = P.bytes();
        EXPECT_EQ(P.drumKit.name[0], c.kit);
        EXPECT_EQ(P.drumKitIndex, c.kit);
        for (int zero : {15, 16, 18, 19}) EXPECT_EQ(p[zero], 0) << zero;
        // A centre pan of 0 becomes 51. The value 10 becomes 92, which fits 102 minus the pan, and
        // the second pan also has bit 7 set.
        EXPECT_EQ(p[65], 51);
        EXPECT_EQ(p[66], 0x80 | 92);
    }
}

// ---- Combinations ----------------------------------------------------------------------

Bytes timbreBytes(uint8_t program, uint8_t output, uint8_t channel) {
    // Apart from program, output and channel the bytes are fixed. 0xFF and 0x85 have bit 7 set, so
    // the checks can show that it is removed on import.
    return {program, 90, 0xFE, 3, output, 0xFF, 0x10, 0x85, 0x01, 0x0F, channel};
}

Bytes combinationSource(size_t size, const Bytes timbres[8]) {
    Bytes u = patternBytes(size, 21);
    // Timbres are eleven bytes each from offset 36; eight of them end at 36 + 88 = 124, the full
    // length of a V9 combination.
    for (int t = 0; t < 8; ++t) std::copy(timbres[t].begin(), timbres[t].end(), u.begin() + 36 + 11 * t);
    u[11] = 33; // master types: none, 10
    u[12] = 9;
    u[17] = 0; // master pans: centre, 1
    u[18] = 1;
    return u;
}

TEST_F(Conversions, V9TimbresNameTheirUserProgramAndOutputs) {
    const Bytes timbres[8] = {
        timbreBytes(73, 12, 1),   // bank 23 program 23, output code 12 (sub, centre)
        timbreBytes(173, 3, 2),   // 173 counts as 73; pan 37
        timbreBytes(5, 0x83, 3),  // bit 7: outputs 1 / 2, pan switch bit
        timbreBytes(250, 14, 4),  // beyond the hundred programs: the last one
        timbreBytes(9, 0x8E, 5),  // code above 13 with bit 7
        timbreBytes(10, 0, 0x10), // no MIDI channel
        timbreBytes(49, 10, 6),   timbreBytes(50, 11, 7),
    };
    // V9 program numbers cover two user banks of fifty: 73 is bank 22 + 1, program 23. Numbers
    // from 100 up lose 100 first, so 250 becomes 150 and is then limited to 99, the last program
    // of bank 23.
    const Bytes u = combinationSource(kV9CombinationBytes, timbres);
    auto C = std::make_unique<CombinationRecord>();
    importV9Combination(u.data(), *sources, *C);

    struct Expect {
        uint8_t bank, index, outA, outB, pan, send1;
    };
    // The low four bits of the output code choose outputs and pan, and bit 7 carries over into the
    // pan byte: 0x83 gives 0x80 | 37. Send 1 is 99 for codes 0, 3 and 10 and drops to 0 for 11, 12
    // and 14.
    const Expect expected[8] = {
        {23, 23, 2, 3, 50, 0}, {23, 23, 1, 2, 37, 99}, {22, 5, 1, 2, 0x80 | 37, 99}, {23, 49, 1, 2, 50, 0},
        {22, 9, 1, 2, 178, 0}, {0, 0, 1, 2, 50, 99},   {22, 49, 1, 2, 100, 99},      {23, 0, 2, 3, 0, 0},
    };
    for (int t = 0; t < 8; ++t) {
        SCOPED_TRACE(t);
        const uint8_t* b = C->tracks[t].bytes;
        EXPECT_EQ(b[0], expected[t].bank);
        EXPECT_EQ(b[1], expected[t].index);
        EXPECT_EQ(b[5], expected[t].outA);
        EXPECT_EQ(b[6], expected[t].outB);
        EXPECT_EQ(b[7], expected[t].pan);
        EXPECT_EQ(b[15], expected[t].send1);
        // The timbre without a MIDI channel gets fixed values instead of its own, so it is
        // compared as a whole after the loop.
        if (t == 5) continue;
        EXPECT_EQ(b[2], 90);
        EXPECT_EQ(b[3], 0xFE);
        EXPECT_EQ(b[8], 0x7F);
        EXPECT_EQ(b[9], 0x10);
        EXPECT_EQ(b[10], 0x05);
        EXPECT_EQ(b[11], 0x01);
        EXPECT_EQ(b[12], 0x0F);
        EXPECT_EQ(b[16], 99);
        EXPECT_EQ(b[18], 1);
        // The marks in the name show that the program itself was copied from the bank and index
        // the track names.
        EXPECT_EQ(C->programs[t].name[0], expected[t].bank - 22);
        EXPECT_EQ(C->programs[t].name[1], expected[t].index);
    }
    const uint8_t silent[19] = {0, 0, 80, 0, 0, 1, 2, 50, 127, 0, 127, 1, 15, 16, 0, 99, 99, 0, 1};
    EXPECT_EQ(std::memcmp(C->tracks[5].bytes, silent, 19), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(C->programs[5].name), 12), "------------");
    // Starts at byte 13 because the name holds dashes instead of the template's text; the rest
    // must equal the initial program.
    EXPECT_EQ(std::memcmp(C->programs[5].bytes() + 13, initProgramTemplate().bytes() + 13, 1869 - 13), 0);

    const uint8_t* fx = C->masterEffect.bytes;
    EXPECT_EQ(fx[0], 0);
    EXPECT_EQ(fx[1], 10);
    // Master pans convert like the insert pans: centre 0 gives 51, and 1 gives 102 - 1 = 101 with
    // bit 7 set.
    EXPECT_EQ(fx[6], 51);
    EXPECT_EQ(fx[7], 0x80 | 101);
    // Offsets 8 to 24 take dump bytes 19 to 35; checking both ends shows that the run keeps its
    // distance of eleven.
    EXPECT_EQ(fx[8], u[19]);
    EXPECT_EQ(fx[24], u[35]);
    EXPECT_EQ(fx[25], 1);
    EXPECT_EQ(fx[26], 2);
    EXPECT_EQ(fx[27], 99);
    EXPECT_EQ(fx[28], 99);
    for (int i = 194; i < 206; ++i) EXPECT_EQ(C->bytes()[i], 0) << i;
}

TEST_F(Conversions, R4TimbresCountFourBanksAndDrumProgramsLoseTheirSources) {
    // Turns bank 25 program 10 into a drum program. Timbre 0 reaches it, since 160 = 3 * 50 + 10.
    sources->programs[3][10].bytes()[ProgramRecord::kOscMode] = 2;
    const Bytes timbres[8] = {
        timbreBytes(160, 0, 0), timbreBytes(199, 0, 0), timbreBytes(255, 0, 0), timbreBytes(100, 0, 0),
        timbreBytes(0, 0, 0),   timbreBytes(50, 0, 0),  timbreBytes(149, 0, 0), timbreBytes(150, 0, 0),
    };
    const Bytes u = combinationSource(kR4CombinationBytes, timbres);
    auto C = std::make_unique<CombinationRecord>();
    importR4Combination(u.data(), *sources, *C);
    // R4 numbers run through four banks of fifty without losing 100 as V9 numbers do: 100 is bank
    // 24 program 0. Numbers past 199, such as 255, end at bank 25 program 49.
    const std::pair<int, int> expected[8] = {{25, 10}, {25, 49}, {25, 49}, {24, 0},
                                             {22, 0},  {23, 0},  {24, 49}, {25, 0}};
    for (int t = 0; t < 8; ++t) {
        EXPECT_EQ(C->tracks[t].bytes[0], expected[t].first) << t;
        EXPECT_EQ(C->tracks[t].bytes[1], expected[t].second) << t;
    }
    const uint8_t* drum = C->programs[0].bytes();
    for (int zero : {15, 16, 18, 19}) EXPECT_EQ(drum[zero], 0) << zero;
    EXPECT_EQ(C->tracks[0].bytes[6], 0); // a drum program keeps the second output
    // The ordinary program keeps its mark of 7, so the clearing above depends on the oscillator
    // mode.
    EXPECT_EQ(C->programs[1].bytes()[15], 7);
    EXPECT_EQ(C->tracks[1].bytes[6], 2);
}

// ---- Global values and drum kits ---------------------------------------------------------

TEST_F(Conversions, GlobalValuesAreClampedIntoTheirRanges) {
    Bytes g = patternBytes(kV9GlobalBytes, 31);
    g[1] = uint8_t(int8_t(-100));
    g[5] = 200;
    g[6] = 30;
    // Covers both signs, both ends of int8_t and the values around 50, where the result reaches
    // its limit.
    const int8_t offsets[12] = {-50, 50, -128, 127, 1, -1, 0, 10, -10, 51, -51, 2};
    std::memcpy(g.data() + 7, offsets, 12);
    GlobalRecord G = defaultGlobalRecord();
    const GlobalRecord before = G;
    importV9Global(g.data(), G);
    EXPECT_EQ(int8_t(G.bytes[7]), -24);
    EXPECT_EQ(G.bytes[8], 15);
    EXPECT_EQ(G.bytes[9], 11);
    // Offsets almost double, symmetrically around zero, and stay within 99 either way: 10 gives
    // 19, 50 gives 98, and 51 and 127 both give 99.
    const int expectedCents[12] = {-98, 98, -99, 99, 1, -1, 0, 19, -19, 99, -99, 3};
    for (int n = 0; n < 12; ++n) EXPECT_EQ(int8_t(G.bytes[63 + n]), expectedCents[n]) << n;
    // The import updates an existing record, so bytes other than 7-9 and 63-74 must keep their
    // former values.
    for (size_t i = 0; i < sizeof G.bytes; ++i)
        if (i < 7 || (i > 9 && i < 63) || i > 74) {
            EXPECT_EQ(G.bytes[i], before.bytes[i]) << i;
        }

    g[1] = 5;
    g[5] = 4;
    g[6] = 3;
    // Values already in range pass unchanged, and they replace the limits that the V9 import left
    // in the same record.
    importR4Global(g.data(), G);
    EXPECT_EQ(G.bytes[7], 5);
    EXPECT_EQ(G.bytes[8], 4);
    EXPECT_EQ(G.bytes[9], 3);
}

struct KitEntry {
    uint8_t sound, key, output, tune, level, decay;
};

// Builds a global dump in which one kit, n, has entries. Kits follow each other from offset 21
// with seven bytes per entry, so the kit list must not be longer than entries, or it would run
// into the next kit.
Bytes globalWithKit(size_t size, size_t entries, int n, const std::vector<KitEntry>& kit) {
    Bytes g(size, 0);
    // A zeroed entry would name key 0. Key 200 does not exist, so the unused entries set nothing.
    for (size_t i = 0; i < entries; ++i)
        g[21 + (size_t(n) * entries + i) * 7 + 1] = 200; // unused entries: no key
    for (size_t i = 0; i < kit.size(); ++i) {
        uint8_t* e = g.data() + 21 + (size_t(n) * entries + i) * 7;
        const KitEntry& k = kit[i];
        const uint8_t bytes[7] = {k.sound, k.key, k.output, k.tune, k.level, k.decay, 0x7F};
        std::memcpy(e, bytes, 7);
    }
    return g;
}

TEST_F(Conversions, DrumKitEntriesSetTheirKeys) {
    // V9 sound numbers are split into ranges: 44 stays sound 44 of bank 0, 45 becomes sound 1 of
    // bank 0, and 80 becomes 80 - 74 = 6 in bank 1.
    const std::vector<KitEntry> entries = {
        {80, 36, 3, 0xF6, 20, 0xE2}, // V9 sound 80: bank 1 sound 6
        {44, 37, 12, 1, 2, 3},       // sub output, centre
        {45, 38, 0x1E, 1, 2, 3},     // code 14: main output, centre
        {74, 200, 0, 9, 9, 9},       // no such key
    };
    const Bytes g = globalWithKit(kV9GlobalBytes, kV9DrumKitEntryCount, 1, entries);
    DrumKitRecord kit;
    importV9DrumKit(g.data(), 1, kit);
    // The name counts kits from 1, so kit index 1 is "Import Kit2".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kit.name)), "Import Kit2");
    auto key = [&](int k) { return kit.keys[k].bytes; };
    // Tune, level and decay are copied unchanged, including values with bit 7 set. Output code 3
    // gives pan 37, as it does for a timbre.
    const uint8_t k36[13] = {1, 0, 6, 36, 2, 0, 37, 0xF6, 20, 0xE2, 0, 0, 0};
    const uint8_t k37[13] = {0, 0, 44, 37, 2, 1, 50, 1, 2, 3, 0, 0, 0};
    const uint8_t k38[13] = {0, 0, 1, 38, 2, 0, 50, 1, 2, 3, 0, 0, 0};
    // A key that no entry names still gets a full record, with its own key number, centre pan and
    // zero level.
    const uint8_t k40[13] = {0, 0, 0, 40, 2, 0, 50, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(key(36), k36, 13), 0);
    EXPECT_EQ(std::memcmp(key(37), k37, 13), 0);
    EXPECT_EQ(std::memcmp(key(38), k38, 13), 0);
    EXPECT_EQ(std::memcmp(key(40), k40, 13), 0);
    // The range starts at 1677, the offset where SoundNamesTest reads a user kit's instrument
    // word.
    for (int i = 1677; i <= 1688; ++i) EXPECT_EQ(kit.bytes()[i], 0) << i;
}

TEST_F(Conversions, LaterModelSoundsCountThreeRanges) {
    const std::vector<KitEntry> entries = {{100, 1, 0, 0, 0, 0},
                                           {130, 2, 0, 0, 0, 0},
                                           {131, 3, 0, 0, 0, 0},
                                           {255, 4, 0, 0, 0, 0},
                                           {80, 127, 0, 0, 0, 0}};
    const Bytes g = globalWithKit(kR4GlobalBytes, kR4DrumKitEntryCount, 3, entries);
    DrumKitRecord kit;
    importR4DrumKit(g.data(), 3, kit);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kit.name)), "Import Kit4");
    // Sounds up to 130 in bank 1 lose 74, so 100 gives 26 and 130 gives 56. From 131 on 130 is
    // taken off and the bank is 0, so 255 gives 125.
    const std::pair<int, int> expected[] = {{1, 26}, {1, 56}, {0, 1}, {0, 125}, {1, 6}};
    const int keys[] = {1, 2, 3, 4, 127};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(kit.keys[keys[i]].bytes[0], expected[i].first) << keys[i];
        EXPECT_EQ(kit.keys[keys[i]].bytes[2], expected[i].second) << keys[i];
    }
}

} // namespace
