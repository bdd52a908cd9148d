// Effect type 34, "Compressor": each side is trimmed, shaped by a first-order low
// shelf (500 Hz) and high shelf (1,500 Hz), delayed by a short look-ahead and
// multiplied by a gain that a recursive gain computer derives from the peak level
// of the clamped input; a make-up gain tied to the sensitivity and an output level
// follow; an optional stereo link makes both sides follow the mid signal. Render
// thread, under the effect lock.
#pragma once

#include <array>
#include <cstdint>

#include "engine/fx/CV9fxDsp.h"
#include "engine/fx/CompressorState.h"
#include "engine/fx/EffectKnobRange.h"

// Coefficients of a first-order shelf section y = b0 x + b1 x' + a1 y'.
struct FirstOrderShelf {
    float b0;
    float b1;
    float a1;
};
enum class ShelfKind { Low = 0, High = 1 };
// gain: linear; prewarp: tan of the corner (low) or cotangent of the corner (high).
FirstOrderShelf firstOrderShelf(ShelfKind kind, float gain, float prewarp) noexcept;

class CV9fx034Dsp : public CV9fxDsp {
public:
    static constexpr int kStereoLinkParameter = 20;  // 0..1
    static constexpr int kSensitivityParameter = 21; // 0..99
    static constexpr int kAttackParameter = 22;      // 0..255
    static constexpr int kTrimParameter = 23;        // 0..100 percent
    static constexpr int kPreEqLowParameter = 24;    // dB -15..15
    static constexpr int kPreEqHighParameter = 25;   // dB -15..15
    static constexpr int kOutputLevelParameter = 26; // 0..100 percent

    CV9fx034Dsp(EffectWorkMemory* memory, int64_t queueCapacity);

    static const std::array<EffectKnobRange, 8>& knobs() noexcept;
    // Attack time in ms of an attack step.
    static float attackTimeMs(int step) noexcept;
    // Make-up gain M and gain floor T of a sensitivity step.
    static float makeUpGain(int step) noexcept;
    static float gainFloor(int step) noexcept;

    float toNormalized(int index, int value) const noexcept override;
    int fromNormalized(int index, float x) const noexcept override;
    float setParameter(int index, int frame, float x) noexcept override;
    float getParameter(int index) const noexcept override;
    float getDefaultParameter(int index) const noexcept override;
    // Hz. Pre-warps, shelves, attack coefficient, look-ahead and hold coefficient.
    void setSampleRate(float rate) noexcept override;
    void reset() noexcept override;
    void activate() noexcept override;

    CompressorState& state() noexcept { return *state_; }

protected:
    void processSamples(const float* const* inputs, float* const* outputs, int frames,
                        int channel) noexcept override;

private:
    void placeState() noexcept override;
    void writeShelves(int frame) noexcept;
    void writeAttack(int frame) noexcept;

    std::array<float, 8> knobValues_{}; // as passed to setParameter, before stepping
    CompressorState* state_ = nullptr;
    float lowPrewarp_ = 0.0f;
    float highPrewarp_ = 0.0f;
    float lowShelfGain_ = 1.0f;  // linear
    float highShelfGain_ = 1.0f; // linear
    float attackMs_ = 2.0f;      // ms
};
