// What applying data from a file or chunk does to the records before the engine uses
// them: every byte that later code takes as an index into a table (effect types,
// card banks, output assignments, buses, the oscillator mode) is clamped into its
// range, so that crafted data can change sounds but never reach outside a record.
// Pure helpers on byte images, main thread.
#pragma once

#include "engine/host/ModeRecords.h"

namespace zem {

struct ChunkRecordRules {
    static constexpr uint8_t kLastEffectType = 34;
    static constexpr uint8_t kLastCardBank = 41;
    static constexpr uint8_t kLastOscMode = 2; // 0 single, 1 double, 2 drums
    static constexpr uint8_t kLastOutput = 8;
    static constexpr uint8_t kLastMasterBus = 7;

    static void clampDrumKit(DrumKitRecord& kit);
    static void clampProgram(ProgramRecord& program);
    static void clampTrack(TrackRecord& track);
    static void clampMasterEffect(MasterEffectRoutingBlock& block);
    static void clampCombination(CombinationRecord& combination);
    static void clampMulti(MultiRecord& multi);
    static void clampProgramMode(ProgramModeRecord& record);
};

} // namespace zem
