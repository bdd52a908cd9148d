// The MIDI messages that the playing surfaces send: three bytes each, the channel's low
// nibble in the status, data bytes kept to 0-127 so that no data byte can read as a
// status. Plain functions; any thread, no allocation.
#pragma once

#include <array>
#include <cstdint>

namespace zem {

using PerformMessage = std::array<uint8_t, 3>;

namespace PerformMidi {

constexpr int kBendCentre = 8192; // 14-bit pitch bend at rest

PerformMessage noteOn(int channel, int note, int velocity);
// Status 0x80 with velocity 0.
PerformMessage noteOff(int channel, int note);
// `value`: 14 bits, 0-16383 (clamped), sent LSB then MSB.
PerformMessage pitchBend(int channel, int value);
PerformMessage controller(int channel, int number, int value);
// A note of the scaled pads: a note-on, or for velocity 0 the note-off (0x80) with velocity 0.
PerformMessage note(int channel, int note, int velocity);
// Controller 123 (all notes off) with value 0 on channels 1-16, in channel order.
std::array<PerformMessage, 16> allNotesOff();

} // namespace PerformMidi
} // namespace zem
