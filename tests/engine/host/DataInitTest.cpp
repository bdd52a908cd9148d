/*
 * Checks the host's reset and clear operations by disturbing some records, running one operation,
 * and comparing raw record bytes with the built-in templates or with a newly built host. Several
 * tests look at the playing area as well as the stored records, because a clear has to reach both.
 * The recording listener is attached after the base set-up, and tests that check events empty it
 * just before the call, so the events they read come from that call.
 */
#include "SelectionFixture.h"

#include "engine/host/ByteOrder.h"
#include "engine/host/DefaultRecords.h"
#include "engine/host/GlobalParameters.h"
#include "engine/host/TrackParameters.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zem;

namespace {

class DataInitTest : public zem::test::SelectionTest {
protected:
    void SetUp() override {
        SelectionTest::SetUp();
        host->addListener(&listener);
    }
    // Compares object bytes, so any padding would count too; it suits records that are plain byte
    // images. Both arguments deduce the same R, so records of different types cannot be compared
    // by mistake.
    template <class R> static bool same(const R& a, const R& b) {
        return std::memcmp(&a, &b, sizeof(R)) == 0;
    }
    static constexpr char kEmpty[] = "------------";
    // The user values of the initial program, as a track with zero offsets holds them.
    static TrackOffsetBase fresh0OffsetBase() {
        // The braces zero the whole record and the copy fills only the first 16 bytes, so a
        // comparison with this value also requires zeros in whatever follows them.
        TrackOffsetBase b{};
        const uint8_t head[16] = {99, 99, 99, 99, 128, 128, 0, 0, 0, 0, 0, 0, 49, 49, 49, 49};
        std::memcpy(b.bytes, head, sizeof head);
        return b;
    }
};

} // namespace

TEST_F(DataInitTest, InitializeAllComesBackToTheInitialData) {
    zem::test::FakeOwner freshOwner;
    // An untouched host supplies the expected edit data. It starts in combination mode while
    // initializeAll ends in program mode, so the areas are compared one by one. Its owner is
    // declared first and therefore outlives it.
    const auto fresh = std::make_unique<CV9Host>(&freshOwner);

    // Disturb every area the reset covers.
    host->setTrackProgramName(0, "Changed");
    host->writeTrackProgramToBank(0, 24, 3);
    host->setGlobalParameter(kGlobalMidiChannel, 0, 9, 0, nullptr);
    host->setTempo(90.0f);
    host->readBrowserStatus(kBrowserProgram, nullptr);
    host->setMode(kHostModeMulti, 0);
    host->setKeyChase(2, 1);
    host->trackOffsetRecord(kHostModeMulti, 2).bytes[0] = 5;
    listener.clear();

    host->initializeAll();

    EXPECT_EQ(host->getMode(), kHostModeProgram);
    EXPECT_TRUE(same(host->combinationRecord(), fresh->combinationRecord()));
    EXPECT_TRUE(same(host->multiRecord(), fresh->multiRecord()));
    EXPECT_TRUE(same(host->globalRecord(), defaultGlobalRecord()));
    EXPECT_EQ(
        std::memcmp(host->editorState().multi, fresh->editorState().multi, sizeof host->editorState().multi),
        0);
    EXPECT_EQ(std::memcmp(host->editorState().combination, fresh->editorState().combination,
                          sizeof host->editorState().combination),
              0);
    for (int t = 0; t < kTrackCount; ++t) EXPECT_EQ(host->trackOffsetRecord(kHostModeMulti, t).bytes[0], 0);
    EXPECT_TRUE(same(host->hostBanks().userPrograms[2][3], initProgramTemplate()));
    EXPECT_TRUE(same(host->hostBanks().userDrumKits[39], initDrumKitTemplate()));
    EXPECT_FLOAT_EQ(host->getTempo(), 120.0f);
    EXPECT_EQ(host->getBrowserType(), kBrowserNone);
    tagV9BrowserStatus r{};
    ASSERT_TRUE(host->copyBrowserStatus(kBrowserOsc1Multisound, &r));
    EXPECT_TRUE(same(r, tagV9BrowserStatus{}));
    EXPECT_FALSE(host->auditionState().anyAudition());

    // Program mode holds best-collection program 0 on track 0, switched on.
    EXPECT_EQ(host->programModeRecord().track.bytes[TrackRecord::kBank], 39);
    EXPECT_EQ(host->programModeRecord().track.bytes[TrackRecord::kIndex], 0);
    EXPECT_EQ(host->isTrackOff(0), 0);
    // Stops the test here if nothing was recorded, since back() on an empty vector is undefined.
    // Only the last event is fixed; others may precede it.
    ASSERT_FALSE(listener.events().empty());
    EXPECT_EQ(listener.events().back(), "sessionChanged");
}

TEST_F(DataInitTest, ClearAllTrackProgramsInMultiMode) {
    host->setMode(kHostModeMulti, 0);
    // Byte 0 of the template's master effect is 0, so this 5 must be overwritten for the
    // comparisons below to hold.
    host->multiRecord().masterEffect.bytes[0] = 5;
    listener.clear();
    host->clearAllTrackPrograms();
    EXPECT_TRUE(same(host->multiRecord().masterEffect, initCombinationTemplate().masterEffect));
    EXPECT_TRUE(same(host->getPlayingHead().masterEffect, initCombinationTemplate().masterEffect));
    for (int t = 0; t < kTrackCount; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(nameOf(host->multiRecord().programs[t]), kEmpty);
        EXPECT_EQ(host->isTrackOff(t), 0);
        EXPECT_EQ(host->multiRecord().tracks[t].bytes[TrackRecord::kSend1], 0);
        EXPECT_TRUE(same(host->getPlayingProgram(t), host->multiRecord().programs[t]));
        EXPECT_TRUE(same(host->trackOffsetBase(kHostModeMulti, t), fresh0OffsetBase()));
    }
    // The list must match exactly: one event for the whole clear and no "trackProgramCleared" for
    // the single tracks.
    EXPECT_EQ(listener.events(), std::vector<std::string>{"allTrackProgramsCleared"});
}

TEST_F(DataInitTest, ClearAllTrackProgramsInCombinationModeEmptiesTheHeadToo) {
    writeLe16(host->combinationRecord().instrumentCategory, 0x55);
    host->clearAllTrackPrograms();
    EXPECT_EQ(nameOf(host->combinationRecord().name), kEmpty);
    EXPECT_EQ(readLe16(host->combinationRecord().instrumentCategory), 0);
    // Equal to the default track except for byte 13, the channel byte: the default 0x10 is the
    // track-off bit, and clearing it leaves 0.
    const uint8_t expected[19] = {0, 0, 80, 0, 0, 1, 2, 50, 127, 0, 127, 1, 15, 0, 0, 99, 99, 0, 1};
    EXPECT_EQ(std::memcmp(host->combinationRecord().tracks[4].bytes, expected, 19), 0)
        << "the default combination track, switched on";
}

TEST_F(DataInitTest, ClearTrackProgramNotifiesOnlyWhenAsked) {
    listener.clear();
    host->clearTrackProgram(3, false);
    EXPECT_TRUE(listener.events().empty());
    EXPECT_EQ(nameOf(host->combinationRecord().programs[3]), kEmpty);
    host->clearTrackProgram(3, true);
    EXPECT_EQ(listener.events(), std::vector<std::string>{"trackProgramCleared"});
    // Tracks run from 0 to 7, so 8 is ignored: the count stays at 1 although a notification was
    // asked for.
    host->clearTrackProgram(8, true);
    EXPECT_EQ(listener.events().size(), 1u);
}

TEST_F(DataInitTest, InitializeTrackProgramKeepsChannelAndOutputs) {
    host->setTrackParameter(1, kTrackMidiChannel, 6, 0, 0);
    host->setTrackParameter(1, kTrackOutputA, 4, 0, 0);
    host->setTrackParameter(1, kTrackOutputB, 5, 0, 0);
    listener.clear();
    host->initializeTrackProgram(1);
    EXPECT_EQ(host->getTrackParameter(1, kTrackMidiChannel, 0, 0), 6);
    EXPECT_EQ(host->getTrackParameter(1, kTrackOutputA, 0, 0), 4);
    EXPECT_EQ(host->getTrackParameter(1, kTrackOutputB, 0, 0), 5);
    EXPECT_TRUE(same(host->combinationRecord().programs[1], initProgramTemplate()));
    // Initializing leaves the track switched off, whereas clearing all tracks leaves them switched
    // on.
    EXPECT_EQ(host->isTrackOff(1), 1);
    EXPECT_EQ(host->getPlayingTrack(1).bytes[TrackRecord::kChannel],
              host->combinationRecord().tracks[1].bytes[13]);
    EXPECT_TRUE(listener.events().empty());
}

TEST_F(DataInitTest, InitializeCurrentDataByMode) {
    host->initializeCurrentData();
    EXPECT_EQ(host->getCombinationName(), "Init Combi  ");
    for (int t = 0; t < kTrackCount; ++t) EXPECT_EQ(host->isTrackOff(t), 1) << t;

    host->setMode(kHostModeProgram, 0);
    host->initializeCurrentData();
    // Program mode does not end on the plain "Init Prog" template: both the program and its drum
    // kit carry other names here.
    EXPECT_EQ(host->getTrackProgramName(0), "Init Piano  ");
    EXPECT_EQ(nameOf(host->programModeRecord().program.drumKit.name), stored("Kit Zero"));
}
