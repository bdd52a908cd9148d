#include "engine/fx/CV9fx021Dsp.h"

namespace {

OverdriveState makeTemplate() noexcept {
    OverdriveState t{};
    t.tap[0] = 200; // frames: left tap
    t.tap[1] = 83;  // frames: right tap
    t.tapMask[0] = static_cast<int32_t>(kDriveLineFrames - 1);
    t.tapMask[1] = static_cast<int32_t>(kDriveLineFrames - 1);
    t.shaperScale = 0.999f;
    t.shaperCurve = -0.999f;
    t.lineInputGain = 0.966f;
    t.tapGain[0] = 0.95f;
    t.tapGain[1] = 0.95f;
    return t;
}

// Parameters 20-27 {min, max, default}: two inert knobs, drive, level, two inert
// knobs, high EQ (dB), low EQ (dB).
const OverdriveClassData kData = {
    {{{0, 100, 0},
      {0, 100, 0},
      {0, 100, 80},
      {0, 100, 15},
      {0, 100, 0},
      {0, 100, 0},
      {-12, 12, 0},
      {-12, 12, 0}}},
    makeTemplate(),
    100.0f,
};

} // namespace

CV9fx021Dsp::CV9fx021Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxOVDDsp(memory, queueCapacity, kData) {}

const OverdriveClassData& CV9fx021Dsp::classData() noexcept {
    return kData;
}
