#include "engine/fx/CV9fx010Dsp.h"

namespace {

// Parameters 20-27 {min, max, default}: left delay (ms), inert, feedback (%),
// high damp, right delay (ms), inert, high EQ (dB), low EQ (dB).
const FixedDelayClassData kData = {
    {{{0, 500, 250},
      {0, 500, 0},
      {-99, 99, 50},
      {0, 99, 10},
      {0, 500, 260},
      {0, 500, 0},
      {-12, 12, 0},
      {-12, 12, 0}}},
    30.0f,
};

} // namespace

CV9fx010Dsp::CV9fx010Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxFIXDLY1Dsp(memory, queueCapacity, kData) {}

const FixedDelayClassData& CV9fx010Dsp::classData() noexcept {
    return kData;
}

void CV9fx010Dsp::resetDelayTaps() noexcept {
    state().leftReadLane = 0;
    state().rightReadLane = 1;
}
