#include "engine/fx/CV9fx011Dsp.h"

namespace {

// Parameters 20-27 {min, max, default}: left delay (ms), inert, feedback (%),
// high damp, right delay (ms), inert, high EQ (dB), low EQ (dB).
const FixedDelayClassData kData = {
    {{{0, 500, 180},
      {0, 500, 0},
      {-99, 99, 80},
      {0, 99, 10},
      {0, 500, 360},
      {0, 500, 0},
      {-12, 12, 0},
      {-12, 12, 0}}},
    30.0f,
};

} // namespace

CV9fx011Dsp::CV9fx011Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxFIXDLY1Dsp(memory, queueCapacity, kData) {}

const FixedDelayClassData& CV9fx011Dsp::classData() noexcept {
    return kData;
}

void CV9fx011Dsp::resetDelayTaps() noexcept {
    state().leftReadLane = 1;
    state().rightReadLane = 0;
}
