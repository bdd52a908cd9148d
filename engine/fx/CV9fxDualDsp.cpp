/*
 * Handles the left half of a two-sided effect and the control flow both halves share, leaving the
 * right half to hooks supplied by the type. Knob steps enter at applyKnob, are converted to delay
 * words and go as timed writes into the state record in the work memory, next to the two wet
 * words. activate and reset write through pointers into that memory, so a memory must be placed
 * before either runs.
 */
#include "engine/fx/CV9fxDualDsp.h"

#include <cstring>

#include "engine/fx/DelayDampingTable.h"
#include "engine/fx/EffectValueConversions.h"

namespace {

using zem::fx::kFirstKnobParameter;

constexpr int kRightKnobOffset = 4; // knob 4 (parameter 24) starts the right half

bool isWetLevel(int index) noexcept {
    return index == zem::fx::kWetLevelParameter || index == zem::fx::kSecondWetLevelParameter;
}

} // namespace

CV9fxDualDsp::CV9fxDualDsp(EffectWorkMemory* memory, int64_t queueCapacity, const DualClassData& data,
                           std::size_t delayLineOffset)
    : CV9fxKnobDsp(memory, queueCapacity, data.knobs, data.defaultWet[0]), data_(data),
      delayLineOffset_(delayLineOffset) {
    // Only the left half can be placed here: placeRightHalf is pure virtual, and the type's own
    // part does not exist yet while this constructor runs.
    placeHeader();
}

void CV9fxDualDsp::placeHeader() noexcept {
    header_ = reinterpret_cast<DualHeader*>(workMemory()->at(kHeaderOffset));
    delayLine_ = workMemory()->floatsAt(delayLineOffset_);
    common().classGainA = 1.0f;
    common().classGainB = 1.0f;
}

void CV9fxDualDsp::attachWorkMemory(EffectWorkMemory* memory) noexcept {
    // The base must store the new memory first, because both place calls take their addresses from
    // workMemory(). Pointers left from the previous memory would send later writes to the wrong
    // one.
    CV9fxDsp::attachWorkMemory(memory);
    placeHeader();
    placeRightHalf();
}

void CV9fxDualDsp::activate() noexcept {
    CV9fxDsp::activate();
    DualHeader h{};
    h.wet[0] = data_.templateWet[0];
    h.wet[1] = data_.templateWet[1];
    if (data_.delayStartsAtDefaults) {
        h.delay.delay =
            DelayHalf::delayFrames(data_.knobs[kDelayTimeParameter - kFirstKnobParameter].initial);
        h.delay.feedback = DelayHalf::feedback(data_.knobs[kFeedbackParameter - kFirstKnobParameter].initial);
        const DelayDamping damping =
            delayDamping(data_.knobs[kHighDampParameter - kFirstKnobParameter].initial);
        h.delay.damping = damping.coefficient;
        h.delay.inputGain = damping.inputGain;
    }
    std::memcpy(header_, &h, sizeof(DualHeader));
    placeRightHalf();
    loadRightTemplate();
    // Runs last because its base part applies changes that are still queued: they land on the
    // fresh words instead of being overwritten by the template.
    reset();
}

void CV9fxDualDsp::reset() noexcept {
    CV9fxDsp::reset();
    std::memset(delayLine_, 0, DelayHalf::kLineFrames * sizeof(float));
    header_->delay.position = 0;
    clearRightHalf();
}

float CV9fxDualDsp::setParameter(int index, int frame, float x) noexcept {
    if (!isWetLevel(index)) return CV9fxKnobDsp::setParameter(index, frame, x);
    const int step = normalizedToStep(zem::fx::kWetLevelSteps, 0, x);
    float* word = &header_->wet[index == zem::fx::kWetLevelParameter ? 0 : 1];
    // Step 25 becomes 0.25. With a frame above 0 the write waits, so getParameter answers the old
    // level until then, while this call already answers x, not rounded to the step.
    queueFloatChange(frame, word, static_cast<float>(step) / 100.0f);
    return x;
}

// The wet words, not the base's unused wetLevel words: the unit saves these
// values over a routing change and shows them to the host.
float CV9fxDualDsp::getParameter(int index) const noexcept {
    if (isWetLevel(index)) return header_->wet[index == zem::fx::kWetLevelParameter ? 0 : 1];
    return CV9fxKnobDsp::getParameter(index);
}

float CV9fxDualDsp::getDefaultParameter(int index) const noexcept {
    if (isWetLevel(index)) return data_.defaultWet[index == zem::fx::kWetLevelParameter ? 0 : 1] / 100.0f;
    return CV9fxKnobDsp::getDefaultParameter(index);
}

void CV9fxDualDsp::applyKnob(int index, int frame, int step) noexcept {
    if (index < kFirstKnobParameter + kRightKnobOffset) {
        applyDelayKnob(header_->delay, index, frame, step);
    } else {
        applyRightKnob(index, frame, step);
    }
}

// role is the left half's parameter number, so a right half has to subtract 4 from its own index
// first: 26 becomes 22. Passing 26 unchanged would reach the default case and write nothing.
void CV9fxDualDsp::applyDelayKnob(DelayHalfState& half, int role, int frame, int step) noexcept {
    switch (role) {
    case kDelayTimeParameter:
        queueIntChange(frame, &half.delay, DelayHalf::delayFrames(step));
        break;
    case kFeedbackParameter:
        queueFloatChange(frame, &half.feedback, DelayHalf::feedback(step));
        break;
    case kHighDampParameter: {
        const DelayDamping damping = delayDamping(step);
        queueFloatChange(frame, &half.damping, damping.coefficient);
        queueFloatChange(frame, &half.inputGain, damping.inputGain);
        break;
    }
    default: // 21 keeps its value only
        break;
    }
}
