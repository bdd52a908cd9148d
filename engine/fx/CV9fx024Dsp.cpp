/*
 * Builds a three-voice ensemble from one mono delay line. Both inputs are summed, scaled by the
 * wet level, shelved and written to the line; each side then reads three interpolated taps, whose
 * delays are swept by a slow and a fast LFO, and adds its own dry signal. Activation copies a
 * template into the state record and resets the history, while depth and shelves wait for queued
 * knob changes. The line lies in the same work memory, after the state record.
 */
#include "engine/fx/CV9fx024Dsp.h"

#include <algorithm>
#include <cstring>

#include "engine/fx/InputFlush.h"
#include "engine/fx/LfoTables.h"

namespace {

constexpr std::size_t kLineOffset = 712; // bytes into the work memory
// Masking wraps a position correctly only if the line length is a power of two.
constexpr uint32_t kLineMask = CV9fx024Dsp::kLineFrames - 1;
// Step 80 gives 204.8 frames and step 99 gives 253.44; the fast LFO's extra 8.4 percent brings the
// peak to about 274.7.
constexpr float kDepthFramesPerStep = 2.56f;
constexpr float kTapScale = 4.0f;
constexpr float kDefaultWetLevel = 50.0f; // percent
constexpr int kShelfCorner = kShelfCorner1kHz;

// The record starts at byte 480, so it may take at most 232 bytes before it would run into the
// delay line.
static_assert(sizeof(EnsembleState) + zem::fx::kEffectStateOffset <= kLineOffset);

const EffectKnobRanges kKnobs = {
    {{0, 99, 80}, {0, 99, 0}, {0, 99, 0}, {0, 99, 0}, {0, 99, 0}, {0, 99, 0}, {-12, 12, 0}, {-12, 12, 0}}};

// The slow LFO turns at 4 x 31,250 / 2^20 = 0.119 Hz, the fast one at 2.563 Hz;
// the voices sit three quarters, zero and one quarter of a cycle apart.
constexpr EnsembleState makeTemplate() {
    // Zero-filling leaves the depths, shelf coefficients and LFO phases at 0; only the fields
    // below get fixed values.
    EnsembleState t{};
    for (int v = 0; v < 3; ++v) t.fastWeight[v] = 0.084f;
    // In each voice the two sides' base delays differ by 60 frames: voice 0 comes later on the
    // left, voices 1 and 2 later on the right. This spreads the mono line across the stereo field.
    t.leftBase[0] = 466;
    t.leftBase[1] = 469;
    t.leftBase[2] = 312;
    t.rightBase[0] = 406;
    t.rightBase[1] = 529;
    t.rightBase[2] = 372;
    t.slowIncrement = 4;
    t.fastIncrement = 86;
    t.voiceOffset[0] = 96;
    t.voiceOffset[1] = 0;
    t.voiceOffset[2] = 32;
    return t;
}

constexpr EnsembleState kTemplate = makeTemplate();

} // namespace

const EffectKnobRanges& CV9fx024Dsp::knobs() noexcept {
    return kKnobs;
}

CV9fx024Dsp::CV9fx024Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxKnobDsp(memory, queueCapacity, kKnobs, kDefaultWetLevel), wave_(LfoTables::wave()) {
    placeState();
}

void CV9fx024Dsp::placeState() noexcept {
    EffectWorkMemory* memory = workMemory();
    state_ = reinterpret_cast<EnsembleState*>(memory->at(zem::fx::kEffectStateOffset));
    line_ = memory->floatsAt(kLineOffset);
    common().classGainA = kInputGain;
    common().classGainB = kInputGain;
}

void CV9fx024Dsp::activate() noexcept {
    CV9fxDsp::activate();
    // The copy also overwrites the coefficients and depths with zeros, so the knobs must be
    // applied again before the voices sound and move.
    std::memcpy(state_, &kTemplate, sizeof(EnsembleState));
    reset();
}

void CV9fx024Dsp::reset() noexcept {
    CV9fxDsp::reset();
    // From position 0 the taps can reach slot 529 + 274 + 1 = 804 before new audio has been
    // written there, so the cleared stretch has to cover those slots. The LFO phases are left
    // running.
    std::memset(line_, 0, kResetFrames * sizeof(float));
    state_->previousInput = 0.0f;
    state_->previousLow = 0.0f;
    state_->previousHigh = 0.0f;
    state_->position = 0;
}

void CV9fx024Dsp::applyKnob(int index, int frame, int step) noexcept {
    EnsembleState& s = *state_;
    switch (index) {
    case kDepthParameter:
        // The voices share one depth; their movement differs only through their phase offsets.
        for (float& depth : s.depth)
            queueFloatChange(frame, &depth, static_cast<float>(step) * kDepthFramesPerStep);
        break;
    case kHighEqParameter:
        queueShelf(frame, ShelfSection::high(step, kShelfCorner), s.high);
        // One filter is enough for both sides because the shelves run on the mono sum.
        break;
    case kLowEqParameter:
        queueShelf(frame, ShelfSection::low(step, kShelfCorner), s.low);
        break;
    default: // 21-25 keep their value only
        break;
    }
}

void CV9fx024Dsp::processSamples(const float* const* inputs, float* const* outputs, int frames,
                                 int channel) noexcept {
    EnsembleState& s = *state_;
    const float* w = wave_;
    float* line = line_;
    const float* inLeft = inputs[channel];
    const float* inRight = inputs[channel + 1];
    float* outLeft = outputs[channel];
    float* outRight = outputs[channel + 1];
    constexpr int32_t kSegment = LfoTables::kDoubleHumpSegment;

    for (int i = 0; i < frames; ++i) {
        applyChangesUpTo(i);
        const float xL = flushTinyInput(inLeft[i]);
        const float xR = flushTinyInput(inRight[i]);
        const float g = switchedWetLevel();

        // The wet level scales what enters the line, not what leaves it. When it drops, voices
        // already in the line fade out naturally while the dry signal returns at once.
        const float x = common().classGainA * g * (xL + xR);
        const float y = s.low.run(x, s.previousInput, s.previousLow);
        // Uses the low shelf's new output with its previous one, so previousLow must not be
        // updated until this call is done.
        const float z = s.high.run(y, s.previousLow, s.previousHigh);
        s.previousInput = x;
        s.previousLow = y;
        s.previousHigh = z;

        // The phases advance once per frame, outside the voice loop, so the three voices keep
        // fixed distances. Unsigned overflow simply wraps the cycle.
        s.slowPhase += static_cast<uint32_t>(s.slowIncrement);
        s.fastPhase += static_cast<uint32_t>(s.fastIncrement);
        const float slowFraction = LfoTables::fraction(s.slowPhase);
        const float fastFraction = LfoTables::fraction(s.fastPhase);
        const uint32_t n = static_cast<uint32_t>(s.position);

        float left = 0.0f;
        float right = 0.0f;
        for (int v = 0; v < 3; ++v) {
            const float slow =
                LfoTables::read(w, kSegment, LfoTables::point(s.slowPhase, s.voiceOffset[v]), slowFraction);
            const float fast =
                LfoTables::read(w, kSegment, LfoTables::point(s.fastPhase, s.voiceOffset[v]), fastFraction);
            const float mod = s.depth[v] * (slow + s.fastWeight[v] * fast); // 0 .. 275 frames
            // The modulation is not negative, so cutting off the fraction rounds down and r stays
            // from 0 up to just below 1.
            const int32_t whole = static_cast<int32_t>(mod);
            const float r = mod - static_cast<float>(whole);
            // The position counts down, so a higher slot is older audio. For voice 0 on the left,
            // a modulation of 204.8 gives 204 + 466 = 670 whole frames, and r = 0.8 blends slots n
            // + 670 and n + 671 into a delay of 670.8 frames.
            const uint32_t tl = n + static_cast<uint32_t>(whole + s.leftBase[v]);
            const uint32_t tr = n + static_cast<uint32_t>(whole + s.rightBase[v]);
            const float l0 = line[tl & kLineMask];
            const float r0 = line[tr & kLineMask];
            left += l0 + r * (line[(tl + 1u) & kLineMask] - l0);
            right += r0 + r * (line[(tr + 1u) & kLineMask] - r0);
        }

        // The shortest base delay is 312 frames, so this sample is first heard at least that much
        // later.
        line[n & kLineMask] = z;
        s.position = static_cast<int32_t>(n - 1u);

        // Each side keeps its own dry input, while the wet part on both sides comes from the
        // shared mono line. The wet level is not applied again here, as the line's contents
        // already carry it.
        outLeft[i] = std::clamp(kTapScale * left + (1.0f - g) * xL, -1.0f, 1.0f);
        outRight[i] = std::clamp(kTapScale * right + (1.0f - g) * xR, -1.0f, 1.0f);
    }
}
