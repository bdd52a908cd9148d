// The delay-plus-modulated-delay family (types 30 "Delay / Chorus" and 31
// "Delay / Flanger"): the left input runs through the delay half; the right
// input is written into a line read back at a base delay that a table LFO sweeps,
// with quadratic interpolation. The flanger feeds the read back into its line and
// bends the sweep with the double hump; the chorus does neither. The two types
// differ only in their DelayModulationClassData. Render thread, under the effect
// lock; parameter changes under the same lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/fx/CV9fxDualDsp.h"

struct DelayModulationClassData {
    DualClassData dual;
    int32_t baseDelay;   // frames of the right line's read at no sweep
    uint32_t lineFrames; // right line length, a power of two
    bool flanger;        // feedback (parameter 27) and the double hump in the sweep
};

// Right-half words of types 30-31, after the dual header.
struct DelayModulationState {
    float depth;         // frames of sweep (parameter 24)
    float shapeWeight;   // weight of the double hump; flanger only (parameter 26)
    float feedback;      // right line feedback; flanger only (parameter 27)
    int32_t baseDelay;   // frames
    uint32_t phase;      // LFO phase; restarts at activation
    int32_t waveSegment; // wave table segment (parameter 26)
    int32_t increment;   // LFO phase increment per sample (parameter 25)
    int32_t position;    // right line, counts down
};

class CV9fxDLYMODDsp : public CV9fxDualDsp {
public:
    static constexpr int kDepthParameter = 24;    // 0..99
    static constexpr int kSpeedParameter = 25;    // 0..216
    static constexpr int kWaveformParameter = 26; // 0..7
    static constexpr int kFeedbackParameter = 27; // flanger: -99..99; chorus: inert
    static constexpr float kDepthFramesPerStep = 2.56f;
    static constexpr float kFeedbackPerStep = 0.009346962f;
    static constexpr std::size_t kDelayLineOffset = 704;   // bytes, 16,384 floats
    static constexpr std::size_t kRightLineOffset = 66240; // bytes
    static constexpr uint32_t kMaxRightLineFrames = 16384;

    // data: the type's class data, kept for the object's life (not owned).
    CV9fxDLYMODDsp(EffectWorkMemory* memory, int64_t queueCapacity, const DelayModulationClassData& data);

    const DelayModulationClassData& classData() const noexcept { return data_; }
    const DelayModulationState& modulation() const noexcept { return *right_; }
    int speedStep() const noexcept { return speedStep_; }

protected:
    void applyRightKnob(int index, int frame, int step) noexcept override;
    void placeRightHalf() noexcept override;
    void loadRightTemplate() noexcept override;
    void clearRightHalf() noexcept override;
    void processSamples(const float* const* inputs, float* const* outputs, int frames,
                        int channel) noexcept override;

private:
    template <bool kFlanger>
    void run(const float* const* inputs, float* const* outputs, int frames, int channel) noexcept;

    const DelayModulationClassData& data_;
    const float* wave_;
    DelayModulationState* right_ = nullptr;
    float* rightLine_ = nullptr;
    int speedStep_ = 0; // last step of parameter 25, kept only
};
