// Per effect type: the clamp rows of its eight knob parameters and the wet levels
// loaded with the type. Constant data, read from any thread.
#pragma once

#include "engine/host/ParameterDescriptor.h"

#include <cstdint>

namespace zem {

constexpr int kEffectTypeCount = 35;
constexpr int kEffectKnobCount = 8;

// A wave-selector knob: the editor changes bit 0 only.
constexpr uint8_t kParameterWaveBit = kParameterBitField;

struct EffectDefaultLevels {
    uint8_t wet;
    uint8_t wet2;
};

// Row of knob k (0-7) of an effect type; the type is clamped to 0-34.
const ParameterDescriptor& effectKnobRow(int type, int knob);
EffectDefaultLevels effectDefaultLevels(int type);

// Whether the slot's second wet level follows its first one (types 0-25).
inline bool secondWetFollowsFirst(int type) {
    return type >= 0 && type <= 25;
}

} // namespace zem
