/*
 * Passes the pair at channel and channel + 1 through unscaled.
 */
#include "engine/fx/CV9fx000Dsp.h"

void CV9fx000Dsp::processSamples(const float* const* inputs, float* const* outputs, int frames,
                                 int channel) noexcept {
    const float* inLeft = inputs[channel];
    const float* inRight = inputs[channel + 1];
    float* outLeft = outputs[channel];
    float* outRight = outputs[channel + 1];
    for (int i = 0; i < frames; ++i) {
        // Due changes are taken before each sample, though the copy reads no parameter.
        applyChangesUpTo(i);
        outLeft[i] = inLeft[i];
        outRight[i] = inRight[i];
    }
}
