// Effect type 26, "Delay / Hall": the delay-plus-reverb family with the hall's
// all-pass and comb delays, collector gains, input filter and tables. Made on
// the main thread with the effect unit; runs on the render thread.
#pragma once

#include "engine/fx/CV9fxDLYRVBDsp.h"

class CV9fx026Dsp : public CV9fxDLYRVBDsp {
public:
    CV9fx026Dsp(EffectWorkMemory* memory, int64_t queueCapacity);

    static const DelayReverbClassData& data();
    // The rows that fix the reverb-time and damping tables.
    static const ReverbLaneTable::LaneAnchors& reverbTimeAnchors();
    static const ReverbLaneTable::LaneAnchors& dampingAnchors();
};
