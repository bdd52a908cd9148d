// The sound tables and wave data a tone generator plays from, as one set of pointers:
// the built-in set (generated tables plus the shared wave data) or a small set a test
// builds. Not owned; everything it points to stays read-only while a generator uses it.
#pragma once

#include "engine/tonegen/SoundRecords.h"

#include <cstdint>

namespace zem {

// Where one sound source's rows lie in the combined tables.
struct SoundSourceTable {
    int32_t multisoundFirst; // first row in SoundSet::multisounds
    int32_t multisoundCount; // 0: the source plays source 0's rows
    int32_t zoneFirst;       // start of the source's own zone table in SoundSet::zones
    int32_t zoneCount;       // zones in that table; MultisoundRecord::firstZone indexes it
    int32_t drumSoundFirst;  // first row in SoundSet::drumSounds
    int32_t drumSoundCount;  // 0: the source plays source 0's rows
    int32_t overflowToFirst; // non-zero: a number past the last plays the first (source 1)
};

struct SoundSet {
    const SoundSourceTable* sources = nullptr; // kSoundSourceCount rows; sources past it use row 0
    const MultisoundRecord* multisounds = nullptr;
    int32_t multisoundCount = 0;
    const ZoneRecord* zones = nullptr;
    int32_t zoneCount = 0;
    const DrumSoundRecord* drumSounds = nullptr;
    int32_t drumSoundCount = 0;
    const int16_t* waveData = nullptr; // null while no usable wave data is loaded
    uint32_t waveSampleCount = 0;      // samples behind waveData
};

// True when every zone and drum sound of the tables lies inside sampleCount samples
// with its 8-sample read guard (start <= end, loop start <= end, end + 8 <= count) and
// every multisound's zones lie inside its source's zone table. Wave data that fails this
// is not used: the set plays nothing rather than read past the buffer.
bool soundTablesFitWave(const SoundSet& tables, uint32_t sampleCount) noexcept;

// The set with the given wave data when the tables fit it, else with none.
SoundSet withWaveData(SoundSet tables, const int16_t* samples, uint32_t sampleCount) noexcept;

} // namespace zem
