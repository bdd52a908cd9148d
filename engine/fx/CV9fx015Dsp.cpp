/*
 * Defines one flanger variant purely as data, shared by the constructor and data(). It turns own
 * lanes off, uses no phase offset, and starts the signed fourth knob at +80.
 */
#include "engine/fx/CV9fx015Dsp.h"

namespace {

const ModulatedDelayClassData kData{
    .knobs = {{{0, 99, 37},
               {0, 216, 5},
               {0, 7, 6},
               {-99, 99, 80},
               {0, 50, 0},
               {0, 100, 0},
               {-12, 12, 0},
               {-12, 12, 0}}},
    .ownLanes = false,
    .rightPhaseOffset = 0,
    .defaultWetLevel = 75.0f,
};

} // namespace

const ModulatedDelayClassData& CV9fx015Dsp::data() {
    return kData;
}

CV9fx015Dsp::CV9fx015Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxFLGDsp(memory, queueCapacity, kData) {}
