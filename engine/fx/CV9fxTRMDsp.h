// The tremolo family (types 18-19): each side is halved, EQ'd by a low and a high
// shelf and amplitude-modulated by a table LFO that the double hump can bend; in
// Stereo Tremolo 1 the right LFO runs half a cycle behind the left.
// Render thread, under the effect lock.
#pragma once

#include <cstdint>

#include "engine/fx/CV9fxKnobDsp.h"
#include "engine/fx/ShelfSection.h"

struct TremoloClassData {
    EffectKnobRanges knobs;
    uint32_t rightPhaseOffset; // wave points (64 = half a cycle)
};

// State at byte 480 of the work memory; the timed changes write these words.
struct TremoloState {
    ShelfSection low;          // parameter 27
    ShelfSection high;         // parameter 26
    float previousInput[2];    // x' left, right
    float previousLow[2];      // y'
    float previousHigh[2];     // z'
    float shapeWeight;         // weight of the double hump (parameter 23)
    float depth;               // 0..0.99 (parameter 20)
    uint32_t phase;            // LFO phase; restarts at activation only
    int32_t increment;         // LFO phase increment per sample (parameter 21)
    uint32_t rightPhaseOffset; // wave points
    int32_t waveSegment;       // LfoTables segment (parameter 22)
};

class CV9fxTRMDsp : public CV9fxKnobDsp {
public:
    static constexpr int kDepthParameter = 20;
    static constexpr int kSpeedParameter = 21;
    static constexpr int kWaveformParameter = 22;
    static constexpr int kShapeParameter = 23;
    static constexpr int kHighEqParameter = 26;
    static constexpr int kLowEqParameter = 27;
    static constexpr float kInputGain = 0.5f; // classGainA / classGainB
    static constexpr float kDefaultWetLevel = 100.0f;

    // data: kept for the object's life (not owned).
    CV9fxTRMDsp(EffectWorkMemory* memory, int64_t queueCapacity, const TremoloClassData& data);

    void reset() noexcept override;
    void activate() noexcept override;

    const TremoloState& state() const noexcept { return *state_; }
    int speedStep() const noexcept { return speedStep_; }
    int depthStep() const noexcept { return depthStep_; }

protected:
    void processSamples(const float* const* inputs, float* const* outputs, int frames,
                        int channel) noexcept override;
    void applyKnob(int index, int frame, int step) noexcept override;

private:
    void placeState() noexcept override;

    const float* wave_;
    TremoloState template_{};
    TremoloState* state_ = nullptr;
    int speedStep_ = 0;
    int depthStep_ = 0;
};
