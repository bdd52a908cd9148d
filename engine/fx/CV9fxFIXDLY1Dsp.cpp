/*
 * Equalises each side with two shelves and feeds the result into a damped feedback delay, then
 * blends the two. Both sides share one interleaved line and every knob but the delay time, so most
 * knob changes write the same value to a pair of words. Changes pass through the timed queue into
 * the state record, which the sample loop reads afresh on each frame. The record also carries the
 * line address and read lanes, so these must be set again whenever the template is copied over it.
 */
#include "engine/fx/CV9fxFIXDLY1Dsp.h"

#include <algorithm>
#include <cstring>

#include "engine/fx/DampedDelay.h"
#include "engine/fx/DelayDampingTable.h"
#include "engine/fx/InputFlush.h"
#include "engine/fx/ShelfSection.h"

namespace {

// Equal to 511/512, just below 1.
constexpr float kCoefLimit = 0.998046875f;
constexpr float kOutputScale = 4.0f; // undoes the two shelves' halving of the dry signal
constexpr int32_t kDampTap = 1;      // the damping low pass weighs the neighbouring frame

FixedDelayState makeTemplate() noexcept {
    FixedDelayState t{};
    t.dampTap[0] = kDampTap;
    t.dampTap[1] = kDampTap;
    for (int32_t& m : t.mask) m = static_cast<int32_t>(CV9fxFIXDLY1Dsp::kLineFrames - 1);
    return t;
}

const FixedDelayState kTemplate = makeTemplate();

} // namespace

CV9fxFIXDLY1Dsp::CV9fxFIXDLY1Dsp(EffectWorkMemory* memory, int64_t queueCapacity,
                                 const FixedDelayClassData& data)
    : CV9fxKnobDsp(memory, queueCapacity, data.knobs, data.defaultWetLevel) {
    // The read lanes are left alone here, as a call to resetDelayTaps from this constructor would
    // run the empty family version, not the type's. attachWorkMemory and activate set them.
    placeState();
}

int32_t CV9fxFIXDLY1Dsp::delayFrames(int step) noexcept {
    // Step 3 gives 93.75, cut to 93, plus 1 is 94 frames. Step 0 still gives 1 frame and step 500
    // gives 15,626, the longest delay that reset counts on.
    return static_cast<int32_t>(static_cast<float>(step) * kFramesPerMs) + 1;
}

void CV9fxFIXDLY1Dsp::placeState() noexcept {
    EffectWorkMemory* memory = workMemory();
    state_ = reinterpret_cast<FixedDelayState*>(memory->at(kStateOffset));
    state_->line = memory->floatsAt(kLineOffset);
    common().classGainA = 1.0f;
    common().classGainB = 1.0f;
}

void CV9fxFIXDLY1Dsp::attachWorkMemory(EffectWorkMemory* memory) noexcept {
    CV9fxDsp::attachWorkMemory(memory);
    resetDelayTaps();
}

void CV9fxFIXDLY1Dsp::activate() noexcept {
    CV9fxDsp::activate();
    std::memcpy(state_, &kTemplate, sizeof(FixedDelayState));
    // The order matters from here: the template copy has wiped the line address and the lane
    // choice. placeState restores the address that reset clears through, and resetDelayTaps lets
    // the type choose its lanes again.
    placeState();
    resetDelayTaps();
    reset();
}

void CV9fxFIXDLY1Dsp::reset() noexcept {
    CV9fxDsp::reset();
    // Frames 0-16,383 are every frame that can be read before it is written: the
    // position starts at 0 and counts down, and no delay exceeds 15,626 frames.
    std::memset(state_->line, 0, kClearedFrames * 2 * sizeof(float));
    for (int side = 0; side < 2; ++side) {
        state_->previousInput[side] = 0.0f;
        state_->previousLow[side] = 0.0f;
        state_->previousHigh[side] = 0.0f;
    }
    // Clearing half the line is enough only from this start. From position 20,000, for example, a
    // delay of 5,000 would reach frame 25,000, which still holds old sound.
    state_->position = 0;
}

void CV9fxFIXDLY1Dsp::applyKnob(int index, int frame, int step) noexcept {
    FixedDelayState& s = *state_;
    switch (index) {
    case kLeftDelayParameter:
        queueIntChange(frame, &s.delay[0], delayFrames(step));
        break;
    case kRightDelayParameter:
        queueIntChange(frame, &s.delay[1], delayFrames(step));
        break;
    case kFeedbackParameter: {
        feedbackStep_ = step;
        // Step -50 becomes -0.5. The documented range ends at 0.99, so the limit acts only on
        // steps beyond it, such as 100, and keeps the feedback below 1 in size.
        const float feedback = std::clamp(static_cast<float>(step) / 100.0f, -kCoefLimit, kCoefLimit);
        queueFloatChange(frame, &s.feedback[0], feedback);
        queueFloatChange(frame, &s.feedback[1], feedback);
        break;
    }
    case kHighDampParameter: {
        // The coefficient and its input gain come from one lookup and belong together, so both are
        // written for the same frame.
        const DelayDamping damping = delayDamping(step);
        for (int side = 0; side < 2; ++side) {
            queueFloatChange(frame, &s.damping[side], damping.coefficient);
            queueFloatChange(frame, &s.dampingInput[side], damping.inputGain);
        }
        break;
    }
    case kHighEqParameter: {
        const ShelfSection high = ShelfSection::high(step, kShelfCorner1kHz);
        for (int side = 0; side < 2; ++side) {
            queueShelf(frame, high, &s.highQ[side], &s.highFeedback[side], &s.highGain[side]);
        }
        break;
    }
    case kLowEqParameter: {
        const ShelfSection low = ShelfSection::low(step, kShelfCorner1kHz);
        for (int side = 0; side < 2; ++side) {
            queueShelf(frame, low, &s.lowQ[side], &s.lowFeedback[side], &s.lowGain[side]);
        }
        break;
    }
    default: // 21 and 25 keep their value only
        break;
    }
}

void CV9fxFIXDLY1Dsp::processSamples(const float* const* inputs, float* const* outputs, int frames,
                                     int channel) noexcept {
    FixedDelayState& s = *state_;
    LaneDelayLine<2> line(s.line, kLineFrames - 1);
    const float* in[2] = {inputs[channel], inputs[channel + 1]};
    float* out[2] = {outputs[channel], outputs[channel + 1]};

    for (int i = 0; i < frames; ++i) {
        applyChangesUpTo(i);
        float z[2];
        for (int side = 0; side < 2; ++side) {
            const float x = flushTinyInput(in[side][i]);
            const ShelfSection low{s.lowQ[side], s.lowFeedback[side], s.lowGain[side]};
            const ShelfSection high{s.highQ[side], s.highFeedback[side], s.highGain[side]};
            const float y = low.run(x, s.previousInput[side], s.previousLow[side]);
            z[side] = high.run(y, s.previousLow[side], s.previousHigh[side]);
            // The memories move on only after both shelves have run. previousLow is the low
            // shelf's last output and also the high shelf's last input, so storing y earlier would
            // hand the high shelf the current sample as its past one.
            s.previousInput[side] = x;
            s.previousLow[side] = y;
            s.previousHigh[side] = z[side];
        }

        const uint32_t n = static_cast<uint32_t>(s.position);
        s.position = static_cast<int32_t>(n - 1u);
        // The mask folds the falling position into the line: after frame 0 the position is -1,
        // which becomes frame 32,767. It works because the line length is a power of two.
        const uint32_t f = n & (kLineFrames - 1);
        // The mask keeps each lane at 0 or 1 whatever the word holds, so a read stays inside its
        // two-float frame.
        const int readLane[2] = {s.leftReadLane & 1, s.rightReadLane & 1};

        float d[2];
        for (int side = 0; side < 2; ++side) {
            const DampedDelayLoop loop{s.feedback[side], s.damping[side], s.dampingInput[side]};
            d[side] = DampedDelay::step(line, f, s.delay[side], s.dampTap[side], readLane[side], side, loop,
                                        z[side]);
        }

        const float g = switchedWetLevel();
        for (int side = 0; side < 2; ++side) {
            // At g = 0 the output is 4 x z, so the shelves stay audible even with the effect
            // switch off. With z 0.1, d 0.2 and g 0.5 the result is 0.6; a z of 0.3 alone would
            // give 1.2 and is limited to 1.
            out[side][i] = std::clamp(kOutputScale * (z[side] + g * (d[side] - z[side])), -1.0f, 1.0f);
        }
    }
}
