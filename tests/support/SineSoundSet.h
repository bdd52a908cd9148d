// A sound set of one multisound that covers every key with a looped sine rooted at
// middle C, for tests that measure pitch and level through the whole engine.
#pragma once

#include "engine/tonegen/SoundSet.h"
#include "engine/tonegen/SoundSourceLayout.h"

#include <array>
#include <cmath>
#include <vector>

namespace zem::test {

struct SineSoundSet {
    static constexpr int kPeriod = 125;                     // samples at the 31,250 Hz wave rate
    static constexpr double kFrequency = 31250.0 / kPeriod; // 250 Hz at the root key
    static constexpr int kRootKey = 60;
    static constexpr int kPeriods = 64;
    static constexpr uint32_t kPreRoll = 8;

    std::array<SoundSourceTable, kSoundSourceCount> sources{};
    std::vector<MultisoundRecord> multisounds;
    std::vector<ZoneRecord> zones;
    std::vector<DrumSoundRecord> drums;
    std::vector<int16_t> wave;

    explicit SineSoundSet(double amplitude = 0.5) {
        const uint32_t loopStart = kPreRoll, end = kPreRoll + kPeriod * kPeriods;
        wave.assign(end + kWaveReadGuard + 8, 0);
        for (uint32_t i = 0; i < wave.size(); ++i) {
            const int phase = int((i + kPeriod * kPeriods - kPreRoll) % kPeriod); // repeats past the end
            wave[i] = int16_t(std::lround(32767.0 * amplitude * std::sin(2.0 * M_PI * phase / kPeriod)));
        }
        ZoneRecord z{};
        z.topKey = 127;
        z.rootKey = kRootKey;
        z.start = loopStart;
        z.loop = loopStart | kLoopOnBit;
        z.end = end;
        zones = {z};
        MultisoundRecord m{};
        m.zoneCount = 1;
        multisounds = {m};
        DrumSoundRecord d{};
        d.start = loopStart;
        d.loop = loopStart;
        d.end = end;
        drums = {d};
        sources[0] = {0, 1, 0, 1, 0, 1, 0};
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
