// Controller state of one MIDI channel as the tone generator sees it: the
// controllers that reach voices, the damper, bend and pressures. Render thread
// (under the engine lock).
#pragma once

#include <cstdint>

namespace zem {

struct MidiChannelState {
    uint8_t modulation = 0;         // CC1, 0..127
    uint8_t breath = 0;             // CC2, 0..127
    uint8_t volume = 127;           // CC7, 0..127
    uint8_t pan = 64;               // CC10, 0..127
    uint8_t expression = 127;       // CC11, 0..127
    uint8_t damper = 0;             // CC64: 127 down, 0 up
    uint8_t effectController = 0;   // CC92, 0..127
    int32_t pitchBend = 0;          // -8192..8191
    uint8_t channelPressure = 0;    // 0..127
    uint8_t polyPressure[128] = {}; // per key, 0..127

    static constexpr uint8_t kDamperDown = 127;

    bool damperDown() const noexcept { return damper != 0; }
    void reset() noexcept { *this = MidiChannelState{}; }
};

} // namespace zem
