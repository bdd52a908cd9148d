// Effect type 23, "Exciter": each side, halved, runs through a low and a high
// shelf (applied to the dry signal too); the wet signal adds the blend-weighted
// second difference of the shelved signal, taken at the emphatic-point spacing,
// to the shelved signal delayed by that spacing; the wet level crossfades and the
// result is scaled by 8. Render thread, under the effect lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/fx/CV9fxKnobDsp.h"

// State record at byte 480 of the work memory (word numbers in the comments).
struct ExciterState {
    float lowQ[2];          // 0, 1 (left, right)
    float highQ[2];         // 2, 3
    float lowFeedback[2];   // 4, 5
    float highFeedback[2];  // 6, 7
    float lowGain[2];       // 8, 9
    float unused10[2];      // 10, 11
    float highGain[2];      // 12, 13
    float unused14[2];      // 14, 15
    float previousInput[2]; // 16, 17
    float previousLow[2];   // 18, 19
    float blend[4];         // 20-23
    int32_t spacing;        // 24: frames, 1..10
    int32_t unused25;       // 25
    int32_t position;       // 26: counts down
    int32_t unused27;       // 27
    float* buffer;          // 28-29: 32 frames of four lanes (shelved L, R, difference L, R)
};
static_assert(sizeof(ExciterState) == 120);
static_assert(offsetof(ExciterState, blend) == 20 * 4);
static_assert(offsetof(ExciterState, buffer) == 28 * 4);

constexpr std::size_t kExciterBufferOffset = 600;
constexpr uint32_t kExciterBufferFrames = 32;
static_assert(kExciterBufferOffset == 480 + sizeof(ExciterState));

class CV9fx023Dsp : public CV9fxKnobDsp {
public:
    static constexpr int kBlendParameter = 20;    // -99..99
    static constexpr int kEmphaticParameter = 21; // 0..9
    static constexpr int kHighEqParameter = 26;
    static constexpr int kLowEqParameter = 27;
    static constexpr float kInputGain = 0.5f; // classGainA / classGainB
    static constexpr float kOutputGain = 8.0f;

    CV9fx023Dsp(EffectWorkMemory* memory, int64_t queueCapacity);

    static const EffectKnobRanges& knobs() noexcept;

    void reset() noexcept override;
    void activate() noexcept override;

    ExciterState& state() noexcept { return *state_; }

protected:
    void applyKnob(int index, int frame, int step) noexcept override;
    void processSamples(const float* const* inputs, float* const* outputs, int frames,
                        int channel) noexcept override;

private:
    void placeState() noexcept override;

    ExciterState* state_ = nullptr;
};
