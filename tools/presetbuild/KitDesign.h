// Drum kits laid out as a General MIDI player expects (kick on 36, snare on 38, hi-hats
// on 42 / 44 / 46 ...): each key takes the card's own drum sound sampled for that key,
// else the internal kits'. Build-time tool.
#pragma once

#include "engine/host/ProgramRecord.h"
#include "tools/presetbuild/SoundRecipes.h"

#include <string>

namespace presetbuild {

// What a kit theme plays with: the drums program's OSC level and insert effect, and the
// tune and decay added to every key.
struct KitVoice {
    uint8_t level;
    uint8_t insert, wet; // effect type; wet 0 takes the type's default level
    int8_t tune, decay;
};
KitVoice kitVoice(const std::string& themeWord);

// The word naming the card's own drum sounds ("Elec", "Jazz" ...), "Std" without any.
std::string kitTheme(int bank);
// kitProgram >= 0 takes only the card's sounds sampled from that SoundFont kit.
zem::DrumKitRecord designKit(const std::string& name, int bank, int kitProgram, const KitStyle& style,
                             int variant);
// The SoundFont kit programs of the collection's first eight kits and their themes.
int collectionKitProgram(int kit);
std::string collectionKitTheme(int kit);

} // namespace presetbuild
