// Effect type 14, "Stereo Flanger": the flanger family with this type's knob ranges, lanes and
// right-side LFO offset. Made on the main thread with the effect unit.
#pragma once

#include "engine/fx/CV9fxFLGDsp.h"

class CV9fx014Dsp : public CV9fxFLGDsp {
public:
    CV9fx014Dsp(EffectWorkMemory* memory, int64_t queueCapacity);

    static const ModulatedDelayClassData& data();
};
