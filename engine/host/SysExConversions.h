// Conversions of unpacked System Exclusive records of the instrument (V9) and its
// later model (R4) into the engine's program, combination, drum kit and global
// records. Pure functions on byte images; every source byte that becomes an index
// is bounded first. Main thread (the import stages its records with them).
#pragma once

#include "engine/host/GlobalRecord.h"
#include "engine/host/ModeRecords.h"
#include "engine/host/SysExFormat.h"

#include <cstdint>

namespace zem {

constexpr int kSysExFirstUserBank = 22; // user banks 22-25
constexpr int kSysExUserBankCount = 4;
constexpr int kSysExEntriesPerBank = 50;
constexpr int kSysExUserDrumKitCount = 40;
constexpr int kSysExImportedKitCount = 4; // a global dump carries user drum kits 0-3
constexpr size_t kV9DrumKitEntryCount = 30;
constexpr size_t kR4DrumKitEntryCount = 60;
constexpr size_t kSysExDrumEntryBytes = 7;
constexpr size_t kSysExGlobalKitsStart = 21;

// What a conversion copies from: the user drum kits 0-39 and the user programs of
// banks 22-25, as they stand once the dump's own kits and programs are in place.
class SysExSources {
public:
    virtual ~SysExSources() = default;
    virtual const DrumKitRecord& userDrumKit(int kit) const = 0;             // 0-39
    virtual const ProgramRecord& userProgram(int bank, int index) const = 0; // bank 22-25, index 0-49
};

// u: the first 143 bytes of a program (of either model). P is rewritten whole.
void importSysExProgram(const uint8_t* u, const SysExSources& sources, ProgramRecord& P);
// u: the first 124 bytes of a combination. C is rewritten whole.
void importV9Combination(const uint8_t* u, const SysExSources& sources, CombinationRecord& C);
void importR4Combination(const uint8_t* u, const SysExSources& sources, CombinationRecord& C);
// g: a whole global record (861 / 1,701 bytes); only transpose, scale type, root key
// and user scale 1 change in G.
void importV9Global(const uint8_t* g, GlobalRecord& G);
void importR4Global(const uint8_t* g, GlobalRecord& G);
// Kit n (0-3) of a global record g into kit.
void importV9DrumKit(const uint8_t* g, int n, DrumKitRecord& kit);
void importR4DrumKit(const uint8_t* g, int n, DrumKitRecord& kit);

} // namespace zem
