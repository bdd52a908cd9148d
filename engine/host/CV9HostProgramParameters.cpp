// Program parameters: the setter and getter entry points, one code path per family of
// rows (ProgramParameterTable.h), the playing-copy refresh and the MG sync rates.
// Main thread; the stores, the refresh and every tone-generator call are made under the
// engine lock, the notifications after it is released.
#include "engine/host/CV9Host.h"

#include "engine/host/ProgramParameterTable.h"
#include "engine/host/TrackParameters.h"

#include <algorithm>

namespace zem {

// Edits and reads one program parameter by looking up its table row and letting the row's family
// choose the code path. Setter and getter both bundle the row, the records and the two caller
// arguments here, so the family functions share one argument. A setter stores into the edit
// program and, for some families, into the track's offset base. Control then returns to the entry
// point, which notifies and refreshes the playing copy that the render thread uses. Rows for drum
// keys and rows for plain bytes meet in one address lookup, so most families need no case for
// drums.
struct CV9Host::ProgramEdit {
    const ProgramParameterRow& row;
    ProgramRecord& program;
    PartRecord* part; // null for tracks without a part record
    int track;
    int32_t switchValue;
    int32_t value;
};

namespace {

// The row decides which of the two caller arguments counts. Part flags and toggles flip what is
// stored and ignore both, and the resonance switch reads the value directly.
int32_t argumentOf(const ProgramParameterRow& row, int32_t switchValue, int32_t value) {
    return row.arg == ProgramArg::Switch ? switchValue : value;
}

int32_t clampToRow(const ProgramParameterRow& row, int32_t v) {
    return std::min(std::max(v, int32_t(row.minimum)), int32_t(row.maximum));
}

constexpr uint8_t kResonanceOffBit = 0x80;
constexpr int32_t kUserValueMax = 99;

} // namespace

// A combination audition blocks edits on all tracks, a program audition just those on the current
// track; a blocked call neither notifies nor refreshes. An unknown id or a row of family None
// skips the edit and the notification, but still refreshes the playing copy.
void CV9Host::setProgramParameter(int track, int id, int switchValue, int value, int) {
    if (AuditionState::on(auditions.combinationAudition)) return;
    if (AuditionState::on(auditions.programAudition) && track == getCurrentTrack()) return;
    if (track < 0 || track >= kTrackCount) return;

    if (id >= 0 && id < kProgramParameterCount) {
        ProgramRecord* program = GetTrackProgramData(track);
        const ProgramParameterRow& row = kProgramParameterRows[size_t(id)];
        if (program && row.family != ProgramFamily::None) {
            ProgramEdit edit{row, *program, getPartRecord(track), track, switchValue, value};
            runProgramSetter(edit);
            // Sent even when the stored value did not change. It comes before the playing copy is
            // refreshed, but a listener that reads the parameter back gets the edit program, which
            // already holds the new value.
            notify([track, id](CV9HostListener* l) { l->programParameterChanged(track, id); });
        }
    }
    refreshEditedPlayingCopy(track);
}

// An id outside the table or a track without a program reads as 0, which a caller can't tell from
// a stored 0.
int CV9Host::getProgramParameter(int track, int id, int switchArg, int valueArg) {
    if (id < 0 || id >= kProgramParameterCount) return 0;
    ProgramRecord* program = GetTrackProgramData(track);
    if (!program) return 0;
    const ProgramEdit edit{
        kProgramParameterRows[size_t(id)], *program, getPartRecord(track), track, switchArg, valueArg};
    return runProgramGetter(edit);
}

// Takes no lock itself: each family setter locks for its own stores, because the oscillator mode
// setter has to let go of the engine lock before it pushes the insert effect.
void CV9Host::runProgramSetter(ProgramEdit& edit) {
    switch (edit.row.family) {
    case ProgramFamily::None:
        return;
    case ProgramFamily::Value:
    case ProgramFamily::Switch:
    case ProgramFamily::Toggle:
        setProgramField(edit);
        return;
    case ProgramFamily::PartFlag:
        setProgramPartFlag(edit);
        return;
    case ProgramFamily::Polarity:
        setProgramPolarity(edit);
        return;
    case ProgramFamily::MgFrequency:
        setProgramMgFrequency(edit);
        return;
    case ProgramFamily::Offset:
        setProgramOffsetValue(edit);
        return;
    case ProgramFamily::OscMode:
        setProgramOscMode(edit);
        return;
    case ProgramFamily::ResonanceSwitch:
        setProgramResonanceSwitch(edit);
        return;
    }
}

int32_t CV9Host::runProgramGetter(const ProgramEdit& edit) {
    const ProgramParameterRow& row = edit.row;
    std::lock_guard<EngineMutex> lock(engineLock);
    switch (row.family) {
    case ProgramFamily::None:
        return 0;
    case ProgramFamily::PartFlag:
        return edit.part ? (edit.part->flags >> row.shift) & 1 : 0;
    case ProgramFamily::Polarity:
        return decodePolarity(programEditByte(edit), row.shift);
    case ProgramFamily::MgFrequency: {
        const uint8_t* bytes = edit.program.bytes();
        const MgSyncBytes& mg = kMgSyncBytes[size_t(row.mg)];
        // Mirrors the setter: one id reads the times while tempo sync is 1 and the free-running
        // frequency otherwise, so the result changes meaning with the sync byte.
        return bytes[mg.tempoSync] == 1 ? bytes[mg.times] : bytes[row.byte];
    }
    case ProgramFamily::Offset:
        // A switch argument of 0 asks for the user value without the track's offset. With user
        // value 90 and offset 20 that gives 90, while any other switch argument gives the 99 held
        // in the program byte. Without an offset base field both read the program byte.
        if (edit.switchValue == 0) {
            if (const uint8_t* user = trackOffsetBaseField(edit.track, row.offsetField))
                return readProgramField(row, *user);
        }
        return readProgramField(row, programEditByte(edit));
    case ProgramFamily::ResonanceSwitch:
        return (programEditByte(edit) & kResonanceOffBit) ? 0 : 1;
    case ProgramFamily::Value:
    case ProgramFamily::Switch:
    case ProgramFamily::Toggle:
    case ProgramFamily::OscMode:
        return readProgramField(row, programEditByte(edit));
    }
    return 0;
}

// The byte a row addresses: a program byte, or a byte of the selected drum key.
uint8_t& CV9Host::programEditByte(const ProgramEdit& edit) {
    size_t at = edit.row.byte;
    // For drum key rows the row's byte counts from the start of the selected key's data, so the
    // same row reaches another byte once another key is selected.
    if (edit.row.space == ProgramSpace::DrumKey)
        at += ProgramRecord::drumKeyOffset(selectedDrumKeyForEdit(edit.track));
    return edit.program.bytes()[at];
}

// ---- Family code paths --------------------------------------------------------------

void CV9Host::setProgramField(ProgramEdit& edit) {
    const ProgramParameterRow& row = edit.row;
    // Held across the cut, the store and the rate update, so no block is rendered between them.
    // The helpers called below lock again, so EngineMutex must be re-entrant.
    std::lock_guard<EngineMutex> lock(engineLock);
    uint8_t& b = programEditByte(edit);
    // Read before the store, since both the toggle and the voice cut compare against the old
    // value.
    const int32_t old = readProgramField(row, b);
    const int32_t argument = argumentOf(row, edit.switchValue, edit.value);
    int32_t next = 0;
    switch (row.family) {
    case ProgramFamily::Switch:
        next = argument > 0 ? 1 : 0;
        break;
    case ProgramFamily::Toggle:
        next = old == 0 ? 1 : 0;
        break;
    default:
        next = clampToRow(row, argument);
        break;
    }
    // Rows with WhenChanged let notes ring on when the same value is set again; rows with Always
    // cut them even then.
    if (row.cut == VoiceCut::Always || (row.cut == VoiceCut::WhenChanged && next != old))
        cutVoicesForProgramEdit(edit.track);
    b = writeProgramField(row, b, next);
    // Must follow the store, because the rate is computed from the bytes in the record. It reads
    // the edit program, as the playing copy is not refreshed until the setter has returned.
    if (row.mg != kNoMg) updateMgSyncRate(row.mg, edit.track, false, programEditTempo());
}

// Flips the bit whatever the arguments say, so two calls restore it: flags 0x05 with shift 1
// become 0x07, then 0x05 again. Without a part record nothing is stored.
void CV9Host::setProgramPartFlag(ProgramEdit& edit) {
    if (!edit.part) return;
    std::lock_guard<EngineMutex> lock(engineLock);
    edit.part->flags = uint8_t(edit.part->flags ^ (1u << edit.row.shift));
}

void CV9Host::setProgramPolarity(ProgramEdit& edit) {
    std::lock_guard<EngineMutex> lock(engineLock);
    uint8_t& b = programEditByte(edit);
    b = encodePolarity(b, edit.row.shift, argumentOf(edit.row, edit.switchValue, edit.value));
}

// While the MG's tempo sync byte is 1 the argument is the times 0..15 and the rate is
// recomputed; otherwise it is the free-running frequency 0..99.
void CV9Host::setProgramMgFrequency(ProgramEdit& edit) {
    const ProgramParameterRow& row = edit.row;
    const MgSyncBytes& mg = kMgSyncBytes[size_t(row.mg)];
    const int32_t argument = argumentOf(row, edit.switchValue, edit.value);
    std::lock_guard<EngineMutex> lock(engineLock);
    uint8_t* bytes = edit.program.bytes();
    // The row's own range covers just the frequency, hence the separate limit for times: an
    // argument of 40 stores 15 in the times byte under sync. The byte not in use keeps its value,
    // so changing the sync mode brings back the earlier setting.
    if (bytes[mg.tempoSync] == 1) {
        bytes[mg.times] = uint8_t(std::clamp(argument, 0, 15));
        updateMgSyncRate(row.mg, edit.track, false, programEditTempo());
    } else {
        bytes[row.byte] = uint8_t(clampToRow(row, argument));
    }
}

// The user value goes into the track's offset base; the program byte holds it with the
// track's offset applied, clamped to 0..99. No voices are cut.
void CV9Host::setProgramOffsetValue(ProgramEdit& edit) {
    const ProgramParameterRow& row = edit.row;
    const int32_t user = clampToRow(row, argumentOf(row, edit.switchValue, edit.value));
    const int32_t offset = trackOffsetForEdit(edit.track, row.offsetTrackParameter);
    // User value 90 with offset 20 gives 110, held as 99, or 70 when the row subtracts the offset.
    const int32_t effective =
        std::clamp(row.offsetSubtracted ? user - offset : user + offset, 0, kUserValueMax);
    std::lock_guard<EngineMutex> lock(engineLock);
    // The base keeps the user value before the offset, so 90 is still known after the program byte
    // was limited to 99. Modes without an offset base store just the effective value.
    if (uint8_t* field = trackOffsetBaseField(edit.track, row.offsetField))
        *field = writeProgramField(row, *field, user);
    uint8_t& b = programEditByte(edit);
    b = writeProgramField(row, b, effective);
}

// Only a real change cuts the voices, rewrites the mode in the edit program and the
// playing copy, resets the selects (single and drums) and re-derives the track's sends
// and insert effect; the caller notifies in either case.
void CV9Host::setProgramOscMode(ProgramEdit& edit) {
    const ProgramParameterRow& row = edit.row;
    const int32_t next = clampToRow(row, argumentOf(row, edit.switchValue, edit.value));
    {
        // The scope ends before the calls below because pushing the insert effect takes the effect
        // lock, and the engine lock must be free by then.
        std::lock_guard<EngineMutex> lock(engineLock);
        uint8_t& b = programEditByte(edit);
        if (b == next) return;
        cutVoicesForProgramEdit(edit.track);
        b = uint8_t(next);
        // Written here as well as by the later refresh, because the render thread reads this byte
        // to decide whether the part is mixed as drums. Both copies change under one lock.
        playingPrograms[size_t(playingPartOfEdit(edit.track))].bytes()[row.byte] = uint8_t(next);
    }
    if (next != 1) clearTrackEditorSelects(edit.track);
    if (getMode() == kHostModeCombination) deriveCombinationTrackSends(edit.track);
    pushTrackInsertEffect(edit.track);
}

// Bit 7 set means off, in the program byte and in the offset base field alike.
void CV9Host::setProgramResonanceSwitch(ProgramEdit& edit) {
    const bool on = edit.value >= 1;
    std::lock_guard<EngineMutex> lock(engineLock);
    uint8_t& b = programEditByte(edit);
    const bool wasOn = (b & kResonanceOffBit) == 0;
    if (on != wasOn) cutVoicesForProgramEdit(edit.track);
    // Applied to the program byte and the base field so that the two can't disagree. The other
    // seven bits stay: 0x45 switched off becomes 0xC5, and switched on again 0x45.
    auto put = [on](uint8_t& byte) {
        byte = uint8_t(on ? byte & ~kResonanceOffBit : byte | kResonanceOffBit);
    };
    put(b);
    if (uint8_t* field = trackOffsetBaseField(edit.track, edit.row.offsetField)) put(*field);
}

// ---- MG sync rates ------------------------------------------------------------------

void CV9Host::updatePitchMgSyncRate(int part, bool fromPlayingCopy, float bpm) {
    updateMgSyncRate(kPitchMg, part, fromPlayingCopy, bpm);
}
void CV9Host::updateVdfMgSyncRate(int part, bool fromPlayingCopy, float bpm) {
    updateMgSyncRate(kVdfMg, part, fromPlayingCopy, bpm);
}
void CV9Host::updateVdaMgSyncRate(int part, bool fromPlayingCopy, float bpm) {
    updateMgSyncRate(kVdaMg, part, fromPlayingCopy, bpm);
}

// An unknown MG is ignored, but a part out of range is clamped to the nearest one, with a limit
// that depends on which set of records is read. The rate is computed and handed over whatever the
// tempo sync byte holds.
void CV9Host::updateMgSyncRate(int mg, int part, bool fromPlayingCopy, float bpm) {
    if (mg < 0 || mg >= kProgramMgCount) return;
    std::lock_guard<EngineMutex> lock(engineLock);
    const ProgramRecord* program = nullptr;
    if (fromPlayingCopy) {
        part = std::clamp(part, 0, kPlayingTrackCount - 1);
        program = &playingPrograms[size_t(part)];
    } else {
        part = std::clamp(part, 0, kTrackCount - 1);
        program = GetTrackProgramData(part);
    }
    if (!program) return;
    const MgSyncBytes& b = kMgSyncBytes[size_t(mg)];
    const uint8_t* bytes = program->bytes();
    handMgSyncRate(mg, part, mgSyncRate(bytes[b.baseNote], bytes[b.times], bpm, getSampleRate()));
}

// ---- Records of the edit ------------------------------------------------------------

int CV9Host::playingPartOfEdit(int track) const {
    return getMode() == kHostModeProgram ? 0 : track;
}

void CV9Host::refreshEditedPlayingCopy(int track) {
    if (track < 0 || track >= kTrackCount) return;
    (this->*(accessors.load()->refreshPlayingProgram))(playingPartOfEdit(track));
}

int32_t CV9Host::trackOffsetForEdit(int track, int trackParameter) {
    // Returning 0 for a parameter that is not an offset makes the addition neutral, so the program
    // byte then gets the user value itself.
    if (trackParameter < kTrackOscBalanceOffset || trackParameter > kTrackReleaseOffset) return 0;
    return (this->*(accessors.load()->trackParameterGetter))(playingPartOfEdit(track), trackParameter, 0, 0);
}

float CV9Host::programEditTempo() {
    return owner ? float(owner->getHostTempo()) : tempo;
}

// ---- Plug-in points -----------------------------------------------------------------

void CV9Host::cutVoicesForProgramEdit(int track) {
    const int part = playingPartOfEdit(track);
    std::lock_guard<EngineMutex> lock(engineLock);
    killPartVoices(part);
    ++editTrace.voiceCuts[size_t(part)];
}

void CV9Host::handMgSyncRate(int mg, int part, float rate) {
    std::lock_guard<EngineMutex> lock(engineLock);
    // The tone generator keeps int(rate x 660) per control period.
    if (mg == 0)
        toneGenerator.setPitchMgSyncRate(part, rate);
    else if (mg == 1)
        toneGenerator.setVdfMgSyncRate(part, rate);
    else
        toneGenerator.setVdaMgSyncRate(part, rate);
    const float perPeriod = rate * float(kMgControlPeriod);
    // The cap keeps the conversion defined: a float beyond the int32 range has no valid integer
    // result. A NaN fails the comparison too and stores the cap.
    editTrace.mgSyncSteps[size_t(mg)][size_t(part)] = perPeriod < 2.0e9f ? int32_t(perPeriod) : 2000000000;
    ++editTrace.mgSyncUpdates[size_t(mg)][size_t(part)];
}

// Null means there is no user value to keep, and callers then work on the program byte alone. The
// pointer leads into the live record, so use it only while holding the engine lock.
uint8_t* CV9Host::trackOffsetBaseField(int track, int field) {
    if (getMode() > kHostModeProgram || field < 0 || field >= int(sizeof(TrackOffsetBase))) return nullptr;
    return &trackOffsetBase(getMode(), track).bytes[field];
}

// Call this without the engine lock. The lock is re-entrant, so closing the inner scope would not
// release a hold taken by the caller, and the effect lock would be taken on top of it.
void CV9Host::pushTrackInsertEffect(int track) {
    const int part = playingPartOfEdit(track);
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        ++editTrace.insertEffectPushes[size_t(part)];
    }
    pushInsertEffectSettings(part); // takes the effect lock, with the engine lock released
}

int CV9Host::selectedDrumKeyForEdit(int track) {
    return getSelectedDrumKey(track);
}

void CV9Host::clearTrackEditorSelects(int track) {
    setVdfSelect(track, 0);
    setVdfEgSelect(track, 0);
    setVdaSelect(track, 0);
}

// A negative type or one past the last counts as no selection.
bool CV9Host::browserTypeSelected() const {
    const int32_t type = getBrowserType();
    return type >= 0 && type < kBrowserTypeCount;
}

} // namespace zem
