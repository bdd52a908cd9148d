// The flanger family (types 14-15): the stereo modulated delay with feedback into
// its line and an LFO bent by the double hump. Made on the main thread with the
// effect unit; runs on the render thread under the effect lock.
#pragma once

#include "engine/fx/CV9fxModulatedDelayDsp.h"

class CV9fxFLGDsp : public CV9fxModulatedDelayDsp {
public:
    CV9fxFLGDsp(EffectWorkMemory* memory, int64_t queueCapacity, const ModulatedDelayClassData& data)
        : CV9fxModulatedDelayDsp(memory, queueCapacity, data, ModulatedDelayKind::Flanger) {}
};
