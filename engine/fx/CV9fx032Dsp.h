// Effect type 32, "Delay / Phaser": the left input runs through the delay half;
// the right input, scaled by 1/8, plus feedback of the last output, passes four
// all-pass stages whose coefficient a triangle LFO sweeps, and comes back scaled
// by 8. Made on the main thread with the effect unit; runs on the render thread
// under the effect lock.
#pragma once

#include "engine/fx/CV9fxDualDsp.h"

// Right-half words of type 32, after the dual header.
struct DelayPhaserState {
    float allpass[4];  // s0-s3
    float depth;       // coefficient swing (parameter 24)
    float last;        // last chain output
    float feedback;    // parameter 26
    uint32_t phase;    // LFO phase; restarts at activation
    int32_t increment; // LFO phase increment per sample (parameter 25)
};

class CV9fx032Dsp : public CV9fxDualDsp {
public:
    static constexpr int kDepthParameter = 24;    // 0..99
    static constexpr int kSpeedParameter = 25;    // 0..216
    static constexpr int kFeedbackParameter = 26; // -99..99
    static constexpr float kInputGain = 0.125f;   // classGainB; the chain output comes back x 8
    static constexpr float kDepthPerStep = 0.005f;
    static constexpr float kCoefficientOffset = 0.495f;
    static constexpr std::size_t kDelayLineOffset = 584; // bytes, 16,384 floats

    CV9fx032Dsp(EffectWorkMemory* memory, int64_t queueCapacity);
    void attachWorkMemory(EffectWorkMemory* memory) noexcept override;

    static const DualClassData& classData() noexcept;
    const DelayPhaserState& phaser() const noexcept { return *right_; }
    // The chain's coefficient for a triangle value v (0..1) and a depth word.
    static float coefficient(float v, float depth) noexcept;

protected:
    void applyRightKnob(int index, int frame, int step) noexcept override;
    void placeRightHalf() noexcept override;
    void loadRightTemplate() noexcept override;
    void clearRightHalf() noexcept override;
    void processSamples(const float* const* inputs, float* const* outputs, int frames,
                        int channel) noexcept override;

private:
    void setClassGains() noexcept;

    const float* wave_;
    DelayPhaserState template_{};
    DelayPhaserState* right_ = nullptr;
};
