// Effect type 8, "Early Reflection 2": the early-reflection family with this type's 25 tap
// gains and defaults. Made on the main thread with the effect unit; runs on the
// render thread.
#pragma once

#include "engine/fx/CV9fxERDsp.h"

class CV9fx008Dsp : public CV9fxERDsp {
public:
    CV9fx008Dsp(EffectWorkMemory* memory, int64_t queueCapacity);

    static const EarlyReflectionClassData& data();
};
