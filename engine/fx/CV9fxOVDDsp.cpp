/*
 * Distorts a mono sum of both inputs and turns it back into stereo. Timed knob changes write
 * drive, level and shelf words in a state block in the work memory, and the sample loop reads them
 * afresh for each frame. The signal goes through a clamp, the shaper and two shelves in series,
 * then into a short line whose two taps are added with separate gains. The line pointer lives in
 * that same state block, which fixes the order of steps in activate.
 */
#include "engine/fx/CV9fxOVDDsp.h"

#include <algorithm>
#include <cstring>

#include "engine/fx/DriveParameters.h"
#include "engine/fx/FourLaneLine.h"
#include "engine/fx/InputFlush.h"
#include "engine/fx/PowerLawShaper.h"
#include "engine/fx/ShelfSection.h"

namespace {
// Equals 1 - 2^-19; with kClipLow it bounds the shaper input, the wet signals and the outputs.
constexpr float kClipHigh = 0.99999809f; // float bits 0x3F7FFFE0
constexpr float kClipLow = -1.0f;
} // namespace

CV9fxOVDDsp::CV9fxOVDDsp(EffectWorkMemory* memory, int64_t queueCapacity, const OverdriveClassData& data)
    : CV9fxKnobDsp(memory, queueCapacity, data.knobs, data.defaultWetLevel), data_(data) {
    placeState();
}

void CV9fxOVDDsp::placeState() noexcept {
    EffectWorkMemory* memory = workMemory();
    state_ = reinterpret_cast<OverdriveState*>(memory->at(zem::fx::kEffectStateOffset));
    state_->line = memory->floatsAt(kLineOffset);
    common().classGainA = 1.0f;
    common().classGainB = 1.0f;
}

void CV9fxOVDDsp::activate() noexcept {
    CV9fxDsp::activate();
    std::memcpy(state_, &data_.stateTemplate, sizeof(OverdriveState));
    // The template copy overwrites the line pointer held in the state, so it must be set again
    // before reset clears memory through it.
    placeState();
    reset();
}

void CV9fxOVDDsp::reset() noexcept {
    CV9fxDsp::reset();
    std::memset(state_->line, 0, kDriveLineFrames * sizeof(float));
    state_->previousShaped = 0.0f;
    state_->previousLow = 0.0f;
    state_->previousHigh = 0.0f;
    state_->position = 0;
}

void CV9fxOVDDsp::applyKnob(int index, int frame, int step) noexcept {
    OverdriveState& s = *state_;
    switch (index) {
    case kDriveParameter:
        queueFloatChange(frame, &s.drive, driveFromStep(step));
        break;
    case kLevelParameter:
        queueFloatChange(frame, &s.level, levelFromStep(step));
        break;
    case kHighEqParameter:
        queueShelf(frame, ShelfSection::high(step, kShelfCorner1kHz), &s.highQ, &s.highFeedback, &s.highGain);
        break;
    case kLowEqParameter:
        queueShelf(frame, ShelfSection::low(step, kShelfCorner1kHz), &s.lowQ, &s.lowFeedback, &s.lowGain);
        break;
    default: // 20, 21, 24 and 25 keep their value only
        break;
    }
}

void CV9fxOVDDsp::processSamples(const float* const* inputs, float* const* outputs, int frames,
                                 int channel) noexcept {
    OverdriveState& s = *state_;
    MonoLine line(s.line, kDriveLineFrames - 1);
    const float* inLeft = inputs[channel];
    const float* inRight = inputs[channel + 1];
    float* outLeft = outputs[channel];
    float* outRight = outputs[channel + 1];

    for (int i = 0; i < frames; ++i) {
        applyChangesUpTo(i);
        const float dryL = flushTinyInput(inLeft[i]);
        const float dryR = flushTinyInput(inRight[i]);

        // The clamp holds the shaper input within -1 and just under 1, however high the drive is
        // set.
        const float drive = std::clamp((dryL + dryR) * s.shaperScale * s.drive, kClipLow, kClipHigh);
        // Level multiplies after the shaper, so it changes loudness into the EQ without changing
        // the amount of distortion.
        const float v = PowerLawShaper<4>::shape(drive, s.shaperScale, s.shaperCurve) * s.level;
        // Sections are rebuilt per sample because a timed change may have just rewritten their
        // words.
        const ShelfSection low{s.lowQ, s.lowFeedback, s.lowGain};
        const ShelfSection high{s.highQ, s.highFeedback, s.highGain};
        const float y = low.run(v, s.previousShaped, s.previousLow);
        const float z = high.run(y, s.previousLow, s.previousHigh);
        // History moves on only after both shelves have run, since the high shelf needs the old
        // previousLow as its input history.
        s.previousShaped = v;
        s.previousLow = y;
        s.previousHigh = z;

        const uint32_t n = static_cast<uint32_t>(s.position);
        const float u = z * s.lineInputGain;
        // Both taps are read before this sample's u goes into the line.
        const float dA = line.read(n, s.tap[0]);
        const float dB = line.read(n, s.tap[1]);
        line.write(n, 0, u);
        s.position = static_cast<int32_t>(n - 1u);

        // Both sides share u and differ only in tap and tap gain, which is where the stereo width
        // comes from.
        const float wetL = std::clamp(u + s.tapGain[0] * dA, kClipLow, kClipHigh);
        const float wetR = std::clamp(u + s.tapGain[1] * dB, kClipLow, kClipHigh);
        const float g = switchedWetLevel();
        // With dry 0.2, wet 0.6 and g 0.5 the output is 0.2 + 0.5 x 0.4 = 0.4.
        outLeft[i] = std::clamp(dryL + g * (wetL - dryL), kClipLow, kClipHigh);
        outRight[i] = std::clamp(dryR + g * (wetR - dryR), kClipLow, kClipHigh);
    }
}
