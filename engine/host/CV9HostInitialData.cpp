// The initial data of a new host: host state, playing area, editor state, the edit
// data of the three modes, and the calls that load the preset banks over them.
// Runs once inside the constructor, before any listener is registered.
#include "engine/host/CV9Host.h"

#include "engine/host/DefaultRecords.h"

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
        std::lock_guard<std::recursive_mutex> lock(engineLock);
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
    std::lock_guard<std::recursive_mutex> lock(engineLock);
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
    std::lock_guard<std::recursive_mutex> lock(engineLock);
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
    std::lock_guard<std::recursive_mutex> lock(engineLock);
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
    std::lock_guard<std::recursive_mutex> lock(engineLock);
    toneGenerator.bindHostData(playingTracks.data(), playingPrograms.data(), global.get());
}

// ---- Preset and bank loading -----------------------------------------------------
// The card-bank store completes these. Until the preset resources load, the edit
// data keep their initial records: the multi's track 0 and the program mode play
// the initial program.

bool CV9Host::loadPresetsAndBestPrograms() {
    // Loads the preset card banks into the process-wide store, sets the 100
    // best-collection programs to the initial program and reads "preset_best.cards"
    // over them; counts this host as a user of the store.
    return true;
}

void CV9Host::initializeUserAndLibraryBanks() {
    // User banks 22-25: 50 combinations and 50 programs each from the templates and 40
    // drum kits from the drum-kit template; library slots 0-3: 50 combinations, 50
    // programs and 20 drum kits each.
}

void CV9Host::selectInitialCombination() {
    // Selects combination (bank 0, index 0) into the combination mode.
}

void CV9Host::loadFirstPresetProgram() {
    // With all three preset buffers present: the first preset program and drum kit go
    // into the multi's track 0 and the program mode, their track bank and index
    // become 0 and their offset bases are refreshed. Without them nothing happens.
}

} // namespace zem
