/*
 * Saves data from one host, loads it into another or into a fresh one, and compares the result
 * byte for byte as chunks or engine images. Good files have to come back identical, while damaged,
 * missing or unwritable ones have to be refused with the data and the remembered path left alone.
 * A table pairs loaders with savers so that the same checks run over several file kinds. Card
 * libraries and the best collection have their own tests, as they carry no path check and differ
 * in layout and conversion.
 */
#include "ChunkFixture.h"
#include "PresetFixture.h"

#include "engine/host/AllBlock.h"
#include "engine/host/ByteOrder.h"
#include "engine/host/CHfcFile.h"
#include "engine/host/DefaultRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>

using namespace zem;
using namespace zem::test;

namespace {

// Host a usually supplies the data and host b receives it, so b's state shows what came from the
// file. The folder outlives both, being declared first.
struct SessionFilesTest : ::testing::Test {
    TemporaryFolder folder;
    HostWithListener a, b;
};

// The best collection is read only while the preset resources are loaded: these hosts
// start on a small synthetic set.
struct InstalledPresets {
    PresetResources resources;
    // Installing in a constructor lets member order do the work: whatever is declared after this
    // object is built with the presets already in place.
    InstalledPresets() { resources.install(); }
};
// The order of the members matters. The presets must come before the two hosts, which are
// constructed after them and destroyed before them.
struct BestProgramsTest : ::testing::Test {
    TemporaryFolder folder;
    InstalledPresets presets;
    HostWithListener a, b;
};

// Every loader and the chunk kind its file holds.
struct LoaderCase {
    const char* name;
    // Tells the tests which chunk to extract from a host for comparison with the file.
    ChunkKind kind;
    bool (*load)(CV9Host&, const std::string&);
    bool (*save)(CV9Host&, const std::string&);
};
// Rows share one signature, so a test can loop over them without knowing the file kind. The modes
// passed to the loaders are 0 throughout.
const LoaderCase kLoaders[] = {
    {"session", ChunkKind::All,
     [](CV9Host& h, const std::string& p) { return h.loadSessionFile(p.c_str(), 0); },
     [](CV9Host& h, const std::string& p) { return h.saveSessionFile(p.c_str()); }},
    {"combination", ChunkKind::Combination,
     [](CV9Host& h, const std::string& p) { return h.LoadV9Cobmi(p.c_str(), 0); },
     [](CV9Host& h, const std::string& p) { return h.SaveV9Combi(p.c_str()); }},
    {"multi", ChunkKind::Multi, [](CV9Host& h, const std::string& p) { return h.LoadV9Multi(p.c_str(), 0); },
     [](CV9Host& h, const std::string& p) { return h.SaveV9Multi(p.c_str()); }},
    {"program", ChunkKind::Program,
     [](CV9Host& h, const std::string& p) { return h.LoadV9Prog(p.c_str(), 0); },
     [](CV9Host& h, const std::string& p) { return h.SaveV9Prog(p.c_str()); }},
};

} // namespace

TEST_F(SessionFilesTest, SessionSavedHostResetSessionLoadedGivesIdenticalData) {
    fillRecognisableData(*a.host, 3);
    // Leaves the host in a mode that the check after loading can recognise, so the mode has to
    // travel in the file too.
    a.host->setMode(kHostModeMulti, 0);
    const std::string path = folder.file("song.zemall");
    ASSERT_TRUE(a.host->saveSessionFile(path.c_str()));
    EXPECT_EQ(a.host->getAllFilePath(), path);
    EXPECT_EQ(std::filesystem::file_size(path), 3507068u);
    // Taken before the host is replaced, as the old host's data is gone afterwards.
    const std::vector<uint8_t> saved = extractChunk(*a.host, ChunkKind::All);

    // The new host is constructed before the assignment destroys the old one, so both exist for a
    // moment with the same owner.
    a.host = std::make_unique<CV9Host>(&a.owner); // the host reset
    // The listener was registered with the old host and has to be added again. Clearing it next
    // makes the count below cover the load alone.
    a.host->addListener(&a.listener);
    a.listener.clear();
    ASSERT_TRUE(a.host->loadSessionFile(path.c_str(), 0));
    EXPECT_EQ(firstDifference(extractChunk(*a.host, ChunkKind::All), saved), -1);
    EXPECT_EQ(a.host->getMode(), kHostModeMulti);
    EXPECT_EQ(a.host->getAllFilePath(), path);
    EXPECT_EQ(a.listener.eventsNamed("sessionChanged").size(), 1u);
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
        EXPECT_EQ(entry.path().filename(), "song.zemall") << "no temporary file is left behind";
}

TEST_F(SessionFilesTest, ChunkFilesRoundTripAndRememberTheirPaths) {
    // Both hosts are put in the same mode before any chunk is compared.
    a.host->setMode(kHostModeMulti, 0);
    b.host->setMode(kHostModeMulti, 0);
    fillRecognisableData(*a.host, 5);
    for (const LoaderCase& c : kLoaders) {
        // The whole session has its own test above.
        if (c.kind == ChunkKind::All) continue;
        const std::string path = folder.file(std::string(c.name) + ".chunk");
        ASSERT_TRUE(c.save(*a.host, path)) << c.name;
        // The file is exactly the chunk, with nothing added before or after it.
        EXPECT_EQ(readFileBytes(path), extractChunk(*a.host, c.kind)) << c.name;
        ASSERT_TRUE(c.load(*b.host, path)) << c.name;
        // Compares the receiving host with the source, not with the file, so a loader that accepts
        // the file but drops a part of it is caught.
        EXPECT_EQ(extractChunk(*b.host, c.kind), extractChunk(*a.host, c.kind)) << c.name;
    }
    EXPECT_EQ(b.host->getCombinationFilePath(), folder.file("combination.chunk"));
    EXPECT_EQ(b.host->getMultiFilePath(), folder.file("multi.chunk"));
    EXPECT_EQ(b.host->getProgramFilePath(), folder.file("program.chunk"));
}

// Truncated, oversized, wrong-id, wrong-version and random files: false, data unchanged.
TEST_F(SessionFilesTest, BadFilesFedToEveryLoaderChangeNothing) {
    fillRecognisableData(*a.host, 9);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    for (const LoaderCase& c : kLoaders) {
        const std::vector<uint8_t> good = extractChunk(*a.host, c.kind);
        // Has the exact length of a good file, so the size of the file alone cannot be the reason
        // for refusing it.
        std::vector<uint8_t> random(good.size());
        for (auto& v : random) v = uint8_t(rng());
        std::vector<uint8_t> randomWithHead = random;
        std::memcpy(randomWithHead.data(), good.data(), 8); // right id and size, garbage after
        // Bytes 8 to 11 hold the version. Setting them to a value that is wrong for certain keeps
        // the outcome from depending on what the generator produced there.
        writeBe32(&randomWithHead[8], 0x7FFFFFFF);
        struct Bad {
            const char* what;
            std::vector<uint8_t> bytes;
        };
        std::vector<Bad> bads = {
            {"empty", {}},
            {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)},
            {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 32)},
            {"oversized", good},
            {"wrong id", good},
            {"wrong version", good},
            {"random", random},
            {"random after a right head", randomWithHead},
        };
        // The indexes follow the order of the list above: 3 is oversized, 4 wrong id, 5 wrong
        // version. An entry inserted before them shifts these numbers.
        bads[3].bytes.push_back(0);
        bads[4].bytes[1] = 'X';
        writeBe32(&bads[5].bytes[8], 0x01080000);
        // Taken once per loader, so damage done by one bad file would also show up in the checks
        // of the next ones.
        const std::vector<uint8_t> before = engineImage(*b.host);
        const std::string pathBefore = b.host->getAllFilePath();
        for (const Bad& bad : bads) {
            const std::string path = folder.file("bad");
            writeFileBytes(path, bad.bytes);
            EXPECT_FALSE(c.load(*b.host, path)) << c.name << ": " << bad.what;
            EXPECT_EQ(firstDifference(engineImage(*b.host), before), -1) << c.name << ": " << bad.what;
        }
        EXPECT_FALSE(c.load(*b.host, folder.file("missing"))) << c.name;
        // The remembered session path is compared after the bad files and the missing one have
        // been tried.
        EXPECT_EQ(b.host->getAllFilePath(), pathBefore) << "a path changes only on success";
    }
}

TEST_F(SessionFilesTest, AllFileChecksAndTheirTexts) {
    std::vector<uint8_t> chunk = extractChunk(*a.host, ChunkKind::All);
    const std::string path = folder.file("x.zemall");
    struct Case {
        const char* what;
        // Damages a fresh copy of the good chunk in one place, so the text that comes back belongs
        // to that one fault.
        void (*damage)(std::vector<uint8_t>&);
        const char* text;
    };
    const Case cases[] = {
        {"one byte short", [](std::vector<uint8_t>& v) { v.pop_back(); }, "Failed to read data."},
        {"wrong id", [](std::vector<uint8_t>& v) { v[2] = 'c'; }, "Bad chunk ID."},
        {"wrong size", [](std::vector<uint8_t>& v) { writeBe32(&v[4], 3507061); }, "Bad chunk size."},
        {"foreign identifier", [](std::vector<uint8_t>& v) { std::memcpy(&v[16], "ABCD", 4); }, "Bad FX ID."},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = chunk;
        c.damage(bad);
        writeFileBytes(path, bad);
        // Emptied for each case because the by-path load at the end of the previous round may have
        // added events of its own.
        b.listener.clear();
        CHfcFile file;
        // This form of the loader takes a file that the caller has opened, and the caller closes
        // it again.
        ASSERT_TRUE(file.open(path.c_str(), CHfcFile::kRead | CHfcFile::kBinary));
        EXPECT_FALSE(b.host->LoadV9All(file, 0, 0)) << c.what;
        file.close();
        EXPECT_EQ(b.host->getLastFileFailure(), c.text) << c.what;
        EXPECT_EQ(b.listener.eventsNamed("sessionChanged").size(), 1u)
            << "announced also on failure: " << c.what;
        b.host->LoadV9All(path.c_str(), path.c_str(), 0);
        EXPECT_EQ(b.host->getLastFileFailure(), c.text) << "the by-path form keeps the reason: " << c.what;
    }

    std::memcpy(&chunk[16], "PXTB", 4);
    // Marks the source host so the final load can be told apart from a load that did nothing. The
    // chunk has to be extracted again after this change.
    a.host->combinationRecord().name[0] = '!';
    chunk = extractChunk(*a.host, ChunkKind::All);
    std::memcpy(&chunk[16], "PXTB", 4);
    writeFileBytes(path, chunk);
    const std::vector<uint8_t> before = engineImage(*b.host);
    CHfcFile file;
    ASSERT_TRUE(file.open(path.c_str(), CHfcFile::kRead | CHfcFile::kBinary));
    // A check-only call returns true for a good file but must leave the engine image as it was.
    // The real load further down then brings in the '!'.
    EXPECT_TRUE(b.host->LoadV9All(file, 0, CV9Host::kCheckOnly));
    file.close();
    EXPECT_EQ(engineImage(*b.host), before) << "check-only changes nothing";
    EXPECT_TRUE(b.host->loadSessionFile(path.c_str(), 0)) << "PXTB is accepted";
    EXPECT_EQ(b.host->combinationRecord().name[0], '!');
}

TEST_F(SessionFilesTest, ExportWritesConvertedFileAndKeepsTheSessionPath) {
    // Source 39, number 5 is the pair that export rewrites to source 3, number 6. The first
    // program of the first bank is used because it sits at the very start of the user program
    // area.
    a.host->sessionBanks().userPrograms[0][0].bytes()[ProgramRecord::kOsc1Source] = 39;
    a.host->sessionBanks().userPrograms[0][0].bytes()[ProgramRecord::kOsc1Number] = 5;
    const std::string session = folder.file("song.zemall"), temporary = folder.file("export.v9all");
    ASSERT_TRUE(a.host->saveSessionFile(session.c_str()));
    // The first path names the session and the second the file to write. Since the export is not
    // the session, the remembered path must stay on the first.
    ASSERT_TRUE(a.host->SaveV9All(session.c_str(), temporary.c_str(), CV9Host::kExportConversion));
    EXPECT_EQ(a.host->getAllFilePath(), session);
    const std::vector<uint8_t> exported = readFileBytes(temporary);
    ASSERT_EQ(exported.size(), 3507068u);
    EXPECT_EQ(exported[AllBlock::kUserPrograms + ProgramRecord::kOsc1Source], 3);
    EXPECT_EQ(exported[AllBlock::kUserPrograms + ProgramRecord::kOsc1Number], 6);
    // The session was saved without the conversion flag, so it still holds 39, and the export must
    // not have rewritten it.
    EXPECT_EQ(readFileBytes(session)[AllBlock::kUserPrograms + ProgramRecord::kOsc1Source], 39);
}

TEST_F(SessionFilesTest, FailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    const std::string path = folder.file("song.zemall");
    writeFileBytes(path, {1, 2, 3});
    // Owner read and write plus group read is not what a new file usually gets, so a replacement
    // that did not copy the permissions would be noticed.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    ASSERT_TRUE(a.host->saveSessionFile(path.c_str()));
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read)
        << "the replacement keeps the old file's permissions";

    // A target that cannot be replaced (a folder with content) and a folder that
    // does not exist: false, nothing left behind, the remembered path unchanged.
    const std::string blocked = folder.file("blocked");
    // A folder with something in it cannot be replaced by a file, so the save gets as far as its
    // last step and fails there.
    std::filesystem::create_directories(blocked + "/inside");
    EXPECT_FALSE(a.host->saveSessionFile(blocked.c_str()));
    EXPECT_EQ(a.host->getLastFileFailure(), "Failed to write file.");
    EXPECT_TRUE(std::filesystem::is_directory(blocked + "/inside"));
    EXPECT_FALSE(a.host->SaveV9Combi(folder.file("no/such/folder/x").c_str()));
    // Still the path of the one save that worked. Neither failure may change it.
    EXPECT_EQ(a.host->getAllFilePath(), path);
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
        (void)entry;
        ++entries;
    }
    // The iterator does not descend, so the folder inside "blocked" is not counted. A forgotten
    // temporary would raise the count to 3.
    EXPECT_EQ(entries, 2) << "the session and the blocked folder only";
}

// ---- Card libraries and the best collection ------------------------------------------------

TEST_F(SessionFilesTest, MissingLibrariesGiveInitialBanks) {
    // Spoils program 7 of slot 3, which the loop below compares with the template. The load has to
    // reset the slot, not merely leave it alone.
    a.host->sessionBanks().libraryPrograms[3][7].name[0] = '#';
    // Missing files count as success here, unlike short or oversized ones, which make the load
    // return false.
    EXPECT_TRUE(a.host->loadCardLibraries(folder.file("library.cards").c_str(),
                                          folder.file("library2.cards").c_str()));
    const HostBanks& banks = a.host->sessionBanks();
    // The indexes 49 and 19 are the last combination and the last drum kit of a slot, so a reset
    // that stops early is caught.
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(std::memcmp(&banks.libraryCombinations[s][49], &initCombinationTemplate(),
                              sizeof(CombinationRecord)),
                  0);
        EXPECT_EQ(std::memcmp(&banks.libraryPrograms[s][7], &initProgramTemplate(), sizeof(ProgramRecord)),
                  0);
        EXPECT_EQ(std::memcmp(&banks.libraryDrumKits[s][19], &initDrumKitTemplate(), sizeof(DrumKitRecord)),
                  0);
    }
}

TEST_F(SessionFilesTest, LibrariesRoundTripAndABadFileKeepsItsSlots) {
    const std::string one = folder.file("library.cards"), two = folder.file("library2.cards");
    fillRecognisableData(*a.host, 21);
    a.host->sessionBanks().libraryCombinations[1][49].name[0] = 'L';
    a.host->sessionBanks().libraryDrumKits[2][19].name[0] = 'K';
    ASSERT_TRUE(a.host->saveCardLibraries(one.c_str(), two.c_str()));
    // A file holds two slots of 50 combinations, 50 programs and 20 drum kits without a header: 2
    // * (757900 + 93450 + 33780) = 1770260.
    EXPECT_EQ(std::filesystem::file_size(one), 1770260u);
    // The combinations of both slots come first in the file, so number 49 of slot 1 is the 100th
    // record, at 99 * 15158 = 1500642.
    EXPECT_EQ(readFileBytes(one)[50 * sizeof(CombinationRecord) + 49 * sizeof(CombinationRecord)], 'L');
    ASSERT_TRUE(b.host->loadCardLibraries(one.c_str(), two.c_str()));
    // Copies the bytes from the first library combination up to the best programs. This relies on
    // the library arrays lying next to each other in that order, and a member moved between them
    // would change what is compared.
    auto libraries = [](CV9Host& h) {
        const HostBanks& banks = h.sessionBanks();
        const auto* from = reinterpret_cast<const uint8_t*>(&banks.libraryCombinations);
        return std::vector<uint8_t>(from, reinterpret_cast<const uint8_t*>(&banks.bestPrograms));
    };
    EXPECT_EQ(firstDifference(libraries(*b.host), libraries(*a.host)), -1);

    // A short second file: the first file's slots load, slots 2-3 keep their data.
    HostWithListener c;
    // Marks slot 2, which belongs to the second file. The mark must survive both failed loads
    // below.
    c.host->sessionBanks().libraryPrograms[2][0].name[0] = '@';
    std::vector<uint8_t> shortFile = readFileBytes(two);
    shortFile.pop_back();
    writeFileBytes(two, shortFile);
    // The result is false because of the second file, yet the first file's slots have been loaded.
    // The two files are handled separately, not as one unit.
    EXPECT_FALSE(c.host->loadCardLibraries(one.c_str(), two.c_str()));
    EXPECT_EQ(c.host->sessionBanks().libraryCombinations[1][49].name[0], 'L');
    EXPECT_EQ(c.host->sessionBanks().libraryPrograms[2][0].name[0], '@');
    // The data was one byte short, 1770259, and becomes one byte too long, so the size is tested
    // on both sides of the right value.
    shortFile.resize(1770261, 0); // oversized
    writeFileBytes(two, shortFile);
    EXPECT_FALSE(c.host->loadCardLibraries(nullptr, two.c_str()));
    EXPECT_EQ(c.host->sessionBanks().libraryPrograms[2][0].name[0], '@');

    // The first path is writable and the second lies in a folder that does not exist, so one good
    // file is not enough for success.
    EXPECT_FALSE(a.host->saveCardLibraries(one.c_str(), folder.file("none/x.cards").c_str()))
        << "a write failure is reported";
}

TEST_F(BestProgramsTest, ReadOnlyWholeFilesAndWriteConverted) {
    const std::string path = folder.file("best.cards");
    ProgramRecord* best = a.host->sessionBanks().bestPrograms;
    // Program 0 is an ordinary one that gets converted and program 1 is a drum program. Both carry
    // source 3, number 6, so the mode alone explains the different results.
    best[0].bytes()[ProgramRecord::kOscMode] = 0;
    best[0].bytes()[ProgramRecord::kOsc1Source] = 3;
    best[0].bytes()[ProgramRecord::kOsc1Number] = 6;
    best[0].bytes()[ProgramRecord::kOsc2Source] = 4; // not carried by bank 39
    best[0].bytes()[ProgramRecord::kOsc2Number] = 1;
    best[0].bytes()[ProgramRecord::kDrumKitBank] = 22;
    best[1].bytes()[ProgramRecord::kOscMode] = 2;
    best[1].bytes()[ProgramRecord::kOsc1Source] = 3;
    best[1].bytes()[ProgramRecord::kOsc1Number] = 6;
    ASSERT_TRUE(a.host->writeBestPrograms(path.c_str()));
    const std::vector<uint8_t> file = readFileBytes(path);
    // 186900 is 100 programs of 1869 bytes, with no header.
    ASSERT_EQ(file.size(), 186900u);
    // Writing turns source 3, number 6 into source 39, number 5, the reverse of what the session
    // export does. The drum kit bank 22 becomes 0 on the way.
    EXPECT_EQ(file[ProgramRecord::kOsc1Source], 39);
    EXPECT_EQ(file[ProgramRecord::kOsc1Number], 5);
    EXPECT_EQ(file[ProgramRecord::kOsc2Source], 4);
    EXPECT_EQ(file[ProgramRecord::kDrumKitBank], 0);
    EXPECT_EQ(file[sizeof(ProgramRecord) + ProgramRecord::kOsc1Source], 3)
        << "drum programs are left as they are";

    ASSERT_TRUE(b.host->readBestPrograms(path.c_str()));
    // Reading does not convert back: the host holds the pair as it is in the file.
    EXPECT_EQ(b.host->sessionBanks().bestPrograms[0].bytes()[ProgramRecord::kOsc1Source], 39);
    // Set after the good read, so it shows that the three failed reads below leave the loaded
    // programs untouched.
    b.host->sessionBanks().bestPrograms[5].name[0] = '%';
    std::vector<uint8_t> bad = file;
    bad.pop_back();
    writeFileBytes(path, bad);
    EXPECT_FALSE(b.host->readBestPrograms(path.c_str()));
    // Goes from one byte short, 186899, to one byte over, 186901. The size has to match exactly in
    // both directions.
    bad.resize(186901, 0);
    writeFileBytes(path, bad);
    EXPECT_FALSE(b.host->readBestPrograms(path.c_str()));
    EXPECT_FALSE(b.host->readBestPrograms(folder.file("missing").c_str()));
    EXPECT_EQ(b.host->sessionBanks().bestPrograms[5].name[0], '%');
}
