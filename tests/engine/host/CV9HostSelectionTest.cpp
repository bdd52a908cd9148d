/*
 * Checks what the host loads when a combination, program, drum kit or sound is selected, and what
 * it tells the listener and the owner. A selection normally fills the edit record of the current
 * mode and a playing copy, so many tests compare the two byte for byte. The sound selector is the
 * exception: it changes the playing copy alone. Bank numbers decide the source: preset cards,
 * collections or the host's own user and library banks. The last tests cover selections on the
 * render thread, which must not allocate and may run alongside selections on the main thread.
 */
#include "SelectionFixture.h"

#include "engine/host/DefaultRecords.h"
#include "support/AllocationCounter.h"

#include <cstring>
#include <thread>
#include <vector>

using namespace zem;
using namespace zem::test;

namespace {

// Returns a reference into the record passed in, so the result is valid just as long as that
// record.
const uint8_t& trackByte(const TrackRecord& t, size_t i) {
    return t.bytes[i];
}

TEST_F(SelectionTest, NewHostPlaysTheFirstCardCombination) {
    const CombinationRecord& c = host->combinationRecord();
    EXPECT_EQ(nameOf(c.name), stored("First Combi"));
    EXPECT_EQ(host->getCurrentCombinationBank(), 0);
    EXPECT_EQ(host->getCurrentCombinationIndex(), 0);
    // Master block converted from the preset encoding; it plays.
    EXPECT_EQ(c.masterEffect.bytes[0], 0);
    EXPECT_EQ(c.masterEffect.bytes[1], 1);
    // The low seven bits are the pan and bit 7 is the switch, so 51 means a pan of 51 with the
    // switch off.
    EXPECT_EQ(c.masterEffect.bytes[6], 51);
    EXPECT_EQ(c.masterEffect.bytes[7], 0xB4);
    EXPECT_EQ(std::memcmp(host->getPlayingHead().masterEffect.bytes, c.masterEffect.bytes, 29), 0);
    // Nine bits are set: the eight tracks and part 8, the preview part.
    EXPECT_EQ(host->getAudibleMask(), 0x1FF);

    // Track 0: a single card program, expanded, its insert pans on, kit 0 of the bank
    // with the card's sub-bus pans converted.
    const ProgramRecord& piano = c.programs[0];
    EXPECT_EQ(nameOf(piano), stored("Grand Piano"));
    const uint8_t* p = piano.bytes();
    EXPECT_EQ(p[59], 0);
    EXPECT_EQ(p[60], 5);
    // 129 is 0x80 + 1 and 229 is 0x80 + 101: the two ends of the pan range, each with the switch
    // bit on.
    EXPECT_EQ(p[65], 129);
    EXPECT_EQ(p[66], 229);
    EXPECT_EQ(p[93], 0x80);
    EXPECT_EQ(p[134], 0x80);
    EXPECT_EQ(p[16], 5);
    EXPECT_EQ(nameOf(piano.drumKit.name), stored("Kit Zero"));
    EXPECT_EQ(piano.drumKitBank, 0);
    EXPECT_EQ(piano.drumKitIndex, 0);
    // Keys 36, 38 and 42 are on bus 1 and cover both ends and the middle of the converted pan
    // range; key 40 stays on bus 0.
    const struct { int key, bus, pan; } keys[] = {{36, 1, 0}, {38, 1, 100}, {42, 1, 50}, {40, 0, 50}};
    for (const auto& k : keys) {
        EXPECT_EQ(piano.drumKit.keys[k.key].bytes[DrumKeyRecord::kBus], k.bus) << k.key;
        EXPECT_EQ(piano.drumKit.keys[k.key].bytes[DrumKeyRecord::kPan], k.pan) << k.key;
    }
    EXPECT_EQ(trackByte(c.tracks[0], TrackRecord::kOutputA), 1);
    EXPECT_EQ(trackByte(c.tracks[0], TrackRecord::kOutputB), 2); // output A 1 -> B 2
    // Loading a combination leaves the insert switch at 0 in the edit and the playing track,
    // whereas selecting a program into a track sets it to 1.
    EXPECT_EQ(trackByte(c.tracks[0], TrackRecord::kInsertSwitch), 0);
    EXPECT_EQ(trackByte(host->getPlayingTrack(0), TrackRecord::kInsertSwitch), 0);
    // The size is that of the whole record, so the drum kit and its bank reference are compared
    // along with the program.
    EXPECT_EQ(std::memcmp(host->getPlayingProgram(0).bytes(), piano.bytes(), sizeof piano), 0);

    // Track 1: a drums program takes the kit its OSC 1 number names; outputs stay.
    const ProgramRecord& drums = c.programs[1];
    EXPECT_EQ(nameOf(drums.drumKit.name), stored("Kit Two"));
    EXPECT_EQ(drums.drumKitIndex, 2);
    // Byte 16 held multisound 5 in track 0's program. Here the OSC 1 number has served to choose
    // the kit, and these sound bytes are left at 0.
    for (size_t b : {15, 16, 18, 19}) EXPECT_EQ(drums.bytes()[b], 0) << b;
    EXPECT_EQ(drums.bytes()[65], 0x80 | 92); // converted, not forced on
    EXPECT_EQ(trackByte(c.tracks[1], TrackRecord::kOutputB), 7);
    EXPECT_EQ(trackByte(c.tracks[2], TrackRecord::kOutputB), 3); // output A 2 -> B 3

    // Switched-off tracks: the empty initial program on outputs 1 / 2, still off.
    for (int t = 3; t < 8; ++t) {
        EXPECT_EQ(nameOf(c.programs[t]), "------------") << t;
        EXPECT_EQ(std::memcmp(c.programs[t].body, initProgramTemplate().body, sizeof c.programs[t].body), 0);
        EXPECT_EQ(trackByte(c.tracks[t], TrackRecord::kOutputA), 1) << t;
        EXPECT_EQ(trackByte(c.tracks[t], TrackRecord::kOutputB), 2) << t;
        EXPECT_TRUE(trackByte(host->getPlayingTrack(t), TrackRecord::kChannel) & TrackRecord::kTrackOffBit)
            << t;
    }
    // ASSERT stops the test here if the list is too short, because calling back() on an empty
    // vector is undefined.
    ASSERT_GE(owner.currentPrograms.size(), 2u);
    EXPECT_EQ(owner.currentPrograms.back(), 0);
}

TEST_F(SelectionTest, FirstPresetProgramInMultiAndProgramMode) {
    // Both records are filled although the host starts in combination mode, so a later mode change
    // finds a playable first program.
    for (const ProgramRecord* p : {&host->multiRecord().programs[0], &host->programModeRecord().program}) {
        EXPECT_EQ(nameOf(*p), stored("Grand Piano"));
        EXPECT_EQ(p->bytes()[59], 0);
        EXPECT_EQ(p->bytes()[65], 129);
        EXPECT_EQ(p->bytes()[66], 229);
        EXPECT_EQ(nameOf(p->drumKit.name), stored("Kit Zero"));
        EXPECT_EQ(p->drumKit.keys[38].bytes[DrumKeyRecord::kPan], 100);
    }
    EXPECT_EQ(nameOf(host->multiRecord().programs[1]), "------------");
}

TEST_F(SelectionTest, ListenerSequenceOfACombinationSelection) {
    // The listener joins after the host's initial selection, and the owner's list is cleared below
    // for the same reason: just this selection is recorded.
    host->addListener(&listener);
    owner.currentPrograms.clear();
    host->selectCombination(0, 1);

    std::vector<std::string> expected;
    // Releases for all 128 keys come first, then the bend returns to its centre, 64, and the
    // modulation wheel to 0. The program and name events follow, with combinationChanged last.
    for (int key = 0; key < 128; ++key) expected.push_back("noteOff " + std::to_string(key) + " 0");
    expected.push_back("pitchBendChanged 0 64");
    expected.push_back("modulationWheelChanged 1 0");
    // Track 0's card program brings kit 0 of its bank into the track.
    expected.push_back("trackOnOffChanged 8");
    expected.push_back("trackOnOffChanged 0");
    expected.push_back("multisoundRenamed");
    expected.push_back("currentCombinationNameChanged");
    expected.push_back("combinationChanged");
    EXPECT_EQ(listener.events(), expected);
    // The owner is told the new number twice during one combination selection.
    EXPECT_EQ(owner.currentPrograms, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(host->getCombinationProgramNumber(), 1);
    EXPECT_EQ(nameOf(host->combinationRecord().programs[0]), stored("Bank2 Last"));
    EXPECT_EQ(nameOf(host->getPlayingHead().name), stored("Second Combi"));
}

TEST_F(SelectionTest, CombinationSelectionClearsMuteSoloAndAuditions) {
    EditorState& e = host->editorState();
    // Sixteen bytes from 29 end at 44, just before the mask in byte 45. All of them are set to 1
    // and the mask to 0x0F, so the reset values below can come from nothing but the selection.
    std::memset(e.combination + 29, 1, 16);
    e.combination[45] = 0x0F;
    host->auditionState().combinationAudition.store(1);
    host->selectCombination(0, 200); // clamps to 99
    EXPECT_EQ(host->getCurrentCombinationIndex(), 99);
    for (int i = 29; i < 45; ++i) EXPECT_EQ(e.combination[i], 0) << i;
    // All eight tracks are back in the mask.
    EXPECT_EQ(e.combination[45], 0xFF);
    EXPECT_EQ(host->getAudibleMask(), 0x1FF);
    EXPECT_EQ(host->auditionState().combinationAudition.load(), 0);
}

TEST_F(SelectionTest, CombinationSelectionOnlyInCombinationMode) {
    // In multi mode the call must leave no trace: no event, and the combination index stays where
    // it was.
    host->setMode(kHostModeMulti, 0);
    host->addListener(&listener);
    host->selectCombination(0, 1);
    EXPECT_TRUE(listener.events().empty());
    EXPECT_EQ(host->getCurrentCombinationIndex(), 0);
}

TEST_F(SelectionTest, LaterModelCombinationRepointsItsTracks) {
    host->selectCombination(28, 0);
    const CombinationRecord& c = host->combinationRecord();
    const struct {
        int track, bank, index;
        const char* program;
    } cases[] = {
        {0, 26, 45, "R4 Remapped"}, // bank 26 itself keeps its numbers
        {3, 26, 45, "R4 Remapped"}, // bank 28 program 25 stands for bank 26 program 45
        {4, 1, 30, "R4 Second"},    // the second hundred stands for bank 1
        {5, 1, 50, "R4 Second 26"},
    };
    for (const auto& k : cases) {
        // The new bank and index have to appear in the edit track and in the playing track, as the
        // host keeps the two separately.
        for (const TrackRecord* t : {&c.tracks[k.track], &host->getPlayingTrack(k.track)}) {
            EXPECT_EQ(t->bytes[TrackRecord::kBank], k.bank) << k.track;
            EXPECT_EQ(t->bytes[TrackRecord::kIndex], k.index) << k.track;
        }
        EXPECT_EQ(nameOf(c.programs[k.track]), stored(k.program)) << k.track;
    }
    EXPECT_EQ(nameOf(c.programs[1]), "------------");
}

TEST_F(SelectionTest, CollectionAndUserCombinationsCarryTheirPrograms) {
    host->selectCombination(21, 0);
    const CombinationRecord& c = host->combinationRecord();
    EXPECT_EQ(nameOf(c.name), stored("Coll Combi"));
    EXPECT_EQ(c.masterEffect.bytes[0], 33);
    EXPECT_EQ(trackByte(c.tracks[0], TrackRecord::kBank), 21);
    // The program came inside the combination and has no number in the bank, so the track gets 255
    // as its index. Bank programs are numbered up to 99, so the two cannot clash.
    EXPECT_EQ(trackByte(c.tracks[0], TrackRecord::kIndex), 255);
    EXPECT_EQ(trackByte(c.tracks[1], TrackRecord::kBank), 0); // switched off: references stay
    EXPECT_EQ(nameOf(c.programs[0]), stored("Inside Prog"));
    EXPECT_EQ(nameOf(host->getPlayingProgram(0)), stored("Inside Prog"));

    // Bank 22 is the first user bank, which makes bank 23 element 1.
    CombinationRecord& user = host->hostBanks().userCombinations[1][3];
    PresetFixture::setName(user.name, "User Combi");
    // A marker deep inside a program shows that the whole record is copied, not just the names and
    // the head.
    user.programs[2].bytes()[1000] = 0x77;
    host->selectCombination(23, 3);
    EXPECT_EQ(std::memcmp(host->combinationRecord().bytes(), user.bytes(), sizeof user), 0);
    EXPECT_EQ(host->getPlayingProgram(2).bytes()[1000], 0x77);
    EXPECT_EQ(host->getCurrentCombinationBank(), 23);
}

// One selection and its result: index is what the caller asks for, expectedIndex what the track
// must hold after clamping. A null kit skips the drum kit checks.
struct ProgramCase {
    const char* what;
    int bank, index;
    int expectedIndex;
    const char* name;
    const char* kit; // nullptr: the program's own kit stays
};

TEST_F(SelectionTest, ProgramSelectionByBankType) {
    ProgramRecord& user = host->hostBanks().userPrograms[0][7];
    PresetFixture::setName(user.name, "User Seven");
    PresetFixture::setName(host->hostBanks().bestPrograms[99].name, "Best Last");
    const ProgramCase cases[] = {
        {"index clamp", 2, 150, 99, "Bank2 Last", "\0"},
        {"drums card program", 0, 3, 3, "Drum Prog", "Kit Two"},
        {"single card program", 0, 0, 0, "Grand Piano", "Kit Zero"},
        {"collection", 21, 4, 4, "Coll Four", nullptr},
        {"user bank", 22, 7, 7, "User Seven", nullptr},
        {"best collection", 39, 120, 99, "Best Last", nullptr},
    };
    for (const auto& c : cases) {
        EditorState& e = host->editorState();
        // Each number starts a row with one byte per track; 4 is the selected drum key, 12 the key
        // chase, 63 and 71 the EG selections. Track 2's bytes are set to 1 first, so the zeros
        // further down show that every selection resets them.
        for (size_t b : {4, 12, 55, 63, 71, 79}) e.combination[b + 2] = 1;
        host->selectProgram(2, c.bank, c.index, 0);
        const ProgramRecord& edit = host->combinationRecord().programs[2];
        EXPECT_EQ(nameOf(edit), stored(c.name)) << c.what;
        // A full comparison of the edit and playing records, so a source that fills just one of
        // them fails here.
        EXPECT_EQ(std::memcmp(edit.bytes(), host->getPlayingProgram(2).bytes(), sizeof edit), 0) << c.what;
        EXPECT_EQ(host->getTrackProgramBank(2), c.bank) << c.what;
        EXPECT_EQ(host->getTrackProgramIndex(2), c.expectedIndex) << c.what;
        EXPECT_EQ(trackByte(host->getPlayingTrack(2), TrackRecord::kIndex), c.expectedIndex) << c.what;
        // Selecting a program switches the track's insert effects on, whichever bank it came from.
        EXPECT_EQ(trackByte(host->combinationRecord().tracks[2], TrackRecord::kInsertSwitch), 1) << c.what;
        for (size_t b : {4, 12, 55, 63, 71, 79}) EXPECT_EQ(e.combination[b + 2], 0) << c.what << " " << b;
        if (c.kit) {
            EXPECT_EQ(nameOf(edit.drumKit.name), stored(c.kit)) << c.what;
            EXPECT_EQ(host->getTrackDrumKitBank(2), c.bank) << c.what;
        }
        // The part must not be left on hold when the selection returns.
        EXPECT_FALSE(host->isPartHeld(2)) << c.what;
    }
    EXPECT_EQ(host->combinationRecord().programs[2].bytes()[1000], 0)
        << "best program replaced the collection's";
    host->selectProgram(2, 21, 4, 0);
    // The collection program was selected earlier, in the loop, and later replaced. Selecting it
    // again brings back the marker byte along with its own kit reference, bank 21 kit 3.
    EXPECT_EQ(host->combinationRecord().programs[2].bytes()[1000], 0x5A); // whole record copied
    EXPECT_EQ(host->getTrackDrumKitBank(2), 21);
    EXPECT_EQ(host->getTrackDrumKitIndex(2), 3);
}

TEST_F(SelectionTest, ProgramSelectionNotifiesLast) {
    host->addListener(&listener);
    host->selectProgram(1, 0, 0, 0);
    // The second to fourth events belong to the drum kit selection nested inside the program
    // selection, which is why part 8 and track 1 each appear twice. Listeners get the program's
    // name and change events after all of that.
    std::vector<std::string> expected = {"trackOnOffChanged 8", // preview part off
                                         "trackOnOffChanged 8",  "trackOnOffChanged 1",
                                         "multisoundRenamed",   // kit 0 of the card
                                         "trackOnOffChanged 1", // the track on
                                         "programNameChanged 1", "programChanged 1"};
    EXPECT_EQ(listener.events(), expected);
}

TEST_F(SelectionTest, ProgramSelectionInProgramAndMultiMode) {
    host->setMode(kHostModeProgram, 0);
    // Cleared by hand, so that the 1 expected below must come from the selection.
    host->programModeRecord().track.bytes[TrackRecord::kInsertSwitch] = 0;
    host->addListener(&listener);
    owner.currentPrograms.clear();
    // Track 5 is accepted and treated as the single program track, so the event below names track
    // 0. Index 99 is also reported to the owner as the program number.
    host->selectProgram(5, 2, 99, 0); // program mode has one track
    EXPECT_EQ(nameOf(host->programModeRecord().program), stored("Bank2 Last"));
    EXPECT_EQ(host->programModeRecord().track.bytes[TrackRecord::kIndex], 99);
    EXPECT_EQ(host->programModeRecord().track.bytes[TrackRecord::kInsertSwitch], 1);
    EXPECT_EQ(nameOf(host->getPlayingProgram(0)), stored("Bank2 Last"));
    EXPECT_EQ(listener.eventsNamed("trackParameterChanged"),
              (std::vector<std::string>{"trackParameterChanged 0 6"}));
    // A selection in program mode releases all 128 keys; the one in combination mode above sends
    // no noteOff at all.
    EXPECT_EQ(listener.eventsNamed("noteOff").size(), 128u);
    EXPECT_EQ(owner.currentPrograms, (std::vector<int32_t>{99}));
    EXPECT_EQ(host->getProgramNumber(), 99);

    host->setMode(kHostModeMulti, 0);
    owner.currentPrograms.clear();
    host->selectProgram(3, 0, 10, 0);
    EXPECT_EQ(nameOf(host->multiRecord().programs[3]), stored("Double"));
    EXPECT_EQ(host->getTrackProgramIndex(3), 10);
    EXPECT_EQ(owner.currentPrograms, (std::vector<int32_t>{10}));
    // The selection clears the off bit, so a track that was switched off sounds afterwards.
    EXPECT_FALSE(host->multiRecord().tracks[3].bytes[TrackRecord::kChannel] & TrackRecord::kTrackOffBit);
}

TEST_F(SelectionTest, DrumKitsFromEveryKindOfBank) {
    HostBanks& banks = host->hostBanks();
    PresetFixture::setName(banks.userDrumKits[5].name, "User Kit 5");
    // The user kits lie in one array with twenty to a bank, so kit 5 of bank 23 is element 20 + 5
    // = 25.
    PresetFixture::setName(banks.userDrumKits[25].name, "User Kit 25");
    // Library kits are held per bank, and bank 38 is element 1.
    PresetFixture::setName(banks.libraryDrumKits[1][3].name, "Lib Kit 1-3");
    const struct {
        int bank, index;
        const char* kit;
    } cases[] = {{22, 5, "User Kit 5"}, {23, 5, "User Kit 25"}, {38, 3, "Lib Kit 1-3"}, {0, 9, "\0"}};
    for (const auto& c : cases) {
        host->selectDrumKit(4, c.bank, c.index);
        const ProgramRecord& edit = host->combinationRecord().programs[4];
        EXPECT_EQ(nameOf(edit.drumKit.name), stored(c.kit)) << c.bank;
        EXPECT_EQ(std::memcmp(&edit.drumKit, &host->getPlayingProgram(4).drumKit, sizeof edit.drumKit), 0);
        EXPECT_EQ(host->getTrackDrumKitBank(4), c.bank);
    }
    // Kit 3 of bank 0 (index 9 clamped) holds no sub-bus pans; a bank without kits
    // loads nothing, but the track is still switched on and the listeners told.
    host->addListener(&listener);
    host->selectDrumKit(4, 24, 0);
    // Still the 0 left by the last case: the failed load does not record its bank in the track.
    EXPECT_EQ(host->getTrackDrumKitBank(4), 0);
    EXPECT_EQ(listener.events().back(), "multisoundRenamed");
    EXPECT_FALSE(host->combinationRecord().tracks[4].bytes[TrackRecord::kChannel] &
                 TrackRecord::kTrackOffBit);
}

TEST_F(SelectionTest, SoundSelectionIntoAnOscillator) {
    // The index is clamped to the bank's count: 17 sounds make 16 the last one. It must then agree
    // in the getter, the edit data and the playing program's OSC 1 byte.
    host->selectSound(1, 0, 3, 40); // bank 3 has 17 multisounds
    EXPECT_EQ(host->getTrackOsc1SoundBank(1), 3);
    EXPECT_EQ(host->getTrackOsc1SoundIndex(1), 16);
    EXPECT_EQ(host->getPlayingProgram(1).bytes()[ProgramRecord::kOsc1Number], 16);
    host->selectSound(1, 1, 4, 5); // bank 4 has none
    EXPECT_EQ(host->getTrackOsc2SoundBank(1), 4);
    // An empty bank has no last sound to clamp to, so the index becomes 0 while the bank number is
    // kept.
    EXPECT_EQ(host->getTrackOsc2SoundIndex(1), 0);

    const ProgramRecord before = host->combinationRecord().programs[1];
    host->addListener(&listener);
    // The oscillators are 0 and 1. With 2 the program is untouched, yet the part switching around
    // the selection still happens and is reported.
    host->selectSound(1, 2, 3, 1);
    EXPECT_EQ(std::memcmp(before.bytes(), host->combinationRecord().programs[1].bytes(), sizeof before), 0);
    EXPECT_EQ(listener.events(), (std::vector<std::string>{"trackOnOffChanged 8", "trackOnOffChanged 1"}));
}

TEST_F(SelectionTest, DrumSoundIntoTheSelectedKey) {
    // The drum sound goes to the key chosen in the editor, not to one passed in the call, so the
    // key has to be set first.
    host->editorState().combination[4 + 1] = 38; // track 1's selected drum key
    host->addListener(&listener);
    host->selectDrumSound(1, 21, 500); // the collection counts 412 drum sounds
    const DrumKeyRecord& key = host->combinationRecord().programs[1].drumKit.keys[38];
    EXPECT_EQ(key.bytes[0], 21);
    // With 412 sounds, 500 is clamped to 411, or 0x19B. It is stored high byte first, 0x01 then
    // 0x9B, the reverse of the effect delay time.
    EXPECT_EQ(key.bytes[1], 411 >> 8);
    EXPECT_EQ(key.bytes[2], 411 & 0xFF);
    EXPECT_EQ(host->getPlayingProgram(1).drumKit.keys[38].soundNumber(), 411);
    EXPECT_EQ(host->getTrackDrumKeySoundBank(1), 21);
    EXPECT_EQ(host->getTrackDrumKeySoundIndex(1), 411);
    EXPECT_EQ(listener.events().back(), "multisoundNameChanged3");
}

TEST_F(SelectionTest, SoundSelectorPlaysWithoutTouchingTheEditData) {
    // A full copy taken before the audition; afterwards the edit record must still match it byte
    // for byte.
    const CombinationRecord before = host->combinationRecord();
    host->addListener(&listener);
    host->selectFromSoundSelector(0, 1);
    EXPECT_TRUE(listener.events().empty());
    EXPECT_EQ(std::memcmp(before.bytes(), host->combinationRecord().bytes(), sizeof before), 0);
    EXPECT_EQ(host->getCurrentCombinationIndex(), 0);
    EXPECT_EQ(nameOf(host->getPlayingHead().name), stored("Second Combi"));
    EXPECT_EQ(nameOf(host->getPlayingProgram(0)), stored("Bank2 Last"));
    EXPECT_EQ(host->getPlayingProgram(0).drumKitBank, 2); // kit 0 of the program's card
    // This flag marks that the playing data differ from the edit data because of an audition.
    // Selecting a combination normally clears it again.
    EXPECT_EQ(host->auditionState().combinationAudition.load(), 1);
    EXPECT_EQ(host->getAudibleMask(), 0x1FF);
    // The send rule on the playing track: output A 1 becomes send 1 at full level.
    EXPECT_EQ(trackByte(host->getPlayingTrack(0), TrackRecord::kOutputA), 0);
    EXPECT_EQ(trackByte(host->getPlayingTrack(0), TrackRecord::kSend1), 99);
    EXPECT_EQ(trackByte(host->getPlayingTrack(0), TrackRecord::kSend2), 0);
}

TEST_F(SelectionTest, QueriesAnswerZeroWithoutAnEditProgram) {
    EXPECT_EQ(host->getTrackOsc1SoundIndex(0), 5);
    // Tracks 8 and -1 lie outside the range and answer 0 instead of reading beyond the records.
    EXPECT_EQ(host->getTrackOsc1SoundIndex(8), 0);
    EXPECT_EQ(host->getTrackProgramIndex(-1), 0);
    // Bank 2 is selected first, so that the 0 expected on the global page cannot be a real bank
    // number read from the track.
    host->selectProgram(0, 2, 99, 0);
    EXPECT_EQ(host->getTrackProgramBank(0), 2);
    host->setMode(kHostModeGlobal, 0);
    EXPECT_EQ(host->getTrackProgramBank(0), 0); // the global page
}

TEST(SelectionWithoutPresets, SelectionsDoNothingOrUseTheHostBanks) {
    FakeOwner owner;
    CV9Host host(&owner);
    // The test depends on the card banks being absent; if they were loaded, the checks below would
    // not show the intended case.
    ASSERT_FALSE(host.cardBankStore()->allLoaded());
    const CombinationRecord before = host.combinationRecord();
    // Bank 22 belongs to the host, not to a card, yet without the presets a combination or program
    // selected from it leaves the edit record byte for byte the same. The drum kit further down
    // does load.
    host.selectCombination(22, 0);
    host.selectProgram(0, 22, 0, 0);
    EXPECT_EQ(std::memcmp(before.bytes(), host.combinationRecord().bytes(), sizeof before), 0);
    // Twelve characters and the literal's terminator make up the thirteen bytes of the name field.
    std::memcpy(host.hostBanks().userDrumKits[1].name, "Kept Kit    ", 13);
    host.selectDrumKit(0, 22, 1);
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(host.combinationRecord().programs[0].drumKit.name), 8),
        "Kept Kit");
}

} // namespace

namespace {

// A MIDI program change runs its selection on the render thread: it allocates nothing.
TEST_F(SelectionTest, SelectionsAllocateNothing) {
    // Built before the counter, so that the allocations of its construction are not counted.
    CV9Host quiet(nullptr); // no owner, no listener: only the selection itself is counted
    AllocationCounter counter;
    // The last argument is 1, as in the render thread's calls in the next test; the main thread
    // passes 0.
    quiet.selectProgram(1, 0, 3, 1);
    quiet.selectProgram(2, 21, 4, 1);
    quiet.selectCombination(28, 0);
    quiet.selectCombination(21, 0);
    quiet.selectDrumKit(0, 0, 2);
    quiet.selectSound(0, 1, 3, 2);
    quiet.selectDrumSound(0, 21, 3);
    quiet.selectFromSoundSelector(0, 1);
    EXPECT_EQ(counter.allocations(), 0u);
    // Shows that the selections really ran: combination 0 of bank 21 put this program into track
    // 0. The name is checked after the count, because building the string may allocate.
    EXPECT_EQ(nameOf(quiet.combinationRecord().programs[0]), stored("Inside Prog"));
}

// Program changes select on the render thread while the pages select and ask on the
// main thread (run under ThreadSanitizer).
TEST_F(SelectionTest, RenderThreadProgramChangesRaceMainThreadSelections) {
    // Block size and resume are settled before the thread starts, so the race is limited to
    // selections, queries and rendering.
    host->setBlockSize(32);
    host->resume();
    constexpr int kRounds = 200;
    std::thread render([&] {
        float left[32], right[32];
        float* outputs[2] = {left, right};
        for (int i = 0; i < kRounds; ++i) {
            // The render thread selects programs into tracks 0 to 3 and the main thread into 4 to
            // 7. Drum kits go to all eight tracks and a combination replaces all of them, so the
            // two threads do meet on the same data.
            host->selectProgram(i % 4, i % 3, i, 1);
            host->processReplacing(nullptr, outputs, 32);
        }
    });
    int32_t sum = 0;
    for (int i = 0; i < kRounds; ++i) {
        host->selectProgram(4 + i % 4, 21, i, 0);
        host->selectDrumKit(i % 8, 0, i);
        // Summing the answers keeps the queries running during the race. Their values depend on
        // timing, so afterwards the test checks just that the sum is not negative.
        sum += host->getTrackProgramIndex(i % 8) + host->getTrackDrumKitIndex(i % 8);
        // This happens at 0, 50, 100 and 150; the last two are clamped to combination 99.
        if (i % 50 == 0) host->selectCombination(0, i);
    }
    render.join();
    EXPECT_GE(sum, 0);
    // Whichever thread came last on a track, its edit and playing copies must carry the same kit
    // name. A mismatch would mean that one selection had slipped in between another's two writes.
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(std::memcmp(host->getPlayingProgram(t).drumKit.name,
                              host->combinationRecord().programs[t].drumKit.name, 13),
                  0)
            << t;
}

} // namespace
