/*
 * Drives the pad controller with touch positions and checks what comes out on three paths: MIDI
 * messages, note callbacks to a delegate, and parameter writes in a real engine host. A fixture
 * wires the controller to a recording sender, a recording delegate, a scale and an environment
 * whose notifications wait in a manual queue until a test drains them. The pitch pad tests follow
 * chords from touch to release. The parameter pad tests follow one cycle: values are saved when
 * the pad goes down, moves write offsets from those saved values, and the release or a mode change
 * writes them back.
 */
#include "ui/perform/V9Jumel.h"

#include "app/bridge/AppEnvironment.h"
#include "app/bridge/BridgeFixtures.h"
#include "engine/host/CV9Host.h"
#include "engine/host/HostMode.h"
#include "engine/host/TrackParameters.h"
#include "harness/RecordingMidiSender.h"
#include "platform/foundation/MainQueue.h"
#include "scale/ScaleHost.h"
#include "scale/ScaleType.h"
#include "ui/perform/V9JumelDelegate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zem {
namespace {

using Lines = std::vector<std::string>;

// Keeps callbacks in arrival order, so a test can check that old notes end before new ones start.
// Taking the lines also empties the list, which makes each check cover only the steps since the
// last one.
class RecordingJumelDelegate : public V9JumelDelegate {
public:
    void noteOn(V9Jumel&, int note) override { lines.push_back("on " + std::to_string(note)); }
    void noteOff(V9Jumel&, int note) override { lines.push_back("off " + std::to_string(note)); }
    Lines take() { return std::exchange(lines, {}); }
    Lines lines;
};

// The real engine host behind an environment without audio device; the engine's
// reports reach the log through a manual main queue.
struct JumelFixture {
    // Member order matters here: the environment holds pointers to the clock, queue and center,
    // and the controller points to the members above it. Destruction runs in reverse, so the
    // controller goes first and the three services outlive the environment.
    test::FakeClock clock;
    ManualMainQueue queue;
    NotificationCenter center;
    test::NotificationLog posted{center};
    std::unique_ptr<AppEnvironment> environment;
    test::RecordingMidiSender midi;
    ScaleHost scale{nullptr};
    RecordingJumelDelegate notes;
    V9Jumel jumel;

    // The mode is set before the controller is attached, and the reports caused by this setup are
    // thrown away at the end, so a test starts with an empty log.
    explicit JumelFixture(int32_t mode = kHostModeCombination) {
        BridgeServices services;
        services.clock = &clock;
        services.mainQueue = &queue;
        services.center = &center;
        environment = std::make_unique<AppEnvironment>(44100.0f, std::move(services));
        host().setMode(mode, 1);
        jumel.setEnvironment(environment.get());
        jumel.setMidiSender(&midi);
        jumel.setScale(&scale);
        jumel.setDelegate(&notes);
        takeWrites();
    }
    CV9Host& host() { return *environment->getHost(); }
    void setChannel(int track, int channel) {
        host().setTrackParameter(track, kTrackMidiChannel, channel, 0, 0);
    }
    int track(int t, int32_t id) { return host().getTrackParameter(t, id, 0, 0); }
    void setTrack(int t, int32_t id, int value) { host().setTrackParameter(t, id, 0, value, 0); }

    // The engine's parameter reports since the last call, "track 3 id 18" or "master 2".
    Lines takeWrites() {
        // Reports wait in the manual queue, so without this drain the log would miss writes made
        // just before the call.
        queue.drain();
        Lines writes;
        for (const std::string& line : posted.lines) {
            // Cuts out the text between "key=" and the next space, so "trackNumber=3 " gives "3".
            // For a field at the end of the line no space is found, the length becomes very large,
            // and substr stops at the end of the string. The key itself must be present.
            const auto field = [&line](const std::string& key) {
                const auto at = line.find(key + "=");
                return line.substr(at + key.size() + 1, line.find(' ', at) - at - key.size() - 1);
            };
            // Searching backwards from position 0 is a prefix test. Lines of other notifications
            // match none of the three branches and are dropped.
            if (line.rfind(V9HostEventTrackParameterDidChange, 0) == 0)
                writes.push_back("track " + field("trackNumber") + " id " + field("parameterID"));
            else if (line.rfind(V9HostEventMasterEffectRoutingParameterDidChange, 0) == 0)
                writes.push_back("master " + field("parameterID"));
            else if (line.rfind(V9HostEventInsertEffectRoutingParameterDidChange, 0) == 0)
                writes.push_back("insert " + field("trackNumber") + " id " + field("parameterID"));
        }
        // Clearing here is what limits the next call to newer reports.
        posted.lines.clear();
        return writes;
    }
};

// ---- Setup and the MIDI output ----

TEST(V9Jumel, StartsUpAndDownWithNoPositionsAndSendsNothingWithoutAnEnvironment) {
    V9Jumel jumel;
    EXPECT_FALSE(jumel.isParameterHold());
    EXPECT_FALSE(jumel.isParamPadDown());
    EXPECT_EQ(jumel.paramPadMode(), kParamPadJoystick);
    EXPECT_EQ(jumel.previousPad0X(), -1);
    EXPECT_EQ(jumel.previousVariation(), 0);
    EXPECT_EQ(jumel.lastParamX(), -1);
    EXPECT_EQ(jumel.lastParamY(), -1);
    EXPECT_EQ(jumel.host(), nullptr);
    EXPECT_EQ(jumel.midiSender(), nullptr);
    EXPECT_EQ(jumel.currentMidiCh(), 0);
    EXPECT_EQ(jumel.jumelMask(), V9Jumel::TrackMask{});

    // Without a scale host or an output, touches do nothing and break nothing.
    jumel.pitchPadTouched(10, 10);
    // The default mode is the joystick, which would send MIDI, so this touch covers the case of a
    // missing sender.
    jumel.paramPadTouched(100, 100);
    jumel.paramPadTouchReleased(100, 100);
    EXPECT_EQ(jumel.previousPad0X(), -1);
    EXPECT_EQ(jumel.stackNotes(), (std::array<int32_t, 128>{}));

    jumel.setEnvironment(nullptr);
    EXPECT_EQ(jumel.midiSender(), nullptr);
}

TEST(V9Jumel, TakesTheHostAndTheQueueOfItsEnvironment) {
    JumelFixture f;
    EXPECT_EQ(f.jumel.host(), &f.host());
    EXPECT_EQ(f.jumel.environment(), f.environment.get());

    // This controller gets no sender of its own, unlike the fixture's, so the one it reports must
    // come from the environment. Clearing the environment has to take both the host and that
    // sender away again.
    V9Jumel own;
    own.setEnvironment(f.environment.get());
    EXPECT_NE(own.midiSender(), nullptr); // the environment's queue
    own.setEnvironment(nullptr);
    EXPECT_EQ(own.host(), nullptr);
    EXPECT_EQ(own.midiSender(), nullptr);
}

TEST(V9Jumel, ProcessMidiNowStampsWithThePresentHostTimeAndSkipsEmptyMessages) {
    JumelFixture f;
    f.midi.time = 123'456;
    // The empty message must leave no entry, so the single entry found below belongs to the second
    // call.
    f.jumel.processMidiNow({});
    const uint8_t bytes[] = {0xB0, 1, 5};
    f.jumel.processMidiNow(bytes);
    ASSERT_EQ(f.midi.messages.size(), 1u);
    EXPECT_EQ(f.midi.messages[0], (test::RecordingMidiSender::Message{123'456, {0xB0, 1, 5}}));
}

// ---- Joystick ----

TEST(V9JumelJoystick, BendsOutsideTheDeadZoneAndSplitsYIntoControllers1And2) {
    // Bend is measured from the edge of the dead zone, not from the centre, so it starts without a
    // jump. The expected values fit 8191 / 56 per step: x 73 is one step past 72 and gives 8192 +
    // 146 = 8338, and x 127 is 55 steps past and gives 16237, just short of the 16383 maximum. On
    // the y axis one controller is always 0 while the other carries the distance from 64.
    JumelFixture f;
    struct Row {
        int x, y;
        Lines sent;
    };
    const Row rows[] = {
        {60, 64, {"E0 00 40", "B0 01 00", "B0 02 00"}},
        {70, 64, {"E0 00 40", "B0 01 00", "B0 02 00"}},
        {56, 64, {"E0 00 40", "B0 01 00", "B0 02 00"}}, // the dead zone's edges
        {72, 64, {"E0 00 40", "B0 01 00", "B0 02 00"}},
        {73, 64, {"E0 12 41", "B0 01 00", "B0 02 00"}},  // 8338
        {55, 64, {"E0 6E 3E", "B0 01 00", "B0 02 00"}},  // 8046
        {0, 64, {"E0 01 00", "B0 01 00", "B0 02 00"}},   // 1
        {127, 64, {"E0 6D 7E", "B0 01 00", "B0 02 00"}}, // 16237
        {64, 63, {"E0 00 40", "B0 01 00", "B0 02 02"}},
        {64, 65, {"E0 00 40", "B0 01 02", "B0 02 00"}},
        {64, 127, {"E0 00 40", "B0 01 7D", "B0 02 00"}}, // 125
        {64, 0, {"E0 00 40", "B0 01 00", "B0 02 7F"}},   // 127
    };
    for (const Row& row : rows) {
        // The recorder is emptied for each row, since the comparison is with the whole list of
        // lines.
        f.midi.clear();
        f.jumel.sendJoystickValue(row.x, row.y);
        EXPECT_EQ(f.midi.lines(), row.sent) << "x " << row.x << " y " << row.y;
    }
}

TEST(V9JumelJoystick, EachMoveSendsOnTheCurrentTracksChannelAndTheReleaseCentres) {
    JumelFixture f;
    // The channel belongs to the track, so the test moves to a track with a channel other than 0
    // to show that the status bytes follow it.
    f.setChannel(2, 5);
    f.host().setCurrentTrack(2);
    ASSERT_EQ(f.jumel.currentMidiCh(), 5);

    f.midi.time = 7;
    f.takeWrites();
    f.jumel.paramPadTouched(73, 127);
    f.midi.time = 8;
    // Repeating the position sends nothing, which is why three messages each for touch, move and
    // release make nine in all.
    f.jumel.paramPadTouchMoved(73, 127); // the position already applied
    f.jumel.paramPadTouchMoved(0, 0);
    f.midi.time = 9;
    f.jumel.paramPadTouchReleased(0, 0);

    EXPECT_EQ(f.midi.lines(), (Lines{"E5 12 41", "B5 01 7D", "B5 02 00", "E5 01 00", "B5 01 00", "B5 02 7F",
                                     "E5 00 40", "B5 01 00", "B5 02 00"}));
    // Messages 0, 3 and 8 belong to the touch, the second move and the release, so each group
    // carries the time at which its own event ran.
    EXPECT_EQ(f.midi.messages[0].time, 7u);
    EXPECT_EQ(f.midi.messages[3].time, 8u);
    EXPECT_EQ(f.midi.messages[8].time, 9u);
    EXPECT_FALSE(f.jumel.isParamPadDown());
    EXPECT_EQ(f.jumel.lastParamX(), -1);
    EXPECT_EQ(f.takeWrites(), Lines{}); // the joystick writes no parameter
}

// ---- Pitch pad ----

struct PitchPad : JumelFixture {
    // C major from octave 4 with three voices, so column 0 is the chord 60, 64, 67. With seven
    // scale steps, seven columns make an octave.
    PitchPad() {
        scale.setScaleType(kScaleIonian);
        scale.setKey(0);
        scale.setOctPosition(4);
        scale.setScaleSteps(7);
        scale.setVoiceCount(3);
    }
    // Reads the controller's own note table instead of the callbacks, so the tests can show that
    // both agree. A nonzero entry means the note is sounding.
    Lines sounding() const {
        Lines out;
        for (int n = 0; n < 128; ++n)
            if (jumel.stackNotes()[std::size_t(n)] != 0) out.push_back(std::to_string(n));
        return out;
    }
};

// With three voices y picks one of seven rows, numbered -3 to 3. At y 64, 7 * 64 / 127 is 3, less
// 3 is inversion 0; at y 100 it is 5, less 3 is inversion 2.
TEST(V9JumelPitchPad, PlaysTheColumnsChordInTheRowsInversionAndKeepsCommonNotes) {
    PitchPad f;
    ASSERT_EQ(f.scale.steps(), 7);
    f.jumel.pitchPadTouched(0, 64);
    EXPECT_EQ(f.notes.take(), (Lines{"on 60", "on 64", "on 67"}));

    // Inversion 2 lifts the two lowest notes by an octave: 60 and 64 become 72 and 76. Note 67 is
    // in both chords, so it gets neither an off nor a second on.
    f.jumel.pitchPadTouchMoved(0, 100); // inversion 2: {67, 72, 76}
    EXPECT_EQ(f.notes.take(), (Lines{"off 60", "off 64", "on 72", "on 76"}));
    EXPECT_EQ(f.sounding(), (Lines{"67", "72", "76"}));

    f.jumel.pitchPadTouchMoved(0, 100); // the chord already played
    f.jumel.pitchPadTouchMoved(0, 101); // another row, the same inversion
    EXPECT_EQ(f.notes.take(), Lines{});
    EXPECT_EQ(f.jumel.previousPad0X(), 0);
    EXPECT_EQ(f.jumel.previousVariation(), 2);

    // The release ends the notes that are sounding and resets the column to -1, so a later touch
    // at the same place plays again.
    f.jumel.pitchPadTouchReleased(0, 101);
    EXPECT_EQ(f.notes.take(), (Lines{"off 67", "off 72", "off 76"}));
    EXPECT_EQ(f.sounding(), Lines{});
    EXPECT_EQ(f.jumel.previousPad0X(), -1);

    // The pitch pad reports to its delegate only: no MIDI of its own.
    EXPECT_TRUE(f.midi.messages.empty());
}

// At x 127 the column formula gives 15, one past the end, and is held to 14. Two octaves above
// column 0 that chord is 60 + 24 = 84, 88 and 91.
TEST(V9JumelPitchPad, TheRightEdgeTakesTheLastColumnAndTheEdgesTheOuterInversions) {
    PitchPad f;
    // Column 14 is two octaves above column 0: C again, here in root position.
    f.jumel.pitchPadTouched(127, 64);
    EXPECT_EQ(f.notes.take(), (Lines{"on 84", "on 88", "on 91"}));
    f.jumel.pitchPadTouchMoved(126, 64); // 15 * 126 / 127 = 14: the same column
    EXPECT_EQ(f.notes.take(), Lines{});

    f.jumel.pitchPadTouchMoved(0, 127); // inversion +3 is clamped to 3
    EXPECT_EQ(f.jumel.previousVariation(), 3);
    f.jumel.pitchPadTouchMoved(0, 0);
    EXPECT_EQ(f.jumel.previousVariation(), -3);
}

// Notes from 128 up have no slot in the 128-entry table. They are skipped one by one, so the rest
// of the chord still plays and the release has exactly as many notes to end.
TEST(V9JumelPitchPad, AChordReachingPast127PlaysOnlyItsNotesBelow128) {
    PitchPad f;
    f.scale.setOctPosition(7);
    f.jumel.pitchPadTouched(127, 127); // column 14, inversion 3 from octave 7: far above 127
    const Chord chord = f.scale.voicedChordAt(14, 3);
    Lines expected;
    for (int i = 0; i < chord.Count; ++i)
        if (chord.Notes[i] < 128) expected.push_back("on " + std::to_string(chord.Notes[i]));
    // Guards the test itself: if the whole chord fitted below 128, the comparison that follows
    // would prove nothing about skipping.
    ASSERT_LT(expected.size(), std::size_t(chord.Count)); // the fixture reaches past 127
    EXPECT_EQ(f.notes.take(), expected);

    f.jumel.pitchPadTouchReleased(127, 127);
    EXPECT_EQ(f.notes.take().size(), expected.size());
}

TEST(V9JumelPitchPad, AVoiceCountChangeWhileHeldWaitsForTheNextChangeOfChord) {
    PitchPad f;
    f.jumel.pitchPadTouched(0, 64);
    f.notes.take();
    // The controller compares column and inversion, not the notes, so a new voice count alone does
    // not replay the chord.
    f.scale.setVoiceCount(4);
    // y 64 with 4 voices: 9 * 64 / 127 - 4 = 0, the inversion already played.
    f.jumel.pitchPadTouchMoved(0, 64);
    EXPECT_EQ(f.notes.take(), Lines{});
    EXPECT_EQ(f.sounding(), (Lines{"60", "64", "67"}));

    // 15 * 10 / 127 is 1, a new column, and that makes the controller fetch a chord again with the
    // current voice count.
    f.jumel.pitchPadTouchMoved(10, 64); // column 1: four voices now
    EXPECT_EQ(static_cast<int>(f.sounding().size()), 4);
}

// A second note-on for a sounding note is swallowed and not counted, so one note-off ends it and
// the next finds nothing to release.
TEST(V9JumelPitchPad, NoteOnStrikesOnceAndNoteOffReleasesOnlySoundingNotes) {
    PitchPad f;
    f.jumel.noteOn(60);
    f.jumel.noteOn(60);
    f.jumel.noteOff(61);
    f.jumel.noteOff(60);
    f.jumel.noteOff(60);
    f.jumel.noteOn(128); // outside the 128 notes: nothing
    f.jumel.noteOff(-1);
    EXPECT_EQ(f.notes.take(), (Lines{"on 60", "off 60"}));
}

// ---- Parameter pad on tracks ----

// Tracks 0 and 3 on channel 4 with track 3 current, every other track on channel 9.
struct TrackPad : JumelFixture {
    // Gives the tracks known starting values so that the expected results can be worked out as
    // start plus offset. Program mode keeps track 0 as the current one. The final call drops the
    // reports of this setup.
    explicit TrackPad(int32_t mode = kHostModeCombination) : JumelFixture(mode) {
        for (int t = 0; t < 8; ++t) setChannel(t, t == 0 || t == 3 ? 4 : 9);
        if (mode != kHostModeProgram) host().setCurrentTrack(3);
        for (int t = 0; t < 8; ++t) {
            setTrack(t, kTrackLevel, 90);
            setTrack(t, kTrackOscBalanceOffset, 10);
            setTrack(t, kTrackCutoffOffset, -20);
            setTrack(t, kTrackResonanceOffset, 5);
        }
        takeWrites();
    }
};

TEST(V9JumelParamPad, TheMaskHoldsTheTracksOnTheCurrentChannel) {
    TrackPad f;
    EXPECT_EQ(f.jumel.currentMidiCh(), 4);
    // Tracks 0 and 3 share channel 4 with the current track, so their entries are 1.
    EXPECT_EQ(f.jumel.jumelMask(), (V9Jumel::TrackMask{1, 0, 0, 1, 0, 0, 0, 0}));
}

TEST(V9JumelParamPad, OscModeMovesTheMaskedTracksAndTheReleaseRestoresThem) {
    TrackPad f;
    f.jumel.setParamPadMode(kParamPadOsc);
    // Positions 0..127 map to offsets -50..50 by rounding 100 * position / 127 and taking 50 away:
    // 64 gives 50 - 50 = 0 and 127 gives 50.
    f.jumel.paramPadTouched(64, 127); // dx 0, dy +50: level 140 written as 100
    EXPECT_TRUE(f.jumel.isParamPadDown());
    // Both parameters are written for each masked track, even though one offset is 0 here.
    EXPECT_EQ(f.takeWrites(), (Lines{"track 0 id 18", "track 0 id 0", "track 3 id 18", "track 3 id 0"}));
    EXPECT_EQ(f.track(0, kTrackLevel), 99); // the host keeps the level to its own range
    EXPECT_EQ(f.track(3, kTrackLevel), 99);
    EXPECT_EQ(f.track(0, kTrackOscBalanceOffset), 10);
    EXPECT_EQ(f.track(1, kTrackLevel), 90); // another channel: untouched

    // Offsets are added to the values saved at touch down, not to the present ones: the level
    // becomes 90 - 50 = 40, not 99 - 50 = 49. Moving about therefore piles up no error from
    // clamping.
    f.jumel.paramPadTouchMoved(0, 0); // dx -50, dy -50
    EXPECT_EQ(f.track(3, kTrackOscBalanceOffset), -40);
    EXPECT_EQ(f.track(3, kTrackLevel), 40);
    f.jumel.paramPadTouchMoved(0, 0); // the position already applied
    // Drops the earlier reports, so the empty result below concerns the last repeated move alone.
    f.takeWrites();
    f.jumel.paramPadTouchMoved(0, 0);
    EXPECT_EQ(f.takeWrites(), Lines{});

    f.jumel.paramPadTouchReleased(0, 0);
    // The release reports the same writes in the same order as a move, this time with the saved
    // values.
    EXPECT_EQ(f.takeWrites(), (Lines{"track 0 id 18", "track 0 id 0", "track 3 id 18", "track 3 id 0"}));
    for (int t : {0, 3}) {
        EXPECT_EQ(f.track(t, kTrackLevel), 90) << t;
        EXPECT_EQ(f.track(t, kTrackOscBalanceOffset), 10) << t;
    }
    EXPECT_FALSE(f.jumel.isParamPadDown());
    EXPECT_TRUE(f.midi.messages.empty());
}

TEST(V9JumelParamPad, FilterModeOffsetsCutoffAndResonanceWithinTheirRanges) {
    TrackPad f(kHostModeMulti);
    f.jumel.setParamPadMode(kParamPadFilter);
    f.jumel.paramPadTouched(127, 100); // dx +50, dy round(78.74) - 50 = 29
    EXPECT_EQ(f.takeWrites(), (Lines{"track 0 id 19", "track 0 id 20", "track 3 id 19", "track 3 id 20"}));
    // -20 + 50 = 30 for the cutoff and 5 + 29 = 34 for the resonance, both within range.
    EXPECT_EQ(f.track(3, kTrackCutoffOffset), 30);
    EXPECT_EQ(f.track(3, kTrackResonanceOffset), 34);
    f.jumel.paramPadTouchMoved(0, 0);
    // -20 - 50 = -70 is clamped to -50, while the resonance reaches 5 - 50 = -45 without clamping.
    EXPECT_EQ(f.track(0, kTrackCutoffOffset), -50);
    EXPECT_EQ(f.track(0, kTrackResonanceOffset), -45);
    EXPECT_EQ(f.track(2, kTrackCutoffOffset), -20);

    f.jumel.paramPadTouchReleased(0, 0);
    EXPECT_EQ(f.track(0, kTrackCutoffOffset), -20);
    EXPECT_EQ(f.track(3, kTrackResonanceOffset), 5);
}

// The mask is worked out again at release, so only tracks on the current channel at that moment
// get their saved values back.
TEST(V9JumelParamPad, ATrackLeavingTheChannelWhileDownIsNotRestored) {
    TrackPad f;
    f.jumel.setParamPadMode(kParamPadOsc);
    f.jumel.paramPadTouched(127, 64);
    // 10 + 50 = 60, clamped to 50.
    EXPECT_EQ(f.track(0, kTrackOscBalanceOffset), 50);
    f.setChannel(0, 9);
    f.takeWrites();
    f.jumel.paramPadTouchReleased(127, 64);
    EXPECT_EQ(f.takeWrites(), (Lines{"track 3 id 18", "track 3 id 0"}));
    EXPECT_EQ(f.track(0, kTrackOscBalanceOffset), 50);
    EXPECT_EQ(f.track(3, kTrackOscBalanceOffset), 10);
}

TEST(V9JumelParamPad, HoldSavesOnceKeepsTheValuesBetweenTouchesAndRestoresWhenTurnedOff) {
    TrackPad f;
    f.jumel.setParamPadMode(kParamPadOsc);
    f.jumel.setIsParameterHold(true);
    // Switching hold on saves the values and counts as down, although no finger has touched the
    // pad yet.
    EXPECT_TRUE(f.jumel.isParamPadDown());
    f.jumel.paramPadTouched(127, 64);
    f.jumel.paramPadTouchReleased(127, 64);
    EXPECT_EQ(f.track(3, kTrackOscBalanceOffset), 50); // left as it was
    EXPECT_TRUE(f.jumel.isParamPadDown());

    // A second touch moves relative to the values saved when hold was switched on.
    f.jumel.paramPadTouched(0, 64);
    // 10 - 50 = -40 shows that the base is still the 10 saved at the start. Had the second touch
    // saved again, the base would be 50 and the result 0.
    EXPECT_EQ(f.track(3, kTrackOscBalanceOffset), -40);
    f.jumel.paramPadTouchReleased(0, 64);
    EXPECT_EQ(f.track(3, kTrackOscBalanceOffset), -40);

    // With hold on, a finger release restores nothing, so turning hold off is the step that writes
    // the saved values back and marks the pad as up.
    f.jumel.setIsParameterHold(false);
    EXPECT_FALSE(f.jumel.isParamPadDown());
    EXPECT_EQ(f.track(3, kTrackOscBalanceOffset), 10);
    EXPECT_EQ(f.track(0, kTrackOscBalanceOffset), 10);
}

TEST(V9JumelParamPad, AModeChangeWhileDownRestoresUnderTheOldModeAndSavesUnderTheNew) {
    TrackPad f;
    f.jumel.setParamPadMode(kParamPadOsc);
    f.jumel.paramPadTouched(127, 127);
    f.takeWrites();

    f.jumel.setParamPadMode(kParamPadFilter);
    // The saved numbers belong to the old mode's parameters. They must be written back before the
    // new mode's values replace them in the same arrays, or a level would end up in a filter
    // offset.
    EXPECT_EQ(f.takeWrites(), (Lines{"track 0 id 18", "track 0 id 0", "track 3 id 18", "track 3 id 0"}));
    EXPECT_EQ(f.track(3, kTrackOscBalanceOffset), 10);
    EXPECT_EQ(f.track(3, kTrackLevel), 90);
    EXPECT_EQ(f.jumel.lastXValue()[3], -20); // the cutoff, saved now
    EXPECT_EQ(f.jumel.lastYValue()[3], 5);

    f.jumel.paramPadTouchMoved(64, 64);
    // Leaving the filter mode while down restores it, and switching to the joystick sends no MIDI
    // by itself, so the three messages checked below come from the release.
    f.jumel.setParamPadMode(kParamPadJoystick);
    f.jumel.setParamPadMode(7); // not a mode: ignored
    EXPECT_EQ(f.jumel.paramPadMode(), kParamPadJoystick);
    f.jumel.paramPadTouchReleased(64, 64);
    EXPECT_EQ(f.track(3, kTrackCutoffOffset), -20);
    EXPECT_EQ(f.midi.lines(), (Lines{"E4 00 40", "B4 01 00", "B4 02 00"})); // the joystick's release

    // Up, a mode change only stores.
    f.takeWrites();
    // With the pad up there is nothing saved to restore, so no write may be reported.
    f.jumel.setParamPadMode(kParamPadOsc);
    EXPECT_EQ(f.takeWrites(), Lines{});
}

TEST(V9JumelParamPad, ProgramModeMovesTrack0Only) {
    // Tracks 1-7 answer channel 0 in program mode, so with track 0 on channel 0 the mask
    // covers every track; the host ignores the writes to tracks 1-7.
    JumelFixture f(kHostModeProgram);
    f.setChannel(0, 0);
    f.setTrack(0, kTrackOscBalanceOffset, 10);
    ASSERT_EQ(f.host().getCurrentTrack(), 0);
    EXPECT_EQ(f.jumel.jumelMask(), (V9Jumel::TrackMask{1, 1, 1, 1, 1, 1, 1, 1}));
    f.jumel.setParamPadMode(kParamPadOsc);
    // y 64 is offset 0, so only the balance changes: 10 - 50 = -40.
    f.jumel.paramPadTouched(0, 64);
    EXPECT_EQ(f.track(0, kTrackOscBalanceOffset), -40);
    for (int t = 1; t < 8; ++t) EXPECT_EQ(f.track(t, kTrackOscBalanceOffset), 0) << t;
    f.jumel.paramPadTouchReleased(0, 64);
    EXPECT_EQ(f.track(0, kTrackOscBalanceOffset), 10);
    for (int t = 1; t < 8; ++t) EXPECT_EQ(f.track(t, kTrackOscBalanceOffset), 0) << t;
}

// ---- Parameter pad on the effects ----

TEST(V9JumelParamPad, EffectModeRidesTheMasterWetLevelsFromTheirAverages) {
    for (int32_t mode : {kHostModeCombination, kHostModeMulti}) {
        JumelFixture f(mode);
        // Routing ids 2 and 3 follow x, 4 and 5 follow y. Each pair starts from its average
        // rounded down: (40 + 61) / 2 = 50 and (20 + 31) / 2 = 25.
        const int values[] = {40, 61, 20, 31};
        for (int i = 0; i < 4; ++i) f.host().setMasterEffectRoutingParameter(2 + i, 0, values[i]);
        f.takeWrites();

        f.jumel.setParamPadMode(kParamPadEffect);
        f.jumel.paramPadTouched(127, 0); // 50 + 50, 25 - 50
        EXPECT_EQ(f.jumel.lastXValue()[0], 50) << mode;
        EXPECT_EQ(f.jumel.lastYValue()[0], 25) << mode;
        // The host reports the wet levels of the selected effect (the first) only.
        EXPECT_EQ(f.takeWrites(), (Lines{"master 2", "master 3"})) << mode;
        // 50 + 50 = 100 and 25 - 50 = -25, which is clamped to 0. Both levels of a pair get the
        // same value.
        EXPECT_EQ(f.host().getMasterEffectRoutingParameter(2, 0), 100) << mode;
        EXPECT_EQ(f.host().getMasterEffectRoutingParameter(3, 0), 100) << mode;
        EXPECT_EQ(f.host().getMasterEffectRoutingParameter(4, 0), 0) << mode;
        EXPECT_EQ(f.host().getMasterEffectRoutingParameter(5, 0), 0) << mode;

        f.jumel.paramPadTouchReleased(127, 0);
        EXPECT_EQ(f.takeWrites(), (Lines{"master 2", "master 3"})) << mode;
        // The average is what was saved, so a release leaves 50 and 50 where 40 and 61 stood
        // before the touch.
        const int restored[] = {50, 50, 25, 25};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(f.host().getMasterEffectRoutingParameter(2 + i, 0), restored[i])
                << mode << " id " << 2 + i;
    }
}

TEST(V9JumelParamPad, EffectModeInProgramModeRidesTrack0sInsertRouting) {
    JumelFixture f(kHostModeProgram);
    f.host().setInsertEffectRoutingParameter(0, 2, 0, 40, 0);
    f.host().setInsertEffectRoutingParameter(0, 3, 0, 61, 0);
    f.host().setInsertEffectRoutingParameter(0, 4, 0, 70, 0);
    f.host().setInsertEffectRoutingParameter(0, 5, 0, 70, 0);
    f.takeWrites();

    f.jumel.setParamPadMode(kParamPadEffect);
    // The centre has offset 0 but still writes, so 40 and 61 are both replaced by their average of
    // 50.
    f.jumel.paramPadTouched(64, 64);
    EXPECT_EQ(f.takeWrites(), (Lines{"insert 0 id 2", "insert 0 id 3"})); // the selected effect's
    EXPECT_EQ(f.host().getInsertEffectRoutingParameter(0, 2, 0), 50);
    EXPECT_EQ(f.host().getInsertEffectRoutingParameter(0, 3, 0), 50);
    EXPECT_EQ(f.host().getInsertEffectRoutingParameter(0, 4, 0), 70);
    f.jumel.paramPadTouchMoved(64, 127);
    // 70 + 50 = 120, clamped to 100. The release brings it back to 70.
    EXPECT_EQ(f.host().getInsertEffectRoutingParameter(0, 5, 0), 100);
    f.jumel.paramPadTouchReleased(64, 127);
    EXPECT_EQ(f.host().getInsertEffectRoutingParameter(0, 5, 0), 70);
    EXPECT_EQ(f.host().getInsertEffectRoutingParameter(0, 2, 0), 50);
}

TEST(V9JumelParamPad, APositionOffThePadIsIgnored) {
    TrackPad f;
    f.jumel.setParamPadMode(kParamPadOsc);
    // Valid positions are 0..127. One outside must be refused before anything is saved, or the pad
    // would count as down with no touch to end it.
    f.jumel.paramPadTouched(128, 64);
    f.jumel.paramPadTouched(-1, 64);
    EXPECT_FALSE(f.jumel.isParamPadDown());
    EXPECT_EQ(f.takeWrites(), Lines{});
}

} // namespace
} // namespace zem
