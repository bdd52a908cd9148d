/*
 * Supplies the constant record that makes a chorus of the shared delay-plus-modulation class: a
 * 16,384-frame right line, a 937-frame base delay and the flanger flag off. The constructor just
 * passes the record on; it has static storage, so references to it stay valid while effects run.
 */
#include "engine/fx/CV9fx030Dsp.h"

namespace {

// Parameters 20-27 {min, max, default}: delay (ms), inert, feedback, high damp,
// depth, speed, waveform, inert.
const DelayModulationClassData kData = {
    .dual = {.knobs = {{{0, 500, 250},
                        {0, 100, 0},
                        {-99, 99, 50},
                        {0, 99, 10},
                        {0, 99, 60},
                        {0, 216, 9},
                        {0, 7, 1},
                        {-99, 99, 0}}},
             .defaultWet = {30.0f, 40.0f},
             .templateWet = {0.3f, 0.4f},
             .delayStartsAtDefaults = false},
    .baseDelay = 937,
    .lineFrames = 16384,
    .flanger = false,
};

} // namespace

const DelayModulationClassData& CV9fx030Dsp::data() noexcept {
    return kData;
}

CV9fx030Dsp::CV9fx030Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxDLYMODDsp(memory, queueCapacity, kData) {}
