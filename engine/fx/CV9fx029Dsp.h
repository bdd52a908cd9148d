// Effect type 29, "Delay / Delay": two independent delay halves, the left input
// through one (parameters 20-23) and the right input through the other
// (parameters 24-27, converted as 20-23). Made on the main thread with the
// effect unit; runs on the render thread under the effect lock.
#pragma once

#include "engine/fx/CV9fxDualDsp.h"

class CV9fx029Dsp : public CV9fxDualDsp {
public:
    static constexpr std::size_t kLeftLineOffset = 616;    // bytes, 16,384 floats
    static constexpr std::size_t kRightLineOffset = 66152; // bytes, 16,384 floats

    CV9fx029Dsp(EffectWorkMemory* memory, int64_t queueCapacity);

    static const DualClassData& classData() noexcept;
    const DelayHalfState& rightDelay() const noexcept { return *right_; }

protected:
    void applyRightKnob(int index, int frame, int step) noexcept override;
    void placeRightHalf() noexcept override;
    void loadRightTemplate() noexcept override;
    void clearRightHalf() noexcept override;
    void processSamples(const float* const* inputs, float* const* outputs, int frames,
                        int channel) noexcept override;

private:
    DelayHalfState* right_ = nullptr;
    float* rightLine_ = nullptr;
};
