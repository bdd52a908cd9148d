// Turns one SoundFont sample stretch into wave data at the engine's wave rate: DC removed,
// the level of a looped sound evened out (so that a held key does not pulse at the loop's
// rate), resampled with libsamplerate at its best quality, the sample's own loop kept and rounded
// to whole samples (the pitch error returned as a correction), a one-shot kept until it
// has died away, pre-roll before the attack, the 8-sample read guard after the end, and
// the loudness brought to a target within the peak's headroom. Build-time tool; build() may run on several
// threads at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wavebuild {

constexpr double kWaveRate = 31250.0; // Hz: a sample plays at step 1.0 at its root key

struct RegionSource {
    const std::vector<float>* frames = nullptr; // the whole SoundFont sample
    int rate = 44100;                           // Hz
    int64_t start = 0, end = 0;                 // frames
    bool loop = false;
    int64_t loopStart = 0, loopEnd = 0; // frames
    double maxSeconds = 4.0;            // one-shots longer than this fade out and stop
    double targetRms = 0.0;             // loudness of the first second (full scale 1.0); 0: peak only
    double pitch = 0.0;                 // Hz of the recorded note, 0 when unpitched
};

struct Region {
    std::vector<int16_t> samples; // sound plus the 8-sample guard
    uint32_t end = 0;             // index of the end within samples
    bool loop = false;
    uint32_t loopStart = 0;      // index within samples
    int32_t pitchCorrection = 0; // 1/128 semitone to subtract: the rate change of a rounded loop
    double rms = 0.0;            // of the first second as written (full scale 1.0)
    double measuredHz = 0.0;     // its fundamental played at step 1.0; 0 when not found
    std::string error;
};

Region buildRegion(const RegionSource& source);

} // namespace wavebuild
