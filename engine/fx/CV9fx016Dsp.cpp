/*
 * Defines one phaser variant as a constant table that the constructor and data() share.
 */
#include "engine/fx/CV9fx016Dsp.h"

namespace {

// 0x80000000 does not fit a signed 32-bit integer, so without the cast the braces would reject it
// as a narrowing conversion.
const PhaserClassData kData{
    .knobs = {{{0, 99, 60},
               {0, 216, 22},
               {0, 7, 2},
               {-99, 99, -75},
               {0, 99, 99},
               {0, 100, 50},
               {0, 100, 50},
               {0, 100, 50}}},
    .mirrorBits = static_cast<int32_t>(0x80000000u), // the bits of -0.0
    .defaultWetLevel = 75.0f,
};

} // namespace

const PhaserClassData& CV9fx016Dsp::data() {
    return kData;
}

CV9fx016Dsp::CV9fx016Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxPHASERDsp(memory, queueCapacity, kData) {}
