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
    // Master-effect routing ids 0-14: offsets into the 29-byte block.
    {1, 0, 8, 0, 0, 0, 0, 34, 0},    // 28 FX1 type
    {1, 0, 8, 0, 1, 0, 0, 34, 0},    // 29 FX2 type
    {8, 0, 8, 0, 2, 0, 0, 100, 50},  // 30 FX1 wet level
    {8, 0, 8, 0, 3, 0, 0, 100, 50},  // 31 FX1 second wet level
    {8, 0, 8, 0, 4, 0, 0, 100, 50},  // 32 FX2 wet level
    {8, 0, 8, 0, 5, 0, 0, 100, 50},  // 33 FX2 second wet level
    {8, 0, 8, 0, 6, 0, 0, 229, 179}, // 34 FX1 pan with switch bit
    {8, 0, 8, 0, 7, 0, 0, 229, 179}, // 35 FX2 pan with switch bit
    {5, 4, 1, 0, 8, 0, 0, 1, 0},     // 36 routing
    {8, 0, 2, 0, 8, 0, 0, 1, 0},     // 37 FX1 on
    {8, 0, 2, 0, 8, 0, 0, 1, 0},     // 38 FX2 on
    {1, 0, 8, 0, 25, 0, 0, 7, 0},    // 39 FX1 output bus
    {1, 0, 8, 0, 26, 0, 0, 7, 0},    // 40 FX2 output bus
    {1, 0, 8, 0, 27, 0, 0, 99, 0},   // 41 FX1 output level
    {1, 0, 8, 0, 28, 0, 0, 99, 0},   // 42 FX2 output level
    // Insert-effect routing ids 0-10: offsets into the 25-byte block.
    {1, 0, 8, 0, 0, 0, 0, 34, 0},    // 43 FX1 type
    {1, 0, 8, 0, 1, 0, 0, 34, 0},    // 44 FX2 type
    {8, 0, 8, 0, 2, 0, 0, 100, 50},  // 45 FX1 wet level
    {8, 0, 8, 0, 3, 0, 0, 100, 50},  // 46 FX1 second wet level
    {8, 0, 8, 0, 4, 0, 0, 100, 50},  // 47 FX2 wet level
    {8, 0, 8, 0, 5, 0, 0, 100, 50},  // 48 FX2 second wet level
    {8, 0, 8, 0, 6, 0, 0, 229, 179}, // 49 FX1 pan with switch bit
    {8, 0, 8, 0, 7, 0, 0, 229, 179}, // 50 FX2 pan with switch bit
    {5, 4, 1, 0, 8, 0, 0, 1, 0},     // 51 routing
    {8, 0, 2, 0, 8, 0, 0, 1, 0},     // 52 FX1 on
    {8, 0, 2, 0, 8, 0, 0, 1, 0},     // 53 FX2 on
};

inline constexpr int kMasterRoutingRow = 28; // row of master id 0
inline constexpr int kInsertRoutingRow = 43; // row of insert id 0

inline constexpr int kParameterDescriptorCount = int(std::size(kParameterDescriptors));

} // namespace zem
