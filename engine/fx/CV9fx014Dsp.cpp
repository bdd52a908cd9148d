/*
 * Defines one flanger variant purely as data, shared by the constructor and data(). The sides use
 * their own lanes with a phase offset of 64, and the fourth knob is signed and starts at -75.
 */
#include "engine/fx/CV9fx014Dsp.h"

namespace {

const ModulatedDelayClassData kData{
    .knobs = {{{0, 99, 70},
               {0, 216, 5},
               {0, 7, 6},
               {-99, 99, -75},
               {0, 50, 0},
               {0, 100, 0},
               {-12, 12, 0},
               {-12, 12, 0}}},
    .ownLanes = true,
    .rightPhaseOffset = 64,
    .defaultWetLevel = 60.0f,
};

} // namespace

const ModulatedDelayClassData& CV9fx014Dsp::data() {
    return kData;
}

CV9fx014Dsp::CV9fx014Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxFLGDsp(memory, queueCapacity, kData) {}
