/*
 * Renders a reverb on the right channel and the inherited delay half on the left. The constructor
 * turns the class data into a state template once; loading copies it into work memory, and knob
 * changes then queue the comb gains and pre-delay taps that the template leaves at zero. The three
 * reverb lines have separate storage but share one position that counts down, so a larger read
 * offset means an older sample. Within a frame the order of reads, writes and history updates
 * matters, since later stages use values that earlier ones replace.
 */
#include "engine/fx/CV9fxDLYRVBDsp.h"

#include <algorithm>
#include <cstring>

#include "engine/fx/DampedComb.h"
#include "engine/fx/FourLaneLine.h"
#include "engine/fx/InputFlush.h"
#include "engine/fx/LatticeAllpass.h"

namespace {

constexpr float kFramesPerMs = 31.25f;      // at 31,250 Hz
constexpr int32_t kPreDelayFeedbackTap = 1; // the second input stage feeds back the previous line sample

using D = CV9fxDLYRVBDsp;
static_assert(D::kRightStateOffset + sizeof(DelayReverbState) <= D::kPreDelayLineOffset);
static_assert(D::kPreDelayLineOffset + D::kPreDelayLineFrames * sizeof(float) <= D::kAllpassLineOffset);
// The factor 4 counts the floats in a frame: 66,416 + 1,024 * 16 = 82,800, where the comb line
// begins.
static_assert(D::kAllpassLineOffset + D::kAllpassLineFrames * 4 * sizeof(float) <= D::kCombLineOffset);
static_assert(D::kCombLineOffset + D::kCombLineFrames * 4 * sizeof(float) <= D::kDelayLineOffset);
static_assert(D::kDelayLineOffset + DelayHalf::kLineFrames * sizeof(float) <=
              zem::fx::kEffectWorkMemoryBytes);

DelayReverbState makeTemplate(const DelayReverbClassData& d) noexcept {
    DelayReverbState t{};
    for (int k = 0; k < 3; ++k) {
        t.allpass[k] = d.allpass[k];
        t.allpassDelay[k] = d.allpassDelays[k];
    }
    for (int k = 0; k < 4; ++k) {
        t.collector[k] = d.collector[k];
        t.combDelay[k] = d.combDelays[k];
        t.collectorTap[k] = d.collectorTaps[k];
    }
    t.directGain = d.directGain;
    t.rightGain = d.rightGain;
    t.inputFirst = d.inputFirst;
    t.inputSecond = d.inputSecond;
    // Fields not set here stay zero, including comb feedback, comb input and the pre-delay taps,
    // so knob changes have to be applied after the template is loaded.
    t.feedGain = 1.0f;
    return t;
}

} // namespace

CV9fxDLYRVBDsp::CV9fxDLYRVBDsp(EffectWorkMemory* memory, int64_t queueCapacity,
                               const DelayReverbClassData& data)
    : CV9fxDualDsp(memory, queueCapacity, data.dual, kDelayLineOffset), data_(data),
      template_(makeTemplate(data)) {
    placeRightHalf();
}

void CV9fxDLYRVBDsp::placeRightHalf() noexcept {
    right_ = rightState<DelayReverbState>();
    preDelayLine_ = workMemory()->floatsAt(kPreDelayLineOffset);
    allpassLine_ = workMemory()->floatsAt(kAllpassLineOffset);
    combLine_ = workMemory()->floatsAt(kCombLineOffset);
}

void CV9fxDLYRVBDsp::loadRightTemplate() noexcept {
    // The copy also overwrites position, filter history and any knob values already in the state.
    std::memcpy(right_, &template_, sizeof(DelayReverbState));
}

void CV9fxDLYRVBDsp::clearRightHalf() noexcept {
    std::memset(preDelayLine_, 0, kPreDelayLineFrames * sizeof(float));
    std::memset(allpassLine_, 0, kAllpassLineFrames * 4 * sizeof(float));
    std::memset(combLine_, 0, kCombLineFrames * 4 * sizeof(float));
    // The filter history goes with the lines; otherwise the first new sample would still carry a
    // trace of the old sound. Gains and taps are kept.
    right_->previousInput = 0.0f;
    right_->previousFirst = 0.0f;
    right_->position = 0;
}

void CV9fxDLYRVBDsp::applyRightKnob(int index, int frame, int step) noexcept {
    DelayReverbState& s = *right_;
    switch (index) {
    case kReverbTimeParameter:
        // Each comb has its own table column, and the table value changes sign on its way into the
        // feedback gain.
        for (int k = 0; k < 4; ++k)
            queueFloatChange(frame, &s.combFeedback[k], -data_.reverbTime->at(k, step));
        break;
    case kHighDampParameter:
        for (int k = 0; k < 4; ++k) {
            const float damping = data_.damping->at(k, step);
            queueFloatChange(frame, &s.combDamping[k], damping);
            // The input gain is derived from the damping, so both are queued for the same frame to
            // stay matched.
            queueFloatChange(frame, &s.combInput[k], DampedComb::inputGainFor(damping));
        }
        break;
    case kPreDelayParameter: {
        // The fraction is dropped: 10 ms gives 312 + 6 = 318 frames, and 150 ms gives 4,687 + 6 =
        // 4,693. The other two taps add their class offsets to this, so all three move together.
        const int32_t v = static_cast<int32_t>(static_cast<float>(step) * kFramesPerMs) + kPreDelayMinimum;
        queueIntChange(frame, &s.allpassTap, v + static_cast<int32_t>(data_.allpassTapBase));
        queueIntChange(frame, &s.directTap, v);
        queueIntChange(frame, &s.rightTap, v + static_cast<int32_t>(data_.rightTapBase));
        break;
    }
    default: // 25 keeps its value only
        break;
    }
}

void CV9fxDLYRVBDsp::processSamples(const float* const* inputs, float* const* outputs, int frames,
                                    int channel) noexcept {
    DelayReverbState& s = *right_;
    MonoLine delay = delayLine();
    MonoLine p(preDelayLine_, kPreDelayLineFrames - 1);
    FourLaneLine a(allpassLine_, kAllpassLineFrames - 1);
    FourLaneLine c(combLine_, kCombLineFrames - 1);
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

        const uint32_t n = static_cast<uint32_t>(s.position);
        // The decrement is done unsigned, so the counter can wrap without signed overflow.
        s.position = static_cast<int32_t>(n - 1u);

        // The wet level scales the reverb at its input.
        const float x = gR * xR;
        const float y = s.inputFirst.run(x, s.previousInput, s.previousFirst);
        p.write(n, 0, s.inputSecond.run(y, s.previousFirst, p.read(n, kPreDelayFeedbackTap)));
        // History moves on only after both stages have run, because the second stage still needs
        // the previous frame's first-stage output.
        s.previousInput = x;
        s.previousFirst = y;

        // The three all-passes share one line but use separate lanes, 0 to 2, so their samples do
        // not mix.
        const float o0 = LatticeAllpass::step(a, n, s.allpassDelay[0], 0, s.allpass[0],
                                              s.feedGain * p.read(n, s.allpassTap));
        const float o2 = LatticeAllpass::step(a, n, s.allpassDelay[2], 2, s.allpass[2], o0);

        // The collector reads the combs before this sample's comb update.
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) sum += s.collector[k] * c.read(n, s.collectorTap[k], k);
        // This all-pass comes after the combs, although its lane and coefficients are numbered
        // between the other two.
        const float o1 = LatticeAllpass::step(a, n, s.allpassDelay[1], 1, s.allpass[1], sum);

        for (int k = 0; k < 4; ++k) {
            // All four combs take the same input o2 and differ in delay, feedback and damping.
            DampedComb::step(c, n, s.combDelay[k], k, s.combFeedback[k], s.combInput[k], s.combDamping[k],
                             o2);
        }

        const float tail = s.directGain * p.read(n, s.directTap) + s.rightGain * p.read(n, s.rightTap) + o1;
        // Only the dry part is weighted here, since the tail already carries the wet level from
        // the input.
        outRight[i] = std::clamp(xR * (1.0f - gR) + tail, -1.0f, 1.0f);

        const float h = DelayHalf::step(delay, half, xL);
        outLeft[i] = std::clamp(xL + gL * (h - xL), -1.0f, 1.0f);
    }
}
