// The initial data of a new host: host state, playing area, editor state, the edit
// data of the three modes, and the calls that load the preset banks over them.
// Runs once inside the constructor, before any listener is registered.
#include "engine/host/CV9Host.h"

#include "engine/host/BundleResourcePath.h"
#include "engine/host/DefaultRecords.h"
#include "engine/host/PresetConversions.h"

#include <algorithm>
#include <cstring>

namespace zem {

namespace {

constexpr int32_t kInitialProgramNumber = 4;
constexpr uint8_t kAllTracksAudible = 0xFF;
constexpr uint16_t kAllPartsAudible = 0x1FF;

} // namespace

void CV9Host::initializeHostData() {
    // The drum-kit template already carries note k in key k (DefaultRecords.cpp).
    resetHostState();
    initializePlayingArea();
    initializeEditorState();
    initializeEditData();
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        combinationParts.fill(*initialPartRecord);
        multiParts.fill(*initialPartRecord);
        programPart = *initialPartRecord;
    }
    resetMidiIntakeState();
    loadPresetsAndBestPrograms();
    initializeUserAndLibraryBanks();
    changeProgramNumber(kInitialProgramNumber, 0);
    bindToneGeneratorData();
    suspend();
    accessors.store(&kModeAccessors[kHostModeCombination], std::memory_order_release);
    selectInitialCombination();
    loadFirstPresetProgram();
}

void CV9Host::resetHostState() {
    auditions.reset();
    storedMode = 0;
    for (auto& hold : partHold) hold.store(0, std::memory_order_relaxed);
    globalHold.store(0, std::memory_order_relaxed);
    audibleMask.store(kAllPartsAudible, std::memory_order_relaxed);
}

// Every part plays the neutral track and program under the initial combination's
// name and master effects; the preview part uses its insert effect and no sends.
void CV9Host::initializePlayingArea() {
    std::lock_guard<EngineMutex> lock(engineLock);
    const CombinationRecord& init = initCombinationTemplate();
    std::memcpy(playingHead.name, init.name, sizeof playingHead.name);
    playingHead.masterEffect = init.masterEffect;
    playingTracks.fill(defaultTrackRecord());
    playingPrograms.fill(initProgramTemplate());
    uint8_t* preview = playingTracks[kPreviewTrack].bytes;
    preview[TrackRecord::kInsertSwitch] = 1;
    preview[TrackRecord::kSend1] = 0;
    preview[TrackRecord::kSend2] = 0;
    preview[TrackRecord::kOutputA] = 1;
    preview[TrackRecord::kOutputB] = 1;
}

void CV9Host::initializeEditorState() {
    std::lock_guard<EngineMutex> lock(engineLock);
    std::memset(editor.combination, 0, sizeof editor.combination);
    std::memset(editor.multi, 0, sizeof editor.multi);
    std::memset(editor.program, 0, sizeof editor.program);
    editor.combination[EditorState::kCombinationLegacyProgramNumber] = kInitialProgramNumber;
    editor.combination[EditorState::kCombinationAudibleMask] = kAllTracksAudible;
    editor.multi[EditorState::kMultiLegacyProgramNumber] = kInitialProgramNumber;
    editor.multi[EditorState::kMultiAudibleMask] = kAllTracksAudible;
    editor.program[EditorState::kProgramLegacyProgramNumber] = kInitialProgramNumber;
    editor.program[EditorState::kProgramAudibleMask] = kAllTracksAudible;
    editor.combinationProgramNumber = kInitialProgramNumber;
    editor.multiProgramNumber = kInitialProgramNumber;
    editor.programModeProgramNumber = kInitialProgramNumber;
}

// The multi starts as eight tracks on channels 1-8 with outputs t+1 / t+2, only
// track 0 switched on; the program mode's track plays on outputs 1 / 2.
void CV9Host::initializeEditData() {
    std::lock_guard<EngineMutex> lock(engineLock);
    combination = initCombinationTemplate();
    multi = initMultiTemplate();
    programMode = initProgramModeTemplate();

    for (int t = 0; t < kTrackCount; ++t) {
        uint8_t* track = multi.tracks[t].bytes;
        track[TrackRecord::kChannel] = uint8_t(t == 0 ? 0 : TrackRecord::kTrackOffBit | t);
        track[TrackRecord::kOutputA] = uint8_t(t + 1);
        track[TrackRecord::kOutputB] = uint8_t(std::min(t + 2, 8));
        std::memset(multi.programs[t].name, '-', 12);
    }
    uint8_t* programTrack = programMode.track.bytes;
    programTrack[TrackRecord::kOutputA] = 1;
    programTrack[TrackRecord::kOutputB] = 2;
    programTrack[TrackRecord::kChannel] &= uint8_t(~TrackRecord::kTrackOffBit);

    // Offsets start at zero, so the user values are the programs' own bytes.
    combinationTrackOffsets.fill(TrackOffsetRecord{});
    multiTrackOffsets.fill(TrackOffsetRecord{});
    programTrackOffset = TrackOffsetRecord{};
    combinationOffsetBases.fill(TrackOffsetBase{});
    multiOffsetBases.fill(TrackOffsetBase{});
    programOffsetBase = TrackOffsetBase{};
    refreshAllTrackOffsetBases();
}

// ---- Calls into the MIDI intake and the tone generator ------------------------------

void CV9Host::bindToneGeneratorData() {
    std::lock_guard<EngineMutex> lock(engineLock);
    toneGenerator.bindHostData(playingTracks.data(), playingPrograms.data(), global.get());
}

// ---- Preset and bank loading -----------------------------------------------------
// Without the preset resources the edit data keep their initial records: the multi's
// track 0 and the program mode play the initial program.

bool CV9Host::loadPresetsAndBestPrograms() {
    bankStore->loadPresets();
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        for (auto& program : banks->bestPrograms) program = initProgramTemplate();
    }
    readBestPrograms(bundleResourcePath("preset_best.cards").c_str());
    return true;
}

void CV9Host::initializeUserAndLibraryBanks() {
    std::lock_guard<EngineMutex> lock(engineLock);
    for (int b = 0; b < HostBanks::kUserBankCount; ++b) {
        for (auto& c : banks->userCombinations[b]) c = initCombinationTemplate();
        for (auto& p : banks->userPrograms[b]) p = initProgramTemplate();
    }
    for (auto& kit : banks->userDrumKits) kit = initDrumKitTemplate();
    for (int s = 0; s < HostBanks::kLibrarySlotCount; ++s) {
        for (auto& c : banks->libraryCombinations[s]) c = initCombinationTemplate();
        for (auto& p : banks->libraryPrograms[s]) p = initProgramTemplate();
        for (auto& kit : banks->libraryDrumKits[s]) kit = initDrumKitTemplate();
    }
}

void CV9Host::selectInitialCombination() {
    selectCombination(0, 0);
}

void CV9Host::loadFirstPresetProgram() {
    if (!bankStore->allLoaded()) return;
    const uint8_t* compact = GetBankProgram(bankStore.get(), 0, 0);
    const uint8_t* kit = GetBankDrumKit(bankStore.get(), 0, 0);
    if (!compact || !kit) return;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        ProgramRecord& program = multi.programs[0];
        std::memset(&program, 0, sizeof program);
        std::memcpy(program.bytes(), compact, kCompactProgramSize);
        expandPresetProgram(program);
        program.bytes()[ProgramRecord::kInsertEffect + 6] = 129; // insert pans switched on, hard left
        program.bytes()[ProgramRecord::kInsertEffect + 7] = 229; // and hard right
        std::memcpy(&program.drumKit, kit, sizeof program.drumKit);
        convertCardKitPans(program.drumKit); // as every card kit selected into a track
        program.drumKitBank = 0;
        program.drumKitIndex = 0;
        programMode.program = program;
        for (TrackRecord* track : {&multi.tracks[0], &programMode.track}) {
            track->bytes[TrackRecord::kBank] = 0;
            track->bytes[TrackRecord::kIndex] = 0;
        }
    }
    // Every track's offsets are zero here: the user values equal the program bytes.
    refreshAllTrackOffsetBases();
}

} // namespace zem
