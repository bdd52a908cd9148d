// A small synthetic sound set for the zone and wave-data tests: a few multisounds and
// drum sounds over a ramp of wave data, with the rows chosen to show each rule.
#pragma once

#include "engine/tonegen/SoundSet.h"
#include "engine/tonegen/SoundSourceLayout.h"

#include <array>
#include <vector>

namespace zem::test {

struct SoundSetFixture {
    static constexpr uint32_t kWaveLength = 4096; // samples

    std::array<SoundSourceTable, kSoundSourceCount> sources{};
    std::vector<MultisoundRecord> multisounds;
    std::vector<ZoneRecord> zones;
    std::vector<DrumSoundRecord> drums;
    std::vector<int16_t> wave;

    static ZoneRecord zone(int top, int root, uint32_t start, uint32_t end, bool loop = false) {
        ZoneRecord z{};
        z.topKey = int8_t(top);
        z.rootKey = uint8_t(root);
        z.start = start;
        z.end = end;
        z.loop = loop ? (start | kLoopOnBit) : start;
        return z;
    }

    static DrumSoundRecord drum(uint32_t start, int16_t pitchOffset = 0) {
        DrumSoundRecord d{};
        d.start = start;
        d.end = start + 100;
        d.loop = start;
        d.pitchOffset = pitchOffset;
        return d;
    }

    SoundSetFixture() {
        // Source 0: multisound 0 has zones with top keys 48, 60, 72 (roots at the tops);
        // multisound 1 one fixed-pitch zone; multisound 2 a single looped zone.
        zones = {zone(48, 48, 0, 100), zone(60, 60, 200, 300), zone(72, 72, 400, 500),
                 zone(127, 64 | kFixedPitchBit, 600, 700), zone(127, 60, 800, 900, true)};
        multisounds = {{0, 0, 3, {}, {}}, {3, 0, 1, {}, {}}, {4, 0, 1, {}, {}}};
        sources[0] = {0, 3, 0, 5, 0, 3, 0};
        // Source 1: two rows using zones 5 and 6 of the shared table; past the last plays the first.
        zones.push_back(zone(127, 50, 1000, 1100));
        zones.push_back(zone(127, 51, 1200, 1300));
        multisounds.push_back({5, 0, 1, {}, {}});
        multisounds.push_back({6, 0, 1, {}, {}});
        sources[1] = {3, 2, 0, 7, 3, 2, 1};
        // Source 3: seven rows with their own zone table of one zone each (root = 70 + row).
        const int32_t zoneBase = int32_t(zones.size());
        for (int m = 0; m < 7; ++m) {
            zones.push_back(zone(127, 70 + m, 1400 + 100 * uint32_t(m), 1450 + 100 * uint32_t(m)));
            multisounds.push_back({m, 0, 1, {}, {}});
        }
        sources[3] = {5, 7, zoneBase, 7, 0, 0, 0};
        drums = {drum(2200, 0), drum(2400, 64), drum(2600, -128), drum(2800), drum(3000)};
        wave.resize(kWaveLength);
        for (uint32_t i = 0; i < kWaveLength; ++i) wave[i] = int16_t(i);
    }

    SoundSet set() const {
        SoundSet s;
        s.sources = sources.data();
        s.multisounds = multisounds.data();
        s.multisoundCount = int32_t(multisounds.size());
        s.zones = zones.data();
        s.zoneCount = int32_t(zones.size());
        s.drumSounds = drums.data();
        s.drumSoundCount = int32_t(drums.size());
        return withWaveData(s, wave.data(), uint32_t(wave.size()));
    }
};

} // namespace zem::test
