// The reverb family (types 1-6: halls, rooms, live stage): the summed input runs
// through a low and a high shelf into a pre-delay line; one tap feeds two series
// all-passes and four damped combs, two all-passes collect the combs into left and
// right, three more taps add the early reflections; the wet level crossfades.
// The six type classes differ only in their ReverbClassData. Render thread, under
// the effect lock; parameter changes under the same lock.
#pragma once

#include <array>
#include <cstdint>

#include "engine/fx/CV9fxKnobDsp.h"
#include "engine/fx/ReverbLaneTable.h"
#include "engine/fx/ReverbState.h"

struct ReverbClassData {
    EffectKnobRanges knobs;               // parameters 20-27
    std::array<float, 4> allpass;         // a0-a3
    std::array<int32_t, 4> allpassDelays; // d0-d3, frames
    std::array<int32_t, 4> combDelays;    // frames
    std::array<float, 4> leftGains;       // left collector gains of combs 0-3
    std::array<int32_t, 4> leftTaps;      // frames
    std::array<float, 4> rightGains;
    std::array<int32_t, 4> rightTaps;
    float defaultWetLevel;                                   // percent
    float feedBase, leftBase, rightBase, directBase;         // pre-delay tap bases, frames
    float leftReflection, rightReflection, directReflection; // full-level reflection gains
    const ReverbLaneTable* reverbTime;                       // 98 rows, parameter 20; not owned
    const ReverbLaneTable* damping;                          // 100 rows, parameter 22; not owned
};

class CV9fxREVDsp : public CV9fxKnobDsp {
public:
    static constexpr int kReverbTimeParameter = 20;
    static constexpr int kHighDampParameter = 22;
    static constexpr int kPreDelayParameter = 23;
    static constexpr int kReflectionLevelParameter = 24;
    static constexpr int kHighEqParameter = 26;
    static constexpr int kLowEqParameter = 27;

    // data: the type's class data, kept for the object's life (not owned).
    CV9fxREVDsp(EffectWorkMemory* memory, int64_t queueCapacity, const ReverbClassData& data);

    void reset() noexcept override;
    void activate() noexcept override;

    const ReverbClassData& classData() const noexcept { return data_; }
    ReverbState& state() noexcept { return *state_; }

protected:
    void applyKnob(int index, int frame, int step) noexcept override;
    void processSamples(const float* const* inputs, float* const* outputs, int frames,
                        int channel) noexcept override;

private:
    void placeState() noexcept override;

    const ReverbClassData& data_;
    ReverbState template_{};
    ReverbState* state_ = nullptr;
};
