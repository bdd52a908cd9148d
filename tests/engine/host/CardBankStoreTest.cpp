/*
 * Checks how preset banks are loaded from files and looked up by bank and entry number, down to
 * the names the host shows for them. A test first edits the fixture's preset bytes, then installs
 * them and creates a host, which loads the shared store; edits made after that do not reach it.
 * Lookups go through the store for raw records or through the host for counts and names. The host
 * also keeps banks of its own, so a bank can have names while the store answers null for it.
 */
#include "PresetFixture.h"

#include "engine/host/ByteOrder.h"
#include "engine/host/CV9Host.h"
#include "engine/host/CardBankStore.h"
#include "support/FakeOwner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace zem;
using namespace zem::test;

namespace {

// The store belongs to the hosts of the process: a test keeps one host alive while
// it reads the store, and each test starts with no host, so the store loads anew.
class CardBankStoreTest : public ::testing::Test {
protected:
    // Destroying the last host must also destroy the store. A store left over would carry one
    // test's preset bytes into the next.
    void TearDown() override {
        host.reset();
        ASSERT_EQ(CardBankStore::instance(), nullptr);
    }
    // The files must be installed before the host exists, because its construction loads the
    // store.
    void startHost() {
        resources.install();
        host = std::make_unique<CV9Host>(&owner);
        store = host->cardBankStore();
    }
    PresetFixture& fx() { return resources.presets; }

    PresetResources resources;
    FakeOwner owner;
    std::unique_ptr<CV9Host> host;
    // Borrowed from the host's store, so it is valid only while a host lives.
    const CardBankStore* store = nullptr;
};

TEST_F(CardBankStoreTest, RecordAddressing) {
    startHost();
    ASSERT_TRUE(store->allLoaded());
    const uint8_t* programs = store->buffer(CardBankStore::kPrograms).data;
    const uint8_t* combinations = store->buffer(CardBankStore::kCombinations).data;
    const uint8_t* kits = store->buffer(CardBankStore::kDrumKits).data;
    // The store holds its bytes at other addresses than the fixture, so both sides are compared as
    // offsets from their own start. A null record becomes -1, which matches no expected offset.
    auto offset = [](const uint8_t* record, const uint8_t* base) { return record ? record - base : -1; };
    auto in = [](const std::vector<uint8_t>& v, const uint8_t* p) { return p - v.data(); };

    struct Case {
        const char* what;
        const uint8_t* got;
        const uint8_t* buffer;
        ptrdiff_t expected;
    };
    PresetFixture& f = fx();
    // Entry numbers past the end of a bank fall back to its last entry: combination 40 of bank 28
    // gives 19, and kit 9 of bank 26 gives 3. Later banks accept programs above 99, so 130 stays
    // 130 in bank 27 while 150 in bank 2 becomes 99. Kits advance by four per bank from bank 26
    // on: 139 + 10 * 4 = 179 for bank 36.
    const Case cases[] = {
        // The collection bank clamps its programs to 0-99: 250 gives program 99.
        {"program 250 of bank 21", GetBankProgram(store, 21, 250), programs,
         in(f.programs, f.collectionProgram(99))},
        {"bank 27 program 130", GetBankProgram(store, 27, 130), programs,
         in(f.programs, f.laterModelProgram(27, 1750, 130))},
        {"bank 27 program 5", GetBankProgram(store, 27, 5), programs,
         in(f.programs, f.laterModelProgram(27, 1750, 5))},
        {"bank 2 program 150 clamps to 99", GetBankProgram(store, 2, 150), programs,
         in(f.programs, f.cardProgram(200, 99))},
        {"bank -3 counts as bank 0", GetBankProgram(store, -3, 7), programs,
         in(f.programs, f.cardProgram(0, 7))},
        {"bank 26 combination 7", GetBankCombination(store, 26, 7), combinations,
         in(f.combinations, f.laterModelCombination(1600, 7))},
        {"bank 28 combination 19", GetBankCombination(store, 28, 40), combinations,
         in(f.combinations, f.laterModelCombination(1800, 19))},
        {"bank 21 combination 49", GetBankCombination(store, 21, 49), combinations,
         in(f.combinations, f.collectionCombination(49))},
        {"bank 5 combination 3", GetBankCombination(store, 5, 3), combinations,
         in(f.combinations, f.cardCombination(400, 3))},
        {"bank 26 kit 3", GetBankDrumKit(store, 26, 9), kits, in(f.drumKits, f.laterModelDrumKit(139, 3))},
        {"bank 36 kit 3", GetBankDrumKit(store, 36, 3), kits, in(f.drumKits, f.laterModelDrumKit(179, 3))},
        {"bank 21 kit 14", GetBankDrumKit(store, 21, 14), kits, in(f.drumKits, f.cardDrumKit(84, 14))},
        {"bank 20 kit 0", GetBankDrumKit(store, 20, 0), kits, in(f.drumKits, f.cardDrumKit(80, 0))},
    };
    for (const auto& c : cases) EXPECT_EQ(offset(c.got, c.buffer), c.expected) << c.what;
}

TEST_F(CardBankStoreTest, BanksWithoutPresetRecordsAnswerNull) {
    startHost();
    ASSERT_TRUE(store->allLoaded());
    for (int bank : {22, 23, 24, 25, 37, 38, 39, 40, 41, 45}) {
        EXPECT_EQ(GetBankCombination(store, bank, 0), nullptr) << bank;
        EXPECT_EQ(GetBankProgram(store, bank, 0), nullptr) << bank;
        EXPECT_EQ(GetBankDrumKit(store, bank, 0), nullptr) << bank;
    }
    // A null store is a permitted argument and answers null as well.
    EXPECT_EQ(GetBankProgram(nullptr, 0, 0), nullptr);
    // The last second-hundred place of the last card lies inside the file; past it nothing.
    EXPECT_NE(GetBankProgram(store, 36, 199), nullptr);
    // Here the number is not pulled back to the last entry; a record that would lie outside the
    // file gives null.
    EXPECT_EQ(GetBankProgram(store, 36, 255), nullptr);
}

TEST_F(CardBankStoreTest, CountsClampTheBank) {
    startHost();
    // Bank numbers above 41 count as 41.
    EXPECT_EQ(host->getCardBankProgramCount(45), host->getCardBankProgramCount(41));
    EXPECT_EQ(host->getCardBankCombinationCount(-3), 100);
    EXPECT_EQ(host->getCardBankCombinationCount(39), 0);
    EXPECT_EQ(host->getCardBankProgramCount(27), 20);
    EXPECT_EQ(host->getBankDrumKitCount(21), 15);
    EXPECT_EQ(host->getBankDrumKitCount(-3), 4);
    EXPECT_EQ(host->getBankDrumSoundCount(45), 0);
    EXPECT_EQ(host->getBankDrumSoundCount(21), 412);
    EXPECT_EQ(host->getBankEntryCount(45), 0);
    // Entry counts treat a negative bank as having nothing, whereas the drum kit count above
    // answers 4 for bank -3.
    EXPECT_EQ(host->getBankEntryCount(-1), 0);
    EXPECT_EQ(host->getBankEntryCount(39), 24);
    EXPECT_EQ(host->getBankEntryCount(0), 100);
}

TEST_F(CardBankStoreTest, ResourceTableNeedsTagAndId) {
    fx().programs[0] = 'x';
    resources.install();
    // Starts with ten bytes so that the failed lookup has something to clear; the caller must not
    // be left with old content. No host is needed, since the loader is a static function.
    std::vector<uint8_t> bytes(10, 1);
    CardBankStore::loadResourceFile(fourCharCode("PROG"), 400, bytes);
    EXPECT_TRUE(bytes.empty());
    // The same tag succeeds with id 401, so the failure above came from the id alone.
    CardBankStore::loadResourceFile(fourCharCode("PROG"), 401, bytes);
    ASSERT_EQ(bytes.size(), PresetFixture::kProgramFileSize);
    EXPECT_EQ(bytes[0], 'x');
    CardBankStore::loadResourceFile(fourCharCode("DRUM"), 402, bytes);
    EXPECT_EQ(bytes.size(), PresetFixture::kDrumKitFileSize);
}

// A short, foreign (oversized) or missing preset file leaves its banks empty: lookups
// answer null and names "", while the other files' banks keep working.
TEST_F(CardBankStoreTest, UnfitFilesLeaveTheirBanksEmpty) {
    struct Case {
        const char* what;
        size_t programSize; // 0: no program file
        bool write;
    };
    // The program file must have exactly the expected size: one byte too few is refused just like
    // 178 too many.
    const Case cases[] = {
        {"short", PresetFixture::kProgramFileSize - 1, true},
        {"oversized", PresetFixture::kProgramFileSize + 178, true},
        {"empty", 0, true},
        {"missing", 0, false},
    };
    for (const auto& c : cases) {
        PresetResources r;
        PresetFixture::setName(r.presets.cardCombination(0, 1), "Combi One");
        PresetFixture::setName(r.presets.cardProgram(0, 1), "Prog One");
        r.install();
        std::vector<uint8_t> programs = r.presets.programs;
        // Cuts the full image or extends it with zeros, so the short and oversized files differ
        // from a good one in length alone.
        programs.resize(c.programSize, 0);
        if (c.write)
            r.presets.writeFile("preset_prog.bin", programs);
        else
            r.presets.removeFile("preset_prog.bin");
        {
            CV9Host h(&owner);
            const CardBankStore* s = h.cardBankStore();
            EXPECT_FALSE(s->isLoaded(CardBankStore::kPrograms)) << c.what;
            EXPECT_TRUE(s->isLoaded(CardBankStore::kCombinations)) << c.what;
            EXPECT_EQ(GetBankProgram(s, 0, 1), nullptr) << c.what;
            EXPECT_EQ(h.getProgramNameOfBank(0, 1), "") << c.what;
            // Names are padded with blanks to twelve characters, so the nine of "Combi One" are
            // followed by three.
            EXPECT_EQ(h.getCombinationNameOfBank(0, 1), "Combi One   ") << c.what;
            // The selections that need every preset file do nothing.
            h.selectCombination(0, 1);
            // The combinations themselves did load, yet the index stays 0 because the program file
            // did not.
            EXPECT_EQ(h.getCurrentCombinationIndex(), 0) << c.what;
        }
        // The host of this case is gone, and the store with it, so the next case loads its own
        // files.
        EXPECT_EQ(CardBankStore::instance(), nullptr);
    }
}

TEST_F(CardBankStoreTest, NamesOfBankEntries) {
    PresetFixture::setName(fx().cardProgram(100, 4), "Bank1 Four");
    // The literal is split because a hex escape takes in all hex digits that follow, and the two
    // nines would become part of \x01. Both bytes outside printable ASCII show as blanks in the
    // name expected below.
    PresetFixture::setName(fx().collectionProgram(99), "Coll\x01"
                                                       "99\xA5");
    // Kit 143 is the first of bank 27, four after bank 26 starts at 139.
    PresetFixture::setName(fx().laterModelDrumKit(143, 2), "R4 Kit");
    PresetFixture::setName(fx().collectionCombination(0), "Big Combi");
    startHost();
    EXPECT_EQ(host->getProgramNameOfBank(1, 4), "Bank1 Four  ");
    // Names follow the same limit as records, so 250 reads entry 99.
    EXPECT_EQ(host->getProgramNameOfBank(21, 250), "Coll 99     ");
    EXPECT_EQ(host->getDrumKitNameOfBank(27, 2), "R4 Kit      ");
    EXPECT_EQ(host->getCombinationNameOfBank(21, 0), "Big Combi   ");
    // Host-side banks start as the initial records; banks without kits have no names.
    EXPECT_EQ(host->getProgramNameOfBank(39, 150), "Init Prog   ");
    EXPECT_EQ(host->getCombinationNameOfBank(22, 3), "Init Combi  ");
    EXPECT_EQ(host->getDrumKitNameOfBank(23, 19), "Init Drumkit");
    // A bank without kits answers an empty text, not twelve blanks.
    EXPECT_EQ(host->getDrumKitNameOfBank(24, 0), "");
    EXPECT_EQ(host->getCombinationNameOfBank(39, 0), "");
}

TEST_F(CardBankStoreTest, BestCollectionFromItsResource) {
    // The file holds 100 programs of 1869 bytes, 186900 in all, so program 7 begins at byte 13083.
    fx().bestPrograms.assign(186900, 0);
    PresetFixture::setName(fx().bestPrograms.data() + 1869 * 7, "Best Seven");
    startHost();
    EXPECT_EQ(host->getProgramNameOfBank(39, 7), "Best Seven  ");
    EXPECT_EQ(host->getProgramNameOfBank(39, 8), "            "); // a zero-filled name shows blanks

    // A short file leaves bank 39 as it is.
    std::vector<uint8_t> shortFile(186899, 'A');
    // One byte below the full size and filled with A, so even a partial copy into bank 39 would
    // show in the name of program 7.
    fx().writeFile("short.cards", shortFile);
    EXPECT_FALSE(host->readBestPrograms((fx().folder() + "/short.cards").c_str()));
    EXPECT_EQ(host->getProgramNameOfBank(39, 7), "Best Seven  ");
}

} // namespace
