// Selecting a program, a drum kit, a multisound or a drum sound into one track,
// switching tracks on and off, the queries of where a track's sounds came from and
// the name-change notifications.
#include "engine/host/CV9Host.h"

#include "engine/host/CardBankTables.h"
#include "engine/host/GlobalParameters.h"
#include "engine/host/PresetConversions.h"

#include <cstring>

namespace zem {

namespace {

// Parameter id reported to listeners when a program load in program mode turns the insert switch
// on; it is not a byte position in the track record.
constexpr int32_t kTrackInsertSwitchId = 6;
// Per-track editor bytes cleared when a program is loaded (combination block; the
// multi block lies two lower): drum key, key chase, the load mark, the three selects.
constexpr size_t kProgramLoadEditorBytes[6] = {4, 12, 55, 63, 71, 79};
// For track 3, offset 55 addresses byte 55 + 3 = 58 of the combination block and byte 55 - 2 + 3 =
// 56 of the multi block.
constexpr size_t kMultiBlockShift = 2;

} // namespace

// The selection methods pass their track through here. An index out of range, the preview part
// included, gives -1 and the caller stops. In program mode every valid index folds to 0, because
// that mode has one track.
int CV9Host::selectionTrack(int32_t track) const {
    if (track < 0 || track >= kTrackCount) return -1;
    return getMode() == kHostModeProgram ? 0 : int(track);
}

uint8_t* CV9Host::selectionEditorBlock(int32_t playingMode) {
    return playingMode == kHostModeCombination ? editor.combination
           : playingMode == kHostModeMulti     ? editor.multi
                                               : editor.program;
}

int CV9Host::trackMidiChannel(int32_t playingMode, int track) {
    // The channel byte also carries the track-off bit, so it is masked first. A track without a
    // record reads as channel 0.
    const TrackRecord* t = modeTrackSetup(playingMode, track);
    return t ? t->bytes[TrackRecord::kChannel] & TrackRecord::kChannelMask : 0;
}

// ---- Track on / off ------------------------------------------------------------------

void CV9Host::setTrackOnOff(int32_t track, int32_t off, int32_t playingOnly) {
    // The bound is the playing-track count, which admits the preview part. That part has no edit
    // record, hence the narrower check before the edit copy below.
    if (track < 0 || track >= kPlayingTrackCount) return;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        uint8_t& b = playingTracks[size_t(track)].bytes[TrackRecord::kChannel];
        // The argument is inverted: 1 switches the track off, 0 or less switches it on. The other
        // bits of the byte stay as they are.
        b = off > 0 ? uint8_t(b | TrackRecord::kTrackOffBit) : uint8_t(b & ~TrackRecord::kTrackOffBit);
        if (!playingOnly && track < kTrackCount) {
            if (TrackRecord* edit = modeTrackSetup(getMode(), track)) edit->bytes[TrackRecord::kChannel] = b;
        }
    }
    notify([track](CV9HostListener* l) { l->trackOnOffChanged(track); });
}

// ---- Program selection -------------------------------------------------------------

void CV9Host::selectProgram(int32_t trackArgument, int32_t bank, int32_t index, int32_t flags) {
    const int track = selectionTrack(trackArgument);
    // Both refusals come before any state changes. Past this point the part is held, and the
    // method must run through to the release at its end.
    if (track < 0 || !bankStore->allLoaded()) return;
    // The bank is clamped first because it then indexes the table that limits the program number.
    bank = clampCardBank(bank);
    index = clampBankIndex(index, CardBankTables::kProgramCount[bank]);
    // Bit 0 marks a selection that arrived over MIDI; the pending bank select is then left alone
    // in every mode below.
    const bool fromMidi = (flags & 1) != 0;
    const int32_t playingMode = getMode();
    const size_t t = size_t(track);

    // The hold spans the whole load, from before the voices are killed until after the last
    // notification. A return added in between would have to lower it first.
    partHold[t].store(1, std::memory_order_relaxed);
    setTrackOnOff(kPreviewTrack, 1, 1);
    auditions.programAudition.store(0, std::memory_order_relaxed);
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        // killPartVoices expects the engine lock. Killing the voices and writing the new bank and
        // number share one locked section, so no other holder of the lock sees one without the
        // other.
        killPartVoices(track);
        killPartVoices(kPreviewTrack);
        playingTracks[t].bytes[TrackRecord::kBank] = uint8_t(bank);
        playingTracks[t].bytes[TrackRecord::kIndex] = uint8_t(index);
    }
    // The playing copy is filled first. The edit program is copied from it further down, so this
    // load must come before that locked section.
    loadBankProgramIntoPart(track, bank, index, false);
    reloadPlayingPart(track);

    const uint8_t globalChannel =
        uint8_t(getGlobalParameter(kGlobalMidiChannel, 0, 0)) & TrackRecord::kChannelMask;
    bool insertSwitchChanged = false;
    ShownName name;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        const int channel = trackMidiChannel(playingMode, track);
        TrackRecord* edit = modeTrackSetup(playingMode, track);
        ProgramRecord* program = playingMode == kHostModeCombination ? &combination.programs[track]
                                 : playingMode == kHostModeMulti     ? &multi.programs[track]
                                                                     : &programMode.program;
        switch (playingMode) {
        case kHostModeProgram:
            if (!fromMidi) clearBankSelectRequest(channel);
            break;
        case kHostModeCombination:
            // Combination mode adds a condition: when the track shares the global channel, the
            // pending bank select stays even for a selection that did not come from MIDI.
            if (channel != globalChannel && !fromMidi) clearBankSelectRequest(channel);
            break;
        default:
            if (!fromMidi) clearBankSelectRequest(channel);
            break;
        }
        edit->bytes[TrackRecord::kBank] = uint8_t(bank);
        edit->bytes[TrackRecord::kIndex] = uint8_t(index);
        *program = playingPrograms[t];
        // The old offsets must not act on the new program. Zeroing them with the copy also lets
        // the base refresh further down take plain program bytes as user values.
        trackOffsetRecord(playingMode, track) = TrackOffsetRecord{};
        if (playingMode != kHostModeProgram) {
            uint8_t* block = selectionEditorBlock(playingMode);
            const size_t shift = playingMode == kHostModeMulti ? kMultiBlockShift : 0;
            // For track 3 this clears bytes 7, 15, 58, 66, 74 and 82 of the combination block, or
            // 5, 13, 56, 64, 72 and 80 of the multi block.
            for (size_t offset : kProgramLoadEditorBytes) block[offset - shift + t] = 0;
        }
        // Compared before the write below, which would hide the change. Any stored value other
        // than 1 counts as changed.
        insertSwitchChanged = edit->bytes[TrackRecord::kInsertSwitch] != 1;
        edit->bytes[TrackRecord::kInsertSwitch] = 1;
        playingTracks[t].bytes[TrackRecord::kInsertSwitch] = 1;
        // Controller 121 is the MIDI Reset All Controllers message; with global channel 2 the
        // status byte becomes 0xB2.
        if (playingMode == kHostModeProgram) queueToneGeneratorMessage(0xB0 | globalChannel, 121, 0);
        if (playingMode == kHostModeProgram)
            editor.programModeProgramNumber = index;
        else if (playingMode == kHostModeMulti)
            editor.multiProgramNumber = index;
        if (playingMode != kHostModeCombination) pluginProgramIndex = index;
        name = shownName(playingPrograms[t].name);
    }

    if (playingMode == kHostModeProgram) {
        if (insertSwitchChanged) notifyTrackParameter(track, kTrackInsertSwitchId);
        notifyKeysReleased();
    }
    if (playingMode != kHostModeCombination && owner) owner->setCurrentProgram(index);

    retimeTrackMgs(track, false);
    // Reads the edit program bytes as the user values, so it has to follow the program copy and
    // the zeroing of the offsets above.
    refreshTrackOffsetBase(track);
    pushInsertEffectSettings(track);
    // Switches the track on in both the playing and the edit record, so selecting a program also
    // brings back a track that was off.
    setTrackOnOff(track, 0, 0);

    notifyProgramNameChanged(track, name.text);
    notifyProgramChanged(track, bank, index);
    partHold[t].store(0, std::memory_order_relaxed);
}

// ---- Drum kit selection --------------------------------------------------------------

void CV9Host::convertCardDrumKey(int32_t track, int32_t key, int32_t pan, int32_t playingOnly) {
    if (track < 0 || track >= kPlayingTrackCount || key < 0 || key >= kDrumKeyCount) return;
    std::lock_guard<EngineMutex> lock(engineLock);
    // Each copy is converted in place from its own bytes, not copied from the other, so other
    // differences between the playing and the edit kit survive. The preview part never reaches the
    // edit step.
    convertCardKeyPan(playingPrograms[size_t(track)].drumKit.keys[key], pan);
    if (!playingOnly && track < kTrackCount)
        if (ProgramRecord* edit = GetTrackProgramData(track)) convertCardKeyPan(edit->drumKit.keys[key], pan);
}

// Loads the kit into the playing program, then mirrors kit, bank and number into the edit program.
// Unlike selectProgram it does not hold the part, and it leaves the track offsets alone.
void CV9Host::selectDrumKit(int32_t trackArgument, int32_t bank, int32_t index) {
    const int track = selectionTrack(trackArgument);
    if (track < 0) return;
    bank = clampCardBank(bank);
    index = clampBankIndex(index, CardBankTables::kDrumKitCount[bank]);
    setTrackOnOff(kPreviewTrack, 1, 1);
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        killPartVoices(track);
        killPartVoices(kPreviewTrack);
    }
    auditions.drumKitAudition.store(0, std::memory_order_relaxed);

    // The result only decides whether a name is read. After a failed load the copy to the edit
    // program, the reload and the switching on still run.
    const bool loaded = loadDrumKitIntoPlayingProgram(track, bank, index);
    ShownName name;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        const ProgramRecord& playing = playingPrograms[size_t(track)];
        if (loaded) name = shownName(playing.drumKit.name);
        if (ProgramRecord* edit = GetTrackProgramData(track)) {
            edit->drumKit = playing.drumKit;
            edit->drumKitBank = playing.drumKitBank;
            edit->drumKitIndex = playing.drumKitIndex;
        }
    }
    reloadPlayingPart(track);
    setTrackOnOff(track, 0, 0);
    notifyMultisoundRenamed(track, name.text);
}

// ---- Multisound and drum-sound selection -------------------------------------------

void CV9Host::selectSound(int32_t trackArgument, int32_t oscillator, int32_t bank, int32_t index) {
    const int track = selectionTrack(trackArgument);
    if (track < 0) return;
    auditions.multisoundAudition.store(0, std::memory_order_relaxed);
    setTrackOnOff(kPreviewTrack, 1, 1);
    // Done before the oscillator is checked: a call with an oscillator other than 0 or 1 still
    // ends the audition, kills the voices and switches the track on, but stores no sound.
    setTrackOnOff(track, 0, 0);
    bank = clampCardBank(bank);
    index = clampBankIndex(index, CardBankTables::kMultisoundCount[bank]);
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        killPartVoices(track);
        killPartVoices(kPreviewTrack);
        if (oscillator == 0 || oscillator == 1) {
            // The number is written to the byte right after the source, so the record layout must
            // keep the two adjacent for both oscillators.
            const size_t source = oscillator == 0 ? ProgramRecord::kOsc1Source : ProgramRecord::kOsc2Source;
            // Playing and edit program change within one locked section. The edit pointer may be
            // null and is then skipped.
            for (ProgramRecord* p : {&playingPrograms[size_t(track)], GetTrackProgramData(track)}) {
                if (!p) continue;
                p->bytes()[source] = uint8_t(bank);
                p->bytes()[source + 1] = uint8_t(index);
            }
        }
    }
    if (oscillator != 0 && oscillator != 1) return;
    reloadPlayingPart(track);
    const ShownName name = bankMultisoundName(bank, index);
    if (oscillator == 0)
        notifyMultisoundNameChanged(track, name.text);
    else
        notifyMultisoundNameChanged2(track, name.text);
}

void CV9Host::selectDrumSound(int32_t trackArgument, int32_t bank, int32_t index) {
    const int track = selectionTrack(trackArgument);
    if (track < 0) return;
    auditions.drumSoundAudition.store(0, std::memory_order_relaxed);
    setTrackOnOff(kPreviewTrack, 1, 1);
    setTrackOnOff(track, 0, 0);
    bank = clampCardBank(bank);
    index = clampBankIndex(index, CardBankTables::kDrumSoundCount[bank]);
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        // Read once under the lock, so both programs get the sound on the same key.
        const int key = getSelectedDrumKey(track);
        killPartVoices(track);
        killPartVoices(kPreviewTrack);
        for (ProgramRecord* p : {&playingPrograms[size_t(track)], GetTrackProgramData(track)}) {
            if (!p) continue;
            DrumKeyRecord& k = p->drumKit.keys[key];
            k.bytes[DrumKeyRecord::kSource] = uint8_t(bank);
            k.setSoundNumber(uint16_t(index));
        }
    }
    reloadPlayingPart(track);
    const ShownName name = bankDrumSoundName(bank, index);
    notifyMultisoundNameChanged3(track, CardBankTables::kDrumSoundBase[bank] + index, name.text);
}

// ---- Queries -------------------------------------------------------------------------

int32_t CV9Host::getCurrentCombinationBank() {
    std::lock_guard<EngineMutex> lock(engineLock);
    return editor.combination[EditorState::kCombinationBank];
}
int32_t CV9Host::getCurrentCombinationIndex() {
    std::lock_guard<EngineMutex> lock(engineLock);
    return editor.combination[EditorState::kCombinationIndex];
}

int32_t CV9Host::getTrackProgramBank(int32_t track) {
    // Global mode and a bad track give 0, which the byte can also hold, so the result alone does
    // not tell these cases apart.
    if (mode == kHostModeGlobal || track < 0 || track >= kTrackCount) return 0;
    std::lock_guard<EngineMutex> lock(engineLock);
    const TrackRecord* t = GetTrackSetup(track);
    return t ? t->bytes[TrackRecord::kBank] : 0;
}
int32_t CV9Host::getTrackProgramIndex(int32_t track) {
    if (mode == kHostModeGlobal || track < 0 || track >= kTrackCount) return 0;
    std::lock_guard<EngineMutex> lock(engineLock);
    const TrackRecord* t = GetTrackSetup(track);
    return t ? t->bytes[TrackRecord::kIndex] : 0;
}

// A byte of a track's edit program, read under the engine lock: a MIDI program
// change on the render thread may be writing it.
template <class F> int32_t CV9Host::readTrackProgram(int32_t track, F read) {
    // The reader runs with the lock held and also receives the selected drum key, which the
    // oscillator and kit getters ignore. A bad track or an absent program gives 0.
    if (track < 0 || track >= kTrackCount) return 0;
    std::lock_guard<EngineMutex> lock(engineLock);
    const ProgramRecord* p = GetTrackProgramData(track);
    return p ? read(*p, getSelectedDrumKey(track)) : 0;
}

int32_t CV9Host::getTrackOsc1SoundBank(int32_t track) {
    return readTrackProgram(
        track, [](const ProgramRecord& p, int) { return p.bytes()[ProgramRecord::kOsc1Source]; });
}
int32_t CV9Host::getTrackOsc1SoundIndex(int32_t track) {
    return readTrackProgram(
        track, [](const ProgramRecord& p, int) { return p.bytes()[ProgramRecord::kOsc1Number]; });
}
int32_t CV9Host::getTrackOsc2SoundBank(int32_t track) {
    return readTrackProgram(
        track, [](const ProgramRecord& p, int) { return p.bytes()[ProgramRecord::kOsc2Source]; });
}
int32_t CV9Host::getTrackOsc2SoundIndex(int32_t track) {
    return readTrackProgram(
        track, [](const ProgramRecord& p, int) { return p.bytes()[ProgramRecord::kOsc2Number]; });
}
int32_t CV9Host::getTrackDrumKitBank(int32_t track) {
    return readTrackProgram(track, [](const ProgramRecord& p, int) { return p.drumKitBank; });
}
int32_t CV9Host::getTrackDrumKitIndex(int32_t track) {
    return readTrackProgram(track, [](const ProgramRecord& p, int) { return p.drumKitIndex; });
}
int32_t CV9Host::getTrackDrumKeySoundBank(int32_t track) {
    return readTrackProgram(track, [](const ProgramRecord& p, int key) {
        return p.drumKit.keys[key].bytes[DrumKeyRecord::kSource];
    });
}
int32_t CV9Host::getTrackDrumKeySoundIndex(int32_t track) {
    return readTrackProgram(
        track, [](const ProgramRecord& p, int key) { return p.drumKit.keys[key].soundNumber(); });
}

// ---- Notifications -----------------------------------------------------------------

void CV9Host::notifyCurrentCombinationNameChanged(int32_t, const char* name) {
    // The name only decides whether to notify: null suppresses the call. Its text is not passed
    // on, so a listener has to ask the host for it. The other name notifications work the same
    // way.
    if (name) notify([](CV9HostListener* l) { l->currentCombinationNameChanged(); });
}
void CV9Host::notifyCombinationChanged(int32_t, int32_t) {
    notify([](CV9HostListener* l) { l->combinationChanged(); });
}
void CV9Host::notifyProgramNameChanged(int32_t track, const char* name) {
    if (name) notify([track](CV9HostListener* l) { l->programNameChanged(track); });
}
void CV9Host::notifyProgramChanged(int32_t track, int32_t, int32_t) {
    notify([track](CV9HostListener* l) { l->programChanged(track); });
}
void CV9Host::notifyMultisoundNameChanged(int32_t, const char* name) {
    if (name) notify([](CV9HostListener* l) { l->multisoundNameChanged(); });
}
void CV9Host::notifyMultisoundNameChanged2(int32_t, const char* name) {
    // Reports oscillator 2 in selectSound; the call without a number reports oscillator 1, and the
    // one ending in 3 reports drum sounds.
    if (name) notify([](CV9HostListener* l) { l->multisoundNameChanged2(); });
}
void CV9Host::notifyMultisoundNameChanged3(int32_t, int32_t, const char* name) {
    if (name) notify([](CV9HostListener* l) { l->multisoundNameChanged3(); });
}
void CV9Host::notifyMultisoundRenamed(int32_t, const char* name) {
    if (name) notify([](CV9HostListener* l) { l->multisoundRenamed(); });
}

} // namespace zem
