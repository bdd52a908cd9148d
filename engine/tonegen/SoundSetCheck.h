// Checks a whole sound set against the fixed table shape and the rules the voice renderer
// relies on: row counts, every stretch inside the wave data with its read guard, one-shots
// ending in silence, loops that wrap seamlessly, pre-roll, roots near their keys, names.
// Used by tools/wavebuild after writing the set and by the tests of the shipped set.
#pragma once

#include "engine/tonegen/SoundSet.h"

#include <string>
#include <vector>

namespace zem {

struct SoundNameTables {
    const SoundNameRow* multisoundNames = nullptr; // kMultisoundNameRowCount rows
    const SoundNameRow* drumSoundNames = nullptr;  // kDrumSoundNameRowCount rows
};

class SoundSetCheck {
public:
    static constexpr int kMaxRootDistance = 35; // semitones between a zone's keys and its root
    static constexpr int kMinLoopLength = 9;    // samples
    static constexpr int kPreRoll = 2;          // near-silent samples before every attack
    static constexpr int kPreRollLimit = 1024;  // |sample| below this counts as pre-roll

    // Every fault found, one line each; empty when the set is sound.
    static std::vector<std::string> faults(const SoundSet& set, const SoundNameTables& names);
};

} // namespace zem
