// Declarations of the tables tools/wavebuild generates into the build tree
// (GeneratedSoundTables.cpp); reached through BuiltInSoundSet. Constant; any thread.
#pragma once

#include "engine/tonegen/SoundRecords.h"
#include "engine/tonegen/SoundSet.h"
#include "engine/tonegen/SoundSourceLayout.h"

#include <cstdint>

namespace zem::generated {

extern const uint32_t kWaveSampleCount; // samples of the wave data file written with the tables
extern const SoundSourceTable kSources[kSoundSourceCount];
extern const MultisoundRecord kMultisounds[kMultisoundRowCount];
extern const int32_t kZoneCount;
extern const ZoneRecord kZones[];
extern const DrumSoundRecord kDrumSounds[kDrumSoundRowCount];
extern const SoundNameRow kMultisoundNames[kMultisoundNameRowCount];
extern const SoundNameRow kDrumSoundNames[kDrumSoundNameRowCount];

} // namespace zem::generated
