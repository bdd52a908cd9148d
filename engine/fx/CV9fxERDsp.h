// The early-reflection family (types 7-9): the summed input runs through a low
// and a high shelf into a delay line; 25 weighted taps, spread by the reflection
// time and shifted by the pre-delay, are summed, diffused by two series all-passes
// and split into left and right by two more; the wet level crossfades. The three
// type classes differ only in their tap gains and defaults. Render thread, under
// the effect lock; parameter changes under the same lock.
#pragma once

#include <array>
#include <cstdint>

#include "engine/fx/CV9fxKnobDsp.h"
#include "engine/fx/EarlyReflectionState.h"

struct EarlyReflectionClassData {
    EffectKnobRanges knobs;                          // parameters 20-27
    std::array<float, kReflectionTapCount> tapGains; // in tap order
    float defaultWetLevel;                           // percent
};

class CV9fxERDsp : public CV9fxKnobDsp {
public:
    static constexpr int kReflectionTimeParameter = 20; // steps 1..80: the host's stored value + 10
    static constexpr int kPreDelayParameter = 21;       // ms 0..200
    static constexpr int kHighEqParameter = 26;
    static constexpr int kLowEqParameter = 27;
    static constexpr int kLastTapFrame = 31259; // taps are limited to 0..31,259 frames

    // ms per unit of reflection time for each of the 25 taps.
    static const std::array<float, kReflectionTapCount>& reflectionTimeTable() noexcept;
    // Frames of tap i (0-24) for a reflection time step and a pre-delay in ms:
    // truncate(clamp((F[i] x time + preDelay) x 31.25 + 1, 0, 31,259)).
    static int32_t tapFrames(int tap, float reflectionTime, float preDelay) noexcept;
    // Frames of all-pass k (0-3) for a reflection time step: truncate(step x factor[k]) + 1.
    static int32_t allpassFrames(int allpass, int reflectionTime) noexcept;

    // data: the type's class data, kept for the object's life (not owned).
    CV9fxERDsp(EffectWorkMemory* memory, int64_t queueCapacity, const EarlyReflectionClassData& data);

    // The second wet level defaults to the type's wet level as well.
    float getDefaultParameter(int index) const noexcept override;
    void reset() noexcept override;
    void activate() noexcept override;
    void attachWorkMemory(EffectWorkMemory* memory) noexcept override;

    EarlyReflectionState& state() noexcept { return *state_; }

protected:
    void applyKnob(int index, int frame, int step) noexcept override;
    void processSamples(const float* const* inputs, float* const* outputs, int frames,
                        int channel) noexcept override;

private:
    void placeState() noexcept override;
    void loadDefaultSteps() noexcept;
    void queueTaps(int frame) noexcept;

    const EarlyReflectionClassData& data_;
    EarlyReflectionState template_{};
    EarlyReflectionState* state_ = nullptr;
    float preDelayStep_ = 0.0f;       // ms, current step of parameter 21
    float reflectionTimeStep_ = 0.0f; // current step of parameter 20
};
