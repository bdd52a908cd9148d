// Effect type 13, "Stereo Chorus 2": the chorus family with this type's knob ranges, lanes and
// right-side LFO offset. Made on the main thread with the effect unit.
#pragma once

#include "engine/fx/CV9fxCHRDsp.h"

class CV9fx013Dsp : public CV9fxCHRDsp {
public:
    CV9fx013Dsp(EffectWorkMemory* memory, int64_t queueCapacity);

    static const ModulatedDelayClassData& data();
};
