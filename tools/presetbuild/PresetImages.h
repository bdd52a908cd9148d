// The four resource files of the factory banks, laid out as the engine's card-bank
// store addresses them: "preset_combi.bin", "preset_prog.bin", "preset_drumkit.bin"
// (programs and combinations of the cards in the preset encoding) and
// "preset_best.cards" (the 100 best-collection programs). Build-time tool.
#pragma once

#include "tools/presetbuild/FactoryBanks.h"

#include <cstdint>
#include <string>
#include <vector>

namespace presetbuild {

struct PresetImages {
    std::vector<uint8_t> combinations; // 1,262,600 bytes
    std::vector<uint8_t> programs;     // 818,800 bytes
    std::vector<uint8_t> drumKits;     // 241,527 bytes
    std::vector<uint8_t> bestPrograms; // 186,900 bytes
};

PresetImages layOutPresetImages(const FactoryBanks& banks);

// The preset encoding of a card's compact program and combination head: effect types
// 1-33 stored one lower and "no effect" as 33, switched-on pans mirrored (102 - pan).
void encodePresetEffects(uint8_t* types, uint8_t* pans);

bool writePresetImages(const PresetImages& images, const std::string& folder, std::string& error);

} // namespace presetbuild
