// Effect type 33, "Delay / Tremolo": the left input runs through the delay half,
// whose repeats this type mixes with the dry signal's sign; the right input is
// scaled by a gain that a table LFO (the hump, bent by the double hump) lowers by
// up to the depth. Made on the main thread with the effect unit; runs on the
// render thread under the effect lock.
#pragma once

#include "engine/fx/CV9fxDualDsp.h"

// Right-half words of type 33, after the dual header.
struct DelayTremoloState {
    float shapeWeight; // weight of the double hump (parameter 27)
    float depth;       // 0..0.99 (parameter 24)
    uint32_t phase;    // LFO phase; restarts at activation only
    int32_t increment; // LFO phase increment per sample (parameter 25)
};

class CV9fx033Dsp : public CV9fxDualDsp {
public:
    static constexpr int kDepthParameter = 24; // 0..99
    static constexpr int kSpeedParameter = 25; // 0..216
    static constexpr int kShapeParameter = 27; // -99..99
    static constexpr float kShapePerStep = 0.0028125f;
    static constexpr float kTremoloGain = 0.966796875f;
    static constexpr std::size_t kDelayLineOffset = 560; // bytes, 16,384 floats

    CV9fx033Dsp(EffectWorkMemory* memory, int64_t queueCapacity);

    static const DualClassData& classData() noexcept;
    const DelayTremoloState& tremolo() const noexcept { return *right_; }
    int speedStep() const noexcept { return speedStep_; }
    int depthStep() const noexcept { return depthStep_; }

protected:
    void applyRightKnob(int index, int frame, int step) noexcept override;
    void placeRightHalf() noexcept override;
    void loadRightTemplate() noexcept override;
    void clearRightHalf() noexcept override;
    void processSamples(const float* const* inputs, float* const* outputs, int frames,
                        int channel) noexcept override;

private:
    const float* wave_;
    DelayTremoloState* right_ = nullptr;
    int speedStep_ = 0; // kept only
    int depthStep_ = 0; // kept only
};
