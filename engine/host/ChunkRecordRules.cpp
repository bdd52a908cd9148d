/*
 * Limits index bytes in records, in place, to the last entry each may select. The combination,
 * multi and program-mode functions pass their parts down to the track, master-effect and program
 * functions, and a program passes on its embedded drum kit. Values already in range stay as they
 * are, so a second pass changes nothing.
 */
#include "engine/host/ChunkRecordRules.h"

#include <algorithm>

namespace zem {

namespace {

// The byte is unsigned, so an upper bound is enough: with last 41, 200 becomes 41 and 7 stays 7.
void clampByte(uint8_t& b, uint8_t last) {
    b = std::min(b, last);
}

} // namespace

void ChunkRecordRules::clampDrumKit(DrumKitRecord& kit) {
    for (DrumKeyRecord& key : kit.keys) {
        clampByte(key.bytes[DrumKeyRecord::kSource], kLastCardBank);
        clampByte(key.bytes[DrumKeyRecord::kKeyNote], 127);
        clampByte(key.bytes[DrumKeyRecord::kBus], 1);
    }
}

// Works on the program's raw byte image for the single fields and on the typed member for the kit.
void ChunkRecordRules::clampProgram(ProgramRecord& program) {
    uint8_t* p = program.bytes();
    clampByte(p[ProgramRecord::kOscMode], kLastOscMode);
    clampByte(p[ProgramRecord::kOsc1Source], kLastCardBank);
    clampByte(p[ProgramRecord::kOsc2Source], kLastCardBank);
    clampByte(p[ProgramRecord::kInsertEffect], kLastEffectType);
    // The second insert effect's type sits in the byte right after the first.
    clampByte(p[ProgramRecord::kInsertEffect + 1], kLastEffectType);
    clampByte(p[ProgramRecord::kDrumKitBank], kLastCardBank);
    clampDrumKit(program.drumKit);
}

// A track has two output assignments and two send buses; each send bus may only be 0 or 1.
void ChunkRecordRules::clampTrack(TrackRecord& track) {
    clampByte(track.bytes[TrackRecord::kBank], kLastCardBank);
    clampByte(track.bytes[TrackRecord::kOutputA], kLastOutput);
    clampByte(track.bytes[TrackRecord::kOutputB], kLastOutput);
    clampByte(track.bytes[TrackRecord::kSend1Bus], 1);
    clampByte(track.bytes[TrackRecord::kSend2Bus], 1);
}

void ChunkRecordRules::clampMasterEffect(MasterEffectRoutingBlock& block) {
    clampByte(block.bytes[MasterEffectRoutingBlock::kFx1Type], kLastEffectType);
    clampByte(block.bytes[MasterEffectRoutingBlock::kFx2Type], kLastEffectType);
    clampByte(block.bytes[MasterEffectRoutingBlock::kFx1Bus], kLastMasterBus);
    clampByte(block.bytes[MasterEffectRoutingBlock::kFx2Bus], kLastMasterBus);
}

// The programs are held inside the combination itself, so each one needs its own pass besides the
// tracks that go with them.
void ChunkRecordRules::clampCombination(CombinationRecord& combination) {
    clampMasterEffect(combination.masterEffect);
    for (TrackRecord& t : combination.tracks) clampTrack(t);
    for (ProgramRecord& p : combination.programs) clampProgram(p);
}

void ChunkRecordRules::clampMulti(MultiRecord& multi) {
    clampMasterEffect(multi.masterEffect);
    for (TrackRecord& t : multi.tracks) clampTrack(t);
    for (ProgramRecord& p : multi.programs) clampProgram(p);
}

// This record has one track and one program and no master-effect block to limit.
void ChunkRecordRules::clampProgramMode(ProgramModeRecord& record) {
    clampTrack(record.track);
    clampProgram(record.program);
}

} // namespace zem
