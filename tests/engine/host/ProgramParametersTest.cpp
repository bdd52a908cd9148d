/*
 * Drives setProgramParameter and getProgramParameter on a live host and follows the effects of an
 * edit: the stored byte, the event, the refreshed playing copy, cut voices and recomputed MG
 * rates. Bytes are often planted directly in the edit program, which bypasses all those effects
 * and so sets up a known start or a deliberate mismatch. Side effects without a visible result are
 * read from the counters of programEditTrace. Later tests cover the calls that are refused during
 * auditions or for bad ids and tracks, and how the host mode decides which program is edited.
 */
#include "engine/host/ByteOrder.h"
#include "engine/host/CV9Host.h"
#include "engine/host/ProgramParameterTable.h"
#include "support/FakeOwner.h"
#include "support/RecordingListener.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace zem;
using zem::test::FakeOwner;
using zem::test::RecordingListener;

namespace {

using Events = std::vector<std::string>;

// Matches the listener's text for one edit: track first, then parameter id.
std::string changed(int track, int id) {
    return "programParameterChanged " + std::to_string(track) + " " + std::to_string(id);
}

// The owner is declared before the host, which receives its address, so it is destroyed after the
// host. Each test starts in multi mode with an empty event list.
struct ProgramHost : ::testing::Test {
    FakeOwner owner;
    std::unique_ptr<CV9Host> host;
    RecordingListener listener;

    ProgramHost() {
        host = std::make_unique<CV9Host>(&owner);
        host->setSampleRate(kEngineRate);
        host->addListener(&listener);
        enterMode(kHostModeMulti);
    }
    // Clears the listener after the switch so that events of the mode change cannot be mistaken
    // for those of an edit.
    void enterMode(int32_t mode) {
        host->setMode(mode, 1);
        listener.clear();
    }
    // Gives direct access to the edit program of the current mode. A write through it sends no
    // event and does not reach the playing copy.
    uint8_t* edit(int track) { return host->GetTrackProgramData(track)->bytes(); }
    // Track and part are separate arguments because a track does not have to play on the part of
    // the same number: program mode plays its program on part 0.
    bool playingMatchesEdit(int track, int part) {
        return std::memcmp(host->getPlayingProgram(part).bytes(), edit(track), sizeof(ProgramRecord)) == 0;
    }
    // The counter only tells how often voices were cut so far, so a test that makes several edits
    // compares differences.
    uint32_t cuts(int part) const { return host->programEditTrace().voiceCuts[size_t(part)]; }
    uint32_t syncUpdates(int mg, int part) const {
        return host->programEditTrace().mgSyncUpdates[size_t(mg)][size_t(part)];
    }
    // The step is the rate per sample times the control period of 660 samples, truncated to an
    // integer. It shows which tempo and bytes the last update used.
    int32_t syncStep(int mg, int part) const {
        return host->programEditTrace().mgSyncSteps[size_t(mg)][size_t(part)];
    }
    Events programEvents() const { return listener.eventsNamed("programParameterChanged"); }
};

// ---- One case per family: store and clamp, getter, notification, refresh, voice cut ----

constexpr int kDrumKey = 5; // selected drum key of the fixture's track
// Multi mode plays track 2 on part 2, so the same constant serves for both. Being nonzero, it also
// exposes an access that forgets to add the track to its index.
constexpr int kTrack = 2;

// switchValue and value differ in most rows, so the stored byte shows which of the two arguments
// the id reads. before and after are whole bytes, which also pins down the neighbouring bits.
struct FamilyCase {
    const char* what;
    int id;
    int switchValue;
    int value;
    size_t byte; // program byte; drum-key rows: byte of the selected key's record
    bool drumKey;
    uint8_t before;
    uint8_t after;
    int answer; // getProgramParameter (track, id, 0, 0)
    bool cutsVoices;
};

// Several rows check bits beside the field. Assign turns 0x5E into 0x53: bit 0 is set, bits 2 and
// 3 are cleared, and bits 1, 4 and 6 stay. MG destination 3 turns 0x1F into 0x67: 3 lands in bits
// 5-6, bits 3-4 are cleared and the low three remain.
const FamilyCase kFamilyCases[] = {
    {"plain value reads the value argument", 5, 7, 3, 21, false, 0, 3, 3, false},
    {"plain value clamps high", 5, 0, 20, 21, false, 0, 12, 12, false},
    {"plain value clamps low, two's complement", 5, 0, -20, 21, false, 0, 0xF4, -12, false},
    {"octave reads the switch argument", 3, -5, 1, 17, false, 0, 0xFF, -1, false},
    {"delay start clamps to 99", 7, 0, 150, 23, false, 0, 99, 99, false},
    {"aftertouch to VDA amplitude lies in byte 50", 51, 0, -30, 50, false, 0, 0xE2, -30, false},
    {"aftertouch to VDA MG lies in byte 49", 52, 0, 140, 49, false, 0, 99, 99, false},
    {"OSC 2 pitch EG start level, second block", 69, 0, -120, 125, false, 0, 0x9D, -99, false},
    {"VDA 2 EG sustain level, second block", 159, 0, 50, 160, false, 0, 50, 50, false},
    {"assign on cuts voices and clears bits 2, 3, 5, 7", 1, 5, 0, 14, false, 0x5E, 0x53, 1, true},
    {"assign unchanged cuts nothing", 1, 1, 0, 14, false, 0x01, 0x01, 1, false},
    {"hold toggles and always cuts", 2, 0, 0, 14, false, 0x10, 0x12, 1, true},
    {"MG waveform clamps and clears bits 3-4", 21, 9, 0, 24, false, 0xFF, 0xE5, 5, false},
    {"MG destination both", 31, 3, 0, 31, false, 0x1F, 0x67, 3, false},
    {"MG key sync toggles bit 7", 41, 0, 0, 38, false, 0x1D, 0x85, 1, false},
    {"polarity other argument is off", 94, 0, 5, 121, false, 0xFF, 0xEE, 1, false},
    {"VDA 2 velocity polarity release negative", 168, 0, 0, 165, false, 0x00, 0x88, 0, false},
    {"drum pan clamps to 100", 13, 0, 130, DrumKeyRecord::kPan, true, 50, 100, 100, false},
    {"drum tune is signed", 10, 0, -200, DrumKeyRecord::kTune, true, 0, 0x88, -120, false},
    {"drum note-on receive is bit 1", 16, 0, 4, DrumKeyRecord::kReceive, true, 0x01, 0x03, 1, false},
    {"drum bus on", 18, 0, 3, DrumKeyRecord::kBus, true, 0, 1, 1, false},
    {"offset-controlled cutoff clamps the user value", 77, 0, 150, 92, false, 0, 99, 99, false},
    {"OSC 2 level offset-controlled", 148, 0, 40, 149, false, 0, 40, 40, false},
    {"MG frequency while tempo sync is off", 26, 0, 120, 25, false, 0, 99, 99, false},
    {"oscillator mode change cuts voices", 0, 2, 0, 13, false, 0, 2, 2, true},
    {"resonance switch off sets bit 7", 78, 0, 0, 93, false, 0x20, 0xA0, 0, true},
    {"resonance switch on clears bit 7", 103, 0, 1, 134, false, 0xA0, 0x20, 1, true},
};

TEST_F(ProgramHost, EachFamilyStoresClampsAnswersNotifiesRefreshesAndCutsAsItsRowSays) {
    host->editorState().multi[2 + kTrack] = kDrumKey;
    // With tempo sync on, the row for id 26 would write the times byte 30 instead of the frequency
    // byte 25.
    edit(kTrack)[28] = 0; // pitch-MG tempo sync off
    for (const FamilyCase& c : kFamilyCases) {
        SCOPED_TRACE(c.what);
        const size_t at = c.drumKey ? ProgramRecord::drumKeyOffset(kDrumKey) + c.byte : c.byte;
        edit(kTrack)[at] = c.before;
        // The expected record is a full copy with one byte replaced, so comparing whole records
        // also catches a stray write elsewhere.
        ProgramRecord expected = *host->GetTrackProgramData(kTrack);
        expected.bytes()[at] = c.after;
        const uint32_t cutsBefore = cuts(kTrack);
        listener.clear();

        // The last argument, 77, belongs to no expected value; if it were used for one of these
        // ids, the stored byte would be wrong.
        host->setProgramParameter(kTrack, c.id, c.switchValue, c.value, 77);

        EXPECT_EQ(std::memcmp(edit(kTrack), expected.bytes(), sizeof(ProgramRecord)), 0)
            << "byte " << at << " holds " << int(edit(kTrack)[at]);
        EXPECT_EQ(host->getProgramParameter(kTrack, c.id, 0, 0), c.answer);
        EXPECT_EQ(programEvents(), Events{changed(kTrack, c.id)});
        EXPECT_TRUE(playingMatchesEdit(kTrack, kTrack));
        EXPECT_EQ(cuts(kTrack) - cutsBefore, c.cutsVoices ? 1u : 0u);
    }
}

// Every id, with extreme arguments, writes only the byte its row addresses and answers
// inside its row's range.
TEST_F(ProgramHost, EveryIdWritesOnlyItsOwnByteAndAnswersInRange) {
    // Drum-key rows write to the selected key's record, so the key has to be fixed before their
    // byte offset can be predicted.
    host->editorState().multi[2 + kTrack] = kDrumKey;
    for (int id = 0; id < kProgramParameterCount; ++id) {
        const ProgramParameterRow& row = kProgramParameterRows[size_t(id)];
        for (int argument : {1000, -1000, 1}) {
            SCOPED_TRACE(testing::Message() << "id " << id << " argument " << argument);
            const ProgramRecord before = *host->GetTrackProgramData(kTrack);
            host->setProgramParameter(kTrack, id, argument, argument, argument);
            // Normally both entries are the same byte. The frequency ids may write either
            // frequency or times, depending on a tempo sync byte that earlier ids in this loop
            // have toggled, so for them the second entry is the times byte.
            size_t allowed[2] = {row.byte, row.byte};
            if (row.space == ProgramSpace::DrumKey)
                allowed[0] = allowed[1] = ProgramRecord::drumKeyOffset(kDrumKey) + row.byte;
            if (row.family == ProgramFamily::MgFrequency) allowed[1] = kMgSyncBytes[size_t(row.mg)].times;
            for (size_t i = 0; i < sizeof(ProgramRecord); ++i) {
                // Rows kept in the part record and the row without a family get no exception: for
                // them the whole program must stay unchanged.
                if (row.space != ProgramSpace::Part && row.family != ProgramFamily::None &&
                    (i == allowed[0] || i == allowed[1]))
                    continue;
                ASSERT_EQ(edit(kTrack)[i], before.bytes()[i]) << "byte " << i;
            }
            const int answer = host->getProgramParameter(kTrack, id, 1, 0);
            if (row.family != ProgramFamily::None) {
                EXPECT_GE(answer, row.minimum);
                // A frequency id answers with times or with frequency, depending on the sync byte;
                // 99 is the upper bound for both.
                EXPECT_LE(answer, row.family == ProgramFamily::MgFrequency ? 99 : int(row.maximum));
            }
            EXPECT_TRUE(playingMatchesEdit(kTrack, kTrack));
        }
    }
}

// ---- Toggles --------------------------------------------------------------------------

TEST_F(ProgramHost, TogglesFlipOnEveryCallWhateverTheArguments) {
    struct Toggle {
        int id;
        size_t byte;
        uint8_t mask;
    };
    const Toggle toggles[] = {{2, 14, 0x02}, {23, 24, 0x80}, {32, 31, 0x80}, {24, 28, 0xFF}, {42, 42, 0xFF}};
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.id);
        edit(kTrack)[t.byte] = 0;
        for (int call = 1; call <= 4; ++call) {
            host->setProgramParameter(kTrack, t.id, 1, 1, 0);
            // Starting from 0, odd calls set the field and even calls clear it, although the
            // arguments never change. A mask of 0xFF marks a toggle that owns its whole byte and
            // stores 1; the others set just their own bit.
            EXPECT_EQ(edit(kTrack)[t.byte] & t.mask, call % 2 ? (t.mask == 0xFF ? 1 : t.mask) : 0);
            EXPECT_EQ(host->getProgramParameter(kTrack, t.id, 0, 0), call % 2);
        }
    }
    // A tempo sync byte holding anything but 0 toggles to 0.
    edit(kTrack)[28] = 7;
    host->setProgramParameter(kTrack, kProgramPitchMgTempoSync, 0, 0, 0);
    EXPECT_EQ(edit(kTrack)[28], 0);
}

TEST_F(ProgramHost, MgFlagTogglesLiveInThePartRecordAndChangeNoProgramByte) {
    // The MG flags belong to the part and not to the program, so the program is compared with this
    // copy at the end, and the next part's flags must still be 0.
    const ProgramRecord before = *host->GetTrackProgramData(kTrack);
    const int ids[3] = {kProgramPitchMgFlag, kProgramVdfMgFlag, kProgramVdaMgFlag};
    const uint8_t flags[3] = {PartRecord::kPitchMgFlag, PartRecord::kVdfMgFlag, PartRecord::kVdaMgFlag};
    for (int i = 0; i < 3; ++i) {
        host->setProgramParameter(kTrack, ids[i], 0, 0, 0);
        EXPECT_EQ(host->getPartRecord(kTrack)->flags & flags[i], flags[i]);
        EXPECT_EQ(host->getProgramParameter(kTrack, ids[i], 0, 0), 1);
        host->setProgramParameter(kTrack, ids[i], 0, 0, 0);
        EXPECT_EQ(host->getProgramParameter(kTrack, ids[i], 0, 0), 0);
    }
    EXPECT_EQ(host->getPartRecord(kTrack + 1)->flags, 0);
    EXPECT_EQ(std::memcmp(edit(kTrack), before.bytes(), sizeof(ProgramRecord)), 0);
}

// ---- MG frequency, times and synchronised rates ------------------------------------------

TEST_F(ProgramHost, FrequencyIdStoresTimesWhileTempoSyncIsOn) {
    uint8_t* p = edit(kTrack);
    // With byte 28 at 1, the frequency id edits the times byte 30, whose limit is 15, so 40 is
    // stored as 15. The frequency 33 in byte 25 survives for when sync goes off again.
    p[28] = 1;
    p[25] = 33;
    const uint32_t updates = syncUpdates(kPitchMg, kTrack);
    host->setProgramParameter(kTrack, kProgramPitchMgFrequency, 0, 40, 0);
    EXPECT_EQ(p[30], 15);
    EXPECT_EQ(p[25], 33);
    EXPECT_EQ(host->getProgramParameter(kTrack, kProgramPitchMgFrequency, 0, 0), 15);
    EXPECT_EQ(syncUpdates(kPitchMg, kTrack), updates + 1);
    EXPECT_EQ(programEvents(), Events{changed(kTrack, kProgramPitchMgFrequency)});

    // Sync off (any byte but 1): frequency, no recomputation.
    p[28] = 2;
    host->setProgramParameter(kTrack, kProgramPitchMgFrequency, 0, 40, 0);
    EXPECT_EQ(p[25], 40);
    EXPECT_EQ(p[30], 15);
    EXPECT_EQ(host->getProgramParameter(kTrack, kProgramPitchMgFrequency, 0, 0), 40);
    EXPECT_EQ(syncUpdates(kPitchMg, kTrack), updates + 1);
}

// Each base note setter recomputes its own MG at once, with the tempo asked from the owner. Base 3
// with times 15 at 120 beats per minute is one quarter note, hence the step 2768 for all three
// MGs.
TEST_F(ProgramHost, MgSettersHandTheOwnersTempoRateToTheirMg) {
    struct Setter {
        int mg;
        int baseId;
        size_t timesByte;
    };
    const Setter setters[] = {{kPitchMg, 25, 30}, {kVdfMg, 34, 37}, {kVdaMg, 43, 44}};
    owner.tempo = 120.0;
    const uint32_t neighbour = syncUpdates(kPitchMg, kTrack + 1);
    for (const Setter& s : setters) {
        SCOPED_TRACE(s.mg);
        edit(kTrack)[s.timesByte] = 15;
        host->setProgramParameter(kTrack, s.baseId, 3, 0, 0);
        EXPECT_EQ(syncStep(s.mg, kTrack), 2768);
        host->setProgramParameter(kTrack, s.baseId, 12, 0, 0); // base clamps to 9: 3 ticks
        EXPECT_EQ(syncStep(s.mg, kTrack), int32_t(mgSyncRate(9, 15, 120.0f, kEngineRate) * 660.0f));
    }
    // Only the edited part's MG moved.
    EXPECT_EQ(syncUpdates(kPitchMg, kTrack + 1), neighbour);
}

TEST_F(ProgramHost, HostileSyncBytesGiveAFiniteNonNegativeStep) {
    uint8_t* p = edit(kTrack);
    // Planted directly, these bytes have not passed the clamps of the setter, so the rate update
    // must limit them itself: 0xFF and 0xFF count as base 9 and times 15.
    p[29] = 0xFF; // base note beyond the note-length table
    p[30] = 0xFF; // times beyond 15
    host->updatePitchMgSyncRate(kTrack, false, 120.0f);
    EXPECT_EQ(syncStep(kPitchMg, kTrack), int32_t(mgSyncRate(9, 15, 120.0f, kEngineRate) * 660.0f));
    EXPECT_GT(syncStep(kPitchMg, kTrack), 0);
}

TEST_F(ProgramHost, SyncRateReadsThePlayingCopyOrTheEditProgram) {
    edit(1)[29] = 3;
    edit(1)[30] = 15;
    // The second argument picks the source of the bytes: false reads the edit program, true the
    // playing copy. Both results are stored in the same part's step.
    host->updatePitchMgSyncRate(1, false, 120.0f);
    EXPECT_EQ(syncStep(kPitchMg, 1), 2768);
    host->updatePitchMgSyncRate(1, true, 120.0f); // the playing copy still holds the old bytes
    const uint8_t* playing = host->getPlayingProgram(1).bytes();
    EXPECT_EQ(syncStep(kPitchMg, 1),
              int32_t(mgSyncRate(playing[29], playing[30], 120.0f, kEngineRate) * 660.0f));
    // Parts are clamped: 8 from the playing copy, 7 from the edit programs.
    const uint32_t part7 = syncUpdates(kVdaMg, 7), part8 = syncUpdates(kVdaMg, 8);
    // Part 40 becomes 8 here because the playing copies include the preview part. The edit
    // programs end at 7, so the same number then updates part 7 and leaves the counter of part 8
    // alone.
    host->updateVdaMgSyncRate(40, true, 120.0f);
    EXPECT_EQ(syncUpdates(kVdaMg, 8), part8 + 1);
    host->updateVdaMgSyncRate(40, false, 120.0f);
    EXPECT_EQ(syncUpdates(kVdaMg, 7), part7 + 1);
    EXPECT_EQ(syncUpdates(kVdaMg, 8), part8 + 1);
}

TEST_F(ProgramHost, TempoAndModeChangesRetimeTracksZeroToSeven) {
    for (int t = 0; t < kTrackCount; ++t) {
        edit(t)[36] = 3;
        edit(t)[37] = 15;
    }
    // Half the tempo gives half the rate: about 2.097 per sample times 660 is 1384, against 2768
    // at 120.
    host->setTempo(60.0f);
    for (int t = 0; t < kTrackCount; ++t) EXPECT_EQ(syncStep(kVdfMg, t), 1384) << t;
    EXPECT_EQ(syncUpdates(kVdfMg, 8), 0u); // no browser open: the preview part is left alone

    const uint32_t before = syncUpdates(kPitchMg, 0);
    host->setTempo(60.0f); // unchanged tempo: nothing
    EXPECT_EQ(syncUpdates(kPitchMg, 0), before);

    // The mode change asks the owner for the tempo.
    owner.tempo = 120.0;
    // The planted bytes belong to the multi programs, so the round trip has to end in multi mode.
    // Here the tempo comes from the owner and not from the last setTempo call, which asked for 60.
    host->setMode(kHostModeCombination, 1);
    host->setMode(kHostModeMulti, 1);
    for (int t = 0; t < kTrackCount; ++t) EXPECT_EQ(syncStep(kVdfMg, t), 2768) << t;
}

// ---- Special ids -----------------------------------------------------------------------

TEST_F(ProgramHost, OscModeUnchangedStillNotifiesButTouchesNothing) {
    uint8_t* selects = &host->editorState().multi[61 + kTrack];
    // Bit 0 is set in all three select bytes, so a reset run by mistake would show. Storing the
    // same oscillator mode must send its event and do nothing else: no reset, no voice cut, no
    // insert effect push.
    host->editorState().multi[61 + kTrack] = 0x31;
    host->editorState().multi[69 + kTrack] = 0x01;
    host->editorState().multi[77 + kTrack] = 0x01;
    edit(kTrack)[13] = 1;
    host->setProgramParameter(kTrack, kProgramOscMode, 1, 0, 0);
    EXPECT_EQ(listener.events(), Events{changed(kTrack, 0)});
    EXPECT_EQ(cuts(kTrack), 0u);
    EXPECT_EQ(*selects, 0x31);
    EXPECT_EQ(host->programEditTrace().insertEffectPushes[kTrack], 0u);
}

// Modes 0 and 2 have no second oscillator to select, so bit 0 of the three select bytes is cleared
// and the other bits stay, as in 0x31 to 0x30. The select events come before the parameter event,
// so a listener already finds the selects reset when it hears of the new mode.
TEST_F(ProgramHost, OscModeChangeToSingleOrDrumsResetsTheSelects) {
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        uint8_t* e = host->editorState().multi;
        e[61 + kTrack] = 0x31; // VDF select with EG points
        e[69 + kTrack] = 0x01;
        e[77 + kTrack] = 0xC1;
        // Put back to double in each pass, because the reset runs only when the mode really
        // changes.
        edit(kTrack)[13] = 1;
        listener.clear();
        const uint32_t pushes = host->programEditTrace().insertEffectPushes[kTrack];

        host->setProgramParameter(kTrack, kProgramOscMode, mode, 0, 0);

        EXPECT_EQ(e[61 + kTrack], 0x30);
        EXPECT_EQ(e[69 + kTrack], 0x00);
        EXPECT_EQ(e[77 + kTrack], 0xC0);
        const std::string t = std::to_string(kTrack);
        EXPECT_EQ(listener.events(), (Events{"vdfSelectChanged " + t + " 0", "vdfEgSelectChanged " + t + " 0",
                                             "vdaSelectChanged " + t + " 0", changed(kTrack, 0)}));
        EXPECT_EQ(host->getPlayingProgram(kTrack).bytes()[13], mode);
        EXPECT_EQ(host->programEditTrace().insertEffectPushes[kTrack], pushes + 1);
    }
    // To double: the selects stay.
    host->editorState().multi[61 + kTrack] = 0x01;
    listener.clear();
    // The mode is still 2 from the last pass, so this is a true change, yet bit 0 may stay set
    // because double mode has both oscillators.
    host->setProgramParameter(kTrack, kProgramOscMode, 1, 0, 0);
    EXPECT_EQ(host->editorState().multi[61 + kTrack], 0x01);
    EXPECT_EQ(listener.events(), Events{changed(kTrack, 0)});
}

// This id has a row without a family. It is dropped without even a notification, and its getter
// answers 0 instead of the selected key.
TEST_F(ProgramHost, SelectedDrumKeyIdDoesNothingAndSendsNothing) {
    const ProgramRecord before = *host->GetTrackProgramData(kTrack);
    host->setProgramParameter(kTrack, kProgramSelectedDrumKey, 5, 5, 5);
    EXPECT_TRUE(listener.events().empty());
    EXPECT_EQ(std::memcmp(edit(kTrack), before.bytes(), sizeof(ProgramRecord)), 0);
    EXPECT_EQ(host->getProgramParameter(kTrack, kProgramSelectedDrumKey, 0, 0), 0);
}

TEST_F(ProgramHost, ResonanceSwitchBitSevenSetMeansOffAndCutsOnlyOnChange) {
    uint8_t* p = edit(kTrack);
    // Bit 7 works inverted: 0x2A has it clear and means on, 0xAA means off with the resonance
    // value 0x2A kept below it.
    p[93] = 0x2A;
    host->setProgramParameter(kTrack, kProgramVdf1ResonanceSwitch, 0, 1, 0); // already on
    EXPECT_EQ(p[93], 0x2A);
    EXPECT_EQ(cuts(kTrack), 0u);
    host->setProgramParameter(kTrack, kProgramVdf1ResonanceSwitch, 0, 0, 0); // off
    EXPECT_EQ(p[93], 0xAA);
    EXPECT_EQ(host->getProgramParameter(kTrack, kProgramVdf1ResonanceSwitch, 0, 0), 0);
    EXPECT_EQ(cuts(kTrack), 1u);
    // Read from the switch argument, the 9 would turn resonance on; the value argument -3 counts
    // as 0, so it stays off.
    host->setProgramParameter(kTrack, kProgramVdf1ResonanceSwitch, 9, -3, 0); // reads the value argument
    EXPECT_EQ(p[93], 0xAA);
    // The resonance value keeps the switch.
    host->setProgramParameter(kTrack, kProgramVdf1Resonance, 0, 60, 0);
    EXPECT_EQ(p[93], 0x80 | 60);
    EXPECT_EQ(host->getProgramParameter(kTrack, kProgramVdf1Resonance, 1, 0), 60);
    host->setProgramParameter(kTrack, kProgramVdf1ResonanceSwitch, 0, 1, 0);
    EXPECT_EQ(p[93], 60);
    EXPECT_EQ(host->getProgramParameter(kTrack, kProgramVdf1ResonanceSwitch, 0, 0), 1);
}

TEST_F(ProgramHost, OffsetControlledBytesCarryTheTracksOffset) {
    // An offset of 30 raises OSC 1 and lowers OSC 2: 80 + 30 is limited to 99, and 80 - 30 gives
    // 50. The program byte holds the result including the offset, so the getter answers 50 and not
    // the 80 that was set.
    host->trackOffsetRecord(kHostModeMulti, kTrack).bytes[0] = 30; // OSC balance
    host->setProgramParameter(kTrack, kProgramOsc1Level, 0, 80, 0);
    host->setProgramParameter(kTrack, kProgramOsc2Level, 0, 80, 0);
    EXPECT_EQ(edit(kTrack)[108], 99);
    EXPECT_EQ(edit(kTrack)[149], 50);
    EXPECT_EQ(host->getProgramParameter(kTrack, kProgramOsc2Level, 1, 0), 50);

    // The lower limit applies after the offset as well: 30 - 50 is -20 and is stored as 0.
    host->trackOffsetRecord(kHostModeMulti, kTrack).bytes[1] = uint8_t(-50); // cutoff
    host->setProgramParameter(kTrack, kProgramVdf2Cutoff, 0, 30, 0);
    EXPECT_EQ(edit(kTrack)[133], 0);
    EXPECT_EQ(cuts(kTrack), 0u);
}

// ---- Entry checks and auditions ------------------------------------------------------------

TEST_F(ProgramHost, IdAbove168ChangesNothingAndStillRefreshesThePlayingCopy) {
    // The planted byte makes the copies differ, which the assertion below confirms; otherwise the
    // refresh after the refused id could not be seen.
    edit(3)[100] = 42; // an edit the playing copy has not seen yet
    ASSERT_FALSE(playingMatchesEdit(3, 3));
    const ProgramRecord before = *host->GetTrackProgramData(3);
    host->setProgramParameter(3, 200, 0, 5, 0);
    EXPECT_TRUE(listener.events().empty());
    EXPECT_EQ(std::memcmp(edit(3), before.bytes(), sizeof(ProgramRecord)), 0);
    EXPECT_TRUE(playingMatchesEdit(3, 3));
    EXPECT_EQ(host->getProgramParameter(3, 200, 0, 0), 0);
    EXPECT_EQ(host->getProgramParameter(3, -1, 0, 0), 0);
}

// A bad track number is dropped here and not clamped as in the rate updates, since clamping would
// edit track 7 or 0 by mistake. Track 8 is refused too: the preview part has no edit program.
TEST_F(ProgramHost, TracksOutsideZeroToSevenAreIgnored) {
    for (int track : {-1, 8, 9, 1000}) {
        host->setProgramParameter(track, kProgramOsc2Interval, 0, 5, 0);
        EXPECT_EQ(host->getProgramParameter(track, kProgramOsc2Interval, 0, 0), 0);
    }
    EXPECT_TRUE(listener.events().empty());
    for (int part = 0; part < kPlayingTrackCount; ++part) EXPECT_EQ(cuts(part), 0u);
}

TEST_F(ProgramHost, CombinationAuditionDropsEveryCallAndTheRefresh) {
    // Id 200 would normally still refresh the playing copy. During a combination audition even
    // that is held back, as it would overwrite what is being auditioned, so the planted byte must
    // not arrive. Reading stays possible.
    edit(4)[100] = 42;
    host->auditionState().combinationAudition.store(1);
    host->setProgramParameter(4, kProgramOsc2Interval, 0, 5, 0);
    host->setProgramParameter(4, 200, 0, 5, 0);
    EXPECT_TRUE(listener.events().empty());
    EXPECT_EQ(host->getProgramParameter(4, kProgramOsc2Interval, 0, 0), readSigned8(edit(4)[21]));
    EXPECT_NE(edit(4)[21], 5);
    EXPECT_FALSE(playingMatchesEdit(4, 4));
}

TEST_F(ProgramHost, ProgramAuditionDropsOnlyTheCurrentTrack) {
    // Track 3 is made current because a program audition blocks edits of the current track only;
    // the same edit on track 4 is stored and notified as usual.
    host->editorState().multi[EditorState::kMultiCurrentTrack] = 3;
    host->auditionState().programAudition.store(1);
    edit(3)[21] = 0;
    host->setProgramParameter(3, kProgramOsc2Interval, 0, 5, 0);
    EXPECT_EQ(edit(3)[21], 0);
    EXPECT_TRUE(listener.events().empty());
    host->setProgramParameter(4, kProgramOsc2Interval, 0, 5, 0);
    EXPECT_EQ(edit(4)[21], 5);
    EXPECT_EQ(listener.events(), Events{changed(4, kProgramOsc2Interval)});
}

TEST_F(ProgramHost, ProgramModeEditsItsProgramAndRefreshesPartZero) {
    enterMode(kHostModeProgram);
    host->setProgramParameter(0, kProgramOsc2Detune, 0, 17, 0);
    EXPECT_EQ(host->programModeRecord().program.bytes()[22], 17);
    EXPECT_EQ(host->getPlayingProgram(0).bytes()[22], 17);
    EXPECT_EQ(listener.events(), Events{changed(0, kProgramOsc2Detune)});

    // Another track still reaches the one program; part 0 plays it, part 5 is untouched.
    const ProgramRecord part5 = host->getPlayingProgram(5);
    host->setProgramParameter(5, kProgramOsc2Detune, 0, -9, 0);
    EXPECT_EQ(readSigned8(host->getPlayingProgram(0).bytes()[22]), -9);
    EXPECT_EQ(std::memcmp(host->getPlayingProgram(5).bytes(), part5.bytes(), sizeof(ProgramRecord)), 0);
}

TEST_F(ProgramHost, CombinationModeEditsTheCombinationTrackProgram) {
    enterMode(kHostModeCombination);
    // Each mode owns its programs. The multi program of the same track gets a known 0, and it must
    // still be 0 after the combination edit has stored 200 as 127.
    host->multiRecord().programs[6].bytes()[94] = 0;
    host->setProgramParameter(6, kProgramVdf1KeyTrackCentre, 0, 200, 0);
    EXPECT_EQ(host->combinationRecord().programs[6].bytes()[94], 127);
    EXPECT_EQ(host->getPlayingProgram(6).bytes()[94], 127);
    EXPECT_EQ(host->multiRecord().programs[6].bytes()[94], 0);
}

} // namespace
