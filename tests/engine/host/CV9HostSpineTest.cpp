/*
 * Checks the host's state and notifications without rendering any audio: modes, program numbers,
 * edit records, vendor texts and instance counts. Most tests change the host through its setters,
 * then compare its getters with the event strings a RecordingListener collected. Those strings
 * carry the new value before the old one for program numbers and modes, so "modeChanged 2 0" means
 * from combination to program. Modes run from 0 to 3 as combination, multi, program and global. A
 * fresh host is in combination mode with program number 4, which many expectations take as their
 * starting point.
 */
#include "engine/host/CV9Host.h"
#include "support/FakeOwner.h"
#include "support/RecordingListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace zem;
using zem::test::FakeOwner;
using zem::test::RecordingListener;

namespace {

// The owner is declared first, so it is built before the host that receives its address and
// outlives it.
struct HostFixture : ::testing::Test {
    FakeOwner owner;
    std::unique_ptr<CV9Host> host = std::make_unique<CV9Host>(&owner);
};

// The events from a mode change that are not part of the 128 note-off reports.
std::vector<std::string> withoutNoteOffs(const std::vector<std::string>& events) {
    // The remaining events keep their order, which the comparison in the mode test depends on.
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e.find("noteOff") == std::string::npos) out.push_back(e);
    return out;
}

} // namespace

TEST_F(HostFixture, FreshHostHasFrameworkDefaults) {
    EXPECT_FLOAT_EQ(host->getSampleRate(), 48000.0f);
    EXPECT_EQ(host->getBlockSize(), 1024);
    EXPECT_EQ(host->getMode(), kHostModeCombination);
    EXPECT_EQ(host->getCurrentTrack(), 0);
    EXPECT_EQ(host->getVendorVersion(), 0x01070000);
}

TEST_F(HostFixture, ListenersAreCalledLastRegisteredFirstAndOncePerRegistration) {
    // Both listeners write to one log, so it shows how their calls interleave. Listener a is
    // registered twice and therefore appears twice for a single change.
    std::vector<std::string> log;
    RecordingListener a("a", &log), b("b", &log);
    ASSERT_TRUE(host->addListener(&a));
    ASSERT_TRUE(host->addListener(&b));
    ASSERT_TRUE(host->addListener(&a));
    host->setProgramNumber(7, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a:programNumberChanged 7 4", "b:programNumberChanged 7 4",
                                             "a:programNumberChanged 7 4"}));
}

TEST_F(HostFixture, ModeChangeReportsNoteOffsThenWheelsThenProgramThenMode) {
    RecordingListener l;
    host->addListener(&l);
    host->setMode(kHostModeProgram, 0);

    // Note-offs are reported for all 128 MIDI keys in ascending order, whether or not a note was
    // sounding; none was played here.
    const auto noteOffs = l.eventsNamed("noteOff");
    ASSERT_EQ(noteOffs.size(), 128u);
    for (int key = 0; key < 128; ++key)
        EXPECT_EQ(noteOffs[size_t(key)], "noteOff " + std::to_string(key) + " 0");

    // The program number is re-announced (forced) before the wheels reset, and the
    // mode listeners hear of the change last.
    EXPECT_EQ(withoutNoteOffs(l.events()),
              (std::vector<std::string>{"programNumberChanged 4 4", "pitchBendChanged 0 64",
                                        "modulationWheelChanged 1 0", "modeChanged 2 0"}));
    // 128 note-offs and the four events above make 132. The filtered list cannot show where the
    // note-offs start, so event 1 is checked in the full one.
    ASSERT_EQ(l.events().size(), 132u);
    EXPECT_EQ(l.events()[1], "noteOff 0 0"); // note-offs follow the program number
    EXPECT_EQ(host->getMode(), kHostModeProgram);
    // The stored mode is the one just left, not a copy of the current one.
    EXPECT_EQ(host->getStoredMode(), kHostModeCombination);
}

TEST_F(HostFixture, SameModeIsIgnoredUnlessForced) {
    RecordingListener l;
    host->addListener(&l);
    host->setMode(kHostModeCombination, 0);
    EXPECT_TRUE(l.events().empty());

    // A nonzero second argument forces the change, so the whole sequence runs although old and new
    // mode are both 0.
    host->setMode(kHostModeCombination, 1);
    ASSERT_FALSE(l.events().empty());
    EXPECT_EQ(l.events().back(), "modeChanged 0 0");
    EXPECT_EQ(l.eventsNamed("noteOff").size(), 128u);
}

TEST_F(HostFixture, InvalidModesAreRefusedSilently) {
    RecordingListener l;
    host->addListener(&l);
    // The values lie just above the range, just below it and far outside. They are forced, so the
    // refusal cannot come from the rule that ignores an unchanged mode.
    for (int32_t bad : {4, -1, 100}) host->setMode(bad, 1);
    EXPECT_TRUE(l.events().empty());
    EXPECT_EQ(host->getMode(), kHostModeCombination);
}

TEST_F(HostFixture, GlobalPageKeepsThePlayingModeAndProgramNumbers) {
    host->setMode(kHostModeMulti, 0);
    host->setProgramNumber(6, 0);
    // Registered after the setup, so the log begins with the change to global mode.
    RecordingListener l;
    host->addListener(&l);

    // The full event list is compared below, not the filtered one: entering global mode sends no
    // note-offs and resets no wheels, so notes of the multi are not cut off by it.
    host->setMode(kHostModeGlobal, 0);
    EXPECT_EQ(host->getMode(), kHostModeMulti) << "mode 3 answers the stored mode";
    EXPECT_EQ(host->getStoredMode(), kHostModeMulti);
    // The program number 10 goes to no mode's store: the multi's number stays.
    EXPECT_EQ(l.events(), (std::vector<std::string>{"programNumberChanged 10 6", "modeChanged 3 1"}));
    EXPECT_EQ(host->getMultiProgramNumber(), 6);
    EXPECT_EQ(host->getProgramNumber(), 6) << "the multi table stays installed";

    l.clear();
    // On the way back the modes swap roles: global becomes the stored mode, and 10 is reported as
    // the old number while the multi gets its 6 back.
    host->setMode(kHostModeMulti, 0);
    EXPECT_EQ(host->getStoredMode(), kHostModeGlobal);
    EXPECT_EQ(host->getMode(), kHostModeMulti);
    EXPECT_EQ(l.events().back(), "modeChanged 1 3");
    EXPECT_EQ(l.events().front(), "programNumberChanged 6 10");
}

TEST_F(HostFixture, ProgramNumbersAreKeptPerMode) {
    struct Case {
        int32_t mode;
        int32_t number;
    };
    // The host already starts in combination mode, so the first setMode changes nothing and 11
    // still lands in the combination's store.
    for (Case c : {Case{kHostModeCombination, 11}, Case{kHostModeMulti, 22}, Case{kHostModeProgram, 33}}) {
        host->setMode(c.mode, 0);
        host->setProgramNumber(c.number, 0);
    }
    EXPECT_EQ(host->getCombinationProgramNumber(), 11);
    EXPECT_EQ(host->getMultiProgramNumber(), 22);
    EXPECT_EQ(host->getProgramModeProgramNumber(), 33);
    // Returning to multi mode brings back 22, although 33 was the last number set.
    host->setMode(kHostModeMulti, 0);
    EXPECT_EQ(host->getProgramNumber(), 22);
}

TEST_F(HostFixture, ProgramNumberChangeRules) {
    RecordingListener l;
    host->addListener(&l);
    host->setProgramNumber(4, 0); // unchanged, not forced
    EXPECT_TRUE(l.events().empty());
    // Forcing reports the change even though old and new number are both 4.
    host->changeProgramNumber(4, 1); // forced
    host->setProgramNumber(-5, 0);   // every number is valid
    EXPECT_EQ(l.events(),
              (std::vector<std::string>{"programNumberChanged 4 4", "programNumberChanged -5 4"}));
    // The number goes to the store of the current mode, here the combination's.
    EXPECT_EQ(host->getCombinationProgramNumber(), -5);
}

TEST_F(HostFixture, PluginProgramIndexFollowsTheCurrentSound) {
    // Set before the mode change, which takes the sound index from the program mode's track and
    // passes it on to the owner.
    host->programModeRecord().track.bytes[TrackRecord::kIndex] = 42;
    host->setMode(kHostModeProgram, 0);
    EXPECT_EQ(host->getProgram(), 42);
    ASSERT_FALSE(owner.currentPrograms.empty());
    EXPECT_EQ(owner.currentPrograms.back(), 42);
}

TEST_F(HostFixture, ProgramModeCopiesItsTrackOnTheGlobalChannel) {
    host->globalRecord().bytes[GlobalRecord::kGlobalChannel] = 5;
    // The global channel replaces the low four bits and the upper ones stay: 0x12 with channel 5
    // becomes 0x15. The result is found both in the playing track and in the edit record it came
    // from.
    host->programModeRecord().track.bytes[TrackRecord::kChannel] = 0x12; // track off bit and channel 2
    host->programModeRecord().program.name[0] = 'P';
    host->setMode(kHostModeProgram, 0);
    EXPECT_EQ(host->getPlayingTrack(0).bytes[TrackRecord::kChannel], 0x15);
    EXPECT_EQ(host->programModeRecord().track.bytes[TrackRecord::kChannel], 0x15);
    EXPECT_EQ(host->getPlayingProgram(0).name[0], 'P');
    for (int t = 0; t < 8; ++t) EXPECT_EQ(host->getCurrentTrack(), 0);
    EXPECT_EQ(host->GetTrackProgramData(5), &host->programModeRecord().program)
        << "every track addresses the single program in program mode";
    EXPECT_EQ(host->getAudibleMask() & 0x100, 0x100);
}

TEST_F(HostFixture, EditRecordsOfTheCurrentMode) {
    // Addresses are compared, so the host must hand out its own records; edits through a copy
    // would be lost. Valid tracks are 0 to 7, and 8 or -1 answers null.
    EXPECT_EQ(host->GetTrackProgramData(3), &host->combinationRecord().programs[3]);
    EXPECT_EQ(host->GetTrackSetup(3), &host->combinationRecord().tracks[3]);
    EXPECT_EQ(host->GetTrackProgramData(8), nullptr);
    EXPECT_EQ(host->getPartRecord(8), nullptr);
    host->setMode(kHostModeMulti, 0);
    EXPECT_EQ(host->GetTrackProgramData(7), &host->multiRecord().programs[7]);
    EXPECT_EQ(host->GetTrackSetup(-1), nullptr);
}

TEST_F(HostFixture, CurrentTrackComesFromTheModesEditorState) {
    host->editorState().combination[EditorState::kCombinationCurrentTrack] = 3;
    host->editorState().multi[EditorState::kMultiCurrentTrack] = 6;
    EXPECT_EQ(host->getCurrentTrack(), 3);
    host->setMode(kHostModeMulti, 0);
    EXPECT_EQ(host->getCurrentTrack(), 6);
    // Global mode follows the editor state of the mode it was entered from, so the multi's 6 stays
    // in force.
    host->setMode(kHostModeGlobal, 0);
    EXPECT_EQ(host->getCurrentTrack(), 6);
}

TEST(HostTexts, VendorAndProductTextsAreTruncatedAndTerminated) {
    FakeOwner owner;
    CV9Host host(&owner);
    struct Case {
        int32_t maxLength;
        const char* vendor;
        const char* product;
    };
    // The limit includes the terminating zero: 3 leaves room for two characters, and 1 gives an
    // empty text. With 64 the longest text still takes five bytes, so the array of eight is enough
    // as long as the host does not pad to the limit.
    for (Case c : {Case{64, "OVRA", "V9"}, Case{3, "OV", "V9"}, Case{2, "O", "V"}, Case{1, "", ""}}) {
        char text[8];
        // Filled with x so that a terminator the host failed to write cannot be hidden by a zero
        // already in the array.
        std::fill(std::begin(text), std::end(text), 'x');
        ASSERT_TRUE(host.getVendorString(text, c.maxLength));
        EXPECT_STREQ(text, c.vendor) << c.maxLength;
        ASSERT_TRUE(host.getProductString(text, c.maxLength));
        EXPECT_STREQ(text, c.product) << c.maxLength;
    }
    // A limit of 0 leaves no room even for the terminator, so the call must fail without writing.
    char untouched[4] = {'x', 'x', 'x', 0};
    EXPECT_FALSE(host.getVendorString(untouched, 0));
    EXPECT_STREQ(untouched, "xxx");
    EXPECT_FALSE(host.getProductString(nullptr, 10));
}

TEST(HostLifetime, LiveCountsFollowConstructionAndDestruction) {
    // The counts belong to the process, so the test compares against their values at the start
    // instead of assuming zero.
    const int before = CGVTHost::liveHostCount();
    const int engineBefore = CV9Host::hostCount();
    {
        FakeOwner owner;
        CV9Host host(&owner);
        EXPECT_EQ(CGVTHost::liveHostCount(), before + 1);
        EXPECT_EQ(CV9Host::hostCount(), engineBefore + 1);
    }
    EXPECT_EQ(CGVTHost::liveHostCount(), before);
    EXPECT_EQ(CV9Host::hostCount(), engineBefore);
}
