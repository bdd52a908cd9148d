// Modes, the per-mode accessor tables and the mode change.
#include "engine/host/CV9Host.h"

#include "engine/host/DefaultRecords.h"
#include "engine/host/GlobalParameters.h"

#include <cstring>

namespace zem {

// Keeps the host's per-mode state and carries out the switch from one mode to another. One row of
// member pointers per playing mode lets the track, part and program-number calls go through the
// installed row instead of switching on the mode. The program and track accessors return edit
// records; the playing area is a separate copy, so a change to one shows in the other only once it
// is copied. A mode change raises the holds, installs the row, kills voices, refills the playing
// area, pushes effect settings and then releases the holds. The mode number is the row index, so
// the row order must match it.
const ModeAccessors CV9Host::kModeAccessors[kPlayingModeCount] = {
    {&CV9Host::combinationPartRecord, &CV9Host::combinationTrackProgram, &CV9Host::combinationTrackSetup,
     &CV9Host::refreshCombinationPlayingProgram, &CV9Host::combinationCurrentTrack,
     &CV9Host::getCombinationProgramNumber, &CV9Host::SetCombiTrackParameter,
     &CV9Host::GetCombiTrackParameter},
    {&CV9Host::multiPartRecord, &CV9Host::multiTrackProgram, &CV9Host::multiTrackSetup,
     &CV9Host::refreshMultiPlayingProgram, &CV9Host::multiCurrentTrack, &CV9Host::getMultiProgramNumber,
     &CV9Host::SetMultiTrackParameter, &CV9Host::GetMultiTrackParameter},
    {&CV9Host::programPartRecord, &CV9Host::programModeTrackProgram, &CV9Host::programModeTrackSetup,
     &CV9Host::refreshProgramModePlayingProgram, &CV9Host::programModeCurrentTrack,
     &CV9Host::getProgramModeProgramNumber, &CV9Host::SetProgramTrackParameter,
     &CV9Host::GetProgramTrackParameter},
};

// The unsigned cast covers both ends with one comparison: -1 becomes 4294967295 and fails just as
// a number past the last mode does.
bool CV9Host::isValidMode(int32_t newMode) {
    return uint32_t(newMode) < uint32_t(kHostModeCount);
}
bool CV9Host::isValidProgramNumber(int32_t) {
    return true;
}

// While the global page is open this answers with the mode it was entered from, so callers keep
// addressing the tracks that are still loaded. Code that must recognise the global page has to
// read the mode field itself.
int32_t CV9Host::getMode() const {
    return mode == kHostModeGlobal ? storedMode : mode;
}
int32_t CV9Host::getStoredMode() const {
    return storedMode;
}

// The accessor pointer is loaded once per call and the row it points to is constant, so a call
// uses one complete row even if the mode changes meanwhile.
int CV9Host::getCurrentTrack() const {
    return (this->*(accessors.load()->currentTrack))();
}
int32_t CV9Host::getProgramNumber() {
    return (this->*(accessors.load()->programNumber))();
}
int32_t CV9Host::getCombinationProgramNumber() const {
    std::lock_guard<EngineMutex> lock(engineLock);
    return editor.combinationProgramNumber;
}
int32_t CV9Host::getMultiProgramNumber() const {
    std::lock_guard<EngineMutex> lock(engineLock);
    return editor.multiProgramNumber;
}
int32_t CV9Host::getProgramModeProgramNumber() const {
    std::lock_guard<EngineMutex> lock(engineLock);
    return editor.programModeProgramNumber;
}

// Switches on the raw mode and not on getMode(), so a number that arrives while the global page is
// open falls to the default case. The number remembered for the mode underneath then survives the
// visit.
void CV9Host::onProgramNumberChanged(int32_t number, int32_t) {
    std::lock_guard<EngineMutex> lock(engineLock);
    switch (mode) {
    case kHostModeCombination:
        editor.combinationProgramNumber = number;
        break;
    case kHostModeMulti:
        editor.multiProgramNumber = number;
        break;
    case kHostModeProgram:
        editor.programModeProgramNumber = number;
        break;
    default:
        break;
    }
}

// The record belongs to the edit buffer of the installed mode. In combination and multi mode a
// track outside the range gives null, so callers must test the result; program mode ignores the
// track and gives its one program.
ProgramRecord* CV9Host::GetTrackProgramData(int track) {
    return (this->*(accessors.load()->trackProgram))(track);
}
TrackRecord* CV9Host::GetTrackSetup(int track) {
    return (this->*(accessors.load()->trackSetup))(track);
}
PartRecord* CV9Host::getPartRecord(int track) {
    return (this->*(accessors.load()->partRecord))(track);
}

PartRecord* CV9Host::combinationPartRecord(int track) {
    return track >= 0 && track < kTrackCount ? &combinationParts[size_t(track)] : nullptr;
}
PartRecord* CV9Host::multiPartRecord(int track) {
    return track >= 0 && track < kTrackCount ? &multiParts[size_t(track)] : nullptr;
}
// Program mode has a single part record, which every valid track number shares; the range check
// only keeps the null result in line with the other modes.
PartRecord* CV9Host::programPartRecord(int track) {
    return track >= 0 && track < kTrackCount ? &programPart : nullptr;
}
ProgramRecord* CV9Host::combinationTrackProgram(int track) {
    return track >= 0 && track < kTrackCount ? &combination.programs[track] : nullptr;
}
ProgramRecord* CV9Host::multiTrackProgram(int track) {
    return track >= 0 && track < kTrackCount ? &multi.programs[track] : nullptr;
}
ProgramRecord* CV9Host::programModeTrackProgram(int) {
    return &programMode.program;
}
TrackRecord* CV9Host::combinationTrackSetup(int track) {
    return track >= 0 && track < kTrackCount ? &combination.tracks[track] : nullptr;
}
TrackRecord* CV9Host::multiTrackSetup(int track) {
    return track >= 0 && track < kTrackCount ? &multi.tracks[track] : nullptr;
}
TrackRecord* CV9Host::programModeTrackSetup(int) {
    return &programMode.track;
}

// Copies the whole edit program over the playing one under the engine lock, so that code holding
// the lock never meets a half-copied program.
void CV9Host::refreshCombinationPlayingProgram(int track) {
    if (track < 0 || track >= kTrackCount) return;
    std::lock_guard<EngineMutex> lock(engineLock);
    playingPrograms[size_t(track)] = combination.programs[track];
}
void CV9Host::refreshMultiPlayingProgram(int track) {
    if (track < 0 || track >= kTrackCount) return;
    std::lock_guard<EngineMutex> lock(engineLock);
    playingPrograms[size_t(track)] = multi.programs[track];
}
// The bound here is the number of playing parts, not of tracks, so the one program can be copied
// to any playing part, the preview part included.
void CV9Host::refreshProgramModePlayingProgram(int track) {
    if (track < 0 || track >= kPlayingTrackCount) return;
    std::lock_guard<EngineMutex> lock(engineLock);
    playingPrograms[size_t(track)] = programMode.program;
}

// The mask keeps the result within 0 to 7 whatever the editor byte holds; a stored 9, for example,
// gives track 1.
int CV9Host::combinationCurrentTrack() const {
    return editor.combination[EditorState::kCombinationCurrentTrack] & 7;
}
int CV9Host::multiCurrentTrack() const {
    return editor.multi[EditorState::kMultiCurrentTrack] & 7;
}
int CV9Host::programModeCurrentTrack() const {
    return 0;
}

// The number indexes the table unchecked, so it must be a playing mode. The global page has no
// row, and onModeChanged keeps the old one installed for it.
void CV9Host::installModeAccessors(int32_t playingMode) {
    accessors.store(&kModeAccessors[playingMode], std::memory_order_release);
}

void CV9Host::loadModeIntoPlayingArea(int32_t playingMode) {
    std::lock_guard<EngineMutex> lock(engineLock);
    switch (playingMode) {
    case kHostModeCombination:
        std::memcpy(playingHead.name, combination.name, sizeof playingHead.name);
        playingHead.masterEffect = combination.masterEffect;
        for (int t = 0; t < kTrackCount; ++t) {
            playingTracks[size_t(t)] = combination.tracks[t];
            playingPrograms[size_t(t)] = combination.programs[t];
        }
        // Sends are derived in a second pass, once the master effect and all tracks and programs
        // are in the playing area.
        for (int t = 0; t < kTrackCount; ++t) deriveCombinationTrackSends(t);
        break;
    case kHostModeMulti:
        std::memset(playingHead.name, 0, sizeof playingHead.name);
        playingHead.masterEffect = multi.masterEffect;
        for (int t = 0; t < kTrackCount; ++t) {
            playingTracks[size_t(t)] = multi.tracks[t];
            playingPrograms[size_t(t)] = multi.programs[t];
        }
        break;
    case kHostModeProgram: {
        // Every part is first set to defaults, the preview part included, so that nothing from the
        // previous mode remains on parts 1 and up; the one real track and program then go over
        // part 0.
        for (int p = 0; p < kPlayingTrackCount; ++p) {
            playingTracks[size_t(p)] = defaultTrackRecord();
            playingPrograms[size_t(p)] = initProgramTemplate();
        }
        const CombinationRecord& init = initCombinationTemplate();
        std::memcpy(playingHead.name, init.name, sizeof playingHead.name);
        playingHead.masterEffect = init.masterEffect;
        playingTracks[0] = programMode.track;
        playingPrograms[0] = programMode.program;
        const uint8_t channel =
            uint8_t(getGlobalParameter(kGlobalMidiChannel, 0, 0)) & TrackRecord::kChannelMask;
        // The channel shares its byte with the track-off flag, so only the masked bits are
        // replaced.
        auto setChannel = [channel](TrackRecord& t) {
            uint8_t& b = t.bytes[TrackRecord::kChannel];
            b = uint8_t((b & ~TrackRecord::kChannelMask) | channel);
        };
        for (auto& t : playingTracks) setChannel(t);
        // The edit track gets the global channel too; otherwise it would disagree with the playing
        // copy that was just taken from it.
        setChannel(programMode.track);
        break;
    }
    default:
        break;
    }
}

int32_t CV9Host::currentSoundIndex(int32_t playingMode) const {
    std::lock_guard<EngineMutex> lock(engineLock);
    switch (playingMode) {
    case kHostModeCombination:
        return editor.combination[EditorState::kCombinationIndex];
    case kHostModeMulti:
        return multi.tracks[multiCurrentTrack()].bytes[TrackRecord::kIndex];
    case kHostModeProgram:
        return programMode.track.bytes[TrackRecord::kIndex];
    default:
        return 0;
    }
}

// The holds go up before anything is touched and come down last. Entering the global page changes
// only the program number and leaves accessors, voices and playing area as they are, but the
// retiming and the unit resets at the end still run.
void CV9Host::onModeChanged(int32_t newMode, int32_t oldMode) {
    for (int p = 0; p < kTrackCount; ++p) partHold[size_t(p)].store(1, std::memory_order_relaxed);
    globalHold.store(1, std::memory_order_relaxed);
    storedMode = oldMode;

    if (newMode == kHostModeGlobal) {
        changeProgramNumber(kGlobalPageProgramNumber, 1);
    } else {
        {
            // The new row and the killing of old voices share one take of the lock, so no other
            // holder of it finds the new accessors beside voices of the old mode.
            std::lock_guard<EngineMutex> lock(engineLock);
            installModeAccessors(newMode);
            for (int p = 0; p < kPlayingTrackCount; ++p) killPartVoices(p);
        }
        loadModeIntoPlayingArea(newMode);

        {
            std::lock_guard<EngineMutex> lock(engineLock);
            // The editor stores eight track bits; bit 8 is added so that the preview part always
            // stays audible. A stored 0x0F becomes 0x10F.
            const uint8_t* audible =
                newMode == kHostModeCombination ? &editor.combination[EditorState::kCombinationAudibleMask]
                : newMode == kHostModeMulti     ? &editor.multi[EditorState::kMultiAudibleMask]
                                                : &editor.program[EditorState::kProgramAudibleMask];
            audibleMask.store(uint16_t(*audible | 0x100), std::memory_order_relaxed);
        }

        // The number is read through the row installed above, so it is the one remembered for the
        // new mode. Doing this before the install would bring back the old mode's number.
        changeProgramNumber((this->*(accessors.load()->programNumber))(), 1);

        pluginProgramIndex = currentSoundIndex(newMode);
        if (owner) owner->setCurrentProgram(pluginProgramIndex);

        for (int channel = 0; channel < kMidiChannelCount; ++channel) { // a channel per take
            std::lock_guard<EngineMutex> lock(engineLock);
            resetMidiChannel(channel);
        }

        // Listeners get a note-off for each of the 128 keys, held or not, so a view that follows
        // them keeps no key down from the old mode. The bend value 64 is the middle of a 7-bit
        // range.
        for (int key = 0; key < 128; ++key) notify([key](CV9HostListener* l) { l->noteOff(key, 0); });
        notify([](CV9HostListener* l) { l->pitchBendChanged(0, 64); });
        notify([](CV9HostListener* l) { l->modulationWheelChanged(1, 0); });
    }

    retimeTempoSyncedMgs();

    // Program mode sounds on part 0 alone, so only that insert is pushed. The global page pushes
    // nothing, because the playing area has not changed.
    if (newMode == kHostModeProgram) {
        pushInsertEffectSettings(0);
    } else if (newMode != kHostModeGlobal) {
        for (int t = 0; t < kTrackCount; ++t) pushInsertEffectSettings(t);
        pushMasterEffectSettings();
    }

    // Each part fades back in once its insert unit is reset; the master return last.
    // A unit per take of the effect lock: a reset clears delay lines.
    for (int p = 0; p < kTrackCount; ++p) {
        std::lock_guard<EngineMutex> lock(effectLock);
        insertUnits[size_t(p)]->reset();
        partHold[size_t(p)].store(0, std::memory_order_relaxed);
    }
    std::lock_guard<EngineMutex> lock(effectLock);
    masterUnit->reset();
    globalHold.store(0, std::memory_order_relaxed);
}

} // namespace zem
