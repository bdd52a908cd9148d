/*
 * Checks the status records the host keeps for its nine browser types. A write merges the fields
 * marked in the record's flags into the stored record, while a read makes a type current and
 * either refreshes its record from the edited program or takes over a record passed in. The tests
 * look at the stored copy and at the events sent to a listener, since some writes are announced
 * only while a browser is current. Refreshing the play state ends the browser again.
 */
#include "SyntheticNameRows.h"

#include "engine/host/CV9Host.h"
#include "engine/tonegen/SoundSourceLayout.h"
#include "support/FakeOwner.h"
#include "support/RecordingListener.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zem;
using zem::test::FakeOwner;
using zem::test::RecordingListener;
using zem::test::SyntheticNameRows;

namespace {

using S = tagV9BrowserStatus;

// Fills the fields with nonzero values whatever the flags say, so a field copied without its flag
// shows up against a zeroed record.
S filledRecord(uint32_t flags) {
    S r{};
    r.setU32(S::kFlags, flags);
    r.setU32(S::kInstrument, 0x1111);
    r.setU32(S::kCharacter, 0x2222);
    r.bytes[S::kView] = 7;
    r.bytes[S::kSpare] = 8;
    r.setI32(S::kCard, 30);
    r.setI32(S::kSound, 12);
    r.setI32(S::kUnused, 99);
    r.setI32(S::kLaterModel, 1);
    return r;
}

struct BrowserStatusFixture : ::testing::Test {
    FakeOwner owner;
    std::unique_ptr<CV9Host> host = std::make_unique<CV9Host>(&owner);
    RecordingListener listener;
    SyntheticNameRows rows;
    BrowserStatusFixture() {
        // The name table has to be in place before a read, which looks up the category word of a
        // sound there.
        host->setSoundNameTable(rows.table());
        host->addListener(&listener);
    }
    // Returns a copy of the stored record and fails the test if the host refuses the type.
    S stored(int type) const {
        S r{};
        EXPECT_TRUE(host->copyBrowserStatus(type, &r));
        return r;
    }
};

} // namespace

TEST_F(BrowserStatusFixture, WriteCopiesOnlyTheFlaggedFieldsAndAddsTheFlags) {
    struct Case {
        uint32_t flag;
        size_t offset;
        size_t width;
    };
    const Case cases[] = {{S::kHasInstrument, S::kInstrument, 4},
                          {S::kHasCharacter, S::kCharacter, 4},
                          {S::kHasView, S::kView, 1},
                          {S::kHasSpare, S::kSpare, 1},
                          {S::kHasCard, S::kCard, 4},
                          {S::kHasSound, S::kSound, 4},
                          {S::kHasLaterModel, S::kLaterModel, 4}};
    int type = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const S given = filledRecord(c.flag);
        host->writeBrowserStatus(type, &given);
        const S r = stored(type);
        EXPECT_EQ(r.u32(S::kFlags), c.flag);
        // The first four bytes hold the flags, checked just above. The others must equal the given
        // record inside the flagged field and be zero outside it.
        for (size_t b = 4; b < sizeof r.bytes; ++b) {
            const bool copied = b >= c.offset && b < c.offset + c.width;
            EXPECT_EQ(r.bytes[b], copied ? given.bytes[b] : 0) << "byte " << b;
        }
        // Seven cases use types 0 to 6, so each starts from an untouched record and leaves type 8
        // free for the check below.
        type = (type + 1) % kBrowserTypeCount;
    }
    // Flag bit 6 marks the browser's own field, which the engine never copies.
    const S own = filledRecord(S::kHasUnused);
    host->writeBrowserStatus(8, &own);
    EXPECT_EQ(stored(8).i32(S::kUnused), 0);
    EXPECT_EQ(stored(8).u32(S::kFlags), S::kHasUnused);
}

TEST_F(BrowserStatusFixture, FlagsAccumulateAndUnflaggedFieldsKeepTheirValues) {
    const S first = filledRecord(S::kHasCard | S::kHasSound);
    host->writeBrowserStatus(5, &first);
    S second = filledRecord(S::kHasCard);
    second.setI32(S::kCard, 3);
    // This differs from the stored 12 but is not flagged, so it must be ignored.
    second.setI32(S::kSound, 44);
    host->writeBrowserStatus(5, &second);
    const S r = stored(5);
    EXPECT_EQ(r.u32(S::kFlags), S::kHasCard | S::kHasSound);
    EXPECT_EQ(r.i32(S::kCard), 3);
    EXPECT_EQ(r.i32(S::kSound), 12) << "the sound was not flagged the second time";
}

TEST_F(BrowserStatusFixture, WritesOutsideTheNineTypesChangeNothing) {
    // With eight flags set, an accepted write would leave nonzero flags in some record.
    const S given = filledRecord(0xFF);
    host->writeBrowserStatus(9, &given);
    host->writeBrowserStatus(-1, &given);
    host->writeBrowserStatus(2, nullptr);
    for (int t = 0; t < kBrowserTypeCount; ++t) EXPECT_EQ(stored(t).u32(S::kFlags), 0u);
    S out{};
    EXPECT_FALSE(host->copyBrowserStatus(9, &out));
    EXPECT_TRUE(listener.events().empty());
}

TEST_F(BrowserStatusFixture, CombinationWriteIsAnnouncedOnlyWhileABrowserIsCurrent) {
    S given = filledRecord(S::kHasView);
    given.bytes[S::kView] = 1;
    host->writeBrowserStatus(0, &given);
    EXPECT_TRUE(listener.events().empty());
    // Reading makes type 6 current. That raises an event of its own, which is cleared before the
    // writes are watched.
    host->readBrowserStatus(6, nullptr);
    listener.clear();
    host->writeBrowserStatus(0, &given);
    host->writeBrowserStatus(1, &given);
    // Two types were written but a single event is expected.
    EXPECT_EQ(listener.events(), std::vector<std::string>{"browserStatusWritten 1"});
}

TEST_F(BrowserStatusFixture, ReadingOsc2FillsTheRecordFromTheCurrentTrack) {
    host->setCurrentTrack(3);
    ProgramRecord& p = host->combinationRecord().programs[3];
    // The source becomes the record's card and the number its sound. They are set on track 3, so a
    // read that ignored the current track would miss them.
    p.bytes()[ProgramRecord::kOsc2Source] = 30;
    p.bytes()[ProgramRecord::kOsc2Number] = 7;
    listener.clear();
    host->readBrowserStatus(kBrowserOsc2Multisound, nullptr);

    const S r = stored(kBrowserOsc2Multisound);
    EXPECT_EQ(r.i32(S::kCard), 30);
    EXPECT_EQ(r.i32(S::kSound), 7);
    EXPECT_EQ(r.i32(S::kLaterModel), 1);
    EXPECT_EQ(r.bytes[S::kView], 2);
    // A refresh sets the eight low flags except 0x08, including the one for the field that a write
    // does not copy.
    EXPECT_EQ(r.u32(S::kFlags), 0xF7u);
    // The synthetic table gives each row its own number plus one as category word, so the value
    // proves which row was looked up.
    EXPECT_EQ(r.u32(S::kInstrument), uint32_t(multisoundRowBase(30) + 7 + 1)) << "the row's category word";
    EXPECT_EQ(r.u32(S::kCharacter), 0u);
    EXPECT_EQ(host->getBrowserType(), kBrowserOsc2Multisound);
    // The number in the event is the browser type, as the unknown-type test below shows with 9 and
    // -1; here it merely equals the track number.
    EXPECT_EQ(listener.events(), std::vector<std::string>{"browserStatusChanged 3"});
}

TEST_F(BrowserStatusFixture, ReadingDrumSoundsClampsTheSoundForTheCategoryOnly) {
    ProgramRecord& p = host->combinationRecord().programs[0];
    host->setSelectedDrumKey(0, 40);
    DrumKeyRecord& key = p.drumKit.keys[40];
    key.bytes[DrumKeyRecord::kSource] = 9; // 13 drum-sound rows
    // Source 9 has 13 rows, so 500 is held to row 12 for the category lookup, while the record
    // keeps 500 as its sound.
    key.setSoundNumber(500);
    host->readBrowserStatus(kBrowserDrumSound, nullptr);
    const S r = stored(kBrowserDrumSound);
    EXPECT_EQ(r.i32(S::kCard), 9);
    EXPECT_EQ(r.i32(S::kSound), 500);
    EXPECT_EQ(r.bytes[S::kView], 3);
    EXPECT_EQ(r.i32(S::kLaterModel), 0);
    EXPECT_EQ(r.u32(S::kInstrument), uint32_t(drumSoundNameRowBase(9) + 12 + 1));
}

TEST_F(BrowserStatusFixture, AGivenRecordIsWrittenInsteadOfTheRefresh) {
    const S given = filledRecord(S::kHasSound);
    host->readBrowserStatus(kBrowserOsc1Multisound, &given);
    const S r = stored(kBrowserOsc1Multisound);
    EXPECT_EQ(r.u32(S::kFlags), S::kHasSound);
    EXPECT_EQ(r.i32(S::kSound), 12);
    // The given record holds 30 here, but without the card flag it is not copied, and no refresh
    // fills it in.
    EXPECT_EQ(r.i32(S::kCard), 0);
}

TEST_F(BrowserStatusFixture, ReadingAnUnknownTypeOnlySetsTheTypeAndNotifies) {
    for (int type : {9, -1}) {
        listener.clear();
        host->readBrowserStatus(type, nullptr);
        EXPECT_EQ(host->getBrowserType(), type);
        EXPECT_EQ(listener.events(),
                  std::vector<std::string>{"browserStatusChanged " + std::to_string(type)});
    }
    // The type is taken over even when it has no record, so the nine real records must stay
    // untouched.
    for (int t = 0; t < kBrowserTypeCount; ++t) EXPECT_EQ(stored(t).u32(S::kFlags), 0u);
}

TEST_F(BrowserStatusFixture, RefreshPlayStateEndsTheBrowser) {
    host->readBrowserStatus(kBrowserProgram, nullptr);
    // Both a current browser and a running audition are set up, because the refresh has to end the
    // two together.
    host->auditionState().drumKitAudition.store(1);
    listener.clear();
    host->refreshPlayState();
    EXPECT_EQ(host->getBrowserType(), kBrowserNone);
    EXPECT_FALSE(host->auditionState().anyAudition());
    // Only the browser events are compared, so others raised by the refresh do not matter.
    EXPECT_EQ(listener.eventsNamed("browserStatusChanged"),
              std::vector<std::string>{"browserStatusChanged -1"});
    // Ending the browser also leaves a program change request pending: 256 plus the combination's
    // program number, so number 5 would give 261.
    EXPECT_EQ(host->getPendingProgramChangeRequest(), 256 + host->getCombinationProgramNumber());
}
