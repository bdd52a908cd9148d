// Effect type 22, "Distortion": the distortion family with its parameter table
// and state template. Render thread, under the effect lock.
#pragma once

#include "engine/fx/CV9fxDST2Dsp.h"

class CV9fx022Dsp : public CV9fxDST2Dsp {
public:
    CV9fx022Dsp(EffectWorkMemory* memory, int64_t queueCapacity);

    static const DistortionClassData& classData() noexcept;
};
