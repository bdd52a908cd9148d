/*
 * Converts delay-half knob steps, borrowing the frame conversion from CV9fxFIXDLY1Dsp.
 */
#include "engine/fx/DelayHalf.h"

#include <algorithm>

#include "engine/fx/CV9fxFIXDLY1Dsp.h"

int32_t DelayHalf::delayFrames(int step) noexcept {
    return CV9fxFIXDLY1Dsp::delayFrames(step);
}

float DelayHalf::feedback(int step) noexcept {
    // Steps within -103..103 stay inside the limit; 104 is clamped.
    return std::clamp(static_cast<float>(step) * kFeedbackPerStep, -kFeedbackLimit, kFeedbackLimit);
}
