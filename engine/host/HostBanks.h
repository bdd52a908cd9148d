// The writable card banks that live in the host: four session user banks (22-25),
// four library slots (banks 37, 38, 40, 41) and the best collection (bank 39).
// Byte images, zero until initialised or loaded. Main thread; selections read them
// from the render thread too (MIDI program change), never while a load replaces them.
#pragma once

#include "engine/host/ModeRecords.h"

namespace zem {

struct HostBanks {
    static constexpr int kUserBankCount = 4;
    static constexpr int kLibrarySlotCount = 4;
    static constexpr int kEntriesPerBank = 50;   // combinations and programs per bank
    static constexpr int kUserDrumKitCount = 40; // bank 22 kits 0-19, bank 23 kits 20-39
    static constexpr int kUserDrumKitsPerBank = 20;
    static constexpr int kLibraryDrumKitsPerSlot = 20;
    static constexpr int kBestProgramCount = 100;

    CombinationRecord userCombinations[kUserBankCount][kEntriesPerBank];
    ProgramRecord userPrograms[kUserBankCount][kEntriesPerBank];
    DrumKitRecord userDrumKits[kUserDrumKitCount];
    CombinationRecord libraryCombinations[kLibrarySlotCount][kEntriesPerBank];
    ProgramRecord libraryPrograms[kLibrarySlotCount][kEntriesPerBank];
    DrumKitRecord libraryDrumKits[kLibrarySlotCount][kLibraryDrumKitsPerSlot];
    ProgramRecord bestPrograms[kBestProgramCount];
};

} // namespace zem
