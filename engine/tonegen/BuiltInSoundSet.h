// The sound set compiled into the engine by tools/wavebuild: the multisound, zone and
// drum-sound tables that match the shipped "v9pl.dat", and the name and category rows
// the banks list. Constant; any thread.
#pragma once

#include "engine/tonegen/SoundSet.h"
#include "engine/tonegen/SoundSourceLayout.h"

namespace zem {

class BuiltInSoundSet {
public:
    // The generated tables, without wave data (WaveDataStore::acquire adds it).
    static SoundSet tables() noexcept;

    // kMultisoundNameRowCount rows; bank b's rows start at multisoundRowBase(b).
    static const SoundNameRow* multisoundNames() noexcept;
    // kDrumSoundNameRowCount rows; bank b's start at drumSoundNameRowBase(b), its row 0 "no sound".
    static const SoundNameRow* drumSoundNames() noexcept;
};

} // namespace zem
