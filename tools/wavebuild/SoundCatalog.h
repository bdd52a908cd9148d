// What the generated set contains: for every sound source its multisounds (a SoundFont
// preset, our name, a category) and its drum sounds (a kit key), chosen by theme.
// Build-time tool; constant data and pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wavebuild {

struct MultisoundPick {
    int bank = 0, program = 0; // SoundFont preset; bank 128 = a kit played one sample per key
    std::string name;          // at most 10 characters
    uint16_t category = 0;
    int maxZones = 8;
    bool fixedPitch = false; // every key plays its sample at its recorded pitch
};

struct DrumPick {
    int kit = 0;      // SoundFont percussion preset (bank 128 program)
    int key = 36;     // key of the kit
    std::string name; // at most 12 characters
    uint16_t category = 0;
};

// The multisounds of a source, in row order; their number is the source's count.
std::vector<MultisoundPick> multisoundPicks(int source);
// The drum sounds of a source, in row order.
std::vector<DrumPick> drumPicks(int source);

} // namespace wavebuild
