/*
 * Shelves each side, then sharpens it with a second difference taken over a selectable spacing.
 * Knob changes become queued writes to the state record, which the sample loop applies frame by
 * frame. A small four-lane ring buffer behind that record holds the shelved signal and its first
 * difference for both sides; it also serves as the high shelf's memory. The record stores the
 * pointer to this buffer, so it has to be placed before a reset.
 */
#include "engine/fx/CV9fx023Dsp.h"

#include <algorithm>
#include <cstring>

#include "engine/fx/FourLaneLine.h"
#include "engine/fx/InputFlush.h"
#include "engine/fx/ShelfSection.h"

namespace {

constexpr EffectKnobRanges kKnobs = {{
    {-99, 99, 80}, // 20 blend
    {0, 9, 4},     // 21 emphatic point
    {0, 100, 50},  // 22-25 inert
    {0, 100, 50},
    {0, 100, 50},
    {0, 100, 50},
    {-12, 12, 0}, // 26 high EQ, dB
    {-12, 12, 0}, // 27 low EQ, dB
}};

constexpr float kBlendLow = -1.0f;
// This is 511/512. Knob values reach only -0.99 to 0.99 after scaling, so neither limit acts
// inside the knob's range.
constexpr float kBlendHigh = 0.998046875f;
constexpr float kDefaultWetLevel = 100.0f; // percent

} // namespace

const EffectKnobRanges& CV9fx023Dsp::knobs() noexcept {
    return kKnobs;
}

CV9fx023Dsp::CV9fx023Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxKnobDsp(memory, queueCapacity, kKnobs, kDefaultWetLevel) {
    placeState();
}

void CV9fx023Dsp::placeState() noexcept {
    state_ = reinterpret_cast<ExciterState*>(workMemory()->at(zem::fx::kEffectStateOffset));
    state_->buffer = workMemory()->floatsAt(kExciterBufferOffset);
    common().classGainA = kInputGain;
    common().classGainB = kInputGain;
}

void CV9fx023Dsp::activate() noexcept {
    CV9fxDsp::activate();
    // The template is all zero: every coefficient waits for the re-applied parameters.
    std::memset(state_, 0, sizeof(ExciterState));
    // The memset has just erased the buffer pointer inside the record, and reset() writes through
    // that pointer, so it must be restored first.
    placeState();
    reset();
}

void CV9fx023Dsp::reset() noexcept {
    CV9fxDsp::reset();
    // Clears 32 frames of four floats, 512 bytes. The high shelf's previous output lies in this
    // buffer, which is why no separate field is cleared for it.
    std::memset(state_->buffer, 0, kExciterBufferFrames * 4 * sizeof(float));
    for (int side = 0; side < 2; ++side) {
        state_->previousInput[side] = 0.0f;
        state_->previousLow[side] = 0.0f;
    }
    state_->position = 0;
}

void CV9fx023Dsp::applyKnob(int index, int frame, int step) noexcept {
    ExciterState& s = *state_;
    switch (index) {
    case kBlendParameter: {
        // The sign is turned round: the default step 80 gives a blend of -0.8, which subtracts the
        // second difference and so strengthens fast changes.
        const float b = std::clamp(static_cast<float>(-step) / 100.0f, kBlendLow, kBlendHigh);
        for (float& word : s.blend) queueFloatChange(frame, &word, b);
        break;
    }
    case kEmphaticParameter:
        // Steps 0 to 9 become 1 to 10 frames. A spacing of at least 1 makes the delayed reads
        // reach past frames rather than the one being written.
        queueIntChange(frame, &s.spacing, step + 1);
        break;
    case kHighEqParameter: {
        const ShelfSection high = ShelfSection::high(step, kShelfCorner1kHz);
        for (int side = 0; side < 2; ++side) {
            queueShelf(frame, high, &s.highQ[side], &s.highFeedback[side], &s.highGain[side]);
        }
        break;
    }
    case kLowEqParameter: {
        const ShelfSection low = ShelfSection::low(step, kShelfCorner1kHz);
        for (int side = 0; side < 2; ++side) {
            queueShelf(frame, low, &s.lowQ[side], &s.lowFeedback[side], &s.lowGain[side]);
        }
        break;
    }
    default: // 22-25 keep their value only
        break;
    }
}

void CV9fx023Dsp::processSamples(const float* const* inputs, float* const* outputs, int frames,
                                 int channel) noexcept {
    ExciterState& s = *state_;
    FourLaneLine buffer(workMemory()->floatsAt(kExciterBufferOffset), kExciterBufferFrames - 1);
    const float inputGain[2] = {common().classGainA, common().classGainB};

    for (int i = 0; i < frames; ++i) {
        applyChangesUpTo(i);
        const uint32_t n = static_cast<uint32_t>(s.position);
        // The position counts down, so the frame written d frames ago sits at n + d. Unsigned
        // arithmetic lets it step below zero without signed overflow, and the buffer mask picks
        // the slot.
        s.position = static_cast<int32_t>(n - 1u);
        const float g = switchedWetLevel();
        for (int side = 0; side < 2; ++side) {
            const float x = inputGain[side] * flushTinyInput(inputs[channel + side][i]);
            const float y = s.lowGain[side] * (x + s.lowQ[side] * s.previousInput[side]) +
                            s.lowFeedback[side] * s.previousLow[side];
            // The shelf's feedback comes from the z stored one frame ago, and its previous input
            // is the old previousLow, so both must be read before this frame's values replace
            // them.
            const float z = s.highGain[side] * (y + s.highQ[side] * s.previousLow[side]) +
                            s.highFeedback[side] * buffer.read(n, 1, side);
            s.previousInput[side] = x;
            s.previousLow[side] = y;
            buffer.write(n, side, z);
            const float j = buffer.read(n, s.spacing, side);
            const float h = buffer.read(n, s.spacing, side + 2);
            const float k = z - j;
            // Storing the first difference lets one more delayed read complete the second. With
            // spacing 10, k - h equals z now, minus twice z 10 frames ago, plus z 20 frames ago.
            buffer.write(n, side + 2, k);
            const float wet = j + s.blend[side] * (k - h);
            // The dry end of the crossfade is the shelved z, so the equalizer knobs still act at
            // wet level 0. The clamp comes after the gain of 8.
            outputs[channel + side][i] = std::clamp(kOutputGain * (z + g * (wet - z)), -1.0f, 1.0f);
        }
    }
}
