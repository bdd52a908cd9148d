// Designs our factory banks from the sound recipes and the sound catalog of the
// generated set: every program, drum kit and combination of banks 0-21 and 26-36 and
// the 100 best-collection programs, as engine records. Build-time tool.
#pragma once

#include "engine/host/CardBankTables.h"
#include "engine/host/ModeRecords.h"

#include <array>
#include <cstdint>
#include <vector>

namespace presetbuild {

// The first 206 bytes of a combination: what the card banks store.
struct CombinationHead {
    uint8_t bytes[zem::CombinationRecord::kHeadSize];
};

struct FactoryBanks {
    // Per bank, in engine encoding: the programs the bank lists (later-model cards: all
    // 100 places of the first hundred and the second hundred), its drum kits and its
    // combinations. The collection's combinations are whole records.
    std::array<std::vector<zem::ProgramRecord>, zem::kCardBankCount> programs;
    std::array<std::vector<zem::ProgramRecord>, zem::kCardBankCount> secondHundred;
    std::array<std::vector<zem::DrumKitRecord>, zem::kCardBankCount> drumKits;
    std::array<std::vector<CombinationHead>, zem::kCardBankCount> combinations;
    std::vector<zem::CombinationRecord> collectionCombinations;
    std::vector<zem::ProgramRecord> bestPrograms;
};

FactoryBanks designFactoryBanks();

// A program of a card as a selection makes it: its drum kit (the kit its OSC 1 number
// names for a drums program, else kit 0 of the bank) with the card's key pans
// converted, and the insert pans of a program that is not drums switched on.
zem::ProgramRecord asSelected(const FactoryBanks& banks, int bank, const zem::ProgramRecord& program);

} // namespace presetbuild
