// Data initialisation: the whole-instrument reset of a new session, emptying the
// tracks of the current mode, giving them the initial program while they keep their
// MIDI channel and outputs, and pushing the resulting effect types to the units.
// Main thread.
#include "engine/host/CV9Host.h"

#include "engine/host/CardBankTables.h"
#include "engine/host/DefaultRecords.h"
#include "engine/host/GlobalParameters.h"
#include "engine/host/TrackParameters.h"

#include <cstring>

namespace zem {

namespace {

constexpr char kEmptyTrackName[] = "------------";
constexpr char kInitCombinationName[] = "Init Combi";
constexpr char kInitPianoName[] = "Init Piano  ";
constexpr int32_t kInitialProgramNumber = 4;
constexpr float kInitialTempo = 120.0f; // BPM
constexpr int32_t kInitialProgramBank = kBestCollectionBank;
constexpr uint8_t kOscModeDrums = 2;
constexpr size_t kInsertSwitches = ProgramRecord::kInsertEffect + 8; // bit 4: drums routing
constexpr int kSerialRouting = 2;
constexpr int kOwnSlot = 2;
constexpr int kOwnType1 = 0;
constexpr int kOwnType2 = 1;
constexpr int kOwnRouting = 8;

// Empty combination tracks send to both buses; multi and program-mode tracks do not.
TrackRecord defaultModeTrack(int32_t playingMode) {
    TrackRecord t = defaultTrackRecord();
    if (playingMode != kHostModeCombination) {
        t.bytes[TrackRecord::kSend1] = 0;
        t.bytes[TrackRecord::kSend2] = 0;
    }
    return t;
}

// The user values of the initial program: 99, 99, 99, 99, 128, 128, six zeros,
// 49, 49, 49, 49, then zeros.
TrackOffsetBase defaultOffsetBase() {
    TrackOffsetBase base{};
    const uint8_t head[16] = {99, 99, 99, 99, 128, 128, 0, 0, 0, 0, 0, 0, 49, 49, 49, 49};
    std::memcpy(base.bytes, head, sizeof head);
    return base;
}

ProgramRecord emptyTrackProgram() {
    ProgramRecord p = initProgramTemplate();
    storeNameField(p.name, kEmptyTrackName);
    return p;
}

void setOffBit(TrackRecord& t, bool off) {
    uint8_t& b = t.bytes[TrackRecord::kChannel];
    b = off ? uint8_t(b | TrackRecord::kTrackOffBit) : uint8_t(b & ~TrackRecord::kTrackOffBit);
}

} // namespace

// ---- Effect types -------------------------------------------------------------------

// A part's insert unit takes the routing of its playing program (drums: the program's
// routing bit, else serial) and the program's two effect types.
void CV9Host::pushPartEffectTypes(int part) {
    int routing = kSerialRouting;
    int type1 = 0;
    int type2 = 0;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        const uint8_t* p = playingPrograms[size_t(part)].bytes();
        if (p[ProgramRecord::kOscMode] == kOscModeDrums) routing = (p[kInsertSwitches] >> 4) & 1;
        type1 = p[ProgramRecord::kInsertEffect];
        type2 = p[ProgramRecord::kInsertEffect + 1];
    }
    CV9fx& unit = *insertUnits[size_t(part)];
    sendToUnit(unit, kOwnSlot, kOwnRouting, routing);
    sendToUnit(unit, kOwnSlot, kOwnType1, type1);
    sendToUnit(unit, kOwnSlot, kOwnType2, type2);
}

void CV9Host::pushClearedEffectTypes() {
    for (int part = 0; part < kPlayingTrackCount; ++part) pushPartEffectTypes(part);
    int type1 = 0;
    int type2 = 0;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        type1 = playingHead.masterEffect.bytes[MasterEffectRoutingBlock::kFx1Type];
        type2 = playingHead.masterEffect.bytes[MasterEffectRoutingBlock::kFx2Type];
    }
    sendToUnit(*masterUnit, kOwnSlot, kOwnType1, type1);
    sendToUnit(*masterUnit, kOwnSlot, kOwnType2, type2);
}

// ---- Emptying tracks ------------------------------------------------------------------

// The initial program under the empty-track name on the mode's default track,
// offsets zero, copied into the playing part and switched on without notification.
void CV9Host::emptyTrack(int track) {
    const int32_t playingMode = getMode();
    const int part = playingPartOfTrack(track);
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        ProgramRecord* program = GetTrackProgramData(track);
        TrackRecord* edit = modeTrackSetup(playingMode, track);
        *program = emptyTrackProgram();
        *edit = defaultModeTrack(playingMode);
        setOffBit(*edit, false);
        trackOffsetRecord(playingMode, track) = TrackOffsetRecord{};
        trackOffsetBase(playingMode, track) = defaultOffsetBase();
        playingPrograms[size_t(part)] = *program;
        playingTracks[size_t(part)] = *edit;
    }
    if (playingMode == kHostModeCombination) deriveCombinationTrackSends(track);
}

void CV9Host::clearAllTrackPrograms() {
    const int32_t playingMode = getMode();
    const int tracks = playingMode == kHostModeProgram ? 1 : kTrackCount;
    for (int t = 0; t < tracks; ++t) emptyTrack(t);
    if (playingMode != kHostModeProgram) {
        std::lock_guard<EngineMutex> lock(engineLock);
        const MasterEffectRoutingBlock& empty = initCombinationTemplate().masterEffect;
        if (playingMode == kHostModeCombination) {
            combination.masterEffect = empty;
            std::memset(combination.instrumentCategory, 0, sizeof combination.instrumentCategory);
            std::memset(combination.characterCategory, 0, sizeof combination.characterCategory);
            storeNameField(combination.name, kEmptyTrackName);
        } else {
            multi.masterEffect = empty;
        }
        playingHead.masterEffect = empty;
    }
    pushClearedEffectTypes();
    notifyAllTrackProgramsCleared();
}

void CV9Host::clearTrackProgram(int32_t track, bool notifyListeners) {
    if (track < 0 || track >= kTrackCount) return;
    emptyTrack(track);
    pushPartEffectTypes(playingPartOfTrack(track));
    if (notifyListeners) notifyTrackProgramCleared(track);
}

void CV9Host::notifyAllTrackProgramsCleared() {
    notify([](CV9HostListener* l) { l->allTrackProgramsCleared(); });
}

void CV9Host::notifyTrackProgramCleared(int32_t) {
    notify([](CV9HostListener* l) { l->trackProgramCleared(); });
}

// ---- Initial programs keeping channel and outputs --------------------------------------

void CV9Host::initializeTrackInMode(int track) {
    const int32_t playingMode = getMode();
    const int part = playingPartOfTrack(track);
    const int32_t channel = getTrackParameter(track, kTrackMidiChannel, 0, 0);
    const int32_t outputA = getTrackParameter(track, kTrackOutputA, 0, 0);
    const int32_t outputB = getTrackParameter(track, kTrackOutputB, 0, 0);
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        ProgramRecord* program = GetTrackProgramData(track);
        TrackRecord* edit = modeTrackSetup(playingMode, track);
        *program = initProgramTemplate();
        *edit = defaultModeTrack(playingMode);
        uint8_t* b = edit->bytes;
        b[TrackRecord::kChannel] = uint8_t((b[TrackRecord::kChannel] & ~TrackRecord::kChannelMask) |
                                           (channel & TrackRecord::kChannelMask));
        b[TrackRecord::kOutputA] = uint8_t(outputA);
        b[TrackRecord::kOutputB] = uint8_t(outputB);
        trackOffsetRecord(playingMode, track) = TrackOffsetRecord{};
        trackOffsetBase(playingMode, track) = defaultOffsetBase();
        setOffBit(*edit, true);
        playingPrograms[size_t(part)] = *program;
        playingTracks[size_t(part)] = *edit;
    }
    if (playingMode == kHostModeCombination) deriveCombinationTrackSends(track);
}

void CV9Host::initializeCurrentData() {
    const int32_t playingMode = getMode();
    const int tracks = playingMode == kHostModeProgram ? 1 : kTrackCount;
    for (int t = 0; t < tracks; ++t) initializeTrackInMode(t);
    if (playingMode == kHostModeCombination) {
        std::lock_guard<EngineMutex> lock(engineLock);
        storeNameField(combination.name, kInitCombinationName);
    } else if (playingMode == kHostModeProgram) {
        selectDrumKit(0, 0, 0); // switches the track on again
        std::lock_guard<EngineMutex> lock(engineLock);
        storeNameField(programMode.program.name, kInitPianoName);
    }
    pushClearedEffectTypes();
}

void CV9Host::initializeTrackProgram(int32_t track) {
    if (track < 0 || track >= kTrackCount) return;
    initializeTrackInMode(track);
    if (getMode() == kHostModeProgram) {
        selectDrumKit(0, 0, 0);
        std::lock_guard<EngineMutex> lock(engineLock);
        setOffBit(programMode.track, true);
        setOffBit(playingTracks[0], true);
    }
    pushInsertEffectSettings(playingPartOfTrack(track));
}

// ---- The whole instrument ------------------------------------------------------------------

void CV9Host::initializeUserBanks() {
    // A record per take of the lock (see storeBankRecords).
    for (int b = 0; b < HostBanks::kUserBankCount; ++b) {
        for (auto& c : banks->userCombinations[b]) {
            std::lock_guard<EngineMutex> lock(engineLock);
            c = initCombinationTemplate();
        }
        for (auto& p : banks->userPrograms[b]) {
            std::lock_guard<EngineMutex> lock(engineLock);
            p = initProgramTemplate();
        }
    }
    for (auto& kit : banks->userDrumKits) {
        std::lock_guard<EngineMutex> lock(engineLock);
        kit = initDrumKitTemplate();
    }
}

void CV9Host::initializeAll() {
    // 1. Global data; in program mode the channel reaches the track again.
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        *global = defaultGlobalRecord();
    }
    if (getMode() == kHostModeProgram)
        setGlobalParameter(kGlobalMidiChannel, 0, getGlobalParameter(kGlobalMidiChannel, 0, 0), 0, nullptr);
    setGlobalParameter(kGlobalUnused20, 0, 0, 0, nullptr);

    // 2-3. The compressed chunk and the effect units.
    releaseCompressedChunk();
    {
        // A unit per take of the effect lock: a reset clears delay lines.
        {
            std::lock_guard<EngineMutex> lock(effectLock);
            masterUnit->reset();
        }
        for (auto& unit : insertUnits) {
            std::lock_guard<EngineMutex> lock(effectLock);
            unit->reset();
        }
    }

    // 4. Playing state, MIDI intake state and editor state.
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        playingTracks.fill(defaultTrackRecord());
        playingPrograms.fill(initProgramTemplate());
    }
    resetMidiIntakeState();
    initializeEditorState();

    // 5. The edit data of the three modes, their offsets and part records.
    initializeEditData();
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        storeNameField(programMode.program.name, kEmptyTrackName);
        combinationParts.fill(*initialPartRecord);
        multiParts.fill(*initialPartRecord);
        programPart = *initialPartRecord;
    }

    // 6-7. File paths and the session user banks.
    clearFilePaths();
    initializeUserBanks();

    // 8-9. Tempo and the browser.
    suspend();
    setTempo(kInitialTempo);
    clearBrowserStatus();

    // 10-12. Combination 0 of bank 0, then program mode with the first best program.
    setMode(kHostModeCombination, 1);
    selectCombination(0, 0);
    loadFirstPresetProgram();
    setProgramNumber(kInitialProgramNumber, 0);
    setMode(kHostModeProgram, 1);
    selectProgram(0, kInitialProgramBank, 0, 0);

    // 13.
    announceNewSession();
}

// ---- Calls into the engine file work ------------------------------------------------------
// The session files keep the current file paths and the session notification; until
// they reach the host these are the single places that reset them. The compressed
// chunk is released by the VST file code.

void CV9Host::clearFilePaths() {}

void CV9Host::announceNewSession() {
    notify([](CV9HostListener* l) { l->sessionChanged(); });
}

} // namespace zem
