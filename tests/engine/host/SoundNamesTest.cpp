/*
 * Checks how the host turns bank and index pairs into sound names and categories, and how names
 * and category words are written to its records. The plain tests query a SoundNameTable built on
 * synthetic rows. The fixture tests give the same kind of table to a host and go through its
 * getters and setters, often poking record bytes first. Two lookup styles meet here: a stored
 * reference that points past its bank finds no row, while a lookup by bank and index clamps. A
 * listener records the events that setters send.
 */
#include "SelectionFixture.h"
#include "SyntheticNameRows.h"

#include "engine/host/ByteOrder.h"
#include "engine/host/CardBankTables.h"
#include "engine/host/SoundNameTable.h"
#include "engine/tonegen/SoundSourceLayout.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zem;
using zem::test::SyntheticNameRows;

namespace {

class SoundNamesTest : public zem::test::SelectionTest {
protected:
    void SetUp() override {
        SelectionTest::SetUp();
        // The table is built from raw pointers into the vectors of rows, so rows must stay alive
        // and unresized while the host looks names up.
        host->setSoundNameTable(rows.table());
        host->addListener(&listener);
    }
    SyntheticNameRows rows;
};

} // namespace

TEST(SoundNameTable, RowCountsFollowTheSourceLayout) {
    for (int bank = 0; bank < kCardBankCount; ++bank) {
        SCOPED_TRACE(bank);
        EXPECT_EQ(SoundNameTable::multisoundCount(bank), CardBankTables::kMultisoundCount[bank]);
        EXPECT_EQ(SoundNameTable::drumSoundCount(bank), CardBankTables::kDrumSoundCount[bank]);
    }
    // A bank number outside the layout, on either side, counts as an empty bank.
    EXPECT_EQ(SoundNameTable::multisoundCount(42), 0);
    EXPECT_EQ(SoundNameTable::drumSoundCount(-1), 0);
}

TEST(SoundNameTable, ReferencesOutsideTheRowsHaveNoRow) {
    SyntheticNameRows rows;
    const SoundNameTable table = rows.table();
    // Index 8 is one past the end (valid 0-7). The lookup returns null instead of clamping to 7,
    // unlike getMultisoundName further down.
    EXPECT_EQ(table.referencedMultisoundRow(2, 8), nullptr) << "bank 2 has 8 multisounds";
    EXPECT_EQ(table.referencedMultisoundRow(4, 0), nullptr);
    EXPECT_EQ(table.referencedDrumSoundRow(1, 42), nullptr) << "bank 1 lists rows 0-41";
    EXPECT_EQ(table.referencedDrumSoundRow(36, 48), &rows.drumSounds[size_t(drumSoundNameRowBase(36) + 48)])
        << "the last row of the table";
    EXPECT_EQ(table.referencedDrumSoundRow(36, 49), nullptr);
    EXPECT_EQ(table.referencedDrumSoundRow(40, 0), nullptr);
    // Bank 39 is the exception among these references: an index that is too high is capped, so 500
    // ends at row 23 of bank 15.
    EXPECT_EQ(table.referencedMultisoundRow(39, 500), &rows.multisounds[size_t(multisoundRowBase(15) + 23)])
        << "bank 39 indexes above 23 count as 23";
}

TEST_F(SoundNamesTest, MultisoundAndDrumSoundNamesAcrossBanks) {
    struct Case {
        int bank, index;
        std::string name;
    };
    // Lookups by bank and index clamp: index 100 in bank 2 becomes 7, the last of its eight
    // multisounds. An empty string is left for banks that have no rows to clamp into.
    const Case multisounds[] = {
        {0, 5, SyntheticNameRows::multisoundText(5)},
        {39, 5, SyntheticNameRows::multisoundText(multisoundRowBase(3) + 6)},  // bank 39 maps to 3/6
        {2, 100, SyntheticNameRows::multisoundText(multisoundRowBase(2) + 7)}, // clamped to the last
        {-4, 1, SyntheticNameRows::multisoundText(1)},                         // bank clamped to 0
        {4, 0, ""},                                                            // no multisounds
        {41, 3, ""},
    };
    for (const Case& c : multisounds) EXPECT_EQ(host->getMultisoundName(c.bank, c.index), c.name) << c.bank;

    // Index 9999 becomes 411, the last row of bank 21. Clamping cannot help bank 2, which has no
    // drum sounds, so its name is empty.
    const Case drumSounds[] = {
        {1, 3, SyntheticNameRows::drumSoundText(drumSoundNameRowBase(1) + 3)},
        {21, 9999, SyntheticNameRows::drumSoundText(drumSoundNameRowBase(21) + 411)},
        {2, 0, ""},
        {99, 0, ""}, // clamped to 41, which has none
    };
    for (const Case& c : drumSounds) EXPECT_EQ(host->getDrumSoundName(c.bank, c.index), c.name) << c.bank;
    // Synthetic drum-sound names are padded with zero bytes, so a size of 12 shows that the string
    // is not cut at the first zero.
    EXPECT_EQ(host->getDrumSoundName(1, 3).size(), 12u) << "twelve characters as stored";
}

TEST_F(SoundNamesTest, CategoriesOfSoundRows) {
    const SoundNameTable table = rows.table();
    // Bank 39 index 0 resolves to the first row of bank 2. The synthetic category is the row
    // number plus one, which makes the expected value identify the row.
    EXPECT_EQ(SoundNameTable::category(table.multisoundRow(39, 0)), multisoundRowBase(2) + 0 + 1);
    EXPECT_EQ(SoundNameTable::category(table.drumSoundRow(9, 4)), drumSoundNameRowBase(9) + 4 + 1);
    // Zero cannot be confused with a real row here, because the synthetic categories start at 1.
    EXPECT_EQ(SoundNameTable::category(table.multisoundRow(16, 0)), 0);
}

TEST_F(SoundNamesTest, TrackNamesShowTwelveCharacters) {
    ProgramRecord& p = host->combinationRecord().programs[2];
    std::memset(p.name, 0, sizeof p.name);
    std::memcpy(p.name, "Piano", 5);
    // This overwrites the 'n' of "Piano". The byte is shown as a blank, as are the zero bytes that
    // fill the name up to twelve characters.
    p.name[3] = 0xA5;
    EXPECT_EQ(host->getTrackProgramName(2), "Pia o       ");
    std::memset(p.drumKit.name, 0, sizeof p.drumKit.name);
    std::memcpy(p.drumKit.name, "Kit\tA", 5);
    EXPECT_EQ(host->getTrackDrumKitName(2), "Kit A       ");
    // A track number outside the range gives an empty string, not twelve blanks.
    EXPECT_EQ(host->getTrackProgramName(8), "");
    EXPECT_EQ(host->getTrackProgramName(-1), "");

    p.bytes()[ProgramRecord::kOsc1Source] = 39;
    p.bytes()[ProgramRecord::kOsc1Number] = 200;
    p.bytes()[ProgramRecord::kOsc2Source] = 2;
    p.bytes()[ProgramRecord::kOsc2Number] = 9; // past bank 2's eight multisounds
    // Number 200 under source 39 is capped to row 23 of bank 15. The stored multisound name has
    // ten characters, so two blanks bring it to twelve.
    EXPECT_EQ(host->getTrackOscMultisoundName(2, 0),
              SyntheticNameRows::multisoundText(multisoundRowBase(15) + 23) + "  ");
    EXPECT_EQ(host->getTrackOscMultisoundName(2, 1), "");
    // An oscillator number of 5 does not give an empty name: the result is row 0.
    EXPECT_EQ(host->getTrackOscMultisoundName(2, 5), SyntheticNameRows::multisoundText(0) + "  ");

    // The drum-key name follows the key selected on the track, so key 60 is selected before its
    // record is edited.
    host->setSelectedDrumKey(2, 60);
    p.drumKit.keys[60].bytes[DrumKeyRecord::kSource] = 1;
    p.drumKit.keys[60].setSoundNumber(7);
    // Here the name ends after its digits, without the zero padding that getDrumSoundName returns.
    EXPECT_EQ(host->getTrackDrumKeySoundName(2), "DS" + std::to_string(drumSoundNameRowBase(1) + 7));
    // Bank 1 lists rows 0-41, so sound 300 has no row and the name is empty.
    p.drumKit.keys[60].setSoundNumber(300);
    EXPECT_EQ(host->getTrackDrumKeySoundName(2), "");
}

TEST_F(SoundNamesTest, RenamingStoresThirteenBytesAndNotifies) {
    const uint8_t playingNameBefore = host->getPlayingProgram(1).name[0];
    // Events from set-up are dropped so that the exact list compared below holds renames alone.
    listener.clear();
    // Twenty characters go in and the first thirteen are stored, with no terminator after them.
    host->setTrackProgramName(1, "ABCDEFGHIJKLMNOPQRST");
    const ProgramRecord& p = host->combinationRecord().programs[1];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.name), 13), "ABCDEFGHIJKLM");
    host->setTrackDrumKitName(1, "Kit7");
    // The explicit length of 13 makes the comparison cover the zero fill: "Kit7" plus nine zero
    // bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.drumKit.name), 13),
              std::string("Kit7\0\0\0\0\0\0\0\0\0", 13));
    host->setTrackDrumKitName(1, nullptr);
    host->setTrackProgramName(8, "ignored");
    // The list must match exactly, so the null kit name and track 8 may not add an event.
    EXPECT_EQ(listener.events(), (std::vector<std::string>{"programRenamed 1", "multisoundRenamed"}));
    EXPECT_EQ(host->getPlayingProgram(1).name[0], playingNameBefore) << "the playing copy keeps its name";

    host->setMode(kHostModeProgram, 0);
    // In program mode a rename addressed to track 5 is read back through track 0.
    host->setTrackProgramName(5, "Prog Mode");
    EXPECT_EQ(host->getTrackProgramName(0), "Prog Mode   ");
}

TEST_F(SoundNamesTest, CategoryWordsAcrossBankTypes) {
    // Preset programs carry the words in their compact form (card bank 0, program 0).
    EXPECT_EQ(host->getProgramInstrument(0, 0), 0);
    host->setProgramInstrument(3, 0, 4); // a card bank: only the current data change
    EXPECT_EQ(host->getProgramInstrument(3, 0), 0);
    // Bank -1 reads the current data, with the track as index. The 4 set above is found there,
    // although the card bank still reads 0.
    EXPECT_EQ(host->getProgramInstrument(-1, host->getCurrentTrack()), 4);

    host->setProgramInstrument(23, 7, 0x1234);
    host->setProgramCharacter(38, 49, 0x0102);
    EXPECT_EQ(host->getProgramInstrument(23, 7), 0x1234);
    EXPECT_EQ(host->getProgramCharacter(38, 49), 0x0102);
    EXPECT_EQ(host->getProgramCharacter(38, 500), 0x0102) << "index clamped to the bank's 50";
    // User banks start at 22, so bank 23 is userPrograms[1]. The instrument word is stored low
    // byte first at offset 166.
    EXPECT_EQ(readLe16(host->hostBanks().userPrograms[1][7].bytes() + 166), 0x1234);

    host->setCombinationInstrument(22, 3, 0x00F0);
    host->setCombinationCharacter(41, 0, 0x0F00);
    EXPECT_EQ(host->getCombinationInstrument(22, 3), 0x00F0);
    EXPECT_EQ(host->getCombinationCharacter(41, 0), 0x0F00);
    // The two words were set through different banks, 22 and 41, yet both appear in the current
    // combination: the setters change it as well as the bank entry.
    EXPECT_EQ(host->getCombinationInstrument(-1, 0), 0x00F0);
    EXPECT_EQ(host->getCombinationCharacter(-1, 0), 0x0F00);
    EXPECT_EQ(host->getCombinationInstrument(39, 0), 0) << "bank 39 has no combinations";

    host->setDrumKitInstrument(23, 4, 0x0800);
    host->setDrumKitInstrument(24, 0, 0x0800); // bank 24 holds no kits
    host->setDrumKitInstrument(0, 0, 0x0800);  // card kits are not written
    EXPECT_EQ(host->getDrumKitInstrument(23, 4), 0x0800);
    // Bank 22 takes the first twenty kit slots, so kit 4 of bank 23 is slot 20 + 4 = 24.
    EXPECT_EQ(readLe16(host->hostBanks().userDrumKits[24].bytes() + 1677), 0x0800);
    EXPECT_EQ(host->getDrumKitInstrument(0, 0), 0);
    EXPECT_EQ(host->getDrumKitInstrument(24, 0), 0);
    EXPECT_TRUE(listener.events().empty()) << "category setters send nothing";
}
