// Reads the presets, zones and samples of a SoundFont through libinstpatch into plain
// records: every preset zone crossed with its instrument's zones, generators resolved.
// Build-time tool; single thread except readSample, which may run on worker threads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wavebuild {

struct SfSample {
    std::string name;
    int rate = 44100;       // Hz
    uint32_t length = 0;    // frames
    uint32_t loopStart = 0; // frames
    uint32_t loopEnd = 0;   // frames, first frame after the loop
    int root = 60;
    int cents = 0;   // pitch correction
    int channel = 0; // 0 mono, 1 left, 2 right
};

struct SfZone {
    int keyLow = 0, keyHigh = 127, velLow = 0, velHigh = 127;
    int sample = -1;       // index into samples()
    int root = 60;         // root key after override
    int tuneCents = 0;     // coarse x 100 + fine + sample correction + held modulation-envelope pitch
    int scaleTuning = 100; // cents per key
    int attenuation = 0;   // centibels
    bool loop = false;
    int64_t start = 0, end = 0, loopStart = 0, loopEnd = 0; // frames after the offsets
};

struct SfPreset {
    std::string name;
    int bank = 0, program = 0;
    std::vector<SfZone> zones;
};

class SoundFontReader {
public:
    ~SoundFontReader();
    // False with a message in error() when the file cannot be read as a SoundFont.
    bool load(const std::string& path);
    const std::string& error() const { return error_; }

    const std::vector<SfPreset>& presets() const { return presets_; }
    const std::vector<SfSample>& samples() const { return samples_; }
    const SfPreset* preset(int bank, int program) const;
    // The sample's frames as floats in -1..1; empty when unreadable.
    std::vector<float> readSample(int index) const;

private:
    std::string error_;
    void* font_ = nullptr;             // IpatchSF2*
    std::vector<void*> sampleObjects_; // IpatchSF2Sample* by index
    std::vector<SfSample> samples_;
    std::vector<SfPreset> presets_;
};

} // namespace wavebuild
