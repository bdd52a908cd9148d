// The chorus family (types 12-13): the stereo modulated delay without feedback,
// its LFO on the hump or the triangle. Made on the main thread with the effect
// unit; runs on the render thread under the effect lock.
#pragma once

#include "engine/fx/CV9fxModulatedDelayDsp.h"

class CV9fxCHRDsp : public CV9fxModulatedDelayDsp {
public:
    CV9fxCHRDsp(EffectWorkMemory* memory, int64_t queueCapacity, const ModulatedDelayClassData& data)
        : CV9fxModulatedDelayDsp(memory, queueCapacity, data, ModulatedDelayKind::Chorus) {}
};
