// Effect type 28, "Delay / Early Reflection": the left input runs through the
// delay half; the right input, scaled by a quarter of its wet level, feeds a
// reflection line whose 25 weighted taps (spread by the reflection time, shifted
// by the pre-delay) are summed and diffused by three series all-passes, then
// added to the dry right signal. Made on the main thread with the effect unit;
// runs on the render thread under the effect lock.
#pragma once

#include <array>

#include "engine/fx/CV9fxDualDsp.h"
#include "engine/fx/EarlyReflectionState.h"

// Right-half words of type 28, after the dual header.
struct DelayReflectionState {
    float allpass[3];                   // g0, g1, g3: -0.7
    float tapGain[kReflectionTapCount]; // in tap order
    int32_t tap[kReflectionTapCount];   // frames behind the reflection input
    int32_t allpassDelay[3];            // d0, d1, d3: frames
    int32_t position;                   // reflection and all-pass lines, counts down
};

class CV9fx028Dsp : public CV9fxDualDsp {
public:
    static constexpr int kReflectionTimeParameter = 24;       // 10..40: the host's stored value + 10
    static constexpr int kPreDelayParameter = 25;             // ms 0..100
    static constexpr std::size_t kReflectionLineOffset = 888; // bytes, 32,768 floats
    static constexpr uint32_t kReflectionLineFrames = 32768;
    static constexpr std::size_t kAllpassLineOffset = 131960; // bytes, 1,024 frames of four floats
    static constexpr uint32_t kAllpassLineFrames = 1024;
    static constexpr std::size_t kDelayLineOffset = 148344; // bytes, 16,384 floats
    static constexpr float kReflectionInputGain = 0.25f;

    CV9fx028Dsp(EffectWorkMemory* memory, int64_t queueCapacity);

    static const DualClassData& classData() noexcept;
    const DelayReflectionState& reflections() const noexcept { return *right_; }

protected:
    void applyRightKnob(int index, int frame, int step) noexcept override;
    void placeRightHalf() noexcept override;
    void loadRightTemplate() noexcept override;
    void clearRightHalf() noexcept override;
    void processSamples(const float* const* inputs, float* const* outputs, int frames,
                        int channel) noexcept override;

private:
    void queueTaps(int frame) noexcept;
    void loadDefaultSteps() noexcept;

    DelayReflectionState template_{};
    DelayReflectionState* right_ = nullptr;
    float* reflectionLine_ = nullptr;
    float* allpassLine_ = nullptr;
    float preDelay_ = 0.0f;       // ms, last step of parameter 25
    float reflectionTime_ = 0.0f; // last step of parameter 24
};
