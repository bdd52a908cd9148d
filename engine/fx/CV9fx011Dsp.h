// Effect type 11, "Cross Delay": the fixed-delay family in which each side reads
// the other side's lane, so every repeat changes side.
// Render thread, under the effect lock.
#pragma once

#include "engine/fx/CV9fxFIXDLY1Dsp.h"

class CV9fx011Dsp : public CV9fxFIXDLY1Dsp {
public:
    CV9fx011Dsp(EffectWorkMemory* memory, int64_t queueCapacity);

    void resetDelayTaps() noexcept override;

    static const FixedDelayClassData& classData() noexcept;
};
