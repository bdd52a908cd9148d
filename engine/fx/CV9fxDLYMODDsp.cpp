/*
 * Renders a chorus or flanger on the right channel and runs the inherited delay half on the left
 * in the same loop. Parameters, LFO phase and line position live in the shared work memory, so the
 * methods here point into it, fill it from the class data, clear the line or queue changes. Queued
 * changes carry a frame number, and the sample loop applies them before it renders that frame. The
 * pointers must be placed before the template is loaded, the line is cleared or a block is
 * rendered.
 */
#include "engine/fx/CV9fxDLYMODDsp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/fx/InputFlush.h"
#include "engine/fx/LfoTables.h"
#include "engine/fx/QuadraticInterpolation.h"

namespace {

constexpr float kLineHigh = 0.99999809f; // float bits 0x3F7FFFE0
constexpr float kFeedbackLimit = 0.998046875f;
constexpr bool kTriangleAtSeven = true; // waveform steps 1, 3 and 7 pick the triangle

using D = CV9fxDLYMODDsp;
// These checks keep the regions apart: 704 + 16,384 * 4 = 66,240, exactly where the right line
// starts, so the delay line cannot grow without moving the right one.
static_assert(D::kRightStateOffset + sizeof(DelayModulationState) <= D::kDelayLineOffset);
static_assert(D::kDelayLineOffset + DelayHalf::kLineFrames * sizeof(float) <= D::kRightLineOffset);
static_assert(D::kRightLineOffset + D::kMaxRightLineFrames * sizeof(float) <=
              zem::fx::kEffectWorkMemoryBytes);

} // namespace

CV9fxDLYMODDsp::CV9fxDLYMODDsp(EffectWorkMemory* memory, int64_t queueCapacity,
                               const DelayModulationClassData& data)
    : CV9fxDualDsp(memory, queueCapacity, data.dual, kDelayLineOffset), data_(data),
      wave_(LfoTables::wave()) {
    // A virtual call made while the base is under construction cannot reach this override, so the
    // pointers are set here.
    placeRightHalf();
}

void CV9fxDLYMODDsp::placeRightHalf() noexcept {
    right_ = rightState<DelayModulationState>();
    rightLine_ = workMemory()->floatsAt(kRightLineOffset);
}

void CV9fxDLYMODDsp::loadRightTemplate() noexcept {
    // Depth, feedback and increment start at zero, so until knob changes are applied the line is
    // read at the fixed base delay.
    DelayModulationState t{};
    t.baseDelay = data_.baseDelay;
    *right_ = t;
}

void CV9fxDLYMODDsp::clearRightHalf() noexcept {
    // Covers the same length from which run() derives its index mask; the LFO phase is left alone.
    std::memset(rightLine_, 0, std::min(data_.lineFrames, kMaxRightLineFrames) * sizeof(float));
    right_->position = 0;
}

void CV9fxDLYMODDsp::applyRightKnob(int index, int frame, int step) noexcept {
    DelayModulationState& s = *right_;
    switch (index) {
    case kDepthParameter:
        // Step 50 gives 128 frames and step 99 gives 253.44.
        queueFloatChange(frame, &s.depth, static_cast<float>(step) * kDepthFramesPerStep);
        break;
    case kSpeedParameter:
        speedStep_ = step;
        queueIntChange(frame, &s.increment, LfoTables::speedIncrement(step));
        break;
    case kWaveformParameter:
        queueIntChange(frame, &s.waveSegment, LfoTables::waveformSegment(step, kTriangleAtSeven));
        queueFloatChange(frame, &s.shapeWeight, LfoTables::waveformShapeWeight(step));
        break;
    case kFeedbackParameter:
        if (data_.flanger) {
            // Step 99 gives about 0.925, so the limit acts only on steps beyond the documented
            // range.
            const float feedback =
                std::clamp(static_cast<float>(step) * kFeedbackPerStep, -kFeedbackLimit, kFeedbackLimit);
            queueFloatChange(frame, &s.feedback, feedback);
        }
        break;
    default:
        break;
    }
}

void CV9fxDLYMODDsp::processSamples(const float* const* inputs, float* const* outputs, int frames,
                                    int channel) noexcept {
    if (data_.flanger) {
        run<true>(inputs, outputs, frames, channel);
    } else {
        run<false>(inputs, outputs, frames, channel);
    }
}

template <bool kFlanger>
void CV9fxDLYMODDsp::run(const float* const* inputs, float* const* outputs, int frames,
                         int channel) noexcept {
    DelayModulationState& s = *right_;
    MonoLine delay = delayLine();
    MonoLine line(rightLine_, std::min(data_.lineFrames, kMaxRightLineFrames) - 1);
    DelayHalfState& half = header().delay;
    const float* w = wave_;
    const float* inLeft = inputs[channel];
    const float* inRight = inputs[channel + 1];
    float* outLeft = outputs[channel];
    float* outRight = outputs[channel + 1];

    for (int i = 0; i < frames; ++i) {
        applyChangesUpTo(i);
        // Both inputs are read before either output is written, so a frame survives when the
        // output buffers are the input buffers.
        const float xL = flushTinyInput(inLeft[i]);
        const float xR = flushTinyInput(inRight[i]);
        const float gL = leftWet();
        const float gR = rightWet();

        // Unsigned addition wraps at 2^32, which restarts the LFO cycle without a range check.
        s.phase += static_cast<uint32_t>(s.increment);
        const float f = LfoTables::fraction(s.phase);
        const uint32_t p = LfoTables::point(s.phase);
        const float shape = kFlanger ? LfoTables::bentRead(w, s.waveSegment, s.shapeWeight, p, f)
                                     : LfoTables::read(w, s.waveSegment, p, f);
        const float mod = shape * s.depth; // |mod| < 254 frames
        // A negative sweep reads at the base delay and extrapolates below a0 with r < 0.
        const float whole = std::trunc(mod);
        // With mod = 10.25, j is 10 and r is 0.25: the three reads start 10 frames past the base
        // delay.
        const float r = mod - whole;
        const uint32_t j = mod > 0.0f ? static_cast<uint32_t>(whole) : 0u;

        const uint32_t u = static_cast<uint32_t>(s.position);
        s.position = static_cast<int32_t>(u - 1u);
        const int32_t t = s.baseDelay + static_cast<int32_t>(j);
        const float d =
            QuadraticInterpolation::at(line.read(u, t), line.read(u, t + 1), line.read(u, t + 2), r);
        float v = xR;
        if constexpr (kFlanger) v += d * s.feedback;
        // Limiting what is stored keeps the feedback loop bounded, whatever the feedback amount.
        line.write(u, 0, std::clamp(v, -1.0f, kLineHigh));
        // A crossfade: xR = 0.5, d = 0.1 and gR = 0.25 give 0.5 + 0.25 * (0.1 - 0.5) = 0.4.
        outRight[i] = std::clamp(xR + gR * (d - xR), -1.0f, 1.0f);

        const float h = DelayHalf::step(delay, half, xL);
        outLeft[i] = std::clamp(xL + gL * (h - xL), -1.0f, 1.0f);
    }
}
