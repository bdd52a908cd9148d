/*
 * Defines one tremolo variant as a constant table that the constructor passes to CV9fxTRMDsp and
 * data() exposes. The offset of 64 stands for half an LFO cycle.
 */
#include "engine/fx/CV9fx018Dsp.h"

namespace {

const TremoloClassData kData{
    .knobs = {{{0, 99, 80},
               {0, 216, 52},
               {0, 7, 2},
               {-99, 99, 99},
               {0, 100, 0},
               {0, 100, 0},
               {-12, 12, 0},
               {-12, 12, 0}}},
    .rightPhaseOffset = 64,
};

} // namespace

const TremoloClassData& CV9fx018Dsp::data() {
    return kData;
}

CV9fx018Dsp::CV9fx018Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxTRMDsp(memory, queueCapacity, kData) {}
