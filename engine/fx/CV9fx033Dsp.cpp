/*
 * Pairs a mono delay on the left with an LFO-driven gain on the right. Knob steps become state
 * words that are queued for their frame; for each sample the loop applies due changes, advances
 * the phase, reads a bent table level and lowers the right gain by depth times that level. The
 * right template is all zeros, so the tremolo does not modulate until knob values arrive after it
 * is loaded.
 */
#include "engine/fx/CV9fx033Dsp.h"

#include <algorithm>

#include "engine/fx/InputFlush.h"
#include "engine/fx/LfoTables.h"

namespace {

// Parameters 20-27 {min, max, default}: delay (ms), inert, feedback, high damp,
// depth, speed, inert, shape.
const DualClassData kData = {
    .knobs = {{{0, 500, 250},
               {0, 99, 0},
               {-99, 99, 50},
               {0, 99, 10},
               {0, 99, 80},
               {0, 216, 52},
               {0, 99, 0},
               {-99, 99, 0}}},
    .defaultWet = {30.0f, 100.0f},
    .templateWet = {0.3f, 1.0f},
    .delayStartsAtDefaults = false,
};

static_assert(CV9fxDualDsp::kRightStateOffset + sizeof(DelayTremoloState) <= CV9fx033Dsp::kDelayLineOffset);
// The line's end, 560 + 65,536 = 66,096 bytes, has to lie inside the work memory.
static_assert(CV9fx033Dsp::kDelayLineOffset + DelayHalf::kLineFrames * sizeof(float) <=
              zem::fx::kEffectWorkMemoryBytes);

} // namespace

CV9fx033Dsp::CV9fx033Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxDualDsp(memory, queueCapacity, kData, kDelayLineOffset), wave_(LfoTables::wave()) {
    placeRightHalf();
}

const DualClassData& CV9fx033Dsp::classData() noexcept {
    return kData;
}

void CV9fx033Dsp::placeRightHalf() noexcept {
    right_ = rightState<DelayTremoloState>();
}

// Zero depth and increment mean a still LFO and a constant gain of about 0.967 until knob changes
// arrive. The phase restarts here as well.
void CV9fx033Dsp::loadRightTemplate() noexcept {
    *right_ = DelayTremoloState{};
}

// The LFO phase runs on through a reset; only the delay line is cleared.
void CV9fx033Dsp::clearRightHalf() noexcept {}

void CV9fx033Dsp::applyRightKnob(int index, int frame, int step) noexcept {
    DelayTremoloState& s = *right_;
    switch (index) {
    case kDepthParameter:
        depthStep_ = step;
        // Step 80 becomes 0.8; the top step, 99, leaves 1% of the gain where the LFO level is 1.
        queueFloatChange(frame, &s.depth, static_cast<float>(step) / 100.0f);
        break;
    case kSpeedParameter:
        speedStep_ = step;
        queueIntChange(frame, &s.increment, LfoTables::speedIncrement(step));
        break;
    case kShapeParameter:
        // The knob's ends give weights of about -0.278 and 0.278; step 0 gives the double hump no
        // weight.
        queueFloatChange(frame, &s.shapeWeight, static_cast<float>(step) * kShapePerStep);
        break;
    default: // 26 keeps its value only
        break;
    }
}

void CV9fx033Dsp::processSamples(const float* const* inputs, float* const* outputs, int frames,
                                 int channel) noexcept {
    DelayTremoloState& s = *right_;
    MonoLine delay = delayLine();
    DelayHalfState& half = header().delay;
    const float* w = wave_;
    const float* inLeft = inputs[channel];
    const float* inRight = inputs[channel + 1];
    float* outLeft = outputs[channel];
    float* outRight = outputs[channel + 1];

    for (int i = 0; i < frames; ++i) {
        // Has to precede the reads below, since the wet levels, increment, depth and shape may
        // change at this very frame.
        applyChangesUpTo(i);
        const float xL = flushTinyInput(inLeft[i]);
        const float xR = flushTinyInput(inRight[i]);
        const float gL = leftWet();
        const float gR = rightWet();

        // The phase advances before the table is read, so the first sample already sits one
        // increment in.
        s.phase += static_cast<uint32_t>(s.increment);
        const float l = LfoTables::bentLevel(w, LfoTables::kHumpSegment, s.shapeWeight,
                                             LfoTables::point(s.phase), LfoTables::fraction(s.phase));
        // With xR = 0.5, depth 0.8 and l = 0.5 this gives 0.9668 x 0.5 x 0.6 = 0.290.
        const float tremolo = kTremoloGain * xR * (1.0f - s.depth * l);
        // At a wet level of 1 the dry terms cancel and the tremolo signal alone remains.
        outRight[i] = std::clamp(xR + gR * (tremolo - xR), -1.0f, 1.0f);

        // This type mixes the inverted delayed signal, so the repeats keep the dry signal's sign.
        const float h = DelayHalf::step(delay, half, xL);
        outLeft[i] = std::clamp(xL + gL * (-h - xL), -1.0f, 1.0f);
    }
}
