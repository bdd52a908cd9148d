/*
 * Runs auditions through the host's preview part, number 8, and checks both the playing copies and
 * the events sent to the listener. The host keeps two sets of track data: edit records, which an
 * audition leaves alone, and playing copies, which it mutes or overwrites. Starting a program or
 * drum kit audition mutes the auditioned track and switches part 8 on; ending it switches part 8
 * off and brings tracks back as their edit switches say. The order of these steps is read from the
 * trackOnOffChanged events, so the listener is cleared before a call whose trace is compared.
 */
#include "SelectionFixture.h"

#include "engine/host/DefaultRecords.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zem;

namespace {

class PreviewPartTest : public zem::test::SelectionTest {
protected:
    // The on/off traces depend on the listener being attached here, once the base fixture has
    // finished its own set-up.
    void SetUp() override {
        SelectionTest::SetUp();
        host->addListener(&listener);
    }
    // Reads the switch of the playing copy, while isTrackOff answers from the edit record; the
    // tests compare the two. The off bit shares its byte with the channel, hence the mask.
    bool playingOff(int part) const {
        return (host->getPlayingTrack(part).bytes[TrackRecord::kChannel] & TrackRecord::kTrackOffBit) != 0;
    }
    std::string playingName(int part) const { return nameOf(host->getPlayingProgram(part).name); }
    std::vector<std::string> onOffTrace() const { return listener.eventsNamed("trackOnOffChanged"); }
    // Builds the expected trace in call order. An event names its track but not the new state, so
    // on or off has to be checked separately with playingOff.
    static std::vector<std::string> onOff(std::initializer_list<int> tracks) {
        std::vector<std::string> out;
        for (int t : tracks) out.push_back("trackOnOffChanged " + std::to_string(t));
        return out;
    }
    const uint8_t* playing8() const { return host->getPlayingProgram(kPreviewTrack).bytes(); }
};

} // namespace

// The initial combination is "First Combi": tracks 0-2 on, 3-7 switched off.

TEST_F(PreviewPartTest, TrackOnOffOfPlayingAndEditCopies) {
    listener.clear();
    // The second argument is the wanted off state and the third picks the copy: 1 for the playing
    // copy, 0 for the edit record. So (1, 1, 1) mutes what sounds and leaves the edit switch on.
    host->setTrackOnOff(1, 1, 1);
    EXPECT_TRUE(playingOff(1));
    EXPECT_EQ(host->isTrackOff(1), 0) << "the edit copy stays on";
    host->setTrackOnOff(1, 1, 0);
    EXPECT_EQ(host->isTrackOff(1), 1);
    EXPECT_FALSE(host->isTrackEnabled(1));
    host->setTrackOnOff(1, 0, 0);
    EXPECT_EQ(host->isTrackOff(1), 0);
    EXPECT_TRUE(host->isTrackEnabled(1));
    host->setTrackOnOff(kPreviewTrack, 0, 1);
    EXPECT_FALSE(playingOff(kPreviewTrack));
    // Tracks 9 and -1 are ignored without an event, so the trace below has four entries for the
    // four valid calls.
    host->setTrackOnOff(9, 0, 1);
    host->setTrackOnOff(-1, 0, 1);
    EXPECT_EQ(onOffTrace(), onOff({1, 1, 1, 8}));
    EXPECT_EQ(host->isTrackOff(8), 0) << "track 8 has no edit copy";
    EXPECT_EQ(host->isTrackOff(-2), 0);
    EXPECT_EQ(host->isTrackOff(5), 1);
}

// Part 8 takes the place of track 2: channel and outputs come from track 2, bank, index and
// program from the audition arguments. The trace 2, 8 shows that track 2 is muted before part 8
// comes on.
TEST_F(PreviewPartTest, ProgramAuditionOfACardProgram) {
    listener.clear();
    host->previewProgram(2, 0, 0);
    EXPECT_EQ(host->auditionState().programAudition.load(), 1);
    EXPECT_TRUE(playingOff(2));
    EXPECT_EQ(host->isTrackOff(2), 0);
    EXPECT_FALSE(playingOff(kPreviewTrack));
    EXPECT_EQ(playingName(kPreviewTrack), stored("Grand Piano"));
    EXPECT_EQ(playing8()[65], 129);
    EXPECT_EQ(playing8()[66], 229);
    EXPECT_EQ(nameOf(host->getPlayingProgram(kPreviewTrack).drumKit.name), stored("Kit Zero"));
    const uint8_t* t8 = host->getPlayingTrack(kPreviewTrack).bytes;
    const uint8_t* t2 = host->getPlayingTrack(2).bytes;
    EXPECT_EQ(t8[TrackRecord::kBank], 0);
    EXPECT_EQ(t8[TrackRecord::kIndex], 0);
    EXPECT_EQ(t8[TrackRecord::kChannel] & 0x0F, t2[TrackRecord::kChannel] & 0x0F);
    EXPECT_EQ(t8[TrackRecord::kOutputA], host->getTrackParameter(2, kTrackOutputA, 0, 0));
    EXPECT_EQ(t8[TrackRecord::kOutputB], host->getTrackParameter(2, kTrackOutputB, 0, 0));
    EXPECT_EQ(t8[TrackRecord::kInsertSwitch], 1);
    EXPECT_EQ(onOffTrace(), onOff({2, 8}));
    EXPECT_EQ(nameOf(host->combinationRecord().programs[2]), stored("Double")) << "the edit data stay";

    // A second audition may start without ending the first; its index is limited to 99, the last
    // one of the bank.
    host->previewProgram(2, 0, 500);
    EXPECT_EQ(host->getPlayingTrack(kPreviewTrack).bytes[TrackRecord::kIndex], 99) << "clamped to the bank";
}

// The program names its kit by number in the OSC 1 field. The audition copies that kit's record
// into the playing program and notes its bank and index beside it, without rewriting the
// reference.
TEST_F(PreviewPartTest, DrumsCardProgramCarriesItsOwnKit) {
    host->previewProgram(0, 0, 3);
    const ProgramRecord& p = host->getPlayingProgram(kPreviewTrack);
    EXPECT_EQ(nameOf(p.drumKit.name), stored("Kit Two"));
    EXPECT_EQ(p.drumKitBank, 0);
    EXPECT_EQ(p.drumKitIndex, 2);
    EXPECT_EQ(p.bytes()[ProgramRecord::kOsc1Number], 2) << "the kit reference stays in the program";
}

TEST_F(PreviewPartTest, EndingTheProgramAuditionRespectsTheEditSwitch) {
    host->previewProgram(2, 0, 0);
    host->setTrackOnOff(2, 1, 0); // the user switched track 2 off meanwhile
    listener.clear();
    // Part 8 goes off first. Track 2 then stays muted because its edit switch went off during the
    // audition, so no second event follows; track 1 below is still on in the edit record and
    // yields 8, 1.
    host->endProgramPreview(2);
    EXPECT_TRUE(playingOff(2));
    EXPECT_TRUE(playingOff(kPreviewTrack));
    EXPECT_EQ(host->auditionState().programAudition.load(), 0);
    EXPECT_EQ(onOffTrace(), onOff({8}));

    host->previewProgram(1, 0, 0);
    listener.clear();
    host->endProgramPreview(1);
    EXPECT_FALSE(playingOff(1));
    EXPECT_EQ(onOffTrace(), onOff({8, 1}));
}

TEST_F(PreviewPartTest, ProgramAloneOffBringsBackAllButTheCurrentTrack) {
    host->setCurrentTrack(4);
    for (int t = 3; t < 8; ++t) host->setTrackOnOff(t, 0, 0); // every edit track on
    host->setTrackOnOff(6, 1, 0);
    host->setProgramPreviewAlone(1, 1);
    for (int t = 0; t < 8; ++t) EXPECT_TRUE(playingOff(t)) << t;
    listener.clear();
    // The second argument decides whether the setting is stored: the tracks come back, yet
    // isProgramPreviewAlone still answers 1 from the call before. Of tracks 0-7, track 4 is left
    // out as the current track and track 6 because its edit switch is off, which leaves 0, 1, 2,
    // 3, 5, 7.
    host->setProgramPreviewAlone(0, 0);
    EXPECT_EQ(host->isProgramPreviewAlone(), 1) << "not stored";
    EXPECT_EQ(onOffTrace(), onOff({0, 1, 2, 3, 5, 7}));
    EXPECT_TRUE(playingOff(4));
    EXPECT_EQ(listener.eventsNamed("previewStateChanged"), std::vector<std::string>{"previewStateChanged 0"});
}

TEST_F(PreviewPartTest, DrumKitAuditionAloneAndWithTheTracks) {
    ASSERT_EQ(host->isDrumKitPreviewAlone(), 1);
    listener.clear();
    host->previewDrumKit(0, 0, 2);
    const ProgramRecord& p = host->getPlayingProgram(kPreviewTrack);
    EXPECT_EQ(nameOf(p.name), nameOf(initProgramTemplate().name)) << "the neutral program";
    EXPECT_EQ(nameOf(p.drumKit.name), stored("Kit Two"));
    EXPECT_EQ(p.bytes()[ProgramRecord::kOscMode], 2);
    EXPECT_EQ(host->getPlayingTrack(kPreviewTrack).bytes[TrackRecord::kSend1], 0);
    EXPECT_EQ(host->getPlayingTrack(kPreviewTrack).bytes[TrackRecord::kOutputA],
              host->combinationRecord().tracks[0].bytes[TrackRecord::kOutputA]);
    // Track 0 appears twice: once as the auditioned track and again in the pass that mutes tracks
    // 0-7. Tracks 3-7 were off already, so an event marks a switch call and not a change of state.
    EXPECT_EQ(onOffTrace(), onOff({0, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(host->insertEffectUnit(kPreviewTrack).requestedRouting(), 0);

    listener.clear();
    host->setDrumKitPreviewAlone(0);
    EXPECT_EQ(nameOf(host->getPlayingProgram(kPreviewTrack).name), stored("Grand Piano"))
        << "the copy of the current track's program plays the kit";
    EXPECT_EQ(nameOf(host->getPlayingProgram(kPreviewTrack).drumKit.name), stored("Kit Two"));
    // Only tracks 1 and 2 return between the two events of part 8: track 0 is being auditioned and
    // 3-7 are off in the edit record.
    EXPECT_EQ(onOffTrace(), onOff({8, 1, 2, 8}));
    EXPECT_TRUE(playingOff(0));

    listener.clear();
    host->stopPreview(0);
    EXPECT_EQ(host->auditionState().drumKitAudition.load(), 0);
    EXPECT_EQ(onOffTrace(), onOff({8, 0, 1, 2}));
}

TEST_F(PreviewPartTest, MultisoundAuditionWritesTheOscillatorOfTheBrowser) {
    host->previewBrowserSelection(0, 3, 99);
    EXPECT_EQ(playing8()[ProgramRecord::kOsc1Source], 3);
    EXPECT_EQ(playing8()[ProgramRecord::kOsc1Number], 16) << "bank 3 has 17 multisounds";

    host->setMultisoundPreviewAlone(0); // not alone, no OSC 1 browser: OSC 2 of the copied track
    // Reading the status of a browser makes it the one that previewBrowserSelection serves, so the
    // next selection goes to OSC 2 while OSC 1 keeps the number copied from track 0.
    host->readBrowserStatus(kBrowserOsc2Multisound, nullptr);
    host->previewBrowserSelection(0, 5, 2);
    EXPECT_EQ(playing8()[ProgramRecord::kOsc2Source], 5);
    EXPECT_EQ(playing8()[ProgramRecord::kOsc2Number], 2);
    EXPECT_EQ(playing8()[ProgramRecord::kOsc1Number],
              host->getPlayingProgram(0).bytes()[ProgramRecord::kOsc1Number]);
    EXPECT_FALSE(playingOff(1)) << "the other tracks play along";
    host->endMultisoundPreview(0);
    EXPECT_EQ(host->auditionState().multisoundAudition.load(), 0);
    EXPECT_FALSE(playingOff(0));
}

// Alone, the auditioned sound goes to the keys across the whole keyboard, while note and pan stay
// those of the neutral kit. Not alone, part 8 plays the track's own kit and only the selected key,
// 36, gets the sound; key 37 proves that its neighbour is left as it was.
TEST_F(PreviewPartTest, DrumSoundAuditionAloneFillsEveryKey) {
    host->previewDrumSound(0, 1, 300);
    const ProgramRecord& p = host->getPlayingProgram(kPreviewTrack);
    for (int k : {0, 60, 127}) {
        const DrumKeyRecord& key = p.drumKit.keys[k];
        EXPECT_EQ(key.bytes[DrumKeyRecord::kSource], 1);
        EXPECT_EQ(key.soundNumber(), 41) << "clamped to bank 1's rows 0-41";
        EXPECT_EQ(key.bytes[DrumKeyRecord::kKeyNote], k);
        EXPECT_EQ(key.bytes[DrumKeyRecord::kPan],
                  initProgramTemplate().drumKit.keys[k].bytes[DrumKeyRecord::kPan]);
    }
    host->setSelectedDrumKey(0, 36);
    host->setDrumSoundPreviewAlone(0);
    const DrumKeyRecord& only = host->getPlayingProgram(kPreviewTrack).drumKit.keys[36];
    EXPECT_EQ(only.soundNumber(), 41);
    EXPECT_EQ(host->getPlayingProgram(kPreviewTrack).drumKit.keys[37].soundNumber(),
              host->getPlayingProgram(0).drumKit.keys[37].soundNumber());
}

TEST_F(PreviewPartTest, EndingAuditionsByMode) {
    host->setMode(kHostModeMulti, 0);
    host->auditionState().combinationAudition.store(1);
    // Held by value, since a reference would follow the playing copy and the comparison after the
    // restore would prove nothing.
    const TrackRecord before = host->getPlayingTrack(0);
    host->restoreEditBuffer(0);
    EXPECT_EQ(host->auditionState().combinationAudition.load(), 0);
    EXPECT_EQ(std::memcmp(before.bytes, host->getPlayingTrack(0).bytes, 19), 0);

    host->setMode(kHostModeProgram, 0);
    host->previewDrumKit(0, 0, 0);
    listener.clear();
    host->stopPreview(0);
    // Program mode has no other tracks to bring back, so the trace ends after part 8 and track 0.
    EXPECT_EQ(onOffTrace(), onOff({8, 0}));
}

// This audition sounds on track 0 itself and not on part 8. Ending it therefore has to reload the
// playing program and the playing head from the edit data.
TEST_F(PreviewPartTest, SoundSelectorAuditionComesBackWithRestoreEditBuffer) {
    host->selectFromSoundSelector(0, 1);
    EXPECT_EQ(playingName(0), stored("Bank2 Last"));
    host->restoreEditBuffer(0);
    EXPECT_EQ(host->auditionState().combinationAudition.load(), 0);
    EXPECT_EQ(playingName(0), stored("Grand Piano"));
    EXPECT_EQ(nameOf(host->getPlayingHead().name), stored("First Combi"));
}

TEST_F(PreviewPartTest, CurrentTrackHandsTheProgramAuditionOver) {
    host->setMode(kHostModeMulti, 0);
    host->setTrackOnOff(1, 0, 0);
    host->readBrowserStatus(kBrowserProgram, nullptr);
    host->previewProgram(0, 2, 99);
    listener.clear();
    owner.currentPrograms.clear();
    // Changing the track during an audition ends it on the old track and starts it again on the
    // new one with the same program, so part 8 still plays "Bank2 Last" afterwards.
    host->setCurrentTrack(1);
    EXPECT_EQ(host->getCurrentTrack(), 1);
    // End on track 0 (back on), audition on track 1 (off), part 8 on, then the
    // program audition's alone switch (off) brings back the other edit-on tracks.
    EXPECT_EQ(onOffTrace(), onOff({8, 0, 1, 8, 0}));
    EXPECT_EQ(playingName(kPreviewTrack), stored("Bank2 Last"));
    EXPECT_TRUE(playingOff(1));
    EXPECT_EQ(listener.eventsNamed("currentTrackChanged"), std::vector<std::string>{"currentTrackChanged 1"});
    EXPECT_EQ(listener.eventsNamed("noteOff").size(), 128u) << "tracks 0 and 1 listen to different channels";
    EXPECT_EQ(owner.currentPrograms, std::vector<int32_t>{host->multiRecord().tracks[1].bytes[1]});

    listener.clear();
    // Selecting the track that is already current, or one beyond 7, returns before any event is
    // sent.
    host->setCurrentTrack(1);
    host->setCurrentTrack(8);
    EXPECT_TRUE(listener.events().empty());
    EXPECT_EQ(host->getCurrentTrack(), 1);
}

TEST_F(PreviewPartTest, ResetTrackProgramAndSwitchOff) {
    listener.clear();
    // Both the edit record and the playing copy must equal the neutral program byte for byte, and
    // the edit switch goes off with a single event.
    host->resetTrackProgramAndSwitchOff(0);
    EXPECT_EQ(
        std::memcmp(&host->combinationRecord().programs[0], &initProgramTemplate(), sizeof(ProgramRecord)),
        0);
    EXPECT_EQ(std::memcmp(&host->getPlayingProgram(0), &initProgramTemplate(), sizeof(ProgramRecord)), 0);
    EXPECT_EQ(host->isTrackOff(0), 1);
    EXPECT_EQ(onOffTrace(), onOff({0}));
    // Part 8 is no edit track, so the call is ignored. The listener was not cleared, hence the
    // trace still holds just the first event.
    host->resetTrackProgramAndSwitchOff(8);
    EXPECT_EQ(onOffTrace(), onOff({0}));
}
