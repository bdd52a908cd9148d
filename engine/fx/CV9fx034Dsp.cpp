/*
 * Compresses a stereo pair with look-ahead. Each sample is trimmed, shaped by a low and a high
 * shelf and written to a ring, while a peak detector on the unshaped inputs works out the gain for
 * the frame written lookAhead samples earlier. Knobs turn into coefficient words that go through
 * the change queue; activation zeroes the state block, so those words stay zero until new changes
 * are applied. The shelf gains, prewarp values and attack time live in the object, so coefficients
 * can be recomputed when one of their inputs changes.
 */
#include "engine/fx/CV9fx034Dsp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/fx/EffectValueConversions.h"
#include "engine/fx/InputFlush.h"

namespace {

using zem::fx::kFirstKnobParameter;
using zem::fx::kKnobCount;

constexpr std::array<EffectKnobRange, 8> kKnobs = {{
    {0, 1, 0},     // 20 stereo link
    {0, 99, 49},   // 21 sensitivity
    {0, 255, 2},   // 22 attack
    {0, 100, 100}, // 23 trim, percent
    {-15, 15, 0},  // 24 pre-EQ low, dB
    {-15, 15, 0},  // 25 pre-EQ high, dB
    {0, 100, 35},  // 26 output level, percent
    {0, 0, 0},     // 27 inert
}};

constexpr float kLowCornerHz = 500.0f;
constexpr float kHighCornerHz = 1500.0f;
constexpr float kLookAheadSeconds = 0.0005833333f;
constexpr float kHoldPerSampleAt48k = 0.99975586f;
constexpr float kHoldReferenceRate = 48000.0f; // Hz
constexpr float kAttackTarget = 0.1f;          // the smoothed level covers 90% of a step in the attack time
constexpr float kMakeUpScale = 64.0f;

bool isKnob(int index) noexcept {
    return index >= kFirstKnobParameter && index < kFirstKnobParameter + kKnobCount;
}

} // namespace

// Takes a linear gain a and a prewarped corner b; the caller's recursion adds a1 rather than
// subtracting it. Gain 2 with b = 1 gives b0 = 1.5 and a1 = 0, with b1 = 0.5 for the low shelf
// (gain 2 at DC, 1 at Nyquist) and -0.5 for the high one (the reverse).
FirstOrderShelf firstOrderShelf(ShelfKind kind, float a, float b) noexcept {
    FirstOrderShelf s{};
    if (a >= 1.0f) {
        const float c = 1.0f / (b + 1.0f);
        s = {c * (1.0f + a * b), c * (1.0f - a * b), c * (1.0f - b)};
    } else {
        // A cut moves the pole where a boost moves the zero, so a cut is the exact inverse of a
        // boost by the same dB. The gain a must be above zero.
        const float r = b / a;
        const float d = 1.0f / (r + 1.0f);
        s = {d * (b + 1.0f), d * (1.0f - b), d * (1.0f - r)};
    }
    if (kind == ShelfKind::Low) {
        s.b1 = -s.b1;
    } else {
        s.a1 = -s.a1;
    }
    return s;
}

const std::array<EffectKnobRange, 8>& CV9fx034Dsp::knobs() noexcept {
    return kKnobs;
}

float CV9fx034Dsp::attackTimeMs(int step) noexcept {
    // From step 10 on the slope is 3: step 10 is 10 ms, 11 is 13 ms, 255 is 745 ms. Step 0 gives
    // 0.1 ms, not 0, because the time is used as a divisor.
    if (step > 10) return 3.0f * static_cast<float>(step) - 20.0f;
    if (step >= 1) return static_cast<float>(step);
    return 0.1f;
}

float CV9fx034Dsp::makeUpGain(int e) noexcept {
    const float v = static_cast<float>(e);
    // The three lines meet at their borders, 0.2 at step 60 and 0.5 at step 90, so the gain has no
    // jump. The default step, 49, gives 64 x 0.178 = 11.39.
    if (e < 60) return kMakeUpScale * (0.002f * v + 0.08f);
    if (e < 90) return kMakeUpScale * (0.01f * v - 0.4f);
    return kMakeUpScale * (0.05f * v - 4.0f);
}

float CV9fx034Dsp::gainFloor(int e) noexcept {
    // Falls from 0.11 at step 0 to 0.011 at step 99, so it stays positive over the knob's range.
    return 0.11f - 0.001f * static_cast<float>(e);
}

CV9fx034Dsp::CV9fx034Dsp(EffectWorkMemory* memory, int64_t queueCapacity) : CV9fxDsp(memory, queueCapacity) {
    placeState();
    // Runs once, before the first activation copies the template (hold 0,
    // look-ahead 28): a running compressor keeps the template's values.
    CV9fx034Dsp::setSampleRate(zem::fx::kEngineRate);
}

void CV9fx034Dsp::placeState() noexcept {
    state_ = reinterpret_cast<CompressorState*>(workMemory()->at(zem::fx::kEffectStateOffset));
    state_->ring = workMemory()->floatsAt(kCompressorRingOffset);
}

void CV9fx034Dsp::activate() noexcept {
    CV9fxDsp::activate();
    std::memset(state_, 0, sizeof(CompressorState));
    state_->ringMask = kCompressorRingFrames - 1;
    state_->lookAhead = kCompressorTemplateLookAhead;
    // Restores the ring pointer that the memset wiped; reset() clears the ring through it, so this
    // call must come first.
    placeState();
    reset();
}

void CV9fx034Dsp::reset() noexcept {
    CV9fxDsp::reset();
    CompressorState& s = *state_;
    // A frame is two floats, left and right interleaved. A reset clears signal history and leaves
    // the coefficient words alone.
    std::memset(s.ring, 0, kCompressorRingFrames * 2 * sizeof(float));
    for (int side = 0; side < 2; ++side) {
        s.heldPeak[side] = 0.0f;
        s.unused10[side] = 0.0f;
        s.smoothed[side] = 0.0f;
        s.unused18[side] = 0.0f;
        // The gain recursion climbs from 0, so the output fades in after a reset.
        s.gain[side] = 0.0f;
        s.unused30[side] = 0.0f;
        s.previousTrimmed[side] = 0.0f;
        s.lowTwoBack[side] = 0.0f;
        s.lowOneBack[side] = 0.0f;
        s.previousHigh[side] = 0.0f;
    }
    s.counter = 0;
}

void CV9fx034Dsp::setSampleRate(float fs) noexcept {
    const float pi = std::numbers::pi_v<float>;
    lowPrewarp_ = std::tan(pi * kLowCornerHz / fs);
    // The tangent of pi/2 minus the angle is its cotangent, the mirrored corner the high shelf's
    // formula expects.
    highPrewarp_ = std::tan(pi / 2.0f - pi * kHighCornerHz / fs);
    writeShelves(0);
    // At 48,000 Hz and 2 ms the exponent is 1/96, which gives about 0.0237 per sample. This word,
    // the look-ahead and the hold are written directly, while the shelves are queued at frame 0.
    const float attack = 1.0f - integerAwarePow(kAttackTarget, 1000.0f / (fs * attackMs_));
    CompressorState& s = *state_;
    s.attack[0] = s.attack[1] = attack;
    // Truncated, not rounded: 44,100 Hz gives 25.7 and so 25 frames. The result must stay below
    // the ring's length.
    s.lookAhead = static_cast<int32_t>(fs * kLookAheadSeconds);
    // Keeps the decay equal in seconds at different rates: 96,000 Hz takes the square root of the
    // 48,000 Hz factor.
    s.hold[0] = s.hold[1] = integerAwarePow(kHoldPerSampleAt48k, kHoldReferenceRate / fs);
}

// Recomputes both shelves even when one gain moved; the other comes out unchanged from its
// remembered gain.
void CV9fx034Dsp::writeShelves(int frame) noexcept {
    const FirstOrderShelf low = firstOrderShelf(ShelfKind::Low, lowShelfGain_, lowPrewarp_);
    const FirstOrderShelf high = firstOrderShelf(ShelfKind::High, highShelfGain_, highPrewarp_);
    CompressorState& s = *state_;
    for (int side = 0; side < 2; ++side) {
        queueFloatChange(frame, &s.lowB0[side], low.b0);
        queueFloatChange(frame, &s.lowB1[side], low.b1);
        queueFloatChange(frame, &s.lowA1[side], low.a1);
        queueFloatChange(frame, &s.highB0[side], high.b0);
        queueFloatChange(frame, &s.highB1[side], high.b1);
        queueFloatChange(frame, &s.highA1[side], high.a1);
    }
}

void CV9fx034Dsp::writeAttack(int frame) noexcept {
    const float attack = 1.0f - integerAwarePow(kAttackTarget, 1000.0f / (common().sampleRate * attackMs_));
    for (float& word : state_->attack) queueFloatChange(frame, &word, attack);
}

float CV9fx034Dsp::toNormalized(int index, int value) const noexcept {
    if (isKnob(index)) return kKnobs[index - kFirstKnobParameter].normalized(value);
    // Indices above the knobs convert to 0; those below them belong to the base.
    if (index > kFirstKnobParameter + kKnobCount - 1) return 0.0f;
    return CV9fxDsp::toNormalized(index, value);
}

int CV9fx034Dsp::fromNormalized(int index, float x) const noexcept {
    if (isKnob(index)) return kKnobs[index - kFirstKnobParameter].step(x);
    if (index > kFirstKnobParameter + kKnobCount - 1) return 0;
    return CV9fxDsp::fromNormalized(index, x);
}

float CV9fx034Dsp::getParameter(int index) const noexcept {
    if (isKnob(index)) return knobValues_[index - kFirstKnobParameter];
    return CV9fxDsp::getParameter(index);
}

float CV9fx034Dsp::getDefaultParameter(int index) const noexcept {
    if (isKnob(index)) return kKnobs[index - kFirstKnobParameter].defaultNormalized();
    return CV9fxDsp::getDefaultParameter(index);
}

float CV9fx034Dsp::setParameter(int index, int frame, float x) noexcept {
    if (!isKnob(index)) return CV9fxDsp::setParameter(index, frame, x);
    const int knob = index - kFirstKnobParameter;
    const EffectKnobRange& range = kKnobs[knob];
    // The unrounded value is kept for getParameter; a knob with an empty range, here 27, stores 0.
    knobValues_[knob] = range.min == range.max ? 0.0f : x;
    const int e = range.step(x);
    CompressorState& s = *state_;
    switch (index) {
    case kStereoLinkParameter: {
        // When linked, both detectors get half of each channel, so inputs 0.8 and 0.4 give 0.6 on
        // both sides. Unlinked, a side follows its own input alone.
        const bool linked = normalizedToSwitch(x);
        for (int side = 0; side < 2; ++side) {
            queueFloatChange(frame, &s.ownWeight[side], linked ? 0.5f : 1.0f);
            queueFloatChange(frame, &s.otherWeight[side], linked ? 0.5f : 0.0f);
        }
        break;
    }
    case kSensitivityParameter:
        for (int side = 0; side < 2; ++side) {
            queueFloatChange(frame, &s.floor[side], gainFloor(e));
            queueFloatChange(frame, &s.makeUp[side], makeUpGain(e));
        }
        break;
    case kAttackParameter:
        attackMs_ = attackTimeMs(e);
        writeAttack(frame);
        break;
    case kTrimParameter:
        for (float& word : s.trim) queueFloatChange(frame, &word, static_cast<float>(e) / 100.0f);
        break;
    case kPreEqLowParameter:
        // Converts dB to a linear factor: 6 gives about 2.0, -15 about 0.178. It must be stored
        // before writeShelves, which reads the member.
        lowShelfGain_ = std::pow(10.0f, static_cast<float>(e) / 20.0f);
        writeShelves(frame);
        break;
    case kPreEqHighParameter:
        highShelfGain_ = std::pow(10.0f, static_cast<float>(e) / 20.0f);
        writeShelves(frame);
        break;
    case kOutputLevelParameter:
        for (float& word : s.level) queueFloatChange(frame, &word, static_cast<float>(e) / 100.0f);
        break;
    default: // 27 is not used
        break;
    }
    return knobValues_[knob];
}

void CV9fx034Dsp::processSamples(const float* const* inputs, float* const* outputs, int frames,
                                 int channel) noexcept {
    CompressorState& s = *state_;
    float* ring = workMemory()->floatsAt(kCompressorRingOffset);
    const uint32_t mask = kCompressorRingFrames - 1; // the ring's size, whatever word 77 holds

    for (int i = 0; i < frames; ++i) {
        applyChangesUpTo(i);
        const float x[2] = {flushTinyInput(inputs[channel][i]), flushTinyInput(inputs[channel + 1][i])};
        const float c[2] = {std::clamp(x[0], -1.0f, 1.0f), std::clamp(x[1], -1.0f, 1.0f)};
        const uint32_t counter = static_cast<uint32_t>(s.counter);
        float* writeFrame = ring + (counter & mask) * 2;
        // Unsigned wrap covers the first frames: counter 5 less 28 lands 23 frames before the
        // ring's end, which reset has zeroed. This needs a ring length that is a power of two.
        const float* readFrame = ring + ((counter - static_cast<uint32_t>(s.lookAhead)) & mask) * 2;

        // Pre-EQ; the high shelf runs one sample behind the low shelf.
        float shaped[2];
        for (int side = 0; side < 2; ++side) {
            const float t = s.trim[side] * c[side];
            const float y1 = s.lowB0[side] * t + s.lowB1[side] * s.previousTrimmed[side] +
                             s.lowA1[side] * s.lowOneBack[side];
            const float y2 = s.highB0[side] * s.lowOneBack[side] + s.highB1[side] * s.lowTwoBack[side] +
                             s.highA1[side] * s.previousHigh[side];
            s.previousTrimmed[side] = t;
            // The older value must move first; storing y1 before this would lose the sample the
            // high shelf needs next time.
            s.lowTwoBack[side] = s.lowOneBack[side];
            s.lowOneBack[side] = y1;
            s.previousHigh[side] = y2;
            shaped[side] = y2;
        }
        writeFrame[0] = shaped[0];
        writeFrame[1] = shaped[1];
        const float delayed[2] = {readFrame[0], readFrame[1]};

        // Peak detector on the clamped inputs (the other side weighs in when linked).
        const float peak[2] = {std::fabs(s.ownWeight[0] * c[0] + s.otherWeight[1] * c[1]),
                               std::fabs(s.ownWeight[1] * c[1] + s.otherWeight[0] * c[0])};
        const float w = switchedWetLevel();
        float* out[2] = {outputs[channel], outputs[channel + 1]};
        for (int side = 0; side < 2; ++side) {
            // A louder peak takes over at once; otherwise the held one decays, with 0.8 falling to
            // about 0.7998 in one sample at 48,000 Hz. A hold of 0 leaves just the current peak.
            const float p = std::max(peak[side], s.hold[side] * s.heldPeak[side]);
            s.heldPeak[side] = p;
            s.smoothed[side] += s.attack[side] * (p - s.smoothed[side]);
            const float floor = s.floor[side];
            // The gain feeds back on itself and settles at floor / (1 - (1 - smoothed) x (1 -
            // floor)): 1 in silence, the floor at a level of 1, and about 0.115 for floor 0.061
            // and level 0.5.
            s.gain[side] = floor + (1.0f - s.smoothed[side]) * (1.0f - floor) * s.gain[side];
            const float o =
                std::clamp(delayed[side] * s.makeUp[side] * s.level[side] * s.gain[side], -1.0f, 1.0f);
            // The dry part is the current input before its clamp, so the mix needs a clamp of its
            // own.
            out[side][i] = std::clamp(x[side] + w * (o - x[side]), -1.0f, 1.0f);
        }
        // Incremented as unsigned, so the count wraps past the top of int32 instead of
        // overflowing.
        s.counter = static_cast<int32_t>(counter + 1u);
    }
}
