// Effect type 31, "Delay / Flanger": the delay-plus-modulated-delay family with
// feedback into its right line and the double hump in its sweep, read 125 frames
// (4 ms) behind the input plus the sweep. Made on the main thread with the effect
// unit; runs on the render thread.
#pragma once

#include "engine/fx/CV9fxDLYMODDsp.h"

class CV9fx031Dsp : public CV9fxDLYMODDsp {
public:
    CV9fx031Dsp(EffectWorkMemory* memory, int64_t queueCapacity);

    static const DelayModulationClassData& data() noexcept;
};
