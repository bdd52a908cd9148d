// Effect type 24, "Symphonic Ensemble": both inputs summed to mono, scaled by the
// wet level, EQ'd and written into one line that three voices read per side (six
// taps); each voice's delay is swept by a slow and a fast LFO on the double hump.
// The taps of a side, x 4, are added to the dry input x (1 - wet level).
// Render thread, under the effect lock.
#pragma once

#include <cstdint>

#include "engine/fx/CV9fxKnobDsp.h"
#include "engine/fx/ShelfSection.h"

// State at byte 480 of the work memory; the timed changes write these words.
struct EnsembleState {
    float depth[3];      // sweep of voices 1-3, frames (parameter 20)
    float fastWeight[3]; // weight of the fast LFO per voice
    ShelfSection low;    // parameter 27
    ShelfSection high;   // parameter 26
    float previousInput; // x'
    float previousLow;   // y'
    float previousHigh;  // z'
    int32_t leftBase[3]; // tap bases of voices 1-3, frames
    int32_t rightBase[3];
    uint32_t slowPhase; // restart at activation only
    uint32_t fastPhase;
    int32_t slowIncrement; // phase increments per sample
    int32_t fastIncrement;
    uint32_t voiceOffset[3]; // wave points of voices 1-3
    int32_t position;        // running position, counts down
};

class CV9fx024Dsp : public CV9fxKnobDsp {
public:
    static constexpr int kDepthParameter = 20;
    static constexpr int kHighEqParameter = 26;
    static constexpr int kLowEqParameter = 27;
    static constexpr float kInputGain = 0.35f;     // classGainA, on the summed input
    static constexpr uint32_t kLineFrames = 16384; // floats
    static constexpr uint32_t kResetFrames = 4096; // all that a tap reaches before it is rewritten

    CV9fx024Dsp(EffectWorkMemory* memory, int64_t queueCapacity);

    void reset() noexcept override;
    void activate() noexcept override;

    const EnsembleState& state() const noexcept { return *state_; }
    static const EffectKnobRanges& knobs() noexcept;

protected:
    void processSamples(const float* const* inputs, float* const* outputs, int frames,
                        int channel) noexcept override;
    void applyKnob(int index, int frame, int step) noexcept override;

private:
    void placeState() noexcept override;

    const float* wave_;
    EnsembleState* state_ = nullptr;
    float* line_ = nullptr;
};
