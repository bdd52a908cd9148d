/*
 * Checks how a track's offsets shift bytes of its program in combination mode while the values the
 * user set are kept apart as a base. An edit stores the clamped user value in the base and base
 * plus or minus offset in the program; a change of offset works the program byte out again from
 * the base. The owner must know the host before the first edit, because changes travel through it
 * and come back.
 */
#include "engine/host/CV9Host.h"
#include "support/LoopbackOwner.h"
#include "support/RecordingListener.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zem;
using zem::test::LoopbackOwner;
using zem::test::RecordingListener;

namespace {

struct TrackOffsetFixture : ::testing::Test {
    LoopbackOwner owner; // offsets travel as automation and come back
    std::unique_ptr<CV9Host> host = std::make_unique<CV9Host>(&owner);
    RecordingListener listener;
    TrackOffsetFixture() {
        owner.host = host.get();
        host->addListener(&listener);
    }
    uint8_t programByte(int track, size_t at) {
        return host->combinationRecord().programs[track].bytes()[at];
    }
    void setOffset(int track, int id, int value) { host->setTrackParameter(track, id, 0, value, 0); }
};

} // namespace

TEST_F(TrackOffsetFixture, OscBalanceMovesTheTwoLevelsApart) {
    // The offset is added to one level and taken from the other: 70 + 50 = 120 is held at 99, and
    // 70 - 50 leaves 20.
    setOffset(1, 18, 50);
    host->setProgramParameter(1, 127, 0, 70, 0);
    host->setProgramParameter(1, 148, 0, 70, 0);
    EXPECT_EQ(host->trackOffsetBase(kHostModeCombination, 1).bytes[0], 70);
    EXPECT_EQ(programByte(1, 108), 99);
    EXPECT_EQ(host->trackOffsetBase(kHostModeCombination, 1).bytes[1], 70);
    EXPECT_EQ(programByte(1, 149), 20);
    EXPECT_EQ(host->getProgramParameter(1, 127, 0, 0), 70) << "switch argument 0 answers the user value";
    EXPECT_EQ(host->getProgramParameter(1, 127, 1, 0), 99);
}

TEST_F(TrackOffsetFixture, CutoffOffsetIsReappliedAndWithdrawn) {
    setOffset(0, 19, -50);
    host->setProgramParameter(0, 77, 0, 30, 0);
    // 30 - 50 is held at 0. The program byte has lost the user value by now, so the later return
    // to 30 needs the base.
    EXPECT_EQ(programByte(0, 92), 0);
    listener.clear();
    setOffset(0, 19, 0);
    EXPECT_EQ(programByte(0, 92), 30);
    const auto resent = listener.eventsNamed("programParameterChanged");
    EXPECT_NE(std::find(resent.begin(), resent.end(), "programParameterChanged 0 77"), resent.end());
    EXPECT_NE(std::find(resent.begin(), resent.end(), "programParameterChanged 0 102"), resent.end());
    EXPECT_EQ(host->getPlayingProgram(0).bytes()[92], 30) << "the playing copy follows";
}

TEST_F(TrackOffsetFixture, ResonanceKeepsItsSwitchBit) {
    setOffset(2, 20, 10);
    host->setProgramParameter(2, 78, 0, 0, 0); // toggle: resonance switched off
    const uint8_t switchBit = programByte(2, 93) & 0x80;
    host->setProgramParameter(2, 79, 0, 60, 0);
    // 60 + 10 goes into the low seven bits; bit 7 is the switch and passes through unchanged.
    EXPECT_EQ(programByte(2, 93), switchBit | 70);
    EXPECT_EQ(host->getProgramParameter(2, 79, 0, 0), 60);
    EXPECT_EQ(host->trackOffsetBase(kHostModeCombination, 2).bytes[4] & 0x7F, 60);
}

TEST_F(TrackOffsetFixture, UserValuesAreClampedTo99) {
    host->setProgramParameter(3, 133, 0, 120, 0);
    EXPECT_EQ(host->trackOffsetBase(kHostModeCombination, 3).bytes[10], 99);
}

TEST_F(TrackOffsetFixture, ClearingOffsetsMakesTheProgramBytesTheUserValues) {
    setOffset(4, 19, 20);
    host->setProgramParameter(4, 77, 0, 50, 0);
    EXPECT_EQ(programByte(4, 92), 70);
    // Unlike setting the offset to 0, which would bring back 50, clearing leaves the 70 in the
    // program and makes it the new base.
    host->clearTrackOffsets(4);
    EXPECT_EQ(host->getTrackParameter(4, 19, 0, 0), 0);
    EXPECT_EQ(host->trackOffsetBase(kHostModeCombination, 4).bytes[2], 70);
}
