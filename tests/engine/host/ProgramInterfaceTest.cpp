/*
 * Checks the program list a plug-in host sees: one index and name interface whose meaning follows
 * the host mode. Program mode addresses the programs of the selected bank, multi mode those of the
 * current track's bank, and combination mode the combinations of their bank. Names are compared
 * with the per-bank getters.
 */
#include "SelectionFixture.h"

#include <cstring>

using namespace zem;
using zem::test::SelectionTest;

namespace {

// The plug-in programs on the synthetic preset banks of the selection fixture.
using ProgramInterface = SelectionTest;

// The text starts as "stale" so that a call which reports success without writing a name is
// noticed.
std::string indexed(CV9Host& host, int32_t index) {
    std::string text = "stale";
    EXPECT_TRUE(host.getProgramNameIndexed(0, index, text));
    return text;
}

TEST_F(ProgramInterface, ProgramModeSelectsAndNamesTheProgramsOfItsBank) {
    host->setMode(kHostModeProgram, 0);
    EXPECT_EQ(host->getProgramName(), host->getProgramNameOfBank(0, 0));
    EXPECT_EQ(indexed(*host, 3), host->getProgramNameOfBank(0, 3));
    host->setProgram(3);
    EXPECT_EQ(host->programModeRecord().track.bytes[TrackRecord::kIndex], 3);
    EXPECT_EQ(host->getProgramName(), host->getProgramNameOfBank(0, 3));
    EXPECT_EQ(nameOf(host->programModeRecord().program), stored("Drum Prog"));

    // The same index again selects nothing.
    listener.clear();
    host->setProgram(3);
    EXPECT_TRUE(listener.events().empty());
}

TEST_F(ProgramInterface, MultiModeActsOnTheCurrentTracksBank) {
    host->setMode(kHostModeMulti, 0);
    host->setProgram(10);
    EXPECT_EQ(host->multiRecord().tracks[0].bytes[TrackRecord::kIndex], 10);
    EXPECT_EQ(nameOf(host->multiRecord().programs[0]), stored("Double"));
    EXPECT_EQ(host->getProgramName(), host->getProgramNameOfBank(0, 10));
}

TEST_F(ProgramInterface, CombinationModeActsOnTheCombinationsOfItsBank) {
    host->setMode(kHostModeCombination, 0);
    EXPECT_EQ(host->getProgramName(), host->getCombinationNameOfBank(0, 0));
    host->setProgram(1);
    EXPECT_EQ(host->getCurrentCombinationIndex(), 1);
    EXPECT_EQ(host->getProgramName(), host->getCombinationNameOfBank(0, 1));
    EXPECT_EQ(indexed(*host, 0), host->getCombinationNameOfBank(0, 0));
}

TEST_F(ProgramInterface, TildeAndCode127ReachThePluginHostAsArrows) {
    host->setMode(kHostModeProgram, 0);
    // Bank 22 is backed by userPrograms[0], so the name patched below is the one read for index 4.
    // The copy fills twelve characters, padded with spaces and without a terminator; '~' comes out
    // as '>' and code 127 as '<'.
    host->selectProgram(0, 22, 0, 0);
    ProgramRecord& p = host->hostBanks().userPrograms[0][4];
    std::memcpy(p.name, "A~B\x7F        ", 12);
    const std::string name = indexed(*host, 4);
    EXPECT_EQ(name.substr(0, 4), "A>B<");
    EXPECT_EQ(name.find('~'), std::string::npos);
}

} // namespace
