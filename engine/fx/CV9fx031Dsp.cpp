/*
 * Configures the shared delay-plus-modulation class as a flanger: the flag is on, the base delay
 * is 125 frames and the right line is 1,024 frames long, so base delay and sweep together must fit
 * in that length. No audio is processed here; the constructor hands the static record to the base.
 */
#include "engine/fx/CV9fx031Dsp.h"

namespace {

// Parameters 20-27 {min, max, default}: delay (ms), inert, feedback, high damp,
// depth, speed, waveform, flanger feedback.
const DelayModulationClassData kData = {
    .dual = {.knobs = {{{0, 500, 250},
                        {0, 99, 0},
                        {-99, 99, 50},
                        {0, 99, 10},
                        {0, 99, 70},
                        {0, 216, 5},
                        {0, 7, 4},
                        {-99, 99, -75}}},
             .defaultWet = {30.0f, 60.0f},
             .templateWet = {0.3f, 0.6f},
             .delayStartsAtDefaults = false},
    .baseDelay = 125,
    .lineFrames = 1024,
    .flanger = true,
};

} // namespace

const DelayModulationClassData& CV9fx031Dsp::data() noexcept {
    return kData;
}

CV9fx031Dsp::CV9fx031Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxDLYMODDsp(memory, queueCapacity, kData) {}
