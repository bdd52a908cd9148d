/*
 * Runs a stereo two-shelf equalizer whose coefficients and history live in the effect's work
 * memory. A knob change first updates a corner or gain kept in the object, then recomputes the
 * whole shelf and queues its coefficients for a frame. The sample loop applies the queued changes
 * as it reaches them, so the audio path reads only the state record. Activation clears that
 * record, and the shelves then need their knobs applied again.
 */
#include "engine/fx/CV9fx020Dsp.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/fx/InputFlush.h"
#include "engine/fx/ShelfSection.h"

namespace {

using zem::fx::kFirstKnobParameter;

// Parameters 20-27 {min, max, default}: four inert knobs, then low corner, high
// corner, high gain (dB), low gain (dB).
constexpr EffectKnobRanges kKnobs = {
    {{0, 2, 0}, {-12, 12, 0}, {0, 100, 50}, {0, 100, 50}, {0, 2, 1}, {0, 2, 1}, {-12, 12, 0}, {-12, 12, 0}}};
constexpr float kDefaultWetLevel = 100.0f; // percent: a freshly chosen equalizer is fully wet

// Corner indexes by corner step: the low shelf at 250 Hz, 500 Hz, 1 kHz, the
// high shelf at 1 kHz, 2 kHz, 4 kHz.
constexpr std::array<int, 3> kLowCorners = {11, 14, 17};
// Three indexes make one octave. Index 17 is in both tables, so the highest low corner meets the
// lowest high corner at 1 kHz.
constexpr std::array<int, 3> kHighCorners = {17, 20, 23};

// The index must be a knob parameter, 20 to 27, because the lookup has no bounds check; 25 reads
// entry 5 and gives step 1.
int defaultStep(int index) noexcept {
    return kKnobs[index - kFirstKnobParameter].initial;
}

} // namespace

CV9fx020Dsp::CV9fx020Dsp(EffectWorkMemory* memory, int64_t queueCapacity)
    : CV9fxKnobDsp(memory, queueCapacity, kKnobs, kDefaultWetLevel) {
    // Called here because a virtual call made while the base is being constructed would not reach
    // this override.
    placeState();
    loadDefaultShelves();
}

const EffectKnobRanges& CV9fx020Dsp::knobs() noexcept {
    return kKnobs;
}

int CV9fx020Dsp::lowCornerIndex(int step) noexcept {
    // The clamp keeps the lookup inside the table: step 5 reads entry 2 and gives index 17.
    return kLowCorners[std::clamp(step, 0, 2)];
}

int CV9fx020Dsp::highCornerIndex(int step) noexcept {
    return kHighCorners[std::clamp(step, 0, 2)];
}

// The state record is a view into work memory that this object does not own, so the pointer must
// be set again whenever that memory changes.
void CV9fx020Dsp::placeState() noexcept {
    state_ = reinterpret_cast<EqualizerState*>(workMemory()->at(zem::fx::kEffectStateOffset));
    common().classGainA = kInputGain;
    common().classGainB = kInputGain;
}

// Sets only the object's own copies and queues nothing. The defaults are corner indexes 20 (high)
// and 14 (low), both at 0 dB.
void CV9fx020Dsp::loadDefaultShelves() noexcept {
    highCorner_ = highCornerIndex(defaultStep(kHighCornerParameter));
    highGainDb_ = defaultStep(kHighGainParameter);
    lowCorner_ = lowCornerIndex(defaultStep(kLowCornerParameter));
    lowGainDb_ = defaultStep(kLowGainParameter);
}

void CV9fx020Dsp::attachWorkMemory(EffectWorkMemory* memory) noexcept {
    CV9fxDsp::attachWorkMemory(memory);
    loadDefaultShelves();
}

void CV9fx020Dsp::activate() noexcept {
    CV9fxDsp::activate();
    // This clears the coefficients too, not only the history; they stay zero until queued knob
    // changes are applied.
    std::memset(state_, 0, sizeof(EqualizerState));
    reset();
}

// Clears the signal history but keeps the coefficients, so the current equalizer setting survives
// a reset.
void CV9fx020Dsp::reset() noexcept {
    CV9fxDsp::reset();
    for (int side = 0; side < 2; ++side) {
        state_->previousInput[side] = 0.0f;
        state_->previousLow[side] = 0.0f;
        state_->previousHigh[side] = 0.0f;
        state_->unused22[side] = 0.0f;
    }
}

// Coefficients depend on gain and corner together, so a change to either rebuilds the shelf from
// both stored values. Both sides get the same set at the same frame.
void CV9fx020Dsp::queueLowShelf(int frame) noexcept {
    const ShelfSection low = ShelfSection::low(lowGainDb_, lowCorner_);
    for (int side = 0; side < 2; ++side) {
        queueShelf(frame, low, &state_->lowQ[side], &state_->lowFeedback[side], &state_->lowGain[side]);
    }
}

void CV9fx020Dsp::queueHighShelf(int frame) noexcept {
    const ShelfSection high = ShelfSection::high(highGainDb_, highCorner_);
    for (int side = 0; side < 2; ++side) {
        queueShelf(frame, high, &state_->highQ[side], &state_->highFeedback[side], &state_->highGain[side]);
    }
}

// The stored value changes at once, while the coefficients wait for their frame. Later changes
// therefore build on earlier ones: low corner step 2 followed by low gain 6 queues a second shelf
// with index 17 and 6 dB.
void CV9fx020Dsp::applyKnob(int index, int frame, int step) noexcept {
    switch (index) {
    case kLowCornerParameter:
        lowCorner_ = lowCornerIndex(step);
        queueLowShelf(frame);
        break;
    case kHighCornerParameter:
        highCorner_ = highCornerIndex(step);
        queueHighShelf(frame);
        break;
    case kHighGainParameter:
        highGainDb_ = step;
        queueHighShelf(frame);
        break;
    case kLowGainParameter:
        lowGainDb_ = step;
        queueLowShelf(frame);
        break;
    default: // 20-23 keep their value only
        break;
    }
}

void CV9fx020Dsp::processSamples(const float* const* inputs, float* const* outputs, int frames,
                                 int channel) noexcept {
    EqualizerState& s = *state_;
    const float* in[2] = {inputs[channel], inputs[channel + 1]};
    float* out[2] = {outputs[channel], outputs[channel + 1]};
    const float classGain[2] = {common().classGainA, common().classGainB};

    for (int i = 0; i < frames; ++i) {
        // Must come before the coefficients are read, so that a change due at frame i already
        // shapes that frame.
        applyChangesUpTo(i);
        const float g = switchedWetLevel();
        for (int side = 0; side < 2; ++side) {
            const float input = flushTinyInput(in[side][i]);
            const float x = classGain[side] * input;
            const ShelfSection low{s.lowQ[side], s.lowFeedback[side], s.lowGain[side]};
            const ShelfSection high{s.highQ[side], s.highFeedback[side], s.highGain[side]};
            const float y = low.run(x, s.previousInput[side], s.previousLow[side]);
            // The low shelf's last output is also the high shelf's last input, so one field serves
            // both. It may be overwritten only after both shelves have run.
            const float z = high.run(y, s.previousLow[side], s.previousHigh[side]);
            s.previousInput[side] = x;
            s.previousLow[side] = y;
            s.previousHigh[side] = z;
            // The dry part is the unscaled input. With flat shelves z is 0.5 x 0.5 x 0.5 = 0.125
            // of the input, and the factor 8 restores it, so a flat setting sounds the same at any
            // wet level.
            out[side][i] = std::clamp(input + g * (kOutputScale * z - input), -1.0f, 1.0f);
        }
    }
}
