/*
 * Turns knob positions into steps and normalised floats, and keeps the last value per knob. A set
 * value is snapped to a whole step of its range row, stored in normalised form and handed to the
 * derived class through applyKnob, so a later getParameter gives the snapped value and not the raw
 * input. Indices outside the knob range mostly fall through to the base class.
 */
#include "engine/fx/CV9fxKnobDsp.h"

namespace {

using zem::fx::kFirstKnobParameter;
using zem::fx::kKnobCount;

constexpr int kLastKnobParameter = kFirstKnobParameter + kKnobCount - 1;

} // namespace

CV9fxKnobDsp::CV9fxKnobDsp(EffectWorkMemory* memory, int64_t queueCapacity, const EffectKnobRanges& knobs,
                           float defaultWetLevel)
    : CV9fxDsp(memory, queueCapacity), knobs_(knobs), defaultWetLevel_(defaultWetLevel) {}

float CV9fxKnobDsp::toNormalized(int index, int value) const noexcept {
    if (isKnob(index)) return knobs_[index - kFirstKnobParameter].normalized(value);
    // Indices past the last knob convert to 0 here; those below the first knob go on to the base.
    if (index > kLastKnobParameter) return 0.0f;
    return CV9fxDsp::toNormalized(index, value);
}

int CV9fxKnobDsp::fromNormalized(int index, float x) const noexcept {
    if (isKnob(index)) return knobs_[index - kFirstKnobParameter].step(x);
    if (index > kLastKnobParameter) return 0;
    return CV9fxDsp::fromNormalized(index, x);
}

float CV9fxKnobDsp::setParameter(int index, int frame, float x) noexcept {
    if (!isKnob(index)) return CV9fxDsp::setParameter(index, frame, x);
    const int knob = index - kFirstKnobParameter;
    const EffectKnobRange& range = knobs_[knob];
    // Inputs that round to the same step store and return the same value.
    const int step = range.step(x);
    values_[knob] = range.normalized(step);
    applyKnob(index, frame, step);
    return values_[knob];
}

float CV9fxKnobDsp::getParameter(int index) const noexcept {
    if (isKnob(index)) return values_[index - kFirstKnobParameter];
    return CV9fxDsp::getParameter(index);
}

float CV9fxKnobDsp::getDefaultParameter(int index) const noexcept {
    if (isKnob(index)) return knobs_[index - kFirstKnobParameter].defaultNormalized();
    if (index == zem::fx::kWetLevelParameter) return defaultWetLevel_ / 100.0f;
    if (index == zem::fx::kEffectSwitchParameter) return getParameter(index);
    return CV9fxDsp::getDefaultParameter(index);
}

void CV9fxKnobDsp::queueShelf(int frame, const ShelfSection& shelf, float* q, float* feedback,
                              float* gain) noexcept {
    // All three words carry the same frame, so the section takes its new coefficients as a set.
    queueFloatChange(frame, q, shelf.q);
    queueFloatChange(frame, feedback, shelf.feedback);
    queueFloatChange(frame, gain, shelf.gain);
}
