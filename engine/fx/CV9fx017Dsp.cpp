/*
 * Defines one phaser variant as a constant table that the constructor and data() share. Its mirror
 * mask is 0, so no sign bit is set and the right side is not inverted.
 */
#include "engine/fx/CV9fx017Dsp.h"

namespace {

const PhaserClassData kData{
    .knobs = {{{0, 99, 69},
               {0, 216, 18},
               {0, 7, 1},
               {-99, 99, 87},
               {0, 99, 99},
               {0, 100, 50},
               {0, 100, 50},
               {0, 100, 50}}},
    .mirrorBits = 0,
    .defaultWetLevel = 40.0f,
};

} // namespace

const PhaserClassData& CV9fx017Dsp::data() {
    return kData;
}

CV9fx017Dsp::CV9fx017Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxPHASERDsp(memory, queueCapacity, kData) {}
