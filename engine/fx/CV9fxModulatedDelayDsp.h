// The stereo modulated delay under the chorus (types 12-13) and flanger (types
// 14-15) families: each side is EQ'd by a low and a high shelf, written into a
// two-lane line and read back at a delay that a table LFO sweeps, with quadratic
// interpolation; the read is crossfaded with the EQ'd input by the wet level and
// scaled by 4. The flanger adds feedback into the line and bends the LFO with the
// double-hump segment. Render thread, under the effect lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/fx/CV9fxKnobDsp.h"
#include "engine/fx/ShelfSection.h"

enum class ModulatedDelayKind { Chorus, Flanger };

struct ModulatedDelayClassData {
    EffectKnobRanges knobs;
    bool ownLanes;             // true: each side reads its own lane; false: the other side's
    uint32_t rightPhaseOffset; // wave points the right LFO runs behind the left (64 = half a cycle)
    float defaultWetLevel;     // percent
};

// State at byte 480 of the work memory; the timed changes write these words.
struct ModulatedDelayState {
    float depth;               // frames of sweep, both sides (parameter 20)
    float shapeWeight;         // weight of the double hump in the sweep; flanger only
    float feedback;            // line feedback; flanger only
    int32_t delay;             // base delay, frames (parameter 24)
    ShelfSection low;          // parameter 27
    ShelfSection high;         // parameter 26
    float previousInput[2];    // x' left, right
    float previousLow[2];      // y'
    float previousHigh[2];     // z'
    uint32_t phase;            // LFO phase; keeps running through reset
    int32_t waveSegment;       // LfoTables segment of parameter 22
    int32_t increment;         // LFO phase increment per sample (parameter 21)
    uint32_t rightPhaseOffset; // wave points
    int32_t ownLanes;          // lane flag: -1 own lanes, 0 crossed
    int32_t position;          // running position, counts down
};

class CV9fxModulatedDelayDsp : public CV9fxKnobDsp {
public:
    static constexpr int kDepthParameter = 20;
    static constexpr int kSpeedParameter = 21;
    static constexpr int kWaveformParameter = 22;
    static constexpr int kFeedbackParameter = 23; // flanger only
    static constexpr int kDelayParameter = 24;
    static constexpr int kHighEqParameter = 26;
    static constexpr int kLowEqParameter = 27;
    static constexpr uint32_t kLineFrames = 16384; // frames of two floats

    // data: kept for the object's life (not owned).
    CV9fxModulatedDelayDsp(EffectWorkMemory* memory, int64_t queueCapacity,
                           const ModulatedDelayClassData& data, ModulatedDelayKind kind);

    void reset() noexcept override;
    void activate() noexcept override;

    ModulatedDelayKind kind() const noexcept { return kind_; }
    const ModulatedDelayState& state() const noexcept { return *state_; }
    int speedStep() const noexcept { return speedStep_; }

protected:
    void processSamples(const float* const* inputs, float* const* outputs, int frames,
                        int channel) noexcept override;
    void applyKnob(int index, int frame, int step) noexcept override;

private:
    template <bool kFlanger>
    void run(const float* const* inputs, float* const* outputs, int frames, int channel) noexcept;
    void placeState() noexcept override;
    std::size_t lineOffset() const noexcept; // byte of the line in the work memory

    const ModulatedDelayClassData& data_;
    const ModulatedDelayKind kind_;
    const float* wave_;
    ModulatedDelayState template_{};
    ModulatedDelayState* state_ = nullptr;
    float* line_ = nullptr;
    int speedStep_ = 0;
};
