/*
 * Defines one tremolo variant as a constant table that the constructor passes to CV9fxTRMDsp and
 * data() exposes. The offset of 0 gives both sides the same phase.
 */
#include "engine/fx/CV9fx019Dsp.h"

namespace {

const TremoloClassData kData{
    .knobs = {{{0, 99, 63},
               {0, 216, 109},
               {0, 7, 1},
               {-99, 99, 0},
               {0, 100, 0},
               {0, 100, 0},
               {-12, 12, 0},
               {-12, 12, 0}}},
    .rightPhaseOffset = 0,
};

} // namespace

const TremoloClassData& CV9fx019Dsp::data() {
    return kData;
}

CV9fx019Dsp::CV9fx019Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxTRMDsp(memory, queueCapacity, kData) {}
