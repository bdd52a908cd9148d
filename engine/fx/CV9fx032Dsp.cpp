/*
 * Mixes a mono delay on the left with a four-stage swept phaser on the right. Each sample advances
 * the LFO phase, turns the triangle value into one coefficient for the whole chain, and feeds the
 * chain the scaled input plus its own last output. A template computed from the knob defaults
 * fills the right state; later knob steps overwrite single words, speed and feedback through the
 * change queue and depth directly.
 */
#include "engine/fx/CV9fx032Dsp.h"

#include <algorithm>
#include <cstring>

#include "engine/fx/InputFlush.h"
#include "engine/fx/LfoTables.h"
#include "engine/fx/PhaserAllpassChain.h"

namespace {

using zem::fx::kFirstKnobParameter;

constexpr float kLimit = 0.998046875f;
constexpr float kLineHigh = 0.99999809f; // float bits 0x3F7FFFE0
constexpr float kFeedbackScale = 0.966796875f * 0.966796875f;
constexpr float kOutputScale = 8.0f;

// Parameters 20-27 {min, max, default}: delay (ms), inert, feedback, high damp,
// depth, speed, phaser feedback, inert.
const DualClassData kData = {
    .knobs = {{{0, 500, 250},
               {0, 10, 0},
               {-99, 99, 50},
               {0, 99, 10},
               {0, 99, 60},
               {0, 216, 22},
               {-99, 99, -75},
               {0, 99, 0}}},
    .defaultWet = {30.0f, 75.0f},
    .templateWet = {0.3f, 0.75f},
    .delayStartsAtDefaults = true,
};

static_assert(CV9fxDualDsp::kRightStateOffset + sizeof(DelayPhaserState) <= CV9fx032Dsp::kDelayLineOffset);
static_assert(CV9fx032Dsp::kDelayLineOffset + DelayHalf::kLineFrames * sizeof(float) <=
              zem::fx::kEffectWorkMemoryBytes);

float feedbackFor(int step) noexcept {
    // Step -75 gives -0.75 x 0.9347 = -0.701. The knob's ends stay inside the clamp, and the
    // factor reaches at most about 0.925, so the feedback loop dies away.
    return kFeedbackScale * std::clamp(static_cast<float>(step) / 100.0f, -kLimit, kLimit);
}

int knobDefault(int index) noexcept {
    return kData.knobs[index - kFirstKnobParameter].initial;
}

// The template holds what the default knob values give, so the phaser sounds
// with its defaults before any parameter arrives.
DelayPhaserState makeTemplate() noexcept {
    DelayPhaserState t{};
    // 60 x 0.005 = 0.3. The phase, the chain memory and the last output stay zero from the
    // initialiser.
    t.depth = static_cast<float>(knobDefault(CV9fx032Dsp::kDepthParameter)) * CV9fx032Dsp::kDepthPerStep;
    t.feedback = feedbackFor(knobDefault(CV9fx032Dsp::kFeedbackParameter));
    t.increment = LfoTables::speedIncrement(knobDefault(CV9fx032Dsp::kSpeedParameter));
    return t;
}

} // namespace

CV9fx032Dsp::CV9fx032Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxDualDsp(memory, queueCapacity, kData, kDelayLineOffset), wave_(LfoTables::wave()),
      template_(makeTemplate()) {
    placeRightHalf();
    setClassGains();
}

const DualClassData& CV9fx032Dsp::classData() noexcept {
    return kData;
}

void CV9fx032Dsp::setClassGains() noexcept {
    common().classGainA = 1.0f;       // the delay half's input gain
    // processSamples multiplies by kInputGain itself, so changing this word alone leaves the
    // phaser's level as it was.
    common().classGainB = kInputGain; // the phaser's input gain
}

void CV9fx032Dsp::attachWorkMemory(EffectWorkMemory* memory) noexcept {
    CV9fxDualDsp::attachWorkMemory(memory);
    // The gains are written through common(), so this has to follow the base's attachment of the
    // new block.
    setClassGains();
}

float CV9fx032Dsp::coefficient(float v, float depth) noexcept {
    // At depth 0.3 the coefficient runs from -0.495 at v = 0 to -0.795 at v = 1; the deepest step,
    // 99, reaches -0.99, still inside the clamp.
    return std::clamp(-(v * depth) - kCoefficientOffset, -kLimit, kLimit);
}

void CV9fx032Dsp::placeRightHalf() noexcept {
    right_ = rightState<DelayPhaserState>();
}

void CV9fx032Dsp::loadRightTemplate() noexcept {
    std::memcpy(right_, &template_, sizeof(DelayPhaserState));
}

void CV9fx032Dsp::clearRightHalf() noexcept {
    // Drops what still circulates in the feedback loop. The LFO phase and the knob words are left
    // alone, so the sweep carries on.
    std::fill(std::begin(right_->allpass), std::end(right_->allpass), 0.0f);
    right_->last = 0.0f;
}

void CV9fx032Dsp::applyRightKnob(int index, int frame, int step) noexcept {
    DelayPhaserState& s = *right_;
    switch (index) {
    case kDepthParameter:
        s.depth = static_cast<float>(step) * kDepthPerStep; // written at once, not queued
        break;
    case kSpeedParameter:
        // The phase is not touched, so a new speed continues the sweep from where it stands.
        queueIntChange(frame, &s.increment, LfoTables::speedIncrement(step));
        break;
    case kFeedbackParameter:
        queueFloatChange(frame, &s.feedback, feedbackFor(step));
        break;
    default: // 27 keeps its value only
        break;
    }
}

void CV9fx032Dsp::processSamples(const float* const* inputs, float* const* outputs, int frames,
                                 int channel) noexcept {
    DelayPhaserState& s = *right_;
    MonoLine delay = delayLine();
    DelayHalfState& half = header().delay;
    const float* w = wave_;
    const float* inLeft = inputs[channel];
    const float* inRight = inputs[channel + 1];
    float* outLeft = outputs[channel];
    float* outRight = outputs[channel + 1];

    for (int i = 0; i < frames; ++i) {
        applyChangesUpTo(i);
        const float xL = flushTinyInput(inLeft[i]);
        const float xR = flushTinyInput(inRight[i]);
        const float gL = leftWet();
        const float gR = rightWet();

        // Unsigned addition lets the phase wrap modulo 2^32 without a range check.
        s.phase += static_cast<uint32_t>(s.increment);
        const float v = LfoTables::read(w, LfoTables::kTriangleSegment, LfoTables::point(s.phase),
                                        LfoTables::fraction(s.phase));
        const float c = coefficient(v, s.depth);
        // s.last still holds the previous sample's output here, which gives the loop its
        // one-sample delay. A full-scale input enters as 0.125, leaving headroom for the feedback.
        const float x = std::clamp(kInputGain * xR + s.feedback * s.last, -1.0f, kLineHigh);
        s.last = PhaserAllpassChain<4>::run(x, c, s.allpass);
        // The factor 8 undoes the 1/8 at the input, so wet and dry meet at the same scale.
        outRight[i] = std::clamp(xR + gR * (kOutputScale * s.last - xR), -1.0f, 1.0f);

        const float h = DelayHalf::step(delay, half, xL);
        outLeft[i] = std::clamp(xL + gL * (h - xL), -1.0f, 1.0f);
    }
}
