// A bounded reader of Standard MIDI Files (formats 0 and 1): every length is checked
// against the bytes that are there, and any malformed file is refused with a reason.
// Channel messages are kept (running status honoured), tempo changes time them,
// SysEx and escape events and other meta events are skipped by their lengths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zem::render {

struct TimedMessage {
    double time = 0.0; // seconds
    uint8_t bytes[3] = {0, 0, 0};
    int length = 3;
};

// The channel messages of the whole file in time order (tracks merged, events of
// equal time in track order). False with the reason in error, and out unchanged,
// when the file is malformed.
bool readStandardMidiFile(const uint8_t* data, size_t size, std::vector<TimedMessage>& out,
                          std::string& error);

} // namespace zem::render
