// Where a playing surface sends its MIDI bytes: the bridge's time-stamped queue in the
// application (EnvironmentMidiSender), a recorder in tests. main thread.
#pragma once

#include <cstdint>
#include <span>

namespace zem {

class MidiSender {
public:
    virtual ~MidiSender() = default;

    // The present host time, host-clock ticks (nanoseconds in the application).
    virtual uint64_t hostTime() const = 0;
    // 1-3 bytes stamped with `hostTime`; an empty message is ignored.
    virtual void queueMidi(uint64_t hostTime, std::span<const uint8_t> bytes) = 0;

    // The message stamped with the present host time.
    void sendNow(std::span<const uint8_t> bytes) { queueMidi(hostTime(), bytes); }
};

} // namespace zem
