/*
 * Defines one chorus variant purely as data: the constructor passes the constant table to
 * CV9fxCHRDsp, and data() exposes the same object. Here the right side has a phase offset of 64.
 */
#include "engine/fx/CV9fx012Dsp.h"

namespace {

const ModulatedDelayClassData kData{
    .knobs = {{{0, 99, 60},
               {0, 216, 15},
               {0, 7, 3},
               {0, 100, 0},
               {0, 200, 10},
               {0, 100, 0},
               {-12, 12, 0},
               {-12, 12, 0}}},
    .ownLanes = true,
    .rightPhaseOffset = 64,
    .defaultWetLevel = 40.0f,
};

} // namespace

const ModulatedDelayClassData& CV9fx012Dsp::data() {
    return kData;
}

CV9fx012Dsp::CV9fx012Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxCHRDsp(memory, queueCapacity, kData) {}
