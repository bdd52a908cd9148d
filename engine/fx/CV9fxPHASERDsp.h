// The phaser family (types 16-17): each side runs its input (x 1/8) plus feedback
// through a three-state all-pass lattice whose coefficient a table LFO sweeps
// around a manual setting; the lattice output, x 8, is crossfaded with the dry
// input by the wet level. Phaser 1 sweeps the right side in mirror image.
// Render thread, under the effect lock.
#pragma once

#include <cstdint>

#include "engine/fx/CV9fxKnobDsp.h"

struct PhaserClassData {
    EffectKnobRanges knobs;
    int32_t mirrorBits;    // any non-zero bit pattern mirrors the right side's sweep
    float defaultWetLevel; // percent
};

// State at byte 480 of the work memory; the timed changes write these words.
struct PhaserState {
    int32_t mirror;             // from the class data
    float coefficientOffset[2]; // left 0, right the depth when mirrored
    float manualOffset[2];      // manual step x 0.005, both sides
    float allpass[2][3];        // lattice states per side
    float last[2];              // last lattice output per side
    float feedback;             // both sides (parameter 23)
    uint32_t phase;             // LFO phase; restarts at activation only
    int32_t waveSegment;        // LfoTables segment (parameter 22)
    int32_t increment;          // LFO phase increment per sample (parameter 21)
    float depth;                // depth step x 0.005
};

class CV9fxPHASERDsp : public CV9fxKnobDsp {
public:
    static constexpr int kDepthParameter = 20;
    static constexpr int kSpeedParameter = 21;
    static constexpr int kWaveformParameter = 22;
    static constexpr int kFeedbackParameter = 23;
    static constexpr int kManualParameter = 24;
    static constexpr float kInputGain = 0.125f; // classGainA / classGainB

    // data: kept for the object's life (not owned).
    CV9fxPHASERDsp(EffectWorkMemory* memory, int64_t queueCapacity, const PhaserClassData& data);

    void reset() noexcept override;
    void activate() noexcept override;

    const PhaserState& state() const noexcept { return *state_; }
    int speedStep() const noexcept { return speedStep_; }

protected:
    void processSamples(const float* const* inputs, float* const* outputs, int frames,
                        int channel) noexcept override;
    void applyKnob(int index, int frame, int step) noexcept override;

private:
    void placeState() noexcept override;
    void updateSweep(int frame) noexcept;

    const float* wave_;
    PhaserState template_{};
    PhaserState* state_ = nullptr;
    int manualStep_ = 0;
    int speedStep_ = 0;
    int depthStep_ = 0;
};
