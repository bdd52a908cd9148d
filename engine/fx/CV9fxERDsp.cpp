/*
 * Turns a mono sum of the input into a diffuse stereo cluster of echoes and mixes it with the dry
 * signal. Knob steps become tap delays, all-pass delays and shelf words, written into the state
 * record that the sample loop reads on each frame. The current reflection time and pre-delay are
 * also kept in the object, because each tap delay depends on both. The record holds the line
 * addresses as well, so placeState has to run before reset clears the lines through them.
 */
#include "engine/fx/CV9fxERDsp.h"

#include <algorithm>
#include <cstring>

#include "engine/fx/FourLaneLine.h"
#include "engine/fx/InputFlush.h"
#include "engine/fx/LatticeAllpass.h"
#include "engine/fx/ShelfSection.h"
#include "engine/fx/ShelvedLineInput.h"

namespace {

using zem::fx::kFirstKnobParameter;

constexpr float kFramesPerMs = 31.25f; // at 31,250 Hz
constexpr std::array<float, 4> kAllpass = {-0.7f, -0.7f, -0.7124f, -0.7f};
// All-pass delays in frames per unit of reflection time (plus one frame).
constexpr std::array<float, 4> kAllpassFramesPerStep = {8.28125f, 4.3125f, 1.65625f, 1.796875f};

constexpr std::array<float, kReflectionTapCount> kReflectionTimes = {
    0.0f,   0.298f, 0.619f, 1.091f, 1.539f, 1.947f, 2.31f,  2.715f, 3.354f, 3.798f, 3.912f, 4.4f,  4.878f,
    5.381f, 5.6f,   5.901f, 6.617f, 6.731f, 7.266f, 7.711f, 8.057f, 8.512f, 8.721f, 9.2f,   9.865f};

// Sets only the fixed words. Tap delays, all-pass delays and shelf words get their values from
// knob changes, and the line addresses from placeState.
EarlyReflectionState makeTemplate(const EarlyReflectionClassData& d) noexcept {
    EarlyReflectionState t{};
    for (int k = 0; k < 4; ++k) {
        t.allpass[k] = kAllpass[k];
        t.maskA[k] = kReflectionLineAFrames - 1;
        t.maskB[k] = kReflectionLineBFrames - 1;
    }
    for (int i = 0; i < kReflectionTapCount; ++i) t.tapGain[i] = d.tapGains[i];
    return t;
}

} // namespace

const std::array<float, kReflectionTapCount>& CV9fxERDsp::reflectionTimeTable() noexcept {
    return kReflectionTimes;
}

int32_t CV9fxERDsp::tapFrames(int tap, float reflectionTime, float preDelay) noexcept {
    const float factor =
        kReflectionTimes[static_cast<std::size_t>(std::clamp(tap, 0, kReflectionTapCount - 1))];
    // For tap 1 with time 10 and pre-delay 20 this is (2.98 + 20) x 31.25 + 1 = 719.125, cut to
    // 719. The largest documented settings, 80 and 200, put the last tap at 30,913, so the upper
    // limit acts only on values beyond them. Clamping before the cast keeps the value within the
    // integer's range.
    const float frames = (factor * reflectionTime + preDelay) * kFramesPerMs + 1.0f;
    return static_cast<int32_t>(std::clamp(frames, 0.0f, static_cast<float>(kLastTapFrame)));
}

int32_t CV9fxERDsp::allpassFrames(int allpass, int reflectionTime) noexcept {
    const float factor = kAllpassFramesPerStep[static_cast<std::size_t>(std::clamp(allpass, 0, 3))];
    // The product is cut before the one is added: step 10 on all-pass 0 gives 82.8125, then 82,
    // then 83. The added frame keeps the delay at 1 or more for any step from 0 up.
    return static_cast<int32_t>(static_cast<float>(reflectionTime) * factor) + 1;
}

CV9fxERDsp::CV9fxERDsp(EffectWorkMemory* memory, int64_t queueCapacity, const EarlyReflectionClassData& data)
    : CV9fxKnobDsp(memory, queueCapacity, data.knobs, data.defaultWetLevel), data_(data),
      template_(makeTemplate(data)) {
    // Called here because a virtual call made from a base constructor does not reach this class's
    // override, which would leave state_ null.
    placeState();
    loadDefaultSteps();
}

void CV9fxERDsp::placeState() noexcept {
    EffectWorkMemory* memory = workMemory();
    state_ = reinterpret_cast<EarlyReflectionState*>(memory->at(zem::fx::kEffectStateOffset));
    state_->lineA = memory->floatsAt(kReflectionLineAOffset);
    state_->lineB = memory->floatsAt(kReflectionLineBOffset);
    common().classGainA = 1.0f;
    common().classGainB = 1.0f;
}

void CV9fxERDsp::loadDefaultSteps() noexcept {
    // knobs starts at parameter 20, hence the subtraction in the index. Both steps are set
    // together so that the first change of either knob finds a valid value for the other.
    preDelayStep_ = static_cast<float>(data_.knobs[kPreDelayParameter - kFirstKnobParameter].initial);
    reflectionTimeStep_ =
        static_cast<float>(data_.knobs[kReflectionTimeParameter - kFirstKnobParameter].initial);
}

void CV9fxERDsp::attachWorkMemory(EffectWorkMemory* memory) noexcept {
    CV9fxDsp::attachWorkMemory(memory);
    loadDefaultSteps();
}

void CV9fxERDsp::activate() noexcept {
    CV9fxDsp::activate();
    std::memcpy(state_, &template_, sizeof(EarlyReflectionState));
    // The copy above has just replaced the line addresses in the record with the template's, which
    // holds none. They must be set again before reset, which clears memory through them.
    placeState();
    reset();
}

void CV9fxERDsp::reset() noexcept {
    // The base part applies queued changes first. What follows clears only signal history: taps,
    // gains and shelf words keep their values, so the effect goes on with the same settings.
    CV9fxDsp::reset();
    std::memset(state_->lineA, 0, kReflectionLineAFrames * sizeof(float));
    std::memset(state_->lineB, 0, kReflectionLineBFrames * 4 * sizeof(float));
    state_->previousInput = 0.0f;
    state_->previousLow = 0.0f;
    state_->cleared82 = 0.0f;
    state_->position = 0;
}

float CV9fxERDsp::getDefaultParameter(int index) const noexcept {
    if (index == zem::fx::kSecondWetLevelParameter) return data_.defaultWetLevel / 100.0f;
    return CV9fxKnobDsp::getDefaultParameter(index);
}

// Rewrites all 25 taps, since either knob moves every one of them. With a frame above 0 each tap
// is a queued change of its own, and those that find the queue full are dropped; at frame 0 or
// below all are written at once.
void CV9fxERDsp::queueTaps(int frame) noexcept {
    for (int i = 0; i < kReflectionTapCount; ++i) {
        queueIntChange(frame, &state_->tap[i], tapFrames(i, reflectionTimeStep_, preDelayStep_));
    }
}

void CV9fxERDsp::applyKnob(int index, int frame, int step) noexcept {
    EarlyReflectionState& s = *state_;
    switch (index) {
    case kReflectionTimeParameter:
        // The member changes at once, even when the tap writes wait for a later frame, so a
        // pre-delay change that follows already uses the new time.
        reflectionTimeStep_ = static_cast<float>(step);
        queueTaps(frame);
        for (int k = 0; k < 4; ++k) queueIntChange(frame, &s.allpassDelay[k], allpassFrames(k, step));
        break;
    case kPreDelayParameter:
        preDelayStep_ = static_cast<float>(step);
        queueTaps(frame);
        break;
    case kHighEqParameter:
        queueShelf(frame, ShelfSection::high(step, kShelfCorner1kHz), &s.highQ, &s.highFeedback, &s.highGain);
        break;
    case kLowEqParameter:
        queueShelf(frame, ShelfSection::low(step, kShelfCorner1kHz), &s.lowQ, &s.lowFeedback, &s.lowGain);
        break;
    default: // 22-25 keep their value only
        break;
    }
}

void CV9fxERDsp::processSamples(const float* const* inputs, float* const* outputs, int frames,
                                int channel) noexcept {
    EarlyReflectionState& s = *state_;
    EffectWorkMemory* memory = workMemory();
    MonoLine a(memory->floatsAt(kReflectionLineAOffset), kReflectionLineAFrames - 1);
    FourLaneLine b(memory->floatsAt(kReflectionLineBOffset), kReflectionLineBFrames - 1);
    const float* inLeft = inputs[channel];
    const float* inRight = inputs[channel + 1];
    float* outLeft = outputs[channel];
    float* outRight = outputs[channel + 1];

    for (int i = 0; i < frames; ++i) {
        applyChangesUpTo(i);
        // Both inputs are read before either output is written, because the input and output
        // buffers may be the same.
        const float dryL = flushTinyInput(inLeft[i]);
        const float dryR = flushTinyInput(inRight[i]);
        const uint32_t n = static_cast<uint32_t>(s.position);
        // The position counts down, and the subtraction is done unsigned so that going below 0
        // wraps instead of overflowing: 0 is followed by -1 in the stored word.
        s.position = static_cast<int32_t>(n - 1u);

        ShelvedLineInput::write(a, n, s, dryL + dryR);

        float sum = 0.0f;
        for (int t = 0; t < kReflectionTapCount; ++t) sum += s.tapGain[t] * a.read(n, s.tap[t]);

        const float o0 = LatticeAllpass::step(b, n, s.allpassDelay[0], 0, s.allpass[0], sum);
        const float o1 = LatticeAllpass::step(b, n, s.allpassDelay[1], 1, s.allpass[1], o0);
        const float wetL = LatticeAllpass::step(b, n, s.allpassDelay[2], 2, s.allpass[2], o1);
        // Takes o1 like the left stage, not the left result, so the two sides are parallel
        // branches. Their delays differ, 67 against 72 frames at step 40, which makes left and
        // right unlike each other although the source is mono.
        const float wetR = LatticeAllpass::step(b, n, s.allpassDelay[3], 3, s.allpass[3], o1);

        const float g = switchedWetLevel();
        // With dry 0.4, wet 0.8 and g 0.25 the output is 0.5. When the effect switch is off g is 0
        // and the dry sample passes, still limited to -1..1.
        outLeft[i] = std::clamp(dryL + g * (wetL - dryL), -1.0f, 1.0f);
        outRight[i] = std::clamp(dryR + g * (wetR - dryR), -1.0f, 1.0f);
    }
}
