// Writes our factory banks into the resource folder: presetbuild FOLDER. Every record
// is then read back through the engine's own card-bank store and compared, so a
// layout fault stops the build. Deterministic: the same sound tables give the same bytes.
#include "tools/presetbuild/FactoryBanks.h"
#include "tools/presetbuild/PresetImages.h"
#include "tools/presetbuild/PopularLists.h"

#include "engine/host/CV9Host.h"
#include "engine/host/CardBankStore.h"
#include "engine/host/PresetConversions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

using namespace zem;
using namespace presetbuild;

namespace {

// Counts every fault, also those no longer printed; main turns a count above zero into a failed
// run.
int failures = 0;

// Prints the first 20 faults only, so one layout error that hits hundreds of records does not
// flood the output.
void fail(const std::string& what) {
    if (++failures <= 20) std::fprintf(stderr, "presetbuild: %s\n", what.c_str());
}

std::string nameOf(const uint8_t* field) {
    return toShownName(field);
}

std::string where(int bank, int index) {
    return "bank " + std::to_string(bank) + " entry " + std::to_string(index);
}

// Names: at most twelve characters of the instrument set, unique within their bank.
void checkNames(const std::vector<std::string>& names, int bank, const char* kind) {
    std::set<std::string> seen;
    for (const std::string& n : names) {
        if (n.size() > 12 || n.empty())
            fail(std::string(kind) + " name \"" + n + "\" of bank " + std::to_string(bank));
        // Bytes above 0x7F fail whether char is signed or not: as negative values they fall below
        // 0x20, as positive ones they exceed 0x7E.
        for (char c : n)
            if (c < 0x20 || c > 0x7E)
                fail(std::string(kind) + " name with a foreign character in bank " + std::to_string(bank));
        // insert reports false for a name already in the set, so a name used three times gives two
        // faults.
        if (!seen.insert(n).second)
            fail(std::string(kind) + " name \"" + n + "\" twice in bank " + std::to_string(bank));
    }
}

// The 12-byte name field may be full and carry no terminating zero, so the length is bounded by
// strnlen. Trailing spaces are kept and count when names are compared.
std::string trimmed(const uint8_t* field) {
    return std::string(reinterpret_cast<const char*>(field),
                       strnlen(reinterpret_cast<const char*>(field), 12));
}

// Loads the written files through a fresh host and compares them with the design in memory. The
// files must be on disk and ZEM_RESOURCE_DIR must point at them before this is called. Faults are
// collected rather than ending the check, except when the store did not load, where nothing could
// be compared.
void verify(const FactoryBanks& banks) {
    CV9Host host(nullptr);
    const CardBankStore* store = host.cardBankStore();
    if (!store->allLoaded()) return fail("the engine did not load the written files");
    for (int bank = 0; bank < kCardBankCount; ++bank) {
        std::vector<std::string> programNames, kitNames, combinationNames;
        // Stops at the shorter of the bank's program count and the designed list, so neither is
        // indexed past its end.
        for (int i = 0; i < CardBankTables::kProgramCount[bank] && i < int(banks.programs[bank].size());
             ++i) {
            const ProgramRecord& designed = banks.programs[bank][size_t(i)];
            programNames.push_back(trimmed(designed.name));
            // Both sides are compared as shown names, so the designed field goes through
            // toShownName first.
            if (host.getProgramNameOfBank(bank, i) != nameOf(designed.name))
                fail("program name of " + where(bank, i));
            const uint8_t* stored = GetBankProgram(store, bank, i);
            if (!stored) {
                fail("no program at " + where(bank, i));
                continue;
            }
            ProgramRecord read{};
            // Collection banks store whole records, which are compared as they are. For the others
            // just the first kCompactProgramSize bytes are copied and compared; since the design
            // is in engine encoding, the stored form must pass through expandPresetProgram first.
            const bool whole = getCardBankType(bank) == kCardBankCollection;
            std::memcpy(read.bytes(), stored, whole ? sizeof read : kCompactProgramSize);
            if (!whole) expandPresetProgram(read);
            if (std::memcmp(read.bytes(), designed.bytes(), whole ? sizeof read : kCompactProgramSize) != 0)
                fail("program bytes of " + where(bank, i));
        }
        for (int k = 0; k < int(banks.drumKits[bank].size()); ++k) {
            kitNames.push_back(trimmed(banks.drumKits[bank][size_t(k)].name));
            const uint8_t* stored = GetBankDrumKit(store, bank, k);
            // Kits are compared byte for byte without conversion. The null test comes first, as
            // memcmp must not be given a null pointer.
            if (!stored || std::memcmp(stored, &banks.drumKits[bank][size_t(k)], sizeof(DrumKitRecord)) != 0)
                fail("drum kit " + where(bank, k));
        }
        for (int c = 0; c < int(banks.combinations[bank].size()); ++c) {
            combinationNames.push_back(trimmed(banks.combinations[bank][size_t(c)].bytes));
            if (host.getCombinationNameOfBank(bank, c) != nameOf(banks.combinations[bank][size_t(c)].bytes))
                fail("combination name of " + where(bank, c));
        }
        checkNames(programNames, bank, "program");
        checkNames(kitNames, bank, "kit");
        checkNames(combinationNames, bank, "combination");
    }
    std::vector<std::string> best;
    // bestPrograms must hold at least 100 records, since it is indexed without a check.
    for (int i = 0; i < 100; ++i) {
        best.push_back(trimmed(banks.bestPrograms[size_t(i)].name));
        if (host.getProgramNameOfBank(kBestCollectionBank, i) != nameOf(banks.bestPrograms[size_t(i)].name))
            fail("best-collection program " + std::to_string(i));
    }
    checkNames(best, kBestCollectionBank, "program");
}

} // namespace

// Designs, lays out, writes and verifies the banks, then writes the popular lists if a second
// folder is given. Returns 2 for wrong usage, 1 for any failure and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: presetbuild RESOURCE_FOLDER [POPULAR_LIST_FOLDER]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const FactoryBanks banks = designFactoryBanks();
    const PresetImages images = layOutPresetImages(banks);
    std::string error;
    if (!writePresetImages(images, folder, error)) {
        std::fprintf(stderr, "presetbuild: %s\n", error.c_str());
        return 1;
    }
    // Must come before the first CV9Host is made, so the check reads the files just written. The
    // final 1 replaces a value the caller's environment may already hold.
    setenv("ZEM_RESOURCE_DIR", folder.c_str(), 1);
    verify(banks);
    if (failures) {
        std::fprintf(stderr, "presetbuild: %d faults in the written banks\n", failures);
        // Banks that failed the check are removed, so a later build step cannot pick them up.
        for (const char* f :
             {"preset_combi.bin", "preset_prog.bin", "preset_drumkit.bin", "preset_best.cards"})
            std::remove((folder + "/" + f).c_str());
        return 1;
    }
    if (argc == 3) {
        // Made only after the banks passed, with ZEM_RESOURCE_DIR still set, so the list entries
        // are checked against the new banks.
        const CV9Host host(nullptr);
        if (!writePopularLists(host, argv[2], folder, error)) {
            std::fprintf(stderr, "presetbuild: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
