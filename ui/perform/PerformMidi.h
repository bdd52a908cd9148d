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

} // namespace PerformMidi
} // namespace zem
