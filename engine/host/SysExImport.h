// One System Exclusive import: unpacks an accepted dump and converts its records
// into staged copies (user programs of banks 22-25, combinations of banks 22-23,
// user drum kits 0-3, the global values), then copies them into place.
// Main thread: staging allocates and reads the current banks; the commit is plain
// copies, each record under the host's engine lock taken for that record alone.
#pragma once

#include "engine/host/EngineMutex.h"
#include <mutex>

#include "engine/host/SysExConversions.h"
#include "engine/host/SysExFormat.h"

#include <array>
#include <vector>

namespace zem {

// Where an import writes and what its conversions copy from. Not owned.
struct SysExDestination {
    ProgramRecord* userPrograms = nullptr;         // banks 22-25 x 50, bank 22 first
    CombinationRecord* userCombinations = nullptr; // banks 22-25 x 50, bank 22 first
    DrumKitRecord* userDrumKits = nullptr;         // user drum kits 0-39
    GlobalRecord* global = nullptr;
};

class SysExImport : public SysExSources {
public:
    explicit SysExImport(const SysExDestination& current) : current(current) { clear(); }

    // Unpacks and converts a dump of an accepted layout: global values and kits
    // first, then the programs, then the combinations (whose track programs are
    // copies of the user programs as the dump leaves them). False, with nothing
    // staged, when the packed data does not unpack.
    bool stage(const uint8_t* dump, const SysExLayout& layout);
    // Copies the staged records into place (no allocation), taking lock for each.
    void commit(const SysExDestination& into, EngineMutex& lock) const noexcept;

    int programCount() const { return int(programs.size()); }
    int combinationCount() const { return int(combinations.size()); }
    bool hasGlobal() const { return globalStaged; }

    const DrumKitRecord& userDrumKit(int kit) const override;
    const ProgramRecord& userProgram(int bank, int index) const override;

private:
    static constexpr int kUserProgramSlots = kSysExUserBankCount * kSysExEntriesPerBank;

    void clear();

    SysExDestination current;
    std::vector<uint8_t> unpacked;
    std::vector<ProgramRecord> programs;
    std::vector<int> programSlots;                        // slot (bank - 22) x 50 + index of each
    std::array<int, kUserProgramSlots> stagedProgramOf{}; // slot -> position in programs, -1 none
    std::vector<CombinationRecord> combinations;
    std::vector<int> combinationSlots;
    std::array<DrumKitRecord, kSysExImportedKitCount> kits{};
    GlobalRecord global{};
    bool globalStaged = false;
};

} // namespace zem
