/*
 * Builds MIDI messages by value, with one helper for status bytes and one for 7-bit data. An
 * out-of-range channel wraps, 16 becoming 0, while an out-of-range data value stops at the nearer
 * limit.
 */
#include "ui/perform/PerformMidi.h"

#include <algorithm>

namespace zem::PerformMidi {
namespace {

uint8_t status(int kind, int channel) {
    return uint8_t(kind | (channel & 0x0F));
}
uint8_t data(int value) {
    return uint8_t(std::clamp(value, 0, 127));
}

} // namespace

PerformMessage noteOn(int channel, int note, int velocity) {
    return {status(0x90, channel), data(note), data(velocity)};
}

PerformMessage noteOff(int channel, int note) {
    return {status(0x80, channel), data(note), 0};
}

PerformMessage pitchBend(int channel, int value) {
    const int bend = std::clamp(value, 0, 16383);
    // The centre, 8192, splits into low byte 0 and high byte 64; the clamp above keeps the high
    // byte within 127.
    return {status(0xE0, channel), uint8_t(bend & 0x7F), uint8_t(bend >> 7)};
}

PerformMessage controller(int channel, int number, int value) {
    return {status(0xB0, channel), data(number), data(value)};
}

PerformMessage note(int channel, int note, int velocity) {
    return velocity == 0 ? noteOff(channel, note) : noteOn(channel, note, velocity);
}

std::array<PerformMessage, 16> allNotesOff() {
    std::array<PerformMessage, 16> messages{};
    for (int channel = 0; channel < 16; ++channel) messages[size_t(channel)] = controller(channel, 123, 0);
    return messages;
}

} // namespace zem::PerformMidi
