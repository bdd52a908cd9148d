/*
 * Defines one chorus variant purely as data: the constructor passes the constant table to
 * CV9fxCHRDsp, and data() exposes the same object. A phase offset of 0 keeps both sides in step.
 */
#include "engine/fx/CV9fx013Dsp.h"

namespace {

const ModulatedDelayClassData kData{
    .knobs = {{{0, 99, 20},
               {0, 216, 36},
               {0, 7, 2},
               {0, 100, 0},
               {0, 200, 5},
               {0, 100, 0},
               {-12, 12, 0},
               {-12, 12, 0}}},
    .ownLanes = true,
    .rightPhaseOffset = 0,
    .defaultWetLevel = 40.0f,
};

} // namespace

const ModulatedDelayClassData& CV9fx013Dsp::data() {
    return kData;
}

CV9fx013Dsp::CV9fx013Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxCHRDsp(memory, queueCapacity, kData) {}
