// The preview part (tone-generator part 8) and the browser's auditions on it: a
// program, a drum kit, a multisound or a drum sound plays there while the track it
// is chosen for is switched off in its playing copy, with or without the other
// tracks ("alone"). Also the operations that end an audition. Main thread.
#include "engine/host/CV9Host.h"

#include "engine/host/CardBankTables.h"
#include "engine/host/DefaultRecords.h"
#include "engine/host/PresetConversions.h"
#include "engine/host/TrackParameters.h"

#include <cstring>

namespace zem {

namespace {

// Auditions a sound by filling a spare part and swapping it in for the track. A preview call
// switches the track's part off, fills the spare part's track and program records, sends its
// insert settings and only then switches it on. Auditions leave the edit records alone, so
// isTrackOff, which reads those, still tells which tracks are to come back afterwards. The alone
// setters move an audition between its two forms, and the end calls clear its flag, switch the
// spare part off, cut its voices and bring tracks back. The engine lock is held in short blocks
// around the records and is released before an insert unit is addressed.
constexpr uint16_t kPreviewPartBit = 0x100;
constexpr uint8_t kOscModeDrums = 2;
constexpr uint8_t kPanLeftOn = 129;                              // pan switch on, position 1 (hard left)
constexpr uint8_t kPanRightOn = 229;                             // pan switch on, position 101 (hard right)
constexpr size_t kInsertPan1 = ProgramRecord::kInsertEffect + 6; // program byte 65
constexpr size_t kInsertPan2 = ProgramRecord::kInsertEffect + 7; // program byte 66
constexpr size_t kInsertSwitches = ProgramRecord::kInsertEffect + 8; // byte 67, bit 4 routing
constexpr int kRoutingDrums = 0;
constexpr int kRoutingSerial = 2;
constexpr uint8_t kCombinationViewProgram = 1; // byte 12 of the type-0 record: program audition

// Unit addressing of the insert units' own parameters (slot 2).
constexpr int kOwnSlot = 2;
constexpr int kOwnType1 = 0;
constexpr int kOwnType2 = 1;
constexpr int kOwnPan1 = 6;
constexpr int kOwnPan2 = 7;
constexpr int kOwnRouting = 8;

// Replaces only the masked channel bits, since the same byte carries the track-off flag. With a
// low-nibble mask, a target of 0x93 and a source of 0x25 give 0x95.
void setChannelNibble(TrackRecord& target, const TrackRecord& from) {
    uint8_t& b = target.bytes[TrackRecord::kChannel];
    b = uint8_t((b & ~TrackRecord::kChannelMask) |
                (from.bytes[TrackRecord::kChannel] & TrackRecord::kChannelMask));
}

} // namespace

// ---- Track state ------------------------------------------------------------------

int32_t CV9Host::isTrackOff(int32_t track) {
    // The answer comes from the edit record, not from the playing copy that auditions switch off.
    // That is what lets the restoring steps tell a track the user has off from one an audition has
    // silenced. Program mode skips the range check because it has one track, and a missing record
    // counts as on.
    const int32_t playingMode = getMode();
    if (playingMode != kHostModeProgram && (track < 0 || track >= kTrackCount)) return 0;
    std::lock_guard<EngineMutex> lock(engineLock);
    const TrackRecord* edit = modeTrackSetup(playingMode, track);
    return edit && (edit->bytes[TrackRecord::kChannel] & TrackRecord::kTrackOffBit) ? 1 : 0;
}

// Resets both copies: with only the edit program reset, the old sound would go on playing, and
// with only the playing one reset, it would return at the next copy. In program mode track 5
// resets playing part 0, not part 5.
void CV9Host::resetTrackProgram(int32_t track) {
    if (track < 0 || track >= kTrackCount) return;
    std::lock_guard<EngineMutex> lock(engineLock);
    if (ProgramRecord* edit = GetTrackProgramData(track)) *edit = initProgramTemplate();
    playingPrograms[size_t(playingPartOfTrack(track))] = initProgramTemplate();
}

void CV9Host::resetTrackProgramAndSwitchOff(int32_t track) {
    if (track < 0 || track >= kTrackCount) return;
    resetTrackProgram(track);
    // Program mode plays its one track on part 0, whatever track the caller names.
    setTrackOnOff(playingPartOfTrack(track), 1, 0);
}

// ---- Shared steps ---------------------------------------------------------------------

uint8_t* CV9Host::modeAudibleMaskByte() {
    switch (getMode()) {
    case kHostModeCombination:
        return &editor.combination[EditorState::kCombinationAudibleMask];
    case kHostModeMulti:
        return &editor.multi[EditorState::kMultiAudibleMask];
    default:
        return &editor.program[EditorState::kProgramAudibleMask];
    }
}

// Undoes any temporary mask by taking the editor's byte again. The byte has no room for bit 8, so
// the preview part is added here: 0x05 becomes 0x105. Without it, part 8 would drop out of the
// mask.
void CV9Host::restoreModeAudibleMask() {
    audibleMask.store(uint16_t(*modeAudibleMaskByte() | kPreviewPartBit), std::memory_order_relaxed);
}

// The preview part's voices are killed for any argument. A track outside the range, such as the -1
// passed when an audition ends, leaves the voices of the other parts sounding.
void CV9Host::cutPreviewVoices(int track) {
    std::lock_guard<EngineMutex> lock(engineLock);
    if (track >= 0 && track < kPlayingTrackCount) killPartVoices(playingPartOfTrack(track));
    killPartVoices(kPreviewTrack);
}

// The auditioned track is left off because part 8 plays in its place, and tracks that are off in
// the edit buffer stay off. With track 2 auditioned and track 5 off, tracks 0, 1, 3, 4, 6 and 7
// come on, then part 8. In program mode only part 8 is switched.
void CV9Host::bringBackOtherTracks(int track) {
    if (getMode() != kHostModeProgram) {
        for (int i = 0; i < kTrackCount; ++i)
            if (i != track && isTrackOff(i) == 0) setTrackOnOff(i, 0, 1);
    }
    setTrackOnOff(kPreviewTrack, 0, 1);
}

// In setTrackOnOff a second argument of 1 means off and 0 means on. The loop stops short of the
// preview part, so the audition itself can go on sounding.
void CV9Host::silenceTracks() {
    for (int i = 0; i < kTrackCount; ++i) setTrackOnOff(i, 1, 1);
}

// Unlike bringBackOtherTracks this skips no track, so the auditioned one returns as well, provided
// its edit record has it on.
void CV9Host::switchEditOnTracksBackOn() {
    if (getMode() == kHostModeProgram) {
        if (isTrackOff(0) == 0) setTrackOnOff(0, 0, 1);
        return;
    }
    for (int i = 0; i < kTrackCount; ++i)
        if (isTrackOff(i) == 0) setTrackOnOff(i, 0, 1);
}

// The alone form of the sound auditions: the initial program on the neutral track,
// on track t's channel and outputs, without sends; it stays off until switched on.
void CV9Host::buildNeutralPreviewPart(int track) {
    std::lock_guard<EngineMutex> lock(engineLock);
    const int part = playingPartOfTrack(track);
    TrackRecord preview = defaultTrackRecord();
    setChannelNibble(preview, playingTracks[size_t(part)]);
    // The channel is taken from the playing copy in every mode, but in combination mode the
    // outputs come from the edit record instead.
    const TrackRecord& outputs =
        getMode() == kHostModeCombination ? combination.tracks[track] : playingTracks[size_t(part)];
    preview.bytes[TrackRecord::kOutputA] = outputs.bytes[TrackRecord::kOutputA];
    preview.bytes[TrackRecord::kOutputB] = outputs.bytes[TrackRecord::kOutputB];
    preview.bytes[TrackRecord::kSend1] = 0;
    preview.bytes[TrackRecord::kSend2] = 0;
    playingTracks[kPreviewTrack] = preview;
    playingPrograms[kPreviewTrack] = initProgramTemplate();
}

// Part 8 plays track t's playing program on its channel, level, pan, zones and outputs.
void CV9Host::copyTrackToPreviewPart(int track) {
    // The whole track record is copied, its on/off state included. Callers have switched the
    // source track off beforehand, so part 8 must be switched on explicitly after this.
    std::lock_guard<EngineMutex> lock(engineLock);
    const size_t part = size_t(playingPartOfTrack(track));
    playingPrograms[kPreviewTrack] = playingPrograms[part];
    playingTracks[kPreviewTrack] = playingTracks[part];
}

// Writes to the insert unit only and leaves the part's program record as it is. It has to follow
// loadDrumKitIntoPart, which sets the same types and pans to 0 and would otherwise undo the hard
// left and right pans.
void CV9Host::setPreviewUnitOwnParameters(int routing) {
    CV9fx& unit = *insertUnits[kPreviewTrack];
    sendToUnit(unit, kOwnSlot, kOwnRouting, routing);
    sendToUnit(unit, kOwnSlot, kOwnType1, 0);
    sendToUnit(unit, kOwnSlot, kOwnType2, 0);
    sendToUnit(unit, kOwnSlot, kOwnPan1, kPanLeftOn);
    sendToUnit(unit, kOwnSlot, kOwnPan2, kPanRightOn);
}

// Card programs are expanded from their compact form and carry a kit of their bank;
// the other banks give whole records.
void CV9Host::loadProgramIntoPreviewPart(int32_t bank, int32_t index) {
    const CardBankType type = getCardBankType(bank);
    if (type == kCardBankInstrumentCard || type == kCardBankLaterModelCard) {
        // If the bank has no such program, part 8 keeps the program it already had.
        const uint8_t* compact = GetBankProgram(bankStore.get(), bank, index);
        if (!compact) return;
        int kit = 0;
        bool drums = false;
        {
            std::lock_guard<EngineMutex> lock(engineLock);
            ProgramRecord& p = playingPrograms[kPreviewTrack];
            // The compact form fills only the first kCompactProgramSize bytes, so the record is
            // cleared first; the expansion would otherwise start with remains of the previous
            // audition in the rest.
            std::memset(&p, 0, sizeof p);
            std::memcpy(p.bytes(), compact, kCompactProgramSize);
            expandPresetProgram(p);
            drums = p.bytes()[ProgramRecord::kOscMode] == kOscModeDrums;
            if (drums) kit = p.bytes()[ProgramRecord::kOsc1Number]; // a drums program names its kit there
        }
        // Called after the lock block has closed, because it takes the engine lock itself. A
        // program that is not a drums program loads kit 0 of its bank.
        loadDrumKitIntoPart(kPreviewTrack, bank, kit);
        if (!drums) {
            std::lock_guard<EngineMutex> lock(engineLock);
            // Only programs that are not drums get hard left and right pans. They are written to
            // the record, so the insert push in previewProgram comes after them.
            playingPrograms[kPreviewTrack].bytes()[kInsertPan1] = kPanLeftOn;
            playingPrograms[kPreviewTrack].bytes()[kInsertPan2] = kPanRightOn;
        }
        return;
    }
    if (type == kCardBankNone) return;
    // Retiming runs only if a program was really loaded; after a failed load the part is left
    // alone.
    if (loadBankProgramIntoPart(kPreviewTrack, bank, index, true)) retimeTrackMgs(kPreviewTrack, true);
}

// ---- Auditions --------------------------------------------------------------------------

void CV9Host::previewProgram(int32_t track, int32_t bank, int32_t index) {
    if (!auditionTrackValid(track)) return;
    const int part = playingPartOfTrack(track);
    // The part goes off before its voices are cut, so no new note can start on it between the two
    // steps.
    setTrackOnOff(part, 1, 1);
    cutPreviewVoices(track);
    bank = clampCardBank(bank);
    index = clampBankIndex(index, getCardBankProgramCount(bank));

    auditions.programAudition.store(1, std::memory_order_relaxed);
    // A program audition takes over from a combination audition, so the mode's own audible mask is
    // put back and the combination flag cleared, as restoreEditBuffer also does.
    if (getMode() == kHostModeCombination) restoreModeAudibleMask();
    auditions.combinationAudition.store(0, std::memory_order_relaxed);
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        playingTracks[kPreviewTrack].bytes[TrackRecord::kBank] = uint8_t(bank);
        playingTracks[kPreviewTrack].bytes[TrackRecord::kIndex] = uint8_t(index);
    }
    loadProgramIntoPreviewPart(bank, index);

    const uint8_t outputA = uint8_t(getTrackParameter(track, kTrackOutputA, 0, 0));
    const uint8_t outputB = uint8_t(getTrackParameter(track, kTrackOutputB, 0, 0));
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        TrackRecord& preview = playingTracks[kPreviewTrack];
        // Only the channel bits are taken from the track's part. Copying the whole byte would
        // bring along the off state that was set at the start of this method.
        setChannelNibble(preview, playingTracks[size_t(part)]);
        preview.bytes[TrackRecord::kOutputA] = outputA;
        preview.bytes[TrackRecord::kOutputB] = outputB;
        preview.bytes[TrackRecord::kInsertSwitch] = 1;
    }
    // The insert settings are pushed after the program, outputs and insert switch are final, and
    // before the part is switched on, so the first note does not meet the previous audition's
    // effect settings.
    pushInsertEffectSettings(kPreviewTrack);
    setTrackOnOff(kPreviewTrack, 0, 1);
    // Applies the alone choice only when the combination browser is showing its program view. The
    // second argument of 0 leaves the stored choice as it is.
    if (getBrowserType() == kBrowserCombination &&
        browserStatus[kBrowserCombination].bytes[tagV9BrowserStatus::kView] == kCombinationViewProgram)
        setProgramPreviewAlone(isProgramPreviewAlone(), 0);
}

void CV9Host::loadDrumKitIntoPart(int32_t part, int32_t bank, int32_t index) {
    if (part < 0 || part >= kPlayingTrackCount) return;
    bank = clampCardBank(bank);
    index = clampBankIndex(index, getBankDrumKitCount(bank));
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        // The preview part's voices are cut even when the kit goes to another part.
        killPartVoices(part);
        killPartVoices(kPreviewTrack);
    }
    // Banks without kits (types 0 and 6, or a count of 0) load nothing.
    loadDrumKitIntoPlayingProgram(part, bank, index);

    // A drums program takes its routing from bit 4 of the switch byte, so 0x10 gives 1 and 0x0F
    // gives 0; any other program gets the serial value 2. The types and pans are then zeroed in
    // the unit, so a caller that wants others must send them after this call.
    int routing = kRoutingSerial;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        const uint8_t* p = playingPrograms[size_t(part)].bytes();
        if (p[ProgramRecord::kOscMode] == kOscModeDrums) routing = (p[kInsertSwitches] >> 4) & 1;
    }
    CV9fx& unit = *insertUnits[size_t(part)];
    sendToUnit(unit, kOwnSlot, kOwnRouting, routing);
    for (int own : {kOwnType1, kOwnType2, kOwnPan1, kOwnPan2}) sendToUnit(unit, kOwnSlot, own, 0);
}

void CV9Host::previewDrumKit(int32_t track, int32_t bank, int32_t index) {
    if (!auditionTrackValid(track)) return;
    auditions.drumKitAudition.store(1, std::memory_order_relaxed);
    setTrackOnOff(playingPartOfTrack(track), 1, 1);
    // The switch is read once, so the building step and the closing step below follow the same
    // form.
    const bool alone = AuditionState::on(auditions.drumKitPreviewAlone);
    if (alone)
        buildNeutralPreviewPart(track);
    else
        copyTrackToPreviewPart(track);
    loadDrumKitIntoPart(kPreviewTrack, bank, index);
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        // A copied track may hold a program that is not drums, so the mode is forced after the kit
        // is loaded. The routing was chosen before this write, which is why both branches below
        // send the unit's settings again.
        playingPrograms[kPreviewTrack].bytes()[ProgramRecord::kOscMode] = kOscModeDrums;
    }
    if (alone) {
        setPreviewUnitOwnParameters(kRoutingDrums);
        silenceTracks();
        setTrackOnOff(kPreviewTrack, 0, 1);
    } else {
        pushInsertEffectSettings(kPreviewTrack);
        bringBackOtherTracks(track);
    }
}

void CV9Host::previewBrowserSelection(int32_t track, int32_t bank, int32_t index) {
    if (!auditionTrackValid(track)) return;
    auditions.multisoundAudition.store(1, std::memory_order_relaxed);
    setTrackOnOff(playingPartOfTrack(track), 1, 1);
    cutPreviewVoices(track);
    const bool alone = AuditionState::on(auditions.multisoundPreviewAlone);
    if (alone)
        buildNeutralPreviewPart(track);
    else
        copyTrackToPreviewPart(track);
    bank = clampCardBank(bank);
    index = clampBankIndex(index, getBankEntryCount(bank));

    // The neutral program is always auditioned through oscillator 1. On a copy of the track, the
    // browser type picks the oscillator, so the other one keeps its own sound. The index byte
    // directly follows the bank byte.
    const size_t source = alone || getBrowserType() == kBrowserOsc1Multisound ? ProgramRecord::kOsc1Source
                                                                              : ProgramRecord::kOsc2Source;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        uint8_t* p = playingPrograms[kPreviewTrack].bytes();
        p[source] = uint8_t(bank);
        p[source + 1] = uint8_t(index);
    }
    if (alone) {
        setPreviewUnitOwnParameters(kRoutingSerial);
        silenceTracks();
        setTrackOnOff(kPreviewTrack, 0, 1);
    } else {
        pushInsertEffectSettings(kPreviewTrack);
        bringBackOtherTracks(track);
    }
}

void CV9Host::previewDrumSound(int32_t track, int32_t bank, int32_t index) {
    if (!auditionTrackValid(track)) return;
    bank = clampCardBank(bank);
    // Kept in 16 bits and stored through setSoundNumber, unlike the bank, which fits one byte of
    // the key record.
    const uint16_t sound = uint16_t(clampBankIndex(index, getBankDrumSoundCount(bank)));
    auditions.drumSoundAudition.store(1, std::memory_order_relaxed);
    setTrackOnOff(playingPartOfTrack(track), 1, 1);
    cutPreviewVoices(track);

    if (AuditionState::on(auditions.drumSoundPreviewAlone)) {
        buildNeutralPreviewPart(track);
        {
            std::lock_guard<EngineMutex> lock(engineLock);
            ProgramRecord& p = playingPrograms[kPreviewTrack];
            p.bytes()[ProgramRecord::kOscMode] = kOscModeDrums;
            // Every key gets the same sound, so the audition answers wherever it is played. Each
            // key also stores its own number as its note, key 60 storing 60, in place of whatever
            // the initial program held.
            for (int k = 0; k < kDrumKeyCount; ++k) {
                DrumKeyRecord& key = p.drumKit.keys[k];
                key.bytes[DrumKeyRecord::kSource] = uint8_t(bank);
                key.setSoundNumber(sound);
                key.bytes[DrumKeyRecord::kKeyNote] = uint8_t(k);
            }
        }
        setPreviewUnitOwnParameters(kRoutingDrums);
        silenceTracks();
        setTrackOnOff(kPreviewTrack, 0, 1);
        return;
    }
    // The playing tracks go back to their edit settings first, so the copy made next takes the
    // track's real level and pan rather than values left by an earlier audition.
    restorePlayingTracks();
    copyTrackToPreviewPart(track);
    const int key = getSelectedDrumKey(getCurrentTrack());
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        // Only the selected key is replaced and its note is left alone, so the rest of the kit
        // sounds as before. The mask keeps the index within 0 to 127.
        DrumKeyRecord& k = playingPrograms[kPreviewTrack].drumKit.keys[key & 0x7F];
        k.bytes[DrumKeyRecord::kSource] = uint8_t(bank);
        k.setSoundNumber(sound);
    }
    pushInsertEffectSettings(kPreviewTrack);
    bringBackOtherTracks(track);
}

// ---- Alone switches ----------------------------------------------------------------------

uint8_t CV9Host::isProgramPreviewAlone() const {
    return auditions.programPreviewAlone.load(std::memory_order_relaxed);
}
uint8_t CV9Host::isDrumKitPreviewAlone() const {
    return auditions.drumKitPreviewAlone.load(std::memory_order_relaxed);
}
uint8_t CV9Host::isMultisoundPreviewAlone() const {
    return auditions.multisoundPreviewAlone.load(std::memory_order_relaxed);
}
uint8_t CV9Host::isDrumSoundPreviewAlone() const {
    return auditions.drumSoundPreviewAlone.load(std::memory_order_relaxed);
}

// With store at 0 the state is applied without changing the remembered choice. Switching off
// brings back the tracks that are on in the edit buffer, except the current one, whose place part
// 8 has taken. Part 8 itself is not switched here, and listeners are told the value even if it is
// unchanged.
void CV9Host::setProgramPreviewAlone(int32_t on, int32_t store) {
    if (store) auditions.programPreviewAlone.store(uint8_t(on), std::memory_order_relaxed);
    if (on) {
        silenceTracks();
    } else {
        const int32_t playingMode = getMode();
        const int current = getCurrentTrack();
        if (playingMode == kHostModeProgram) {
            {
                std::lock_guard<EngineMutex> lock(engineLock);
                playingTracks[0].bytes[TrackRecord::kInsertSwitch] =
                    programMode.track.bytes[TrackRecord::kInsertSwitch];
            }
            if (isTrackOff(0) == 0 && current != 0) setTrackOnOff(0, 0, 1);
        } else {
            restorePlayingTracks();
            for (int i = 0; i < kTrackCount; ++i)
                if (i != current && isTrackOff(i) == 0) setTrackOnOff(i, 0, 1);
        }
    }
    const int32_t value = on;
    notify([value](CV9HostListener* l) { l->previewStateChanged(value); });
}

void CV9Host::setDrumKitPreviewAlone(int32_t on) {
    auditions.drumKitPreviewAlone.store(uint8_t(on), std::memory_order_relaxed);
    const int track = getCurrentTrack();
    int32_t bank = 0;
    int32_t index = 0;
    {
        // Bank and index must be read first, because both ways of rebuilding part 8 below
        // overwrite the program record that holds them.
        std::lock_guard<EngineMutex> lock(engineLock);
        bank = playingPrograms[kPreviewTrack].drumKitBank;
        index = playingPrograms[kPreviewTrack].drumKitIndex;
    }
    if (on) {
        buildNeutralPreviewPart(track);
    } else {
        restorePlayingTracks();
        copyTrackToPreviewPart(track);
    }
    loadDrumKitIntoPart(kPreviewTrack, bank, index);
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        playingPrograms[kPreviewTrack].bytes()[ProgramRecord::kOscMode] = kOscModeDrums;
    }
    if (on) {
        // Sent after the kit load, which has just zeroed the pans in the unit.
        setPreviewUnitOwnParameters(kRoutingDrums);
        setTrackOnOff(kPreviewTrack, 0, 1);
        silenceTracks();
    } else {
        pushInsertEffectSettings(kPreviewTrack);
        setTrackOnOff(kPreviewTrack, 0, 1);
        bringBackOtherTracks(track);
    }
}

// The flag is stored first because previewBrowserSelection reads it to choose the form. Bank and
// index are fetched from part 8 before that call, which rebuilds the part and would wipe them out.
void CV9Host::setMultisoundPreviewAlone(int32_t on) {
    auditions.multisoundPreviewAlone.store(uint8_t(on), std::memory_order_relaxed);
    size_t source = ProgramRecord::kOsc1Source;
    if (!on) {
        restorePlayingTracks();
        if (getBrowserType() != kBrowserOsc1Multisound) source = ProgramRecord::kOsc2Source;
    }
    int32_t bank = 0;
    int32_t index = 0;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        bank = playingPrograms[kPreviewTrack].bytes()[source];
        index = playingPrograms[kPreviewTrack].bytes()[source + 1];
    }
    previewBrowserSelection(getCurrentTrack(), bank, index);
}

void CV9Host::setDrumSoundPreviewAlone(int32_t on) {
    auditions.drumSoundPreviewAlone.store(uint8_t(on), std::memory_order_relaxed);
    const int track = getCurrentTrack();
    const int key = getSelectedDrumKey(track) & 0x7F;
    int32_t bank = 0;
    int32_t index = 0;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        // The sound is read back from the selected key before previewDrumSound rebuilds the part.
        // In the alone form all keys carry the same sound, so this key serves for either
        // direction.
        const DrumKeyRecord& k = playingPrograms[kPreviewTrack].drumKit.keys[key];
        bank = k.bytes[DrumKeyRecord::kSource];
        index = k.soundNumber();
    }
    previewDrumSound(track, bank, index);
}

// ---- Ending an audition -------------------------------------------------------------------

void CV9Host::restoreEditBuffer(int32_t) {
    const bool combinationMode = getMode() == kHostModeCombination;
    if (combinationMode) restoreModeAudibleMask();
    auditions.combinationAudition.store(0, std::memory_order_relaxed);
    // Only combination mode has playing records to put back; in the other modes clearing the flag
    // is the whole job.
    if (!combinationMode) return;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        // Copies the combination edit buffer over the tracks' playing parts and kills the voices
        // of every part under one take of the lock, so no voice goes on with a program that was
        // replaced beneath it.
        for (int t = 0; t < kTrackCount; ++t) {
            playingTracks[size_t(t)] = combination.tracks[t];
            playingPrograms[size_t(t)] = combination.programs[t];
        }
        std::memcpy(playingHead.name, combination.name, sizeof playingHead.name);
        playingHead.masterEffect = combination.masterEffect;
        for (int p = 0; p < kPlayingTrackCount; ++p) killPartVoices(p);
    }
    // The same order as in a mode change: sends are derived once the records are in place, then
    // the insert and master settings are pushed.
    for (int t = 0; t < kTrackCount; ++t) deriveCombinationTrackSends(t);
    for (int t = 0; t < kTrackCount; ++t) pushInsertEffectSettings(t);
    pushMasterEffectSettings();
}

// Brings back just the named track, where the other end calls go through all tracks. The track
// stays silent if its edit record has it off or its number is not valid.
void CV9Host::endProgramPreview(int32_t track) {
    auditions.programAudition.store(0, std::memory_order_relaxed);
    setTrackOnOff(kPreviewTrack, 1, 1);
    cutPreviewVoices(-1);
    CV9fx& unit = *insertUnits[kPreviewTrack];
    sendToUnit(unit, kOwnSlot, kOwnType1, 0);
    sendToUnit(unit, kOwnSlot, kOwnType2, 0);
    if (auditionTrackValid(track) && isTrackOff(track) == 0) setTrackOnOff(playingPartOfTrack(track), 0, 1);
}

void CV9Host::stopPreview(int32_t) {
    auditions.drumKitAudition.store(0, std::memory_order_relaxed);
    // Part 8 goes off before its voices are cut, so a note arriving between the two steps cannot
    // start there. The tracks return only after that and do not overlap with the audition.
    setTrackOnOff(kPreviewTrack, 1, 1);
    cutPreviewVoices(-1);
    switchEditOnTracksBackOn();
}

void CV9Host::endMultisoundPreview(int32_t) {
    auditions.multisoundAudition.store(0, std::memory_order_relaxed);
    setTrackOnOff(kPreviewTrack, 1, 1);
    cutPreviewVoices(-1);
    switchEditOnTracksBackOn();
}

void CV9Host::endDrumSoundPreview(int32_t) {
    auditions.drumSoundAudition.store(0, std::memory_order_relaxed);
    setTrackOnOff(kPreviewTrack, 1, 1);
    cutPreviewVoices(-1);
    switchEditOnTracksBackOn();
}

// Puts back the track settings that can differ during an audition without touching the on/off
// state, which stays with setTrackOnOff. Program mode needs only the insert switch of part 0.
void CV9Host::restorePlayingTracks() {
    const int32_t playingMode = getMode();
    if (playingMode == kHostModeProgram) {
        std::lock_guard<EngineMutex> lock(engineLock);
        playingTracks[0].bytes[TrackRecord::kInsertSwitch] =
            programMode.track.bytes[TrackRecord::kInsertSwitch];
        return;
    }
    restoreModeAudibleMask();
    const bool multiMode = playingMode == kHostModeMulti;
    std::lock_guard<EngineMutex> lock(engineLock);
    for (int t = 0; t < kTrackCount; ++t) {
        const uint8_t* edit = multiMode ? multi.tracks[t].bytes : combination.tracks[t].bytes;
        uint8_t* playing = playingTracks[size_t(t)].bytes;
        for (size_t b : {TrackRecord::kLevel, TrackRecord::kPan, TrackRecord::kInsertSwitch})
            playing[b] = edit[b];
        // Sends are copied in multi mode only. In combination mode the playing sends are derived
        // values, and copying the edit bytes would overwrite them.
        if (multiMode)
            for (size_t b : {TrackRecord::kSend1, TrackRecord::kSend2}) playing[b] = edit[b];
    }
}

} // namespace zem
