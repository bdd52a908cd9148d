/*
 * Runs two independent mono effects side by side: the left input goes through a delay, the right
 * through a multi-tap reflection line followed by three all-passes in series. The base class looks
 * after the delay half, while the methods here place, load, clear and steer the right half. Knob
 * changes become queued writes to the right state, which processSamples() applies sample by
 * sample.
 */
#include "engine/fx/CV9fx028Dsp.h"

#include <algorithm>
#include <cstring>

#include "engine/fx/CV9fx007Dsp.h"
#include "engine/fx/CV9fxERDsp.h"
#include "engine/fx/InputFlush.h"
#include "engine/fx/LatticeAllpass.h"

namespace {

using zem::fx::kFirstKnobParameter;

constexpr float kAllpassCoefficient = -0.7f;
// The three all-passes take the early-reflection family's all-pass delays 0, 1 and 3.
constexpr int kAllpassRows[3] = {0, 1, 3};
// All-pass lanes of the four-lane line; lane 2 stays unused.
constexpr int kAllpassLanes[3] = {0, 1, 3};

// Parameters 20-27 {min, max, default}: delay (ms), inert, feedback, high damp,
// reflection time, pre-delay (ms), inert, inert.
const DualClassData kData = {
    .knobs = {{{0, 500, 250},
               {0, 99, 0},
               {-99, 99, 50},
               {0, 99, 10},
               {10, 40, 20},
               {0, 100, 30},
               {0, 99, 0},
               {0, 99, 0}}},
    .defaultWet = {30.0f, 40.0f},
    .templateWet = {0.3f, 0.4f},
    .delayStartsAtDefaults = false,
};

// These checks fix the order in the work memory: right state, reflection line, all-pass line,
// delay line. Growing the state or a line past its neighbour's offset stops the build instead of
// letting audio overwrite other data.
static_assert(CV9fxDualDsp::kRightStateOffset + sizeof(DelayReflectionState) <=
              CV9fx028Dsp::kReflectionLineOffset);
static_assert(CV9fx028Dsp::kReflectionLineOffset + CV9fx028Dsp::kReflectionLineFrames * sizeof(float) <=
              CV9fx028Dsp::kAllpassLineOffset);
static_assert(CV9fx028Dsp::kAllpassLineOffset + CV9fx028Dsp::kAllpassLineFrames * 4 * sizeof(float) <=
              CV9fx028Dsp::kDelayLineOffset);
static_assert(CV9fx028Dsp::kDelayLineOffset + DelayHalf::kLineFrames * sizeof(float) <=
              zem::fx::kEffectWorkMemoryBytes);
// The longest tap (31,259 frames) stays inside the reflection line.
static_assert(CV9fxERDsp::kLastTapFrame < static_cast<int>(CV9fx028Dsp::kReflectionLineFrames));

// Tap positions and all-pass delays start at 0; the queued changes from applyRightKnob() fill them
// in.
DelayReflectionState makeTemplate() noexcept {
    DelayReflectionState t{};
    for (float& g : t.allpass) g = kAllpassCoefficient;
    // The same 25 reflection gains as "Early Reflection 1".
    const auto& gains = CV9fx007Dsp::data().tapGains;
    std::copy(gains.begin(), gains.end(), t.tapGain);
    return t;
}

} // namespace

// The base is built first, since placeRightHalf() takes its addresses from the work memory handed
// to it.
CV9fx028Dsp::CV9fx028Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxDualDsp(memory, queueCapacity, kData, kDelayLineOffset), template_(makeTemplate()) {
    placeRightHalf();
    loadDefaultSteps();
}

const DualClassData& CV9fx028Dsp::classData() noexcept {
    return kData;
}

// Each tap depends on both values, so both need a valid start before either knob arrives:
// reflection time 20 and pre-delay 30. Otherwise the first knob would compute its taps with an
// unset partner.
void CV9fx028Dsp::loadDefaultSteps() noexcept {
    reflectionTime_ = static_cast<float>(kData.knobs[kReflectionTimeParameter - kFirstKnobParameter].initial);
    preDelay_ = static_cast<float>(kData.knobs[kPreDelayParameter - kFirstKnobParameter].initial);
}

void CV9fx028Dsp::placeRightHalf() noexcept {
    right_ = rightState<DelayReflectionState>();
    reflectionLine_ = workMemory()->floatsAt(kReflectionLineOffset);
    allpassLine_ = workMemory()->floatsAt(kAllpassLineOffset);
}

void CV9fx028Dsp::loadRightTemplate() noexcept {
    std::memcpy(right_, &template_, sizeof(DelayReflectionState));
}

// Clears sound only; tap positions, gains and all-pass delays survive. The all-pass line holds
// four floats per frame, so its size is multiplied by 4.
void CV9fx028Dsp::clearRightHalf() noexcept {
    std::memset(reflectionLine_, 0, kReflectionLineFrames * sizeof(float));
    std::memset(allpassLine_, 0, kAllpassLineFrames * 4 * sizeof(float));
    right_->position = 0;
}

// Either knob moves the whole pattern, so every tap is queued again with the same frame and no
// sample hears a mix of old and new taps. Each call takes one queue entry per tap, which the queue
// capacity has to allow for.
void CV9fx028Dsp::queueTaps(int frame) noexcept {
    for (int i = 0; i < kReflectionTapCount; ++i) {
        queueIntChange(frame, &right_->tap[i], CV9fxERDsp::tapFrames(i, reflectionTime_, preDelay_));
    }
}

void CV9fx028Dsp::applyRightKnob(int index, int frame, int step) noexcept {
    switch (index) {
    case kReflectionTimeParameter:
        reflectionTime_ = static_cast<float>(step);
        queueTaps(frame);
        // The all-pass delays depend on the reflection time alone, so the pre-delay case leaves
        // them untouched.
        for (int k = 0; k < 3; ++k) {
            queueIntChange(frame, &right_->allpassDelay[k], CV9fxERDsp::allpassFrames(kAllpassRows[k], step));
        }
        break;
    case kPreDelayParameter:
        preDelay_ = static_cast<float>(step);
        queueTaps(frame);
        break;
    default: // 26 and 27 keep their value only
        break;
    }
}

void CV9fx028Dsp::processSamples(const float* const* inputs, float* const* outputs, int frames,
                                 int channel) noexcept {
    DelayReflectionState& s = *right_;
    MonoLine delay = delayLine();
    // The last argument is a wrap mask, so the line lengths must be powers of two.
    MonoLine reflections(reflectionLine_, kReflectionLineFrames - 1);
    FourLaneLine allpasses(allpassLine_, kAllpassLineFrames - 1);
    DelayHalfState& half = header().delay;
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

        // One position serves both the reflection and the all-pass line, each wrapping with its
        // own mask. It counts down, so a larger tap reaches older sound.
        const uint32_t m = static_cast<uint32_t>(s.position);
        s.position = static_cast<int32_t>(m - 1u);
        // Scaling at the input means a wet change affects new sound only: reflections already in
        // the line ring out at their old level, while the dry share below changes at once. At gR =
        // 0.4 the dry part is 0.6 xR.
        reflections.write(m, 0, kReflectionInputGain * xR * gR); // the wet level scales the reflections
        float q = 0.0f;
        for (int t = 0; t < kReflectionTapCount; ++t) q += s.tapGain[t] * reflections.read(m, s.tap[t]);
        float o = q;
        for (int k = 0; k < 3; ++k) {
            // Each stage takes the previous one's output and keeps its memory in its own lane, so
            // the three can share m without overwriting each other.
            o = LatticeAllpass::step(allpasses, m, s.allpassDelay[k], kAllpassLanes[k], s.allpass[k], o);
        }
        outRight[i] = std::clamp(o + xR * (1.0f - gR), -1.0f, 1.0f);

        // Here the wet level acts on the delay's output, unlike on the right, so a change also
        // rescales echoes already under way. With gL = 0.3, xL = 0.5 and h = 0.1 the result is 0.5
        // + 0.3 x (-0.4) = 0.38.
        const float h = DelayHalf::step(delay, half, xL);
        outLeft[i] = std::clamp(xL + gL * (h - xL), -1.0f, 1.0f);
    }
}
