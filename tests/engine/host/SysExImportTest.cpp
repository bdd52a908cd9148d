/*
 * Builds SysEx dumps of each listed kind in memory, writes them to a temporary directory and feeds
 * them to a real host, then reads the host's banks, drum kits and global record to see where each
 * record landed. One table of dump kinds drives the parameterised tests: buildDump turns an entry
 * into bytes and the fixture imports them. Refused and check-only imports are compared with a
 * Snapshot taken beforehand. The listener counts announcements, which the file forms make for
 * failures as well as successes. Each test starts with its own host and directory, so none depends
 * on another.
 */
#include "engine/host/CHfcFile.h"
#include "engine/host/CV9Host.h"
#include "support/FakeOwner.h"
#include "support/RecordingListener.h"
#include "support/SysExPacker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace zem;
using namespace zem::test;

namespace {

// A dump whose records carry their position in their names: programs "P000"...,
// combinations "C000"..., so that a test can see where each one landed.
struct DumpKind {
    // Also becomes the test name, so it must stay unique once spaces have turned into underscores.
    const char* what;
    SysExModel model;
    int32_t type;
    // Handed to buildSysExDump apart from the record data; a first byte of 0x02 goes with the
    // half-size V9 all-data dump.
    Bytes extras;
    // Record counts. globals is 0 or 1; the other two fill user slots from 0 upwards.
    int globals, combinations, programs;
};

// Tests outside EveryKind take entries 0, 7 and 8 by position, so a new kind belongs at the end.
const DumpKind kKinds[] = {
    {"V9 all data", SysExModel::V9, kSysExAllData, {0, 0, 0}, 1, 100, 100},
    {"V9 half all data", SysExModel::V9, kSysExAllData, {0x02, 0, 0}, 1, 50, 50},
    {"V9 100 combinations", SysExModel::V9, kSysExAllCombinations, {0}, 0, 100, 0},
    {"V9 50 combinations", SysExModel::V9, kSysExAllCombinations, {0}, 0, 50, 0},
    {"V9 100 programs", SysExModel::V9, kSysExAllPrograms, {0}, 0, 0, 100},
    {"V9 50 programs", SysExModel::V9, kSysExAllPrograms, {0}, 0, 0, 50},
    {"V9 combination", SysExModel::V9, kSysExOneCombination, {}, 0, 1, 0},
    {"V9 program", SysExModel::V9, kSysExOneProgram, {}, 0, 0, 1},
    {"V9 global", SysExModel::V9, kSysExGlobal, {0}, 1, 0, 0},
    {"R4 all data", SysExModel::R4, kSysExAllData, {0, 0, 0}, 1, 100, 200},
    {"R4 combinations", SysExModel::R4, kSysExAllCombinations, {0}, 0, 100, 0},
    {"R4 programs", SysExModel::R4, kSysExAllPrograms, {0}, 0, 0, 200},
    {"R4 combination", SysExModel::R4, kSysExOneCombination, {}, 0, 1, 0},
    {"R4 program", SysExModel::R4, kSysExOneProgram, {}, 0, 0, 1},
    {"R4 global", SysExModel::R4, kSysExGlobal, {0}, 1, 0, 0},
};

// Planted in the second byte of the global record, where the import must find it and store it as a
// signed transpose.
constexpr int8_t kDumpTranspose = 7;

// V9 all-data dumps and every later-model dump need only hold their listed length.
bool holdsAtLeast(const DumpKind& k) {
    return k.model == SysExModel::R4 || k.type == kSysExAllData;
}

// Overwrites the first ten bytes with a letter, three digits and six spaces. The copy stops before
// the terminator, so the name holds no null and the eleventh byte keeps its value. The record must
// be at least ten bytes long.
void putName(Bytes& record, char letter, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "%c%03d      ", letter, n % 1000);
    std::memcpy(record.data(), name, 10);
}

// Lays the records end to end as global, combinations, programs and leaves the wrapping to
// buildSysExDump. With seed 1 the global uses pattern seed 1, the combinations 101 to 200 and the
// programs 1001 onwards, so no two records of a dump share a seed.
Bytes buildDump(const DumpKind& k, uint32_t seed = 1) {
    Bytes data;
    if (k.globals) {
        Bytes g = patternBytes(sysExGlobalBytes(k.model), seed);
        g[1] = uint8_t(kDumpTranspose);
        data.insert(data.end(), g.begin(), g.end());
    }
    for (int i = 0; i < k.combinations; ++i) {
        Bytes c = patternBytes(sysExCombinationBytes(k.model), seed + 100 + uint32_t(i));
        putName(c, 'C', i);
        // Timbres take 11 bytes each from offset 36, so the byte set here is 46 for timbre 0 and
        // 123 for timbre 7.
        for (int t = 0; t < 8; ++t) c[36 + 11 * t + 10] = uint8_t(t); // every timbre on a channel
        data.insert(data.end(), c.begin(), c.end());
    }
    for (int i = 0; i < k.programs; ++i) {
        Bytes p = patternBytes(sysExProgramBytes(k.model), seed + 1000 + uint32_t(i));
        putName(p, 'P', i);
        data.insert(data.end(), p.begin(), p.end());
    }
    return buildSysExDump(k.model, sysExFunctionCode(k.type), k.extras, data);
}

// Gives the first four characters, which is all a name such as "C042" needs; the field need not be
// terminated.
std::string name10(const uint8_t* field) {
    return std::string(reinterpret_cast<const char*>(field), 4);
}

// The host is built with the address of owner, so owner is declared first and, being destroyed in
// reverse order, outlives it.
struct ImportHost : ::testing::Test {
    FakeOwner owner;
    std::unique_ptr<CV9Host> host = std::make_unique<CV9Host>(&owner);
    RecordingListener listener;
    // The name of a parameterised test contains a slash, so this path can be two levels deep;
    // create_directories makes both.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("zem-sysex-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ImportHost() {
        host->addListener(&listener);
        std::filesystem::create_directories(dir);
    }
    ~ImportHost() override { std::filesystem::remove_all(dir); }

    // The stream is a temporary, so the file is flushed and closed before the path is returned.
    // Writing under the same name replaces the old contents, which lets one test import many dumps
    // in turn.
    std::string write(const Bytes& bytes, const char* name = "dump.syx") {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    bool import(const Bytes& dump, int32_t* type = nullptr, int32_t flags = 0) {
        return host->ImportSyx(write(dump).c_str(), type, flags);
    }
    // Maps a running slot number to a bank of 50 and a place in it: slot 61 is bank 1, program 11.
    // The reference belongs to the current host and must not be kept when a test replaces that
    // host.
    const ProgramRecord& program(int slot) { return host->hostBanks().userPrograms[slot / 50][slot % 50]; }
    const CombinationRecord& combination(int slot) {
        return host->hostBanks().userCombinations[slot / 50][slot % 50];
    }
    // Counts announcements of both outcomes, not just successful imports.
    size_t imports() { return listener.eventsNamed("sysExImported").size(); }
};

// What an import may change, copied whole to show that a refused one changes nothing.
struct Snapshot {
    explicit Snapshot(CV9Host& h)
        : banks(std::make_unique<HostBanks>(h.hostBanks())), global(h.globalRecord()) {}
    // Compares bytewise, and accepts a different host from the one that was copied.
    bool sameAs(CV9Host& h) const {
        return std::memcmp(banks.get(), &h.hostBanks(), sizeof(HostBanks)) == 0 &&
               std::memcmp(&global, &h.globalRecord(), sizeof global) == 0;
    }
    std::unique_ptr<HostBanks> banks;
    GlobalRecord global;
};

// Runs each TEST_P below once per entry of kKinds.
class EveryKind : public ImportHost, public ::testing::WithParamInterface<DumpKind> {};

TEST_P(EveryKind, ImportsIntoItsBanksKitsAndGlobals) {
    const DumpKind& k = GetParam();
    // Starts at a value other than the -1 of a failed import, so that a type left unwritten would
    // show.
    int32_t type = -9;
    ASSERT_TRUE(import(buildDump(k), &type));
    EXPECT_EQ(type, k.type);
    EXPECT_EQ(imports(), 1u);
    EXPECT_EQ(host->getSysExImportFailure(), nullptr);

    for (int i = 0; i < k.programs; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "P%03d", i % 1000);
        ASSERT_EQ(name10(program(i).name), name) << i;
        EXPECT_EQ(program(i).drumKitBank, 22);
    }
    // The slot after the last imported one must not carry a planted name; for a dump without
    // programs that is slot 0. A dump of 200 programs ends at slot 199, and no further slot is
    // looked at.
    if (k.programs < 200) {
        EXPECT_NE(name10(program(k.programs).name).front(), 'P');
    }
    for (int i = 0; i < k.combinations; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "C%03d", i % 1000);
        ASSERT_EQ(name10(combination(i).name), name) << i;
        // Each track plays a copy of the user program it names, as it stands now.
        const TrackRecord& t = combination(i).tracks[3];
        // Byte 0 of a track is the bank number, with the user banks counted from 22, and byte 1 is
        // the program within that bank.
        const ProgramRecord& source = host->hostBanks().userPrograms[t.bytes[0] - 22][t.bytes[1]];
        EXPECT_EQ(std::memcmp(combination(i).programs[3].name, source.name, 13), 0);
    }
    if (k.combinations < 200) {
        EXPECT_NE(name10(combination(k.combinations).name).front(), 'C');
    }
    if (k.globals) {
        EXPECT_EQ(int8_t(host->globalRecord().bytes[GlobalRecord::kTranspose]), kDumpTranspose);
        // A global record brings four drum kits; the fifth user kit must keep its own name.
        for (int n = 0; n < 4; ++n)
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(host->hostBanks().userDrumKits[n].name)),
                      "Import Kit" + std::to_string(n + 1));
        EXPECT_NE(std::string(reinterpret_cast<const char*>(host->hostBanks().userDrumKits[4].name)),
                  "Import Kit5");
    }
}

TEST_P(EveryKind, CheckOnlyReportsTheKindAndChangesNothing) {
    const DumpKind& k = GetParam();
    const Snapshot before(*host);
    int32_t type = -9;
    // Flag 1 asks for the check alone, yet the type is still reported and the listener still hears
    // of it.
    EXPECT_TRUE(import(buildDump(k), &type, 1));
    EXPECT_EQ(type, k.type);
    EXPECT_TRUE(before.sameAs(*host));
    EXPECT_EQ(imports(), 1u);
}

TEST_P(EveryKind, FlippedShortAndPaddedDumpsAreRefusedAndChangeNothing) {
    const DumpKind& k = GetParam();
    const Bytes good = buildDump(k);
    const Snapshot before(*host);
    struct Bad {
        const char* what;
        Bytes dump;
    };
    std::vector<Bad> bad;
    // The offsets hit the start of the message, its middle and the byte before the last. Flipping
    // bit 7 turns a 7-bit data byte into a MIDI status byte, which is not valid SysEx data.
    for (size_t at : {size_t(1), size_t(3), size_t(4), good.size() / 2, good.size() - 2}) {
        Bytes flipped = good;
        flipped[at] ^= 0x80;
        bad.push_back({"flipped", flipped});
    }
    Bytes cut = good;
    cut.erase(cut.end() - 2); // one packed byte short
    bad.push_back({"one byte short", cut});
    Bytes halved(good.begin(), good.begin() + long(good.size() / 2));
    bad.push_back({"file cut in half", halved});
    // The padding goes before the final byte, so only the length of the message is wrong. Kinds
    // that accept a longer dump leave this case out.
    Bytes padded = good;
    padded.insert(padded.end() - 1, 0x00);
    if (!holdsAtLeast(k)) bad.push_back({"padded", padded});
    Bytes wrongCode = good;
    wrongCode[4] = 0x41;
    bad.push_back({"function code 0x41", wrongCode});

    // Runs on across all dumps and both flags, so each single attempt must add exactly one
    // announcement.
    size_t calls = 0;
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        for (int32_t flags : {0, 1}) {
            EXPECT_FALSE(import(b.dump, nullptr, flags));
            EXPECT_NE(host->getSysExImportFailure(), nullptr);
            EXPECT_EQ(imports(), ++calls); // the failure is announced too
        }
        EXPECT_TRUE(before.sameAs(*host));
    }
}

// V9 all-data and later-model dumps longer than listed import their listed bytes;
// a longer V9 dump of types 1-5 is not of a listed length and imports nothing.
TEST_P(EveryKind, LongerDumpsImportTheirListedBytesWhereTheyNeedOnlyHoldTheirLength) {
    const DumpKind& k = GetParam();
    const Bytes good = buildDump(k);
    Bytes longer = good;
    longer.insert(longer.end() - 1, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x01, 0x02});
    if (!holdsAtLeast(k)) {
        const Snapshot before(*host);
        EXPECT_FALSE(import(longer));
        EXPECT_TRUE(before.sameAs(*host));
        return;
    }
    ASSERT_TRUE(import(good));
    const Snapshot expected(*host);
    // On the old host the records of the first import would still be there, and an import that did
    // nothing would pass.
    host = std::make_unique<CV9Host>(&owner); // a fresh host for the longer dump
    ASSERT_TRUE(import(longer)) << host->getSysExImportFailure();
    EXPECT_TRUE(expected.sameAs(*host)) << "the bytes past the listed length are ignored";
}

// googletest takes only letters, digits and underscores in these names: "V9 all data" becomes
// "V9_all_data".
INSTANTIATE_TEST_SUITE_P(SysEx, EveryKind, ::testing::ValuesIn(kKinds), [](const auto& info) {
    std::string name = info.param.what;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

// Combinations precede the programs in the data, yet their tracks must copy the programs of this
// same dump, which in turn must carry its kits. The checks follow one chain: kit index 2, program
// 61, track 1 of combination 0.
TEST_F(ImportHost, AllDataProgramsAndCombinationsUseTheDumpsOwnKitsAndPrograms) {
    DumpKind k = kKinds[0];
    Bytes data;
    Bytes g = patternBytes(kV9GlobalBytes, 5);
    // Four kits of 30 entries, 7 bytes each, start at byte 21: 4 * 30 * 7 = 840, hence the end at
    // 861. The second byte of an entry is its key, and 200 lies beyond the MIDI range of 0 to 127.
    for (size_t i = 21; i < 861; i += 7) g[i + 1] = 200; // kits without keys ...
    g[21 + 210 * 2] = 80;                                // ... but one key of kit 3
    g[21 + 210 * 2 + 1] = 36;
    data.insert(data.end(), g.begin(), g.end());
    for (int i = 0; i < 100; ++i) {
        Bytes c = patternBytes(kV9CombinationBytes, uint32_t(i));
        for (int t = 0; t < 8; ++t) {
            c[36 + 11 * t] = uint8_t(60 + t); // programs 60-67: bank 23 programs 10-17
            c[36 + 11 * t + 10] = 0;
        }
        data.insert(data.end(), c.begin(), c.end());
    }
    for (int i = 0; i < 100; ++i) {
        Bytes p = patternBytes(kV9ProgramBytes, 500 + uint32_t(i));
        putName(p, 'P', i);
        p[10] = 2; // drum program of user kit 2
        p[12] = 2;
        data.insert(data.end(), p.begin(), p.end());
    }
    ASSERT_TRUE(import(buildSysExDump(k.model, 0x50, k.extras, data)));
    // Slot 61 is the program that timbre 1 names (60 + 1). Its kit index 2 is called Import Kit3
    // because the names count from 1.
    const ProgramRecord& p = program(61);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.drumKit.name)), "Import Kit3");
    EXPECT_EQ(p.drumKit.keys[36].bytes[0], 1);
    EXPECT_EQ(p.drumKit.keys[36].bytes[2], 6);
    const CombinationRecord& c = combination(0);
    EXPECT_EQ(name10(c.programs[1].name), "P061");
    EXPECT_EQ(c.programs[1].drumKit.keys[36].bytes[2], 6);
}

TEST_F(ImportHost, UnreadableFilesAndForeignDataAreAnnouncedFailures) {
    int32_t type = 0;
    EXPECT_FALSE(host->ImportSyx((dir / "missing.syx").string().c_str(), &type, 0));
    EXPECT_EQ(type, -1);
    EXPECT_STREQ(host->getSysExImportFailure(), "Failed to open file.");
    EXPECT_FALSE(host->ImportSyx(nullptr, &type, 0));

    Bytes foreign = buildDump(kKinds[7]);
    foreign[4] = 0x41;
    EXPECT_FALSE(import(foreign, &type));
    EXPECT_EQ(type, -1);
    EXPECT_STREQ(host->getSysExImportFailure(), "Different type of SysEx data.");
    EXPECT_FALSE(import(Bytes{}, &type));
    // The missing file, the null path, the wrong function code and the empty file were each
    // announced once.
    EXPECT_EQ(imports(), 4u);

    // A recognised dump of an unlisted length reports its kind but is refused.
    Bytes cut = buildDump(kKinds[7]);
    cut.erase(cut.end() - 2);
    EXPECT_FALSE(import(cut, &type));
    EXPECT_EQ(type, kSysExOneProgram);
    EXPECT_STREQ(host->getSysExImportFailure(), "Bad SysEx data length.");
}

TEST_F(ImportHost, TheOpenFileFormReadsAtMostTheFileLimit) {
    Bytes big = buildDump(kKinds[7]);
    // These zeros follow the final byte of the message, so they do not count towards its length,
    // unlike padding inserted before that byte.
    big.resize(300000, 0x00);
    const std::string path = write(big);
    CHfcFile file;
    ASSERT_TRUE(file.open(path.c_str(), CHfcFile::kRead | CHfcFile::kBinary));
    int32_t type = -9;
    EXPECT_TRUE(host->ImportSyx(file, &type, 0));
    file.close();
    EXPECT_EQ(type, kSysExOneProgram);
    EXPECT_EQ(name10(program(0).name), "P000");

    // A dump starting past the limit is never seen.
    Bytes late(kSysExMaxFileBytes, 0x00);
    const Bytes dump = buildDump(kKinds[7]);
    late.insert(late.end(), dump.begin(), dump.end());
    EXPECT_FALSE(import(late, &type));
}

// The caller's type must match the dump's own: a global offered as a program is refused, and the
// right type still works afterwards.
TEST_F(ImportHost, ImportDataAnswersForTheTypeItIsGiven) {
    const Bytes dump = buildDump(kKinds[8]);
    EXPECT_EQ(host->parseSysExHeader(dump.data(), dump.size()), kSysExGlobal);
    EXPECT_FALSE(host->importSysExData(dump.data(), dump.size(), kSysExOneProgram));
    EXPECT_TRUE(host->importSysExData(dump.data(), dump.size(), kSysExGlobal));
    EXPECT_EQ(int8_t(host->globalRecord().bytes[GlobalRecord::kTranspose]), kDumpTranspose);
    EXPECT_EQ(imports(), 0u); // only the file forms announce
}

} // namespace
