/*
 * Checks what happens when an edited program, combination or drum kit is written into a bank: the
 * data lands in the right bank array, the edit record's bank and index move to the new place, and
 * a program or combination write clears the track offsets. Each test edits the current record,
 * writes it, then reads it back by bank and index. Refused banks and indexes are tried too.
 */
#include "SelectionFixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zem;

namespace {

class BankWriteTest : public zem::test::SelectionTest {
protected:
    void SetUp() override {
        // The test framework calls only the overriding SetUp, so the base one has to be called
        // here, before the listener is attached to its host.
        SelectionTest::SetUp();
        host->addListener(&listener);
    }
};

} // namespace

TEST_F(BankWriteTest, ProgramWrittenIntoALibraryBankReadsBackThroughTheSelection) {
    host->setTrackProgramName(2, "My Double");
    // An offset that is not zero beforehand makes the clearing by the write visible.
    host->trackOffsetRecord(kHostModeCombination, 2).bytes[1] = 7;
    listener.clear();
    host->writeTrackProgramToBank(2, 38, 7);
    EXPECT_TRUE(listener.events().empty());
    EXPECT_EQ(host->combinationRecord().tracks[2].bytes[TrackRecord::kBank], 38);
    EXPECT_EQ(host->combinationRecord().tracks[2].bytes[TrackRecord::kIndex], 7);
    EXPECT_EQ(host->trackOffsetRecord(kHostModeCombination, 2).bytes[1], 0);
    // Bank 38 is row 1 of the library programs, and the whole record must match, not just its
    // name.
    EXPECT_EQ(std::memcmp(&host->hostBanks().libraryPrograms[1][7], &host->combinationRecord().programs[2],
                          sizeof(ProgramRecord)),
              0);
    // Names read from a bank are padded with spaces to 12 characters.
    EXPECT_EQ(host->getProgramNameOfBank(38, 7), "My Double   ");

    // Loading into track 0 what was written from track 2 proves that the data comes from the bank.
    host->selectProgram(0, 38, 7, 0);
    EXPECT_EQ(nameOf(host->combinationRecord().programs[0]), stored("My Double"));
}

TEST_F(BankWriteTest, ProgramModeWritesTheProgramModeTrack) {
    host->setMode(kHostModeProgram, 0);
    host->setTrackProgramName(0, "Solo");
    // Index 49 is the last of the bank's 50 programs.
    host->writeTrackProgramToBank(0, 22, 49);
    EXPECT_EQ(host->programModeRecord().track.bytes[TrackRecord::kBank], 22);
    EXPECT_EQ(host->programModeRecord().track.bytes[TrackRecord::kIndex], 49);
    EXPECT_EQ(host->getProgramNameOfBank(22, 49), "Solo        ");
}

TEST_F(BankWriteTest, OnlyWritableBanksAndValidIndexesAreWritten) {
    const ProgramRecord before = host->hostBanks().userPrograms[0][0];
    host->writeTrackProgramToBank(1, 22, 50); // past the bank's 50 programs: nothing at all
    EXPECT_EQ(host->combinationRecord().tracks[1].bytes[TrackRecord::kBank], 0);
    // Unlike the index refused above, this write still moves the track's reference to bank 39,
    // though no program is stored.
    host->writeTrackProgramToBank(1, 39, 3); // the best collection is not written
    EXPECT_EQ(host->combinationRecord().tracks[1].bytes[TrackRecord::kBank], 39);
    EXPECT_EQ(std::memcmp(&before, &host->hostBanks().userPrograms[0][0], sizeof before), 0);
    host->writeTrackProgramToBank(8, 22, 0);
}

TEST_F(BankWriteTest, CombinationWriteMovesTheReferenceAndClearsTheOffsets) {
    host->trackOffsetRecord(kHostModeCombination, 5).bytes[0] = 3;
    host->writeCombinationToBank(5, 0);
    EXPECT_EQ(host->getCurrentCombinationBank(), 5);
    EXPECT_EQ(host->getCurrentCombinationIndex(), 0);
    EXPECT_EQ(host->trackOffsetRecord(kHostModeCombination, 5).bytes[0], 0);

    // This name fills all 12 characters, so it reads back without padding.
    host->setCombinationName("Stored Combi");
    host->writeCombinationToBank(41, 9);
    EXPECT_EQ(host->getCombinationNameOfBank(41, 9), "Stored Combi");
    EXPECT_EQ(host->getCurrentCombinationBank(), 41);
    EXPECT_EQ(host->getCurrentCombinationIndex(), 9);
    host->writeCombinationToBank(23, 50);
    EXPECT_EQ(host->getCurrentCombinationBank(), 41) << "an index beyond the bank changes nothing";
}

TEST_F(BankWriteTest, DrumKitsGoToTheUserKitsOfTheirBank) {
    host->setTrackDrumKitName(0, "Mine");
    host->writeDrumKitToBank(0, 23, 4);
    EXPECT_EQ(host->combinationRecord().programs[0].drumKitBank, 23);
    EXPECT_EQ(host->combinationRecord().programs[0].drumKitIndex, 4);
    // The user kits of the banks share one array: bank 23 starts after the 20 kits of bank 22, so
    // its kit 4 is element 20 + 4 = 24.
    EXPECT_EQ(nameOf(host->hostBanks().userDrumKits[24].name), stored("Mine"));
    EXPECT_EQ(host->getDrumKitNameOfBank(23, 4), "Mine        ");
    // Without the range check, index 20 would land on the first kit of bank 23.
    host->writeDrumKitToBank(0, 22, 20); // bank 22 holds kits 0-19
    EXPECT_EQ(host->combinationRecord().programs[0].drumKitBank, 23);
    host->writeDrumKitToBank(0, 40, 19);
    EXPECT_EQ(nameOf(host->hostBanks().libraryDrumKits[2][19].name), stored("Mine"));
}
