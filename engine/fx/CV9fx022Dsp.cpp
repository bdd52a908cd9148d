#include "engine/fx/CV9fx022Dsp.h"

namespace {

DistortionState makeTemplate() noexcept {
    DistortionState t{};
    t.tap[0] = 83;  // frames: left tap
    t.tap[1] = 200; // frames: right tap
    t.tapMask[0] = static_cast<int32_t>(kDriveLineFrames - 1);
    t.tapMask[1] = static_cast<int32_t>(kDriveLineFrames - 1);
    t.shaperScale = 0.999f;
    t.shaperCurve = -0.999f;
    return t;
}

// Parameters 20-27 {min, max, default}: two inert knobs, drive, level, three
// inert knobs, low EQ (dB).
const DistortionClassData kData = {
    {{{0, 100, 0},
      {0, 100, 0},
      {0, 100, 80},
      {0, 100, 20},
      {0, 100, 0},
      {0, 100, 0},
      {0, 100, 0},
      {-12, 12, 0}}},
    makeTemplate(),
    100.0f,
};

} // namespace

CV9fx022Dsp::CV9fx022Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxDST2Dsp(memory, queueCapacity, kData) {}

const DistortionClassData& CV9fx022Dsp::classData() noexcept {
    return kData;
}
