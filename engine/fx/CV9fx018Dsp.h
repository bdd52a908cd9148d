// Effect type 18, "Stereo Tremolo 1": the tremolo family with this type's knob ranges;
// the right LFO runs half a cycle behind the left. Made on the main thread with the effect unit.
#pragma once

#include "engine/fx/CV9fxTRMDsp.h"

class CV9fx018Dsp : public CV9fxTRMDsp {
public:
    CV9fx018Dsp(EffectWorkMemory* memory, int64_t queueCapacity);

    static const TremoloClassData& data();
};
