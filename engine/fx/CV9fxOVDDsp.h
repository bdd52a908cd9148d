// The overdrive family (type 21): the summed inputs drive a fourth-power
// shaper, a low and a high shelf EQ the result, two short taps of a 512-sample
// line spread it to stereo, and the wet level crossfades with the dry inputs.
// Render thread, under the effect lock; parameter changes under the same lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/fx/CV9fxKnobDsp.h"
#include "engine/fx/DriveStates.h"

struct OverdriveClassData {
    EffectKnobRanges knobs;       // parameters 20-27
    OverdriveState stateTemplate; // copied into the state by activate
    float defaultWetLevel;        // percent
};

class CV9fxOVDDsp : public CV9fxKnobDsp {
public:
    static constexpr int kDriveParameter = 22;      // 0..100
    static constexpr int kLevelParameter = 23;      // 0..100
    static constexpr int kHighEqParameter = 26;     // dB -12..12
    static constexpr int kLowEqParameter = 27;      // dB -12..12
    static constexpr std::size_t kLineOffset = 664; // bytes into the work memory

    // data: the type's class data, kept for the object's life (not owned).
    CV9fxOVDDsp(EffectWorkMemory* memory, int64_t queueCapacity, const OverdriveClassData& data);

    void reset() noexcept override;
    void activate() noexcept override;

    OverdriveState& state() noexcept { return *state_; }

protected:
    void applyKnob(int index, int frame, int step) noexcept override;
    void processSamples(const float* const* inputs, float* const* outputs, int frames,
                        int channel) noexcept override;

private:
    void placeState() noexcept override;

    const OverdriveClassData& data_;
    OverdriveState* state_ = nullptr;
};
