// Effect type 21, "Over Drive": the overdrive family with its parameter table and
// state template. Render thread, under the effect lock.
#pragma once

#include "engine/fx/CV9fxOVDDsp.h"

class CV9fx021Dsp : public CV9fxOVDDsp {
public:
    CV9fx021Dsp(EffectWorkMemory* memory, int64_t queueCapacity);

    static const OverdriveClassData& classData() noexcept;
};
