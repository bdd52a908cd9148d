// Effect type 30, "Delay / Chorus": the delay-plus-modulated-delay family
// without feedback, its right line read 937 frames (30 ms) behind the input plus
// the sweep. Made on the main thread with the effect unit; runs on the render thread.
#pragma once

#include "engine/fx/CV9fxDLYMODDsp.h"

class CV9fx030Dsp : public CV9fxDLYMODDsp {
public:
    CV9fx030Dsp(EffectWorkMemory* memory, int64_t queueCapacity);

    static const DelayModulationClassData& data() noexcept;
};
