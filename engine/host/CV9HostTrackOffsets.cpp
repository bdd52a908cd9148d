// Track offsets: the user values of the offset-controlled program parameters and of
// the insert wet levels, kept apart from the program bytes, which hold them combined
// with the track's offsets. Main thread.
#include "engine/host/CV9Host.h"

#include <cstring>

namespace zem {

namespace {

// Program byte of each offset base field 0-19.
constexpr size_t kFieldProgramBytes[20] = {108, 149, 92,  133, 93,  134, 96,  137, 100, 141,
                                           114, 155, 102, 143, 116, 157, 106, 147, 120, 161};

void fillOffsetBase(TrackOffsetBase& base, const ProgramRecord& program) {
    for (size_t field = 0; field < std::size(kFieldProgramBytes); ++field)
        base.bytes[field] = program.bytes()[kFieldProgramBytes[field]];
    std::memcpy(base.bytes + TrackOffsetBase::kInsertWetLevels,
                program.bytes() + ProgramRecord::kInsertWetLevels, 4);
}

} // namespace

void CV9Host::refreshTrackOffsetBase(int track) {
    const int32_t playingMode = getMode();
    if (playingMode > kHostModeProgram || track < 0 || track >= kTrackCount) return;
    // Selections on the render thread (MIDI program changes) refresh too.
    std::lock_guard<EngineMutex> lock(engineLock);
    const ProgramRecord* program = GetTrackProgramData(track);
    if (program) fillOffsetBase(trackOffsetBase(playingMode, track), *program);
}

void CV9Host::clearTrackOffsets(int track) {
    if (getMode() > kHostModeProgram || track < 0 || track >= kTrackCount) return;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        trackOffsetRecord(getMode(), track) = TrackOffsetRecord{};
    }
    refreshTrackOffsetBase(track);
}

void CV9Host::refreshAllTrackOffsetBases() {
    std::lock_guard<EngineMutex> lock(engineLock);
    for (int t = 0; t < kTrackCount; ++t) {
        fillOffsetBase(combinationOffsetBases[size_t(t)], combination.programs[t]);
        fillOffsetBase(multiOffsetBases[size_t(t)], multi.programs[t]);
    }
    fillOffsetBase(programOffsetBase, programMode.program);
}

} // namespace zem
