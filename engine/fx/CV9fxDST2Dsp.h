// The distortion family (type 22): the summed inputs, scaled by the wet level
// and the drive, go through a sixteenth-power shaper and a low shelf; two short
// taps of a 512-sample line spread the result to stereo, and the dry inputs are
// mixed in with weight (0.99999809 - wet level).
// Render thread, under the effect lock; parameter changes under the same lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/fx/CV9fxKnobDsp.h"
#include "engine/fx/DriveStates.h"

struct DistortionClassData {
    EffectKnobRanges knobs;        // parameters 20-27
    DistortionState stateTemplate; // copied into the state by activate
    float defaultWetLevel;         // percent
};

class CV9fxDST2Dsp : public CV9fxKnobDsp {
public:
    static constexpr int kDriveParameter = 22;      // 0..100
    static constexpr int kLevelParameter = 23;      // 0..100
    static constexpr int kLowEqParameter = 27;      // dB -12..12
    static constexpr std::size_t kLineOffset = 648; // bytes into the work memory

    // data: the type's class data, kept for the object's life (not owned).
    CV9fxDST2Dsp(EffectWorkMemory* memory, int64_t queueCapacity, const DistortionClassData& data);

    void reset() noexcept override;
    void activate() noexcept override;

    DistortionState& state() noexcept { return *state_; }

protected:
    void applyKnob(int index, int frame, int step) noexcept override;
    void processSamples(const float* const* inputs, float* const* outputs, int frames,
                        int channel) noexcept override;

private:
    void placeState() noexcept override;

    const DistortionClassData& data_;
    DistortionState* state_ = nullptr;
};
