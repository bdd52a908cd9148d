// Effect type 27, "Delay / Room": the delay-plus-reverb family with the room's
// all-pass and comb delays, collector gains, input filter and tables. Made on
// the main thread with the effect unit; runs on the render thread.
#pragma once

#include "engine/fx/CV9fxDLYRVBDsp.h"

class CV9fx027Dsp : public CV9fxDLYRVBDsp {
public:
    CV9fx027Dsp(EffectWorkMemory* memory, int64_t queueCapacity);

    static const DelayReverbClassData& data();
    // The rows that fix the reverb-time and damping tables.
    static const ReverbLaneTable::LaneAnchors& reverbTimeAnchors();
    static const ReverbLaneTable::LaneAnchors& dampingAnchors();
};
