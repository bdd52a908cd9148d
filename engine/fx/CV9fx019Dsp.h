// Effect type 19, "Stereo Tremolo 2": the tremolo family with this type's knob ranges;
// both sides share one LFO. Made on the main thread with the effect unit.
#pragma once

#include "engine/fx/CV9fxTRMDsp.h"

class CV9fx019Dsp : public CV9fxTRMDsp {
public:
    CV9fx019Dsp(EffectWorkMemory* memory, int64_t queueCapacity);

    static const TremoloClassData& data();
};
