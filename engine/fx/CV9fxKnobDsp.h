// Parameter front shared by the modulation effect classes (types 12-19, 24, 25):
// parameters 0-19 go to the base except the defaults of 3 (the type's wet level)
// and 5 (the current switch); the eight knobs 20-27 convert through their
// {min, max, default} rows and hand each new step to the class. Under the effect lock.
#pragma once

#include <array>
#include <cstdint>

#include "engine/fx/CV9fxDsp.h"
#include "engine/fx/EffectKnobRange.h"
#include "engine/fx/FxConstants.h"
#include "engine/fx/ShelfSection.h"

using EffectKnobRanges = std::array<EffectKnobRange, zem::fx::kKnobCount>; // parameters 20-27

class CV9fxKnobDsp : public CV9fxDsp {
public:
    // knobs: kept for the object's life (not owned). defaultWetLevel: percent.
    CV9fxKnobDsp(EffectWorkMemory* memory, int64_t queueCapacity, const EffectKnobRanges& knobs,
                 float defaultWetLevel);

    float toNormalized(int index, int value) const noexcept override;
    int fromNormalized(int index, float x) const noexcept override;
    float setParameter(int index, int frame, float x) noexcept override;
    float getParameter(int index) const noexcept override;
    float getDefaultParameter(int index) const noexcept override;

    const EffectKnobRanges& knobRanges() const noexcept { return knobs_; }
    static bool isKnob(int index) noexcept {
        return index >= zem::fx::kFirstKnobParameter &&
               index < zem::fx::kFirstKnobParameter + zem::fx::kKnobCount;
    }

protected:
    // A knob (20-27) took step e (within its row); write its effect at frame.
    virtual void applyKnob(int index, int frame, int step) noexcept = 0;
    // Queues the three words of a shelf section (q, feedback, gain) for frame, in that order.
    void queueShelf(int frame, const ShelfSection& shelf, float* q, float* feedback, float* gain) noexcept;
    void queueShelf(int frame, const ShelfSection& shelf, ShelfSection& target) noexcept {
        queueShelf(frame, shelf, &target.q, &target.feedback, &target.gain);
    }

private:
    const EffectKnobRanges& knobs_;
    float defaultWetLevel_;
    std::array<float, zem::fx::kKnobCount> values_{}; // normalised values of parameters 20-27
};
