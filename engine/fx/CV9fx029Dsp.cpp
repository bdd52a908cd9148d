/*
 * Runs two unrelated mono delays side by side, one for each channel of the pair. The left half
 * uses the dual base's state, line and knob handling; this class adds a second delay state and
 * line in the same work memory and sends its knobs through the same conversion. The right pointers
 * must be set before a knob, a clear or a block uses them.
 */
#include "engine/fx/CV9fx029Dsp.h"

#include <algorithm>
#include <cstring>

#include "engine/fx/InputFlush.h"

namespace {

constexpr int kRightKnobShift = 4; // parameters 24-27 act as 20-23 on the right half

// Parameters 20-27 {min, max, default}: left delay (ms), inert, left feedback,
// left high damp, right delay (ms), inert, right feedback, right high damp.
const DualClassData kData = {
    .knobs = {{{0, 500, 250},
               {0, 100, 0},
               {-99, 99, 50},
               {0, 99, 10},
               {0, 500, 260},
               {0, 100, 0},
               {-99, 99, 50},
               {0, 99, 10}}},
    .defaultWet = {30.0f, 30.0f},
    .templateWet = {0.3f, 0.3f},
    .delayStartsAtDefaults = false,
};

static_assert(CV9fxDualDsp::kRightStateOffset + sizeof(DelayHalfState) <= CV9fx029Dsp::kLeftLineOffset);
// The left line ends exactly where the right one starts: 616 + 16,384 x 4 = 66,152. Lengthening
// the lines means recalculating the offsets.
static_assert(CV9fx029Dsp::kLeftLineOffset + DelayHalf::kLineFrames * sizeof(float) <=
              CV9fx029Dsp::kRightLineOffset);
static_assert(CV9fx029Dsp::kRightLineOffset + DelayHalf::kLineFrames * sizeof(float) <=
              zem::fx::kEffectWorkMemoryBytes);

} // namespace

CV9fx029Dsp::CV9fx029Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxDualDsp(memory, queueCapacity, kData, kLeftLineOffset) {
    // The base constructor cannot dispatch to this class's override, so the right half is placed
    // here.
    placeRightHalf();
}

const DualClassData& CV9fx029Dsp::classData() noexcept {
    return kData;
}

void CV9fx029Dsp::placeRightHalf() noexcept {
    right_ = rightState<DelayHalfState>();
    rightLine_ = workMemory()->floatsAt(kRightLineOffset);
}

void CV9fx029Dsp::loadRightTemplate() noexcept {
    *right_ = DelayHalfState{};
}

void CV9fx029Dsp::clearRightHalf() noexcept {
    // The line and its position restart together; the knob words in the right state keep their
    // values.
    std::memset(rightLine_, 0, DelayHalf::kLineFrames * sizeof(float));
    right_->position = 0;
}

void CV9fx029Dsp::applyRightKnob(int index, int frame, int step) noexcept {
    // Right feedback, parameter 26, is converted as 22 but lands in the right state.
    applyDelayKnob(*right_, index - kRightKnobShift, frame, step);
}

void CV9fx029Dsp::processSamples(const float* const* inputs, float* const* outputs, int frames,
                                 int channel) noexcept {
    MonoLine leftLine = delayLine();
    MonoLine rightLine(rightLine_, DelayHalf::kLineFrames - 1);
    DelayHalfState& left = header().delay;
    DelayHalfState& right = *right_;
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
        const float hL = DelayHalf::step(leftLine, left, xL);
        const float hR = DelayHalf::step(rightLine, right, xR);
        // A crossfade, not a sum: dry 0.5, delayed 0.1 and wet 0.3 give 0.5 + 0.3 x (0.1 - 0.5) =
        // 0.38.
        outLeft[i] = std::clamp(xL + gL * (hL - xL), -1.0f, 1.0f);
        outRight[i] = std::clamp(xR + gR * (hR - xR), -1.0f, 1.0f);
    }
}
