// The two settings the audio I/O engine reads at run time, behind a small interface so
// tests can give their own. Main thread.
#pragma once

#include <cstdint>
#include <string>

namespace zem {

class AudioIOSettings {
public:
    virtual ~AudioIOSettings() = default;
    virtual bool backgroundAudioEnabled() const = 0; // "background_audio"
    virtual int64_t audioIOBufferSize() const = 0;   // "audio_latency", frames, unchecked
    virtual std::string audioApi() const = 0;        // "audio_api": auto, jack, pulse, alsa

    // The user's settings as the application stores them.
    static AudioIOSettings& standard();
};

} // namespace zem
