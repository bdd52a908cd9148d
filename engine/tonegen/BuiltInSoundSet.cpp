/*
 * Gathers the generated source, multisound, zone and drum-sound tables into one SoundSet, and
 * returns the multisound and drum-sound name rows through separate functions.
 */
#include "engine/tonegen/BuiltInSoundSet.h"

#include "engine/tonegen/GeneratedSoundTables.h"

namespace zem {

SoundSet BuiltInSoundSet::tables() noexcept {
    SoundSet set;
    // No row count is set here for the sources, unlike the other three.
    set.sources = generated::kSources;
    set.multisounds = generated::kMultisounds;
    set.multisoundCount = kMultisoundRowCount;
    set.zones = generated::kZones;
    set.zoneCount = generated::kZoneCount;
    set.drumSounds = generated::kDrumSounds;
    set.drumSoundCount = kDrumSoundRowCount;
    return set;
}

const SoundNameRow* BuiltInSoundSet::multisoundNames() noexcept {
    return generated::kMultisoundNames;
}
const SoundNameRow* BuiltInSoundSet::drumSoundNames() noexcept {
    return generated::kDrumSoundNames;
}

} // namespace zem
