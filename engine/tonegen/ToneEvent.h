// One MIDI message queued for the tone generator and the kinds it can carry.
// Written by queueMidiEvent, applied at the start of the next rendered block.
#pragma once

#include <cstdint>
#include <cstring>

namespace zem {

enum class ToneEventKind : int32_t {
    Note = 0,              // data 0 key, data 1 velocity (0 = note off)
    PolyPressure = 1,      // data 0 key, data 1 value
    Modulation = 2,        // CC1
    Breath = 3,            // CC2
    Volume = 5,            // CC7
    Pan = 6,               // CC10
    Expression = 7,        // CC11
    Damper = 9,            // CC64
    EffectController = 10, // CC92
    AllSoundOff = 11,      // CC120
    ResetControllers = 12, // CC121
    AllNotesOff = 13,      // CC123-127
    ChannelPressure = 15,  // data 0 value
    PitchBend = 16,        // int32 bend -8192..8191 in data bytes 0-3
};

struct ToneEvent {
    int32_t frameOffset = 0; // within the host block; events apply at the block start
    int32_t channel = 0;     // 0..15
    ToneEventKind kind = ToneEventKind::Note;
    uint8_t data[8] = {};

    int32_t bend() const noexcept {
        int32_t v;
        std::memcpy(&v, data, sizeof v);
        return v;
    }
    void setBend(int32_t v) noexcept { std::memcpy(data, &v, sizeof v); }
};
static_assert(sizeof(ToneEvent) == 20);

} // namespace zem
