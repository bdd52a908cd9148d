/*
 * Builds a stereo reverb from a mono sum of the inputs, using three delay lines that share one
 * downward-counting position. Line A holds the EQ'd input and supplies the pre-delayed feed and
 * the reflections. The feed passes two all-pass stages in line B and then drives four parallel
 * damped combs in line C. Left and right collectors tap those combs, and each sum passes one more
 * all-pass stage before the reflections are added. Knob changes are queued as timed writes to the
 * state block, and activate must restore the line pointers before reset.
 */
#include "engine/fx/CV9fxREVDsp.h"

#include <algorithm>
#include <cstring>

#include "engine/fx/DampedComb.h"
#include "engine/fx/FourLaneLine.h"
#include "engine/fx/InputFlush.h"
#include "engine/fx/LatticeAllpass.h"
#include "engine/fx/ShelfSection.h"
#include "engine/fx/ShelvedLineInput.h"

namespace {

constexpr float kPreDelayFramesPerMs = 31.25f; // frames per ms at 31,250 Hz
constexpr int32_t kPreDelayMinimum = 6;        // frames between the input and a tap at 0 ms

ReverbState makeTemplate(const ReverbClassData& d) noexcept {
    ReverbState t{};
    for (int k = 0; k < 4; ++k) {
        t.allpass[k] = d.allpass[k];
        // Collector gains are interleaved, left at even and right at odd positions, and the sample
        // loop indexes them the same way.
        t.collector[2 * k] = d.leftGains[k];
        t.collector[2 * k + 1] = d.rightGains[k];
        t.allpassDelay[k] = d.allpassDelays[k];
        t.combDelay[k] = d.combDelays[k];
        t.leftTap[k] = d.leftTaps[k];
        t.rightTap[k] = d.rightTaps[k];
        t.maskA[k] = kReverbLineAFrames - 1;
        t.maskB[k] = kReverbLineBFrames - 1;
        t.maskC[k] = kReverbLineCFrames - 1;
    }
    t.directGain = d.directReflection;
    t.leftGain = d.leftReflection;
    t.rightGain = d.rightReflection;
    t.feedGain = 1.0f;
    return t;
}

} // namespace

CV9fxREVDsp::CV9fxREVDsp(EffectWorkMemory* memory, int64_t queueCapacity, const ReverbClassData& data)
    : CV9fxKnobDsp(memory, queueCapacity, data.knobs, data.defaultWetLevel), data_(data),
      template_(makeTemplate(data)) {
    placeState();
}

void CV9fxREVDsp::placeState() noexcept {
    EffectWorkMemory* memory = workMemory();
    state_ = reinterpret_cast<ReverbState*>(memory->at(zem::fx::kEffectStateOffset));
    state_->lineA = memory->floatsAt(kReverbLineAOffset);
    state_->lineB = memory->floatsAt(kReverbLineBOffset);
    state_->lineC = memory->floatsAt(kReverbLineCOffset);
    common().classGainA = 1.0f;
    common().classGainB = 1.0f;
}

void CV9fxREVDsp::activate() noexcept {
    CV9fxDsp::activate();
    std::memcpy(state_, &template_, sizeof(ReverbState));
    // The template's line pointers are null, so they must be set again between the copy and reset.
    // Without this, reset would skip its three clears and old audio would stay in the lines.
    placeState();
    reset();
}

void CV9fxREVDsp::reset() noexcept {
    CV9fxDsp::reset();
    if (state_->lineA != nullptr) std::memset(state_->lineA, 0, kReverbLineAFrames * sizeof(float));
    // Lines B and C hold four floats per frame, one lane for each all-pass stage or comb, hence
    // the factor 4.
    if (state_->lineB != nullptr) std::memset(state_->lineB, 0, kReverbLineBFrames * 4 * sizeof(float));
    if (state_->lineC != nullptr) std::memset(state_->lineC, 0, kReverbLineCFrames * 4 * sizeof(float));
    state_->previousInput = 0.0f;
    state_->previousLow = 0.0f;
    state_->position = 0;
}

void CV9fxREVDsp::applyKnob(int index, int frame, int step) noexcept {
    ReverbState& s = *state_;
    switch (index) {
    case kReverbTimeParameter:
        // Steps past the table's last row (type 1 reaches 99 on 98 rows) hold the last row.
        for (int k = 0; k < 4; ++k) queueFloatChange(frame, &s.feedback[k], -data_.reverbTime->at(k, step));
        break;
    case kHighDampParameter:
        for (int k = 0; k < 4; ++k) {
            const float damping = data_.damping->at(k, step);
            queueFloatChange(frame, &s.damping[k], damping);
            // Damping and its matching input gain are queued for the same frame, so a comb does
            // not run with one new and one old value.
            queueFloatChange(frame, &s.combInput[k], DampedComb::inputGainFor(damping));
        }
        break;
    case kPreDelayParameter: {
        // Step 10 gives 312.5, cut to 312, plus 6 makes 318. The same amount is added to all four
        // bases, so pre-delay moves the feed and the reflections together and keeps their spacing.
        const int32_t v =
            static_cast<int32_t>(static_cast<float>(step) * kPreDelayFramesPerMs) + kPreDelayMinimum;
        queueIntChange(frame, &s.feedTap, v + static_cast<int32_t>(data_.feedBase));
        queueIntChange(frame, &s.directTap, v + static_cast<int32_t>(data_.directBase));
        queueIntChange(frame, &s.leftReflectionTap, v + static_cast<int32_t>(data_.leftBase));
        queueIntChange(frame, &s.rightReflectionTap, v + static_cast<int32_t>(data_.rightBase));
        break;
    }
    case kReflectionLevelParameter: {
        // Scaling starts from the class data and not from the current gains, so repeated changes
        // do not accumulate: step 50 gives half the class value each time.
        const float f = static_cast<float>(step) / 100.0f;
        queueFloatChange(frame, &s.directGain, data_.directReflection * f);
        queueFloatChange(frame, &s.leftGain, data_.leftReflection * f);
        queueFloatChange(frame, &s.rightGain, data_.rightReflection * f);
        break;
    }
    case kHighEqParameter:
        queueShelf(frame, ShelfSection::high(step, kShelfCorner1kHz), &s.highQ, &s.highFeedback, &s.highGain);
        break;
    case kLowEqParameter:
        queueShelf(frame, ShelfSection::low(step, kShelfCorner1kHz), &s.lowQ, &s.lowFeedback, &s.lowGain);
        break;
    default: // 21 and 25 keep their value only
        break;
    }
}

void CV9fxREVDsp::processSamples(const float* const* inputs, float* const* outputs, int frames,
                                 int channel) noexcept {
    ReverbState& s = *state_;
    EffectWorkMemory* memory = workMemory();
    MonoLine a(memory->floatsAt(kReverbLineAOffset), kReverbLineAFrames - 1);
    FourLaneLine b(memory->floatsAt(kReverbLineBOffset), kReverbLineBFrames - 1);
    FourLaneLine c(memory->floatsAt(kReverbLineCOffset), kReverbLineCFrames - 1);
    const float* inLeft = inputs[channel];
    const float* inRight = inputs[channel + 1];
    float* outLeft = outputs[channel];
    float* outRight = outputs[channel + 1];

    for (int i = 0; i < frames; ++i) {
        applyChangesUpTo(i);
        const float dryL = flushTinyInput(inLeft[i]);
        const float dryR = flushTinyInput(inRight[i]);
        // n stays fixed for the whole sample although the stored position has already moved on;
        // all three lines are addressed with it.
        const uint32_t n = static_cast<uint32_t>(s.position);
        s.position = static_cast<int32_t>(n - 1u);

        // The input is written first, so the reads of line A below see a line that already holds
        // this sample.
        ShelvedLineInput::write(a, n, s, dryL + dryR);

        // The first two stages are in series, o0 feeding o1, and use lanes 0 and 1 of line B.
        const float o0 =
            LatticeAllpass::step(b, n, s.allpassDelay[0], 0, s.allpass[0], s.feedGain * a.read(n, s.feedTap));
        const float o1 = LatticeAllpass::step(b, n, s.allpassDelay[1], 1, s.allpass[1], o0);

        // Collectors read the combs before this sample's comb update.
        float sumL = 0.0f;
        float sumR = 0.0f;
        for (int k = 0; k < 4; ++k) {
            // Both sides listen to the same four combs, but at their own taps and gains, which
            // makes the tails differ.
            sumL += s.collector[2 * k] * c.read(n, s.leftTap[k], k);
            sumR += s.collector[2 * k + 1] * c.read(n, s.rightTap[k], k);
        }
        // Lanes 2 and 3 of line B serve one side each, so the two sums stay separate from here on.
        const float o2 = LatticeAllpass::step(b, n, s.allpassDelay[2], 2, s.allpass[2], sumL);
        const float o3 = LatticeAllpass::step(b, n, s.allpassDelay[3], 3, s.allpass[3], sumR);

        const float g = switchedWetLevel();
        // The direct reflection is the same on both sides; the left and right ones have their own
        // taps and gains.
        const float direct = s.directGain * a.read(n, s.directTap);
        const float wetL = o2 + direct + s.leftGain * a.read(n, s.leftReflectionTap);
        const float wetR = o3 + direct + s.rightGain * a.read(n, s.rightReflectionTap);
        // With dry 0.4, wet 0.8 and g 0.25 the output is 0.4 + 0.25 x 0.4 = 0.5.
        outLeft[i] = std::clamp(dryL + g * (wetL - dryL), -1.0f, 1.0f);
        outRight[i] = std::clamp(dryR + g * (wetR - dryR), -1.0f, 1.0f);

        for (int k = 0; k < 4; ++k) {
            // The four combs run in parallel: each takes the same o1 but has its own lane, delay,
            // feedback and damping.
            DampedComb::step(c, n, s.combDelay[k], k, s.feedback[k], s.combInput[k], s.damping[k], o1);
        }
    }
}
