/*
 * Unpacks a dump into staged records, then copies them over the live banks in a separate step.
 * stage fills the members and commit only reads them, so a failed stage leaves the live data
 * untouched. The object is also the SysExSources its own conversions read from: lookups prefer
 * staged kits and programs and fall back to the current banks. That makes the order inside stage
 * essential.
 */
#include "engine/host/SysExImport.h"

#include <algorithm>
#include <cstring>

namespace zem {

namespace {

// The global bytes an import changes: transpose, scale type, root key, user scale 1.
struct ByteSpan {
    size_t first;
    size_t count;
};
// The scale number 4 must equal the one importGlobal writes, or commit would copy the wrong
// offsets. The first span covers three fields and depends on their being adjacent, which is
// asserted below.
constexpr ByteSpan kImportedGlobalBytes[] = {
    {GlobalRecord::kTranspose, 3},
    {GlobalRecord::scaleOffset(4, 0), GlobalRecord::kScaleNoteCount},
};
static_assert(GlobalRecord::kScaleType == GlobalRecord::kTranspose + 1 &&
              GlobalRecord::kRootKey == GlobalRecord::kTranspose + 2);

} // namespace

// The staged kits and global record keep their old contents; globalStaged being false stops commit
// and userDrumKit from using them.
void SysExImport::clear() {
    unpacked.clear();
    programs.clear();
    programSlots.clear();
    stagedProgramOf.fill(-1);
    combinations.clear();
    combinationSlots.clear();
    globalStaged = false;
}

bool SysExImport::stage(const uint8_t* dump, const SysExLayout& layout) {
    clear();
    unpacked.resize(sysExUnpackedBytes(layout));
    // Leaves out the final 0xF7: a one-program V9 dump has 170 - 5 - 1 = 164 packed bytes.
    const size_t packedBytes = layout.totalBytes - layout.dataStart - 1;
    if (!unpackSysExData(dump + layout.dataStart, packedBytes, unpacked.data(), unpacked.size())) {
        clear();
        return false;
    }
    const SysExModel model = layout.model;
    const bool v9 = model == SysExModel::V9;
    const uint8_t* g = unpacked.data();
    // The stream holds the global record, then combinations, then programs, although programs are
    // converted before combinations.
    const uint8_t* combinationData = g + sysExGlobalBytes(model) * size_t(layout.globals);
    const uint8_t* programData = combinationData + sysExCombinationBytes(model) * size_t(layout.combinations);

    if (layout.globals) {
        // Starts from the current values because the conversion sets only some of the bytes.
        global = *current.global;
        if (v9)
            importV9Global(g, global);
        else
            importR4Global(g, global);
        for (int n = 0; n < kSysExImportedKitCount; ++n) {
            if (v9)
                importV9DrumKit(g, n, kits[size_t(n)]);
            else
                importR4DrumKit(g, n, kits[size_t(n)]);
        }
        // Set before the programs are converted, so that a drum program naming kits 0-3 picks up
        // the dump's own kits.
        globalStaged = true;
    }

    programs.resize(size_t(layout.programs));
    for (int i = 0; i < layout.programs; ++i) {
        importSysExProgram(programData + sysExProgramBytes(model) * size_t(i), *this, programs[size_t(i)]);
        // Record i goes to slot i: 100 programs fill banks 22-23, 200 fill banks 22-25, and a
        // single one lands in bank 22, index 0.
        programSlots.push_back(i);
    }
    // Recorded after converting: a program's conversion never reads another program.
    for (int i = 0; i < layout.programs; ++i) stagedProgramOf[size_t(i)] = i;

    combinations.resize(size_t(layout.combinations));
    for (int i = 0; i < layout.combinations; ++i) {
        const uint8_t* u = combinationData + sysExCombinationBytes(model) * size_t(i);
        if (v9)
            importV9Combination(u, *this, combinations[size_t(i)]);
        else
            importR4Combination(u, *this, combinations[size_t(i)]);
        combinationSlots.push_back(i);
    }
    return true;
}

void SysExImport::commit(const SysExDestination& into, EngineMutex& lock) const noexcept {
    if (globalStaged) {
        // The global bytes and all four kits change under one hold of the lock.
        std::lock_guard<EngineMutex> hold(lock);
        for (const ByteSpan& s : kImportedGlobalBytes)
            std::memcpy(into.global->bytes + s.first, global.bytes + s.first, s.count);
        for (int n = 0; n < kSysExImportedKitCount; ++n) into.userDrumKits[n] = kits[size_t(n)];
    }
    for (size_t i = 0; i < programs.size(); ++i) {
        // The guard ends with each pass, so the lock is released between records.
        std::lock_guard<EngineMutex> hold(lock);
        into.userPrograms[programSlots[i]] = programs[i];
    }
    for (size_t i = 0; i < combinations.size(); ++i) {
        std::lock_guard<EngineMutex> hold(lock);
        into.userCombinations[combinationSlots[i]] = combinations[i];
    }
}

const DrumKitRecord& SysExImport::userDrumKit(int kit) const {
    kit = std::clamp(kit, 0, kSysExUserDrumKitCount - 1);
    if (globalStaged && kit < kSysExImportedKitCount) return kits[size_t(kit)];
    return current.userDrumKits[kit];
}

const ProgramRecord& SysExImport::userProgram(int bank, int index) const {
    // Bank 23, index 10 is slot 1 x 50 + 10 = 60. Both parts are clamped, so the slot stays within
    // 0-199.
    const int slot =
        std::clamp(bank - kSysExFirstUserBank, 0, kSysExUserBankCount - 1) * kSysExEntriesPerBank +
        std::clamp(index, 0, kSysExEntriesPerBank - 1);
    const int staged = stagedProgramOf[size_t(slot)];
    // The reference points into staged or live storage, so a caller that keeps the program must
    // copy it.
    return staged >= 0 ? programs[size_t(staged)] : current.userPrograms[slot];
}

} // namespace zem
