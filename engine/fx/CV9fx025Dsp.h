// Effect type 25, "Rotary Speaker": a crossover splits the mono input into a horn
// band and a drum band; each passes a short line whose read position its rotor
// sweeps (the horn band is also amplitude-modulated), and fixed taps of a shared
// two-lane line build the left and right outputs. Each rotor's speed moves one
// step per tick toward the target that the slow / fast switch (parameter 27, also
// set through setSpeedSwitch from controller 92) and the speed ratio pick.
// Render thread, under the effect lock.
#pragma once

#include <cstdint>

#include "engine/fx/CV9fxKnobDsp.h"

// One rotor: every `period` samples its speed moves by 1 toward the target; the
// phase advances by the speed each sample.
struct RotaryRotor {
    int32_t counter; // samples to the next tick
    int32_t period;  // samples per tick
    int32_t speed;   // phase increment per sample; turns at speed x 31,250 / 2^20 Hz
    int32_t target;
    uint32_t phase;

    void advance() noexcept {
        if (--counter <= 0) {
            counter = period;
            if (speed < target)
                ++speed;
            else if (speed > target)
                --speed;
        }
        phase += static_cast<uint32_t>(speed);
    }
};

// State at byte 480 of the work memory; the timed changes write these words.
struct RotaryState {
    float previousInput;      // x'
    float hornBand;           // a'
    float drumBand;           // b'
    float previousHorn;       // o'
    float hornFeedbackDepth;  // 0.999 n
    float hornAmplitudeDepth; // 0.9992 n
    float hornSweep;          // 48 n frames
    float drumSweep;          // 40.96 n frames
    int32_t hornPosition;     // running positions of the three lines, count down
    int32_t drumPosition;
    int32_t mixPosition;
    RotaryRotor horn;
    RotaryRotor drum;
};

class CV9fx025Dsp : public CV9fxKnobDsp {
public:
    static constexpr int kDepthParameter = 20;
    static constexpr int kSpeedRatioParameter = 22;
    static constexpr int kSpeedSwitchParameter = 27;
    static constexpr float kInputGain = 0.5f;       // classGainA, on the summed input
    static constexpr uint32_t kLineFrames = 1024;   // each line
    static constexpr int32_t kHornTickPeriod = 162; // samples
    static constexpr int32_t kDrumTickPeriod = 1219;
    static constexpr int32_t kDrumSlowSpeed = 25;
    static constexpr int32_t kDrumFastSpeed = 256;

    CV9fx025Dsp(EffectWorkMemory* memory, int64_t queueCapacity);

    void reset() noexcept override;
    void activate() noexcept override;

    // The slow / fast switch: the same as parameter 27 at 0 / 1. The host's
    // controller-92 handling calls it (value > 63 is fast) under the effect lock;
    // frame > 0 times the change within the next block.
    void setSpeedSwitch(bool fast, int frame = 0) noexcept;
    bool isFast() const noexcept { return switchStep_ == 1; }
    int speedRatioStep() const noexcept { return ratioStep_; }

    // Horn target speed for a switch step (0 slow, 1 fast) and a ratio step -10..10 (clamped).
    static int32_t hornTargetSpeed(int switchStep, int ratioStep) noexcept;
    static const EffectKnobRanges& knobs() noexcept;
    const RotaryState& state() const noexcept { return *state_; }

protected:
    void processSamples(const float* const* inputs, float* const* outputs, int frames,
                        int channel) noexcept override;
    void applyKnob(int index, int frame, int step) noexcept override;

private:
    void placeState() noexcept override;
    void updateTargets(int frame) noexcept;

    const float* wave_;
    RotaryState* state_ = nullptr;
    float* hornLine_ = nullptr;
    float* drumLine_ = nullptr;
    float* mixLine_ = nullptr; // frames of (horn, drum)
    int ratioStep_ = 5;        // parameter 22's default
    int switchStep_ = 0;       // parameter 27's default
};
