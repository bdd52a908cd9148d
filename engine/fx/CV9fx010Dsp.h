// Effect type 10, "Stereo Delay": the fixed-delay family in which each side reads
// its own lane, so left echoes stay left and right echoes right.
// Render thread, under the effect lock.
#pragma once

#include "engine/fx/CV9fxFIXDLY1Dsp.h"

class CV9fx010Dsp : public CV9fxFIXDLY1Dsp {
public:
    CV9fx010Dsp(EffectWorkMemory* memory, int64_t queueCapacity);

    void resetDelayTaps() noexcept override;

    static const FixedDelayClassData& classData() noexcept;
};
