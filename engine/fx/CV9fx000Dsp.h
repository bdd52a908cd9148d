// Effect type 0, "No Effect": copies its channel pair through unchanged, whatever
// the wet level and the switch. Render thread, under the effect lock.
#pragma once

#include "engine/fx/CV9fxDsp.h"

class CV9fx000Dsp : public CV9fxDsp {
public:
    CV9fx000Dsp(EffectWorkMemory* memory, int64_t queueCapacity) : CV9fxDsp(memory, queueCapacity) {}

protected:
    void processSamples(const float* const* inputs, float* const* outputs, int frames,
                        int channel) noexcept override;
};
