// The fixed-delay family (types 10-11): each side runs a low and a high shelf,
// then a damped feedback delay on one lane of an interleaved two-lane line; the
// delayed signal is crossfaded with the EQ'd dry signal by the wet level and
// scaled by 4. The type classes choose which lane each side reads. Render thread,
// under the effect lock; parameter changes under the same lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/fx/CV9fxKnobDsp.h"
#include "engine/fx/FixedDelayState.h"

struct FixedDelayClassData {
    EffectKnobRanges knobs; // parameters 20-27
    float defaultWetLevel;  // percent
};

class CV9fxFIXDLY1Dsp : public CV9fxKnobDsp {
public:
    static constexpr int kLeftDelayParameter = 20;  // ms 0..500
    static constexpr int kFeedbackParameter = 22;   // percent -99..99
    static constexpr int kHighDampParameter = 23;   // 0..99
    static constexpr int kRightDelayParameter = 24; // ms 0..500
    static constexpr int kHighEqParameter = 26;     // dB -12..12
    static constexpr int kLowEqParameter = 27;      // dB -12..12

    static constexpr std::size_t kStateOffset = 480;  // bytes into the work memory
    static constexpr std::size_t kLineOffset = 784;   // bytes
    static constexpr uint32_t kLineFrames = 32768;    // frames of two floats
    static constexpr uint32_t kClearedFrames = 16384; // frames reset clears
    static constexpr float kFramesPerMs = 31.25f;     // at 31,250 Hz

    // data: the type's class data, kept for the object's life (not owned).
    CV9fxFIXDLY1Dsp(EffectWorkMemory* memory, int64_t queueCapacity, const FixedDelayClassData& data);

    void reset() noexcept override;
    void activate() noexcept override;
    void attachWorkMemory(EffectWorkMemory* memory) noexcept override;

    // Points the two read lanes at the line's lanes; empty in the family.
    virtual void resetDelayTaps() noexcept {}

    FixedDelayState& state() noexcept { return *state_; }
    int feedbackStep() const noexcept { return feedbackStep_; }
    // Delay words of a step (ms): truncate(e x 31.25) + 1 frames.
    static int32_t delayFrames(int step) noexcept;

protected:
    void applyKnob(int index, int frame, int step) noexcept override;
    void processSamples(const float* const* inputs, float* const* outputs, int frames,
                        int channel) noexcept override;

private:
    void placeState() noexcept override;

    FixedDelayState* state_ = nullptr;
    int32_t feedbackStep_ = 0; // last step of parameter 22
};
