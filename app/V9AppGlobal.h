// Typed access to the user's six settings. Each getter reads the user defaults at the
// moment of the call (nothing is cached), so a change made while the application was
// in the background is seen at the next read. No range is applied: consumers clamp.
// Any thread.
#pragma once

#include <QString>
#include <cstdint>

namespace zem {

// The keys of the settings, as stored in the user defaults file.
inline constexpr const char* kEnableNetworkMidiKey = "enable_network_midi";
inline constexpr const char* kDisableAutoLockKey = "disable_auto_lock";
inline constexpr const char* kBackgroundAudioKey = "background_audio";
inline constexpr const char* kAudioLatencyKey = "audio_latency";
inline constexpr const char* kKnobGestureKey = "knob_gesture";
inline constexpr const char* kEnableAnalyticsKey = "enable_analytics";
// Written by the program itself at start-up; shown beside the settings.
inline constexpr const char* kApplicationVersionKey = "application_version";

class V9AppGlobal {
public:
    // The one instance; the first call registers the settings bundle's defaults.
    static V9AppGlobal& sharedInstance();

    bool networkMIDIEnabled() const;     // default YES
    bool autoLockDisabled() const;       // default NO
    bool backgroundAudioEnabled() const; // default NO
    int64_t audioIOBufferSize() const;   // frames, default 128
    int64_t knobGestureType() const;     // 0 linear, any other value rotary; default 0
    bool analyticsEnabled() const;       // default YES

private:
    V9AppGlobal();
};

} // namespace zem
