/*
 * Drives the host's track parameters in program, combination, multi and global mode and checks the
 * results of an edit: the byte in the mode's own record, the getter's answer, the playing copy and
 * the notifications. An edit goes out to the owner as automation and comes back to be stored,
 * unless the automation switch is off. Auditions, mute and solo, and sends derived from the
 * outputs can make the playing state differ from the edited one. Fixture tests that do not call
 * enterMode work on the combination. The last test edits from two threads at once.
 */
#include "engine/host/AutomationParameters.h"
#include "engine/host/CV9Host.h"
#include "engine/host/ParameterDescriptor.h"
#include "support/LoopbackOwner.h"
#include "support/RecordingListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace zem;
using zem::test::LoopbackOwner;
using zem::test::RecordingListener;

namespace {

using Events = std::vector<std::string>;

// Spells an event the way the listener records it, so that whole event lists can be compared,
// order included.
std::string changed(int track, int id) {
    return "trackParameterChanged " + std::to_string(track) + " " + std::to_string(id);
}

struct TrackHost : ::testing::Test {
    LoopbackOwner owner;
    std::unique_ptr<CV9Host> host;
    RecordingListener listener;

    TrackHost() {
        host = std::make_unique<CV9Host>(&owner);
        // Must precede the first edit, since edits come back to the host through the owner.
        owner.host = host.get();
        host->addListener(&listener);
    }
    // Drops what the mode change itself announced or automated, so that a test sees just its own
    // edits.
    void enterMode(int32_t mode) {
        host->setMode(mode, 1);
        listener.clear();
        owner.automated.clear();
    }
    Events trackEvents() const { return listener.eventsNamed("trackParameterChanged"); }
    const uint8_t* multiTrack(int t) { return host->multiRecord().tracks[t].bytes; }
    const uint8_t* combiTrack(int t) { return host->combinationRecord().tracks[t].bytes; }
    // Points into the live editor block, so reading through it after an edit gives the new state.
    uint8_t* editor(size_t offset) { return &host->editorState().combination[offset]; }
};

// ---- Store, clamp, mirror and notification per id (multi mode) ------------------------

struct StoreCase {
    const char* what;
    int32_t id;
    // Used by the two outputs and the MIDI channel; the other rows take the value field.
    int32_t alternativeValue;
    int32_t value;
    int32_t expected; // what the getter answers
    size_t byte;      // TrackRecord byte, or TrackOffsetRecord byte for the offsets
    // The raw byte differs from the answer where bits are shared or signed: channel 15 is stored
    // as 0x1F with the track-off bit 0x10, and transpose -24 as 0xE8.
    uint8_t stored;
};

// In the output and channel rows the ignored argument would give another result: output A gets 9,
// which is held at 8, where reading the 3 would store 3.
const StoreCase kStoreCases[] = {
    {"level clamps high", kTrackLevel, 0, 120, 99, TrackRecord::kLevel, 99},
    {"level clamps low", kTrackLevel, 0, -5, 0, TrackRecord::kLevel, 0},
    {"pan", kTrackPan, 0, 101, 100, TrackRecord::kPan, 100},
    {"output A reads the alternative value", kTrackOutputA, 9, 3, 8, TrackRecord::kOutputA, 8},
    {"output B clamps low", kTrackOutputB, -1, 5, 0, TrackRecord::kOutputB, 0},
    {"insert switch is value > 0", kTrackInsertSwitch, 0, 5, 1, TrackRecord::kInsertSwitch, 1},
    {"insert switch off", kTrackInsertSwitch, 0, -3, 0, TrackRecord::kInsertSwitch, 0},
    {"channel keeps the track-off bit", kTrackMidiChannel, 20, 0, 15, TrackRecord::kChannel, 0x1F},
    {"channel low", kTrackMidiChannel, -4, 9, 0, TrackRecord::kChannel, 0x10},
    {"transpose is signed", kTrackTranspose, 0, -30, -24, TrackRecord::kTranspose, 0xE8},
    {"detune", kTrackDetune, 0, 60, 50, TrackRecord::kDetune, 50},
    {"send 1", kTrackSend1, 0, 150, 99, TrackRecord::kSend1, 99},
    {"send 2", kTrackSend2, 0, 42, 42, TrackRecord::kSend2, 42},
};

TEST_F(TrackHost, MultiSetterStoresClampsMirrorsAndNotifiesOnce) {
    enterMode(kHostModeMulti);
    const int track = 3;
    for (const auto& c : kStoreCases) {
        SCOPED_TRACE(c.what);
        listener.clear();
        host->setTrackParameter(track, c.id, c.alternativeValue, c.value, 0);
        EXPECT_EQ(multiTrack(track)[c.byte], c.stored);
        EXPECT_EQ(host->getTrackParameter(track, c.id, 0, 0), c.expected);
        // In multi mode the first 19 bytes reach the playing copy unchanged; combination mode
        // derives some of them instead.
        EXPECT_EQ(std::memcmp(host->getPlayingTrack(track).bytes, multiTrack(track), 19), 0);
        EXPECT_EQ(trackEvents(), Events{changed(track, c.id)});
    }
}

TEST_F(TrackHost, OffsetsAreStoredInTheModesOffsetRecord) {
    enterMode(kHostModeMulti);
    for (int32_t id = kTrackOscBalanceOffset; id <= kTrackDryWetOffset; ++id) {
        listener.clear();
        // Odd ids push past the upper limit of 50 and even ids past the lower one, so both clamps
        // and the sign of the stored byte are covered. Neighbouring bytes get opposite signs,
        // which would expose a wrong index.
        host->setTrackParameter(2, id, 0, id % 2 ? 70 : -70, 0);
        const int32_t expected = id % 2 ? 50 : -50;
        EXPECT_EQ(readSigned8(host->trackOffsetRecord(kHostModeMulti, 2).bytes[id - kTrackOscBalanceOffset]),
                  expected);
        EXPECT_EQ(host->getTrackParameter(2, id, 0, 0), expected) << id;
        EXPECT_EQ(trackEvents(), Events{changed(2, id)});
    }
    // The combination's offsets are separate.
    EXPECT_EQ(host->trackOffsetRecord(kHostModeCombination, 2).bytes[0], 0);
}

TEST_F(TrackHost, SettersNotifyAlsoWhenNothingChanges) {
    for (int32_t id :
         {int32_t(kTrackLevel), int32_t(kTrackPan), int32_t(kTrackInsertSwitch), int32_t(kTrackTranspose)}) {
        const int32_t current = host->getTrackParameter(1, id, 0, 0);
        listener.clear();
        // Both value arguments carry the current value, since it depends on the id which of them
        // counts.
        host->setTrackParameter(1, id, current, current, 0);
        EXPECT_EQ(trackEvents(), Events{changed(1, id)}) << id;
    }
}

TEST_F(TrackHost, OutOfRangeTracksAndIdsChangeAndReportNothing) {
    // The whole record is compared at the end, so a write that strayed into a neighbouring track
    // or program would show as well.
    const CombinationRecord before = host->combinationRecord();
    for (int32_t track : {-1, 8, 9, 1000})
        for (int32_t id = 0; id < kTrackParameterCount; ++id) {
            host->setTrackParameter(track, id, 5, 5, 0);
            EXPECT_EQ(host->getTrackParameter(track, id, 0, 0), 0);
        }
    for (int32_t id : {-1, 28, 54, 1 << 20}) {
        host->setTrackParameter(0, id, 5, 5, 0);
        EXPECT_EQ(host->getTrackParameter(0, id, 0, 0), 0);
    }
    EXPECT_TRUE(listener.events().empty());
    EXPECT_TRUE(owner.automated.empty());
    EXPECT_EQ(std::memcmp(host->combinationRecord().bytes(), before.bytes(), sizeof before), 0);
}

// ---- Zones and toggles --------------------------------------------------------------

struct ZoneCase {
    int32_t id;
    int32_t presetOther; // the other end before the edit
    int32_t value;
    int32_t expectedSelf;
    int32_t expectedOther;
    bool otherReported;
};

// When one end crosses the other, the other follows to the same value and is reported first. With
// the bottom at 40, setting the top to 30 ends as 30 and 30 with two events; setting it to 50
// leaves the bottom alone and gives one.
TEST_F(TrackHost, ZonesStayOrderedAndReportTheFollowingEndFirst) {
    const ZoneCase cases[] = {
        {kTrackKeyZoneTop, 40, 30, 30, 30, true}, // top below bottom pulls the bottom down
        {kTrackKeyZoneTop, 40, 50, 50, 40, false},
        {kTrackKeyZoneBottom, 90, 100, 100, 100, true},    // bottom above top raises the top
        {kTrackKeyZoneBottom, 90, 200, 127, 127, true},    // key zone clamps to 127
        {kTrackVelocityZoneBottom, 127, 0, 1, 127, false}, // velocity zone clamps to 1
        {kTrackVelocityZoneTop, 60, 0, 1, 1, true},
    };
    for (const auto& c : cases) {
        const bool top = c.id == kTrackKeyZoneTop || c.id == kTrackVelocityZoneTop;
        // Each top id is directly followed by the id of its bottom.
        const int32_t other = top ? c.id + 1 : c.id - 1;
        host->setTrackParameter(4, other, 0, c.presetOther, 0);
        // Cleared only now, because placing the other end can itself move and report the end under
        // test, which still holds a value from an earlier case.
        listener.clear();
        host->setTrackParameter(4, c.id, 0, c.value, 0);
        EXPECT_EQ(host->getTrackParameter(4, c.id, 0, 0), c.expectedSelf) << c.id;
        EXPECT_EQ(host->getTrackParameter(4, other, 0, 0), c.expectedOther) << c.id;
        Events expected;
        if (c.otherReported) expected.push_back(changed(4, other));
        expected.push_back(changed(4, c.id));
        EXPECT_EQ(trackEvents(), expected) << c.id;
    }
}

TEST_F(TrackHost, ReceiveSwitchesToggleTheirOwnBitWhateverTheValue) {
    const struct {
        int32_t id;
        uint8_t bit;
    } switches[] = {{kTrackReceiveProgramChange, 1},
                    {kTrackReceiveAftertouch, 4},
                    {kTrackReceiveControlChange, 8},
                    {kTrackReceiveDamper, 2}};
    for (const auto& s : switches) {
        // Written straight into the record so that the upper four bits start out set. The first
        // toggle must drop them and flip one bit: for bit 1, 0xFF becomes 0x0E, and the second
        // toggle gives 0x0F.
        host->combinationRecord().tracks[6].bytes[TrackRecord::kReceive] = 0xFF; // upper bits from a file
        listener.clear();
        // The value is ignored: 1 here switches off what was on, and 0 below switches it on again.
        host->setTrackParameter(6, s.id, 1, 1, 0);
        EXPECT_EQ(combiTrack(6)[TrackRecord::kReceive], 0x0F ^ s.bit);
        EXPECT_EQ(host->getTrackParameter(6, s.id, 0, 0), 0);
        host->setTrackParameter(6, s.id, 0, 0, 0);
        EXPECT_EQ(combiTrack(6)[TrackRecord::kReceive], 0x0F);
        EXPECT_EQ(host->getTrackParameter(6, s.id, 0, 0), 1);
        EXPECT_EQ(trackEvents(), (Events{changed(6, s.id), changed(6, s.id)}));
    }
}

TEST(TrackParameterTable, DescriptorRowsKeepTheirStoredInitialValues) {
    // Stops the test before the lookups below could read past the end of the table.
    ASSERT_GE(kParameterDescriptorCount, kTrackParameterCount);
    // Row 10's initial value lies below its minimum; fresh records hold 1 instead.
    EXPECT_EQ(kParameterDescriptors[kTrackVelocityZoneBottom].initial, 0);
    EXPECT_EQ(kParameterDescriptors[kTrackVelocityZoneBottom].minimum, 1);
    for (int id = 0; id < kTrackParameterCount; ++id) {
        const auto& d = kParameterDescriptors[id];
        EXPECT_LE(d.minimum, d.maximum) << id;
        EXPECT_EQ(d.offset, 0) << id;
        if (id != kTrackVelocityZoneBottom) {
            EXPECT_GE(d.initial, d.minimum) << id;
            EXPECT_LE(d.initial, d.maximum) << id;
        }
    }
}

// ---- Sends, modes and automation ---------------------------------------------------

TEST_F(TrackHost, SendsActOnlyInMultiMode) {
    // The record holds 99, but in combination mode the getter answers 0 for a send, and a set is
    // dropped before it reaches the owner.
    ASSERT_EQ(combiTrack(0)[TrackRecord::kSend1], 99);
    EXPECT_EQ(host->getTrackParameter(0, kTrackSend1, 0, 0), 0);
    host->setTrackParameter(0, kTrackSend1, 0, 10, 0);
    EXPECT_EQ(combiTrack(0)[TrackRecord::kSend1], 99);
    EXPECT_TRUE(owner.automated.empty());
    EXPECT_TRUE(listener.events().empty());

    // The automation interface reaches send 1 of track 0 (index 14) only in multi mode.
    host->setParameter(14, 0.5f);
    EXPECT_EQ(combiTrack(0)[TrackRecord::kSend1], 99);
    enterMode(kHostModeMulti);
    // Half of the range 0 to 99 is 49.5, which comes out as 49.
    host->setParameter(14, 0.5f);
    EXPECT_EQ(multiTrack(0)[TrackRecord::kSend1], 49);
}

TEST_F(TrackHost, ProgramModeEditsTheSingleTrackOnly) {
    enterMode(kHostModeProgram);
    host->setTrackParameter(0, kTrackLevel, 0, 33, 0);
    host->setTrackParameter(0, kTrackTranspose, 0, 7, 0);
    const uint8_t* track = host->programModeRecord().track.bytes;
    EXPECT_EQ(track[TrackRecord::kLevel], 33);
    EXPECT_EQ(track[TrackRecord::kTranspose], 7);
    EXPECT_EQ(std::memcmp(host->getPlayingTrack(0).bytes, track, 19), 0);

    // Program mode has a single track, so index 3 reads as 0 and an edit of it must not land on
    // that track.
    host->setTrackParameter(3, kTrackLevel, 0, 60, 0);
    EXPECT_EQ(track[TrackRecord::kLevel], 33);
    EXPECT_EQ(host->getTrackParameter(3, kTrackLevel, 0, 0), 0);

    // Mute, solo and the sends are not program-mode parameters.
    const uint8_t mute = host->editorState().program[4];
    host->setTrackParameter(0, kTrackMute, 0, 1, 0);
    EXPECT_EQ(host->editorState().program[4], mute);
    // All eight tracks plus bit 8, which is set in each audible mask these tests expect.
    EXPECT_EQ(host->getAudibleMask(), 0x1FF);
}

TEST_F(TrackHost, GlobalPageReadsAndWritesTheModeTheUserCameFrom) {
    enterMode(kHostModeMulti);
    host->setTrackParameter(2, kTrackLevel, 0, 11, 0);
    enterMode(kHostModeGlobal);
    // Multi mode stays the source after the change to the global page: the level is read from its
    // record, and the send can be set because sends act in multi mode.
    EXPECT_EQ(host->getTrackParameter(2, kTrackLevel, 0, 0), 11);
    host->setTrackParameter(2, kTrackSend1, 0, 12, 0);
    EXPECT_EQ(multiTrack(2)[TrackRecord::kSend1], 12);
}

TEST_F(TrackHost, AutomationSwitchDecidesWhetherChangesGoThroughTheOwner) {
    host->setTrackParameter(1, kTrackPan, 0, 37, 0);
    ASSERT_EQ(owner.automated.size(), 1u);
    EXPECT_EQ(owner.automated[0].index, automationIndex(1, 1));
    // Pan runs from 0 to 100, so 37 travels as 0.37.
    EXPECT_FLOAT_EQ(owner.automated[0].value, 0.37f);
    EXPECT_EQ(combiTrack(1)[TrackRecord::kPan], 37);

    // With the switch off, the value is stored without passing through the owner, whose count
    // stays at one.
    host->setGlobalParameter(15, 0, 0, 0, nullptr); // automation off
    host->setTrackParameter(1, kTrackPan, 0, 64, 0);
    EXPECT_EQ(owner.automated.size(), 1u);
    EXPECT_EQ(combiTrack(1)[TrackRecord::kPan], 64);
}

// Each entry covers as many values as its resolution, starting at its minimum. Every one must come
// back unchanged from the float form, or an edit that travels through the owner would be stored as
// a different value.
TEST(AutomationConversion, EveryValueSurvivesTheRoundTrip) {
    for (const auto& e : kAutomationEntries)
        for (int32_t v = e.minimum; v < e.minimum + e.resolution; ++v)
            ASSERT_EQ(automationToValue(e, automationFromValue(e, v)), v) << e.trackParameter;
    const AutomationEntry& level = kAutomationEntries[0];
    EXPECT_EQ(automationToValue(level, 0.5f), 49);
    // Values outside 0 to 1 are held at the ends of the range, and for this entry NaN gives 0.
    EXPECT_EQ(automationToValue(level, 2.0f), 99);
    EXPECT_EQ(automationToValue(level, -1.0f), 0);
    EXPECT_EQ(automationToValue(level, std::nanf("")), 0);
    EXPECT_EQ(automationToValue(kAutomationEntries[5], 0.5f), 0);
}

// ---- Auditions ----------------------------------------------------------------------

TEST_F(TrackHost, CombinationAuditionKeepsOnlyMixerSwitchesAndCopiesNothing) {
    // A combination audition drops the level edit, so the record keeps 80, but lets the insert
    // switch into the record. The playing copy stays as it was in both cases.
    host->auditionState().combinationAudition = 1;
    const TrackRecord playing = host->getPlayingTrack(2);
    host->setTrackParameter(2, kTrackLevel, 0, 10, 0);
    EXPECT_EQ(combiTrack(2)[TrackRecord::kLevel], 80);
    host->setTrackParameter(2, kTrackInsertSwitch, 0, 1, 0);
    EXPECT_EQ(combiTrack(2)[TrackRecord::kInsertSwitch], 1);
    EXPECT_EQ(std::memcmp(host->getPlayingTrack(2).bytes, playing.bytes, 19), 0);
}

TEST_F(TrackHost, SoundAuditionSparesTheCurrentTrackAndCopiesWhenTracksPlay) {
    enterMode(kHostModeMulti);
    AuditionState& a = host->auditionState();
    a.programAudition = 1; // program preview alone is off: the other tracks keep playing
    // Track 0 is the current one and its edits are dropped during a program audition; track 3 is
    // stored and handed to the playing copy at once.
    host->setTrackParameter(0, kTrackLevel, 0, 10, 0); // the current track
    EXPECT_EQ(multiTrack(0)[TrackRecord::kLevel], 80);
    host->setTrackParameter(3, kTrackLevel, 0, 10, 0);
    EXPECT_EQ(multiTrack(3)[TrackRecord::kLevel], 10);
    EXPECT_EQ(host->getPlayingTrack(3).bytes[TrackRecord::kLevel], 10);

    a.programAudition = 0;
    a.drumKitAudition = 1; // drum-kit preview alone is on: the playing copy waits
    // Stored but not handed on: the playing copy still holds the 10 from the edit before.
    host->setTrackParameter(3, kTrackLevel, 0, 20, 0);
    EXPECT_EQ(multiTrack(3)[TrackRecord::kLevel], 20);
    EXPECT_EQ(host->getPlayingTrack(3).bytes[TrackRecord::kLevel], 10);
}

// ---- Mute and solo ------------------------------------------------------------------

constexpr size_t kMute = 29, kSolo = 37, kMask = 45; // combination editor block

TEST_F(TrackHost, MuteAndSoloStateMachine) {
    auto allTracksBut = [](std::initializer_list<int> skip, int id) {
        Events e;
        for (int t = 0; t < 8; ++t)
            if (std::find(skip.begin(), skip.end(), t) == skip.end()) e.push_back(changed(t, id));
        return e;
    };
    struct Step {
        const char* what;
        int32_t track, id, value;
        uint8_t editorMask;
        Events reported;
    };
    // Ids 4 and 5 are mute and solo. A solo silences the other tracks, so their mute is reported
    // as well, between the two events of track 2.
    Events soloTwo = {changed(2, 4)};
    for (const auto& e : allTracksBut({2}, 4)) soloTwo.push_back(e);
    soloTwo.push_back(changed(2, 5));
    // Track 1 is left out of the burst; its mute from the first step is still in force, so it
    // stays silent when the solo ends. Track 2 appears in the burst once more.
    Events unsoloTwo = {changed(2, 4)};
    for (const auto& e : allTracksBut({1}, 4)) unsoloTwo.push_back(e);
    unsoloTwo.push_back(changed(2, 5));

    // Soloing 5 reports every track not yet soloed, then the mute edit reports 5 again.
    Events soloFive = {changed(5, 4)};
    for (const auto& e : allTracksBut({2, 5}, 4)) soloFive.push_back(e);
    soloFive.push_back(changed(5, 5));
    soloFive.push_back(changed(5, 4));

    // The steps build on each other, so their order matters. Muting 1 clears bit 1 of 0xFF and
    // gives 0xFD; soloing 2 leaves 0x04; adding 5 gives 0x24. Once both solos have ended, 0xFD
    // returns, because the mute of track 1 was kept all along.
    const Step steps[] = {
        {"mute 1", 1, kTrackMute, 1, 0xFD, {changed(1, 4)}},
        {"solo 2", 2, kTrackSolo, 1, 0x04, soloTwo},
        // With track 2 soloed, muting track 5 acts on its solo; its mute byte stays.
        {"mute 5 value 0 solos it", 5, kTrackMute, 0, 0x24, soloFive},
        {"mute 5 value 1 unsolos it",
         5,
         kTrackMute,
         1,
         0x04,
         {changed(5, 4), changed(5, 4), changed(5, 5), changed(5, 4)}},
        {"unsolo 2", 2, kTrackSolo, 0, 0xFD, unsoloTwo},
        {"unmute 1", 1, kTrackMute, 0, 0xFF, {changed(1, 4)}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        listener.clear();
        host->setTrackParameter(s.track, s.id, 0, s.value, 0);
        EXPECT_EQ(*editor(kMask), s.editorMask);
        EXPECT_EQ(host->getAudibleMask(), 0x100 | s.editorMask);
        EXPECT_EQ(trackEvents(), s.reported);
    }
    // Track 5 was switched through its solo, so its own mute byte must still be clear.
    EXPECT_EQ(*editor(kMute + 5), 0);
}

// The getter tells whether a track is silenced, not what its mute byte holds: track 4 is not muted
// itself, yet answers 1 while track 3 is soloed.
TEST_F(TrackHost, MuteGetterAnswersTheAudibleView) {
    host->setTrackParameter(1, kTrackMute, 0, 1, 0);
    EXPECT_EQ(host->getTrackParameter(1, kTrackMute, 0, 0), 1);
    EXPECT_EQ(host->getTrackParameter(3, kTrackMute, 0, 0), 0);
    host->setTrackParameter(3, kTrackSolo, 0, 1, 0);
    EXPECT_EQ(host->getTrackParameter(3, kTrackMute, 0, 0), 0); // soloed: audible
    EXPECT_EQ(host->getTrackParameter(3, kTrackSolo, 0, 0), 1);
    EXPECT_EQ(host->getTrackParameter(4, kTrackMute, 0, 0), 1); // another track soloed
    EXPECT_EQ(host->getTrackParameter(4, kTrackSolo, 0, 0), 0);
}

TEST_F(TrackHost, MutingTheOnlySoloedTrackUnsolosItAndUnmutingKeepsItAlone) {
    host->setTrackParameter(3, kTrackSolo, 0, 1, 0);
    host->setTrackParameter(3, kTrackMute, 0, 0, 0);
    EXPECT_EQ(*editor(kSolo + 3), 1);
    EXPECT_EQ(host->getAudibleMask(), 0x108); // still only track 3
    // With no other solo active, this clears the solo and also sets the mute byte, leaving 0x1FF
    // without bit 3. Track 5 in the state machine above lost only its solo, because track 2 was
    // still soloed.
    host->setTrackParameter(3, kTrackMute, 0, 1, 0);
    EXPECT_EQ(*editor(kSolo + 3), 0);
    EXPECT_EQ(*editor(kMute + 3), 1);
    EXPECT_EQ(host->getAudibleMask(), 0x1F7);
}

TEST_F(TrackHost, ProgramAuditionWithholdsTheHandOverForTheCurrentTrack) {
    host->auditionState().programAudition = 1;
    host->setTrackParameter(0, kTrackMute, 0, 1, 0); // current track
    // The editor mask changes at once, while the audible mask waits for as long as edits of the
    // current track are withheld.
    EXPECT_EQ(*editor(kMask), 0xFE);
    EXPECT_EQ(host->getAudibleMask(), 0x1FF);
    host->setTrackParameter(2, kTrackMute, 0, 1, 0);
    // An edit of another track hands over the whole mask, 0xFF without bits 0 and 2, so the
    // withheld mute of track 0 arrives with it.
    EXPECT_EQ(host->getAudibleMask(), 0x1FA);

    host->auditionState().programPreviewAlone = 1;
    host->setTrackParameter(4, kTrackSolo, 0, 1, 0); // a solo edit waits while the preview plays alone
    EXPECT_EQ(*editor(kMask), 0x10);
    EXPECT_EQ(host->getAudibleMask(), 0x1FA);
}

TEST_F(TrackHost, MultiKeepsItsOwnMuteAndSolo) {
    enterMode(kHostModeMulti);
    host->setTrackParameter(6, kTrackSolo, 0, 1, 0);
    // The multi block has its own layout: eight solo bytes from 35 and the mask at 43, where the
    // combination has them at 37 and 45.
    EXPECT_EQ(host->editorState().multi[35 + 6], 1);
    EXPECT_EQ(host->editorState().multi[43], 0x40);
    EXPECT_EQ(*editor(kSolo + 6), 0);
    EXPECT_EQ(host->getAudibleMask(), 0x140);
    enterMode(kHostModeCombination); // the mode change hands over the combination's mask
    EXPECT_EQ(host->getAudibleMask(), 0x1FF);
}

// ---- Combination send derivation ----------------------------------------------------

struct SendCase {
    bool drums;
    uint8_t outputA, outputB;
    uint8_t expected[6]; // playing bytes 5, 6, 15, 16, 17, 18
};

// In these cases outputs 1 and 2 turn into sends at level 99. For drums, A feeds send 1 and B send
// 2, each on the bus one below its output number: A 2 gives bus 1. For other programs only A is
// converted, 1 opening send 1 and 2 opening send 2, while B passes through. A converted output
// becomes 0 in the playing copy; outputs 3 and 4 stay as they are.
TEST_F(TrackHost, CombinationSendsAreDerivedFromTheOutputs) {
    const SendCase cases[] = {
        {true, 2, 0, {0, 0, 99, 0, 1, 7}},  {true, 1, 2, {0, 0, 99, 99, 0, 1}},
        {true, 3, 1, {3, 0, 0, 99, 7, 0}},  {false, 2, 5, {0, 5, 0, 99, 0, 1}},
        {false, 1, 2, {0, 2, 99, 0, 0, 1}}, {false, 4, 1, {4, 1, 0, 0, 7, 7}},
    };
    const size_t bytes[6] = {5, 6, 15, 16, 17, 18};
    for (const auto& c : cases) {
        CombinationRecord& combi = host->combinationRecord();
        // Mode 2 makes this a drum program for the derivation.
        combi.programs[1].bytes()[ProgramRecord::kOscMode] = c.drums ? 2 : 0;
        uint8_t* edit = combi.tracks[1].bytes;
        edit[TrackRecord::kOutputB] = c.outputB;
        // These direct writes do not reach the playing copy until the setter below runs the
        // derivation. The levels 55 and 66 must not come through, whereas bus 7 survives where
        // nothing is converted, as in the last case.
        edit[TrackRecord::kSend1] = 55, edit[TrackRecord::kSend2] = 66;
        edit[TrackRecord::kSend1Bus] = 7, edit[TrackRecord::kSend2Bus] = 7;
        host->setTrackParameter(1, kTrackOutputA, c.outputA, 0, 0);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(int(host->getPlayingTrack(1).bytes[bytes[i]]), int(c.expected[i]))
                << "drums " << c.drums << " A " << int(c.outputA) << " B " << int(c.outputB) << " byte "
                << bytes[i];
        EXPECT_EQ(edit[TrackRecord::kOutputA], c.outputA); // the edit copy keeps the user's outputs
    }
}

TEST_F(TrackHost, EnteringCombinationModeDerivesEveryTracksSends) {
    // The fixture starts in combination mode, so it has to be left first for the second change to
    // be a real entry.
    enterMode(kHostModeMulti);
    enterMode(kHostModeCombination);
    for (int t = 0; t < 8; ++t) {
        const uint8_t* p = host->getPlayingTrack(t).bytes;
        // The same result as the non-drum case with A 1 and B 2 above: A becomes send 1 and B is
        // kept.
        EXPECT_EQ(p[TrackRecord::kOutputA], 0) << t;
        EXPECT_EQ(p[TrackRecord::kOutputB], 2) << t;
        EXPECT_EQ(p[TrackRecord::kSend1], 99) << t;
        EXPECT_EQ(p[TrackRecord::kSend2], 0) << t;
    }
}

} // namespace

// MIDI controllers drive the per-mode setter on the render thread while the pages
// edit and read the same tracks on the main thread (run under ThreadSanitizer).
TEST(TrackParameterThreads, ControllerSettersRaceMainThreadEdits) {
    LoopbackOwner owner;
    CV9Host host(&owner);
    owner.host = &host;
    // Set before the thread starts, so the mode itself does not change during the race.
    host.setMode(kHostModeMulti, 0);
    constexpr int kRounds = 2000;
    std::thread render([&] {
        for (int i = 0; i < kRounds; ++i) {
            // The threads write different bytes of the same track records, the level here and pan
            // and key zone on the main thread, so copying a record to the playing side must not
            // lose the other thread's byte.
            host.SetMultiTrackParameter(i % 8, kTrackLevel, 0, i % 100, 0);
            host.SetMultiTrackParameter(i % 8, kTrackMute, 0, i & 1, 0);
        }
    });
    // Reaches at most 2000 * 99 = 198000, well within range; checking it at the end gives the
    // concurrent reads a use.
    int32_t sum = 0;
    for (int i = 0; i < kRounds; ++i) {
        host.setTrackParameter(i % 8, kTrackPan, 0, i % 101, 0);
        host.setTrackParameter(i % 8, kTrackKeyZoneTop, 0, i % 128, 0);
        sum += host.getTrackParameter(i % 8, kTrackLevel, 0, 0);
    }
    // The records are compared only after the other thread has ended; by then the edits of both
    // must have reached the playing copy.
    render.join();
    EXPECT_GE(sum, 0);
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(std::memcmp(host.getPlayingTrack(t).bytes, host.multiRecord().tracks[t].bytes, 19), 0) << t;
}
