// Receives every complete MIDI message parsed from the MIDI inputs.
// MIDI input thread; the bytes are valid only during the call.
#pragma once

#include <cstdint>
#include <span>

namespace zem {

class MidiInputListener {
public:
    virtual ~MidiInputListener() = default;

    // source: the endpoint the message came from (its identifier in the MIDI layer).
    // hostTime: host-clock ticks, 0 for "as soon as possible".
    virtual void receiveMidiAtTime(uint32_t source, std::span<const uint8_t> bytes, uint64_t hostTime) = 0;
};

} // namespace zem
