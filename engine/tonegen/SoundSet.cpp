/*
 * Decides whether a set of sound tables can play from a given block of samples, and attaches the
 * block only if it can. The check goes from the outside in: pointers and counts, then each
 * source's row ranges, then the rows themselves, so that no row is read through an unchecked
 * index.
 */
#include "engine/tonegen/SoundSet.h"

#include "engine/tonegen/SoundSourceLayout.h"

namespace zem {
namespace {

// The sum is 64-bit because an end near 2^32 would wrap and pass. With 1,000 samples the highest
// end accepted is 992.
bool stretchFits(uint32_t start, uint32_t loopStart, uint32_t end, uint32_t sampleCount) noexcept {
    return start <= end && loopStart <= end && uint64_t(end) + kWaveReadGuard <= sampleCount;
}

} // namespace

bool soundTablesFitWave(const SoundSet& t, uint32_t sampleCount) noexcept {
    if (t.sources == nullptr) return false;
    if (t.multisoundCount < 0 || t.zoneCount < 0 || t.drumSoundCount < 0) return false;
    if ((t.multisoundCount > 0 && t.multisounds == nullptr) || (t.zoneCount > 0 && t.zones == nullptr) ||
        (t.drumSoundCount > 0 && t.drumSounds == nullptr))
        return false;
    for (int s = 0; s < kSoundSourceCount; ++s) {
        const SoundSourceTable& src = t.sources[s];
        if (src.multisoundCount < 0 || src.zoneCount < 0 || src.drumSoundCount < 0) return false;
        if (src.multisoundCount > 0 &&
            (src.multisoundFirst < 0 ||
             int64_t(src.multisoundFirst) + src.multisoundCount > t.multisoundCount))
            return false;
        if (src.zoneCount > 0 && (src.zoneFirst < 0 || int64_t(src.zoneFirst) + src.zoneCount > t.zoneCount))
            return false;
        if (src.drumSoundCount > 0 &&
            (src.drumSoundFirst < 0 || int64_t(src.drumSoundFirst) + src.drumSoundCount > t.drumSoundCount))
            return false;
        // The multisound range was checked above, so these rows can be read; firstZone counts from
        // the source's own zoneFirst, not from the combined table.
        for (int m = 0; m < src.multisoundCount; ++m) {
            const MultisoundRecord& ms = t.multisounds[src.multisoundFirst + m];
            if (ms.firstZone < 0 || int64_t(ms.firstZone) + ms.zoneCount > src.zoneCount) return false;
        }
    }
    // Covers the whole table, including rows that no source refers to.
    for (int z = 0; z < t.zoneCount; ++z) {
        const ZoneRecord& r = t.zones[z];
        if (!stretchFits(r.start, r.loopStart(), r.end, sampleCount)) return false;
    }
    for (int d = 0; d < t.drumSoundCount; ++d) {
        const DrumSoundRecord& r = t.drumSounds[d];
        if (!stretchFits(r.start, r.loopStart(), r.end, sampleCount)) return false;
    }
    return true;
}

SoundSet withWaveData(SoundSet tables, const int16_t* samples, uint32_t sampleCount) noexcept {
    if (samples != nullptr && sampleCount > 0 && soundTablesFitWave(tables, sampleCount)) {
        tables.waveData = samples;
        tables.waveSampleCount = sampleCount;
    } else {
        // Clears both fields, so wave data already in the passed set does not survive a failed
        // fit.
        tables.waveData = nullptr;
        tables.waveSampleCount = 0;
    }
    return tables;
}

} // namespace zem
