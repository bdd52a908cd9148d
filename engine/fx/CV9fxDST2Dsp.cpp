/*
 * Renders a distortion whose mono wet signal is spread to stereo by two line taps, then mixed with
 * each side's dry input. Settings, filter history and the line pointer sit in a state block inside
 * the work memory. Activation copies the class template over that block, restores the pointer and
 * then resets; knob changes are queued and reach the state inside the sample loop.
 */
#include "engine/fx/CV9fxDST2Dsp.h"

#include <algorithm>
#include <cstring>

#include "engine/fx/DriveParameters.h"
#include "engine/fx/FourLaneLine.h"
#include "engine/fx/InputFlush.h"
#include "engine/fx/PowerLawShaper.h"
#include "engine/fx/ShelfSection.h"

namespace {
constexpr float kClipHigh = 0.99999809f; // float bits 0x3F7FFFE0
constexpr float kClipLow = -1.0f;
constexpr float kHalf = 0.5f; // the line input and each wet sum are halved
} // namespace

CV9fxDST2Dsp::CV9fxDST2Dsp(EffectWorkMemory* memory, int64_t queueCapacity, const DistortionClassData& data)
    : CV9fxKnobDsp(memory, queueCapacity, data.knobs, data.defaultWetLevel), data_(data) {
    placeState();
}

void CV9fxDST2Dsp::placeState() noexcept {
    EffectWorkMemory* memory = workMemory();
    state_ = reinterpret_cast<DistortionState*>(memory->at(zem::fx::kEffectStateOffset));
    // The state holds this pointer itself, so it has to be set again whenever the block is
    // overwritten or the work memory changes.
    state_->line = memory->floatsAt(kLineOffset);
    common().classGainA = 1.0f;
    common().classGainB = 1.0f;
}

void CV9fxDST2Dsp::activate() noexcept {
    CV9fxDsp::activate();
    std::memcpy(state_, &data_.stateTemplate, sizeof(DistortionState));
    // The copy has just replaced the line pointer with the template's, and reset() clears memory
    // through it, so this call must come between the two.
    placeState();
    reset();
}

void CV9fxDST2Dsp::reset() noexcept {
    // The base applies pending changes first, so queued knob values survive the reset.
    CV9fxDsp::reset();
    std::memset(state_->line, 0, kDriveLineFrames * sizeof(float));
    state_->previousShaped = 0.0f;
    state_->previousLow = 0.0f;
    state_->position = 0;
}

void CV9fxDST2Dsp::applyKnob(int index, int frame, int step) noexcept {
    DistortionState& s = *state_;
    switch (index) {
    case kDriveParameter:
        queueFloatChange(frame, &s.drive, driveFromStep(step));
        break;
    case kLevelParameter:
        queueFloatChange(frame, &s.level, levelFromStep(step));
        break;
    case kLowEqParameter:
        // The three shelf values go in under one frame number, so the filter does not run on a mix
        // of old and new coefficients.
        queueShelf(frame, ShelfSection::low(step, kShelfCorner1kHz), &s.lowQ, &s.lowFeedback, &s.lowGain);
        break;
    default: // 20, 21 and 24-26 keep their value only
        break;
    }
}

void CV9fxDST2Dsp::processSamples(const float* const* inputs, float* const* outputs, int frames,
                                  int channel) noexcept {
    DistortionState& s = *state_;
    MonoLine line(s.line, kDriveLineFrames - 1);
    const float* inLeft = inputs[channel];
    const float* inRight = inputs[channel + 1];
    float* outLeft = outputs[channel];
    float* outRight = outputs[channel + 1];

    for (int i = 0; i < frames; ++i) {
        applyChangesUpTo(i);
        const float dryL = flushTinyInput(inLeft[i]);
        const float dryR = flushTinyInput(inRight[i]);
        const float g = switchedWetLevel();

        // The clamp bounds the shaper's input: inputs 0.3 and 0.2 with g = 1 and drive 4 make 2.0,
        // which is cut to 0.99999809.
        const float drive = std::clamp((dryL + dryR) * g * s.drive, kClipLow, kClipHigh);
        const float v = PowerLawShaper<16>::shape(drive, s.shaperScale, s.shaperCurve) * s.level;
        const ShelfSection low{s.lowQ, s.lowFeedback, s.lowGain};
        const float y = low.run(v, s.previousShaped, s.previousLow);
        s.previousShaped = v;
        s.previousLow = y;

        const uint32_t n = static_cast<uint32_t>(s.position);
        const float u = kHalf * y;
        const float dA = line.read(n, s.tap[0]);
        const float dB = line.read(n, s.tap[1]);
        line.write(n, 0, u);
        s.position = static_cast<int32_t>(n - 1u);

        // For a steady y = 0.8, u and the delayed sample are both 0.4, so the wet signal settles
        // at 0.4.
        const float wetL = std::clamp(kHalf * (dA + u), kClipLow, kClipHigh);
        const float wetR = std::clamp(kHalf * (dB + u), kClipLow, kClipHigh);
        // The dry weight is 0.99999809 at g = 0 and practically zero at g = 1.
        outLeft[i] = std::clamp(wetL + (kClipHigh - g) * dryL, kClipLow, kClipHigh);
        outRight[i] = std::clamp(wetR + (kClipHigh - g) * dryR, kClipLow, kClipHigh);
    }
}
