// Effect type 2, "Ensemble Hall": the reverb family with this type's class data
// (all-pass and comb delays, collector gains, reflection taps, tables).
// Made on the main thread with the effect unit; runs on the render thread.
#pragma once

#include "engine/fx/CV9fxREVDsp.h"

class CV9fx002Dsp : public CV9fxREVDsp {
public:
    CV9fx002Dsp(EffectWorkMemory* memory, int64_t queueCapacity);

    static const ReverbClassData& data();
    // The rows of the reverb-time table that fix it (rows 0, 48 and 97 of each lane).
    static const ReverbLaneTable::LaneAnchors& reverbTimeAnchors();
};
