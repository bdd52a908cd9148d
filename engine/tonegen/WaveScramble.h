// The scrambling register of the wave data file: applying it twice gives the bytes
// back, so the file writer and the loader share this one routine. Depends on nothing
// else in the engine. Any thread; no state.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zem {

class WaveScramble {
public:
    static constexpr uint32_t kSeed = 0x5A3C96E1; // register start word
    // Bits 0-30 step as x^31 + taps, an irreducible polynomial: the register never falls to 0
    // and repeats only after 2^31 - 1 bytes.
    static constexpr uint32_t kTapMask = 0x2F4A1C85;

    // For every byte in order: shift the register left by one; when the bit now in position 31
    // is set, XOR the tap mask in; XOR the byte with register bits 8-15.
    // Sixteen bytes at a time through tables of the register's linear steps (built once per
    // process, on first use), the last few bytes one at a time.
    static void apply(uint8_t* bytes, size_t count) noexcept;
    // A piece of a longer buffer: the register r as it stands before the piece's first byte
    // (kSeed at the start of the buffer); answers the register after its last byte.
    static uint32_t applyFrom(uint32_t r, uint8_t* bytes, size_t count) noexcept;
    // The same, one byte and one register step at a time: the reference apply is checked against.
    static void applyReference(uint8_t* bytes, size_t count) noexcept;
};

} // namespace zem
