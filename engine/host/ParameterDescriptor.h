// Clamp rows of the host's parameters: rows 0-27 are the track parameters
// (TrackParameterId); the effect-routing rows follow from row 28. Constant data,
// read from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace zem {

// One 24-byte row: how a parameter is stored and clamped.
struct ParameterDescriptor {
    uint8_t kind;  // ParameterKind
    uint8_t shift; // bit position of a bit field
    uint8_t width; // bit width, 8 for whole bytes
    uint8_t reserved0;
    int32_t offset; // byte offset inside the addressed block (0 for every track row)
    int32_t reserved1;
    int32_t minimum;
    int32_t maximum;
    int32_t initial; // value of a fresh record; may lie outside minimum..maximum
};
static_assert(sizeof(ParameterDescriptor) == 24);

enum ParameterKind : uint8_t {
    kParameterSignedByte = 0,
    kParameterUnsignedByte = 1,
    kParameterBitField = 5, // not clamped by the track dispatcher
    kParameterDedicated = 8,
    kParameterWord = 9, // 16-bit value, effect parameters only
};

// Rows 28-53 (effect routing) are appended here by the effect-routing parameters.
inline constexpr ParameterDescriptor kParameterDescriptors[] = {
    // kind, shift, width, -, offset, -, minimum, maximum, initial
    {1, 0, 8, 0, 0, 0, 0, 99, 80},   // 0 level
    {1, 0, 8, 0, 0, 0, 0, 100, 50},  // 1 pan
    {1, 0, 8, 0, 0, 0, 0, 8, 1},     // 2 output A
    {1, 0, 8, 0, 0, 0, 0, 8, 2},     // 3 output B
    {5, 0, 1, 0, 0, 0, 0, 1, 0},     // 4 mute
    {5, 1, 1, 0, 0, 0, 0, 1, 0},     // 5 solo
    {5, 2, 1, 0, 0, 0, 0, 1, 0},     // 6 insert-effect switch
    {1, 0, 8, 0, 0, 0, 0, 127, 127}, // 7 key zone top
    {1, 0, 8, 0, 0, 0, 0, 127, 0},   // 8 key zone bottom
    {1, 0, 8, 0, 0, 0, 1, 127, 127}, // 9 velocity zone top
    {1, 0, 8, 0, 0, 0, 1, 127, 0},   // 10 velocity zone bottom (fresh records hold 1)
    {5, 0, 4, 0, 0, 0, 0, 15, 0},    // 11 MIDI channel
    {5, 0, 1, 0, 0, 0, 0, 1, 1},     // 12 receive program change
    {5, 1, 1, 0, 0, 0, 0, 1, 1},     // 13 receive aftertouch
    {5, 2, 1, 0, 0, 0, 0, 1, 1},     // 14 receive control change
    {5, 3, 1, 0, 0, 0, 0, 1, 1},     // 15 receive damper
    {0, 0, 8, 0, 0, 0, -24, 24, 0},  // 16 transpose
    {0, 0, 8, 0, 0, 0, -50, 50, 0},  // 17 detune
    {0, 0, 8, 0, 0, 0, -50, 50, 0},  // 18 OSC balance offset
    {0, 0, 8, 0, 0, 0, -50, 50, 0},  // 19 VDF cutoff offset
    {0, 0, 8, 0, 0, 0, -50, 50, 0},  // 20 resonance offset
    {0, 0, 8, 0, 0, 0, -50, 50, 0},  // 21 VDF EG intensity offset
    {0, 0, 8, 0, 0, 0, -50, 50, 0},  // 22 attack time offset
    {0, 0, 8, 0, 0, 0, -50, 50, 0},  // 23 decay time offset
    {0, 0, 8, 0, 0, 0, -50, 50, 0},  // 24 release time offset
    {0, 0, 8, 0, 0, 0, -50, 50, 0},  // 25 insert-effect dry/wet balance offset
    {1, 0, 8, 0, 0, 0, 0, 99, 0},    // 26 send 1 (multi only)
    {1, 0, 8, 0, 0, 0, 0, 99, 0},    // 27 send 2 (multi only)
};

inline constexpr int kParameterDescriptorCount = int(std::size(kParameterDescriptors));

} // namespace zem
