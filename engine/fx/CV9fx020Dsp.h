// Effect type 20, "Equalizer": each side runs a first-order low shelf and a
// first-order high shelf with selectable corners; the result, scaled back by 8,
// is crossfaded with the dry input by the wet level. Render thread, under the
// effect lock; parameter changes under the same lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/fx/CV9fxKnobDsp.h"

// State record at byte 480 of the work memory (word numbers in the comments).
struct EqualizerState {
    float lowQ[2];          // 0-1
    float highQ[2];         // 2-3
    float lowFeedback[2];   // 4-5
    float highFeedback[2];  // 6-7
    float lowGain[2];       // 8-9
    float unused10[2];      // 10-11
    float highGain[2];      // 12-13
    float unused14[2];      // 14-15
    float previousInput[2]; // 16-17: previous scaled inputs
    float previousLow[2];   // 18-19
    float previousHigh[2];  // 20-21
    float unused22[2];      // 22-23
};
static_assert(sizeof(EqualizerState) == 24 * 4);
static_assert(offsetof(EqualizerState, previousInput) == 16 * 4);

class CV9fx020Dsp : public CV9fxKnobDsp {
public:
    static constexpr int kLowCornerParameter = 24;  // 0..2: 250 Hz, 500 Hz, 1 kHz
    static constexpr int kHighCornerParameter = 25; // 0..2: 1 kHz, 2 kHz, 4 kHz
    static constexpr int kHighGainParameter = 26;   // dB -12..12
    static constexpr int kLowGainParameter = 27;    // dB -12..12
    static constexpr float kInputGain = 0.5f;       // classGainA and classGainB
    static constexpr float kOutputScale = 8.0f;     // undoes the input gain and the shelves' halving

    CV9fx020Dsp(EffectWorkMemory* memory, int64_t queueCapacity);

    void reset() noexcept override;
    void activate() noexcept override;
    void attachWorkMemory(EffectWorkMemory* memory) noexcept override;

    static const EffectKnobRanges& knobs() noexcept;
    // Corner index (of the shelving coefficients) of a corner step 0..2, clamped.
    static int lowCornerIndex(int step) noexcept;
    static int highCornerIndex(int step) noexcept;

    EqualizerState& state() noexcept { return *state_; }
    int lowCorner() const noexcept { return lowCorner_; }
    int highCorner() const noexcept { return highCorner_; }

protected:
    void applyKnob(int index, int frame, int step) noexcept override;
    void processSamples(const float* const* inputs, float* const* outputs, int frames,
                        int channel) noexcept override;

private:
    void placeState() noexcept override;
    void loadDefaultShelves() noexcept;
    void queueLowShelf(int frame) noexcept;
    void queueHighShelf(int frame) noexcept;

    EqualizerState* state_ = nullptr;
    int32_t highCorner_ = 0; // corner index
    int32_t highGainDb_ = 0;
    int32_t lowCorner_ = 0; // corner index
    int32_t lowGainDb_ = 0;
};
