// Four voices side by side in structure-of-arrays form: the per-sample playback,
// ramp, filter and output state that the voice renderer reads and writes.
// Allocated once by the tone generator; written by voice start and the control-rate
// step, read and advanced by renderVoiceGroup, all on the render thread (under the engine lock).
#pragma once

#include "engine/tonegen/InterpolationFilterSet.h"

#include <cstdint>

namespace zem {

constexpr int kVoiceLaneCount = 4;   // voices per block; voice v is lane v % 4 of block v / 4
constexpr int kVoiceBlockLimit = 16; // blocks of the 64-voice limit that the renderer visits

struct alignas(16) VoiceBlock {
    using Lanes = float[kVoiceLaneCount];

    int32_t activeMask = 0; // bit l set while lane l sounds

    // Sample playback. Positions are sample indexes into the wave data.
    const int16_t* waveData[kVoiceLaneCount] =
        {};                                    // start of the shared wave data; null = none loaded; not owned
    uint32_t waveLength[kVoiceLaneCount] = {}; // samples in the wave data; no read goes past it
    uint32_t position[kVoiceLaneCount] = {};   // index of the next fetch (x0 of the 8-tap window)
    alignas(16) Lanes fraction = {};           // 0 <= fraction < 1
    alignas(16) Lanes step = {};               // wave samples per output sample
    uint32_t loopStart[kVoiceLaneCount] = {};
    uint32_t loopEnd[kVoiceLaneCount] = {};    // the sample end: loop end, or the one-shot end
    int32_t loopOn[kVoiceLaneCount] = {};      // non-zero: wrap back to loopStart at loopEnd
    int32_t sampleEnded[kVoiceLaneCount] = {}; // -1 once a one-shot sample has reached its end
    const InterpolationFilterSet* interpolationFilter[kVoiceLaneCount] = {}; // null reads as set 0; not owned

    // Control-rate targets with per-sample ramps: current moves by step until it meets target.
    alignas(16) Lanes cutoffCurrent = {}; // one-pole pole p, 0..1
    alignas(16) Lanes cutoffTarget = {};
    alignas(16) Lanes cutoffStep = {};
    alignas(16) Lanes resonanceCurrent = {}; // feedback delay coefficient G
    alignas(16) Lanes resonanceTarget = {};
    alignas(16) Lanes resonanceStep = {};
    alignas(16) Lanes feedback = {}; // resonance feedback amount k, 0..3.9

    // Filter states: four one-pole stages and the delayed feedback tap.
    alignas(16) Lanes s1 = {};
    alignas(16) Lanes s2 = {};
    alignas(16) Lanes s3 = {};
    alignas(16) Lanes s4 = {};
    alignas(16) Lanes f = {};

    alignas(16) Lanes amplitudeCurrent = {}; // linear gain
    alignas(16) Lanes amplitudeTarget = {};
    alignas(16) Lanes amplitudeStep = {};
    alignas(16) Lanes panLeftCurrent = {}; // linear gain
    alignas(16) Lanes panLeftTarget = {};
    alignas(16) Lanes panLeftStep = {};
    alignas(16) Lanes panRightCurrent = {};
    alignas(16) Lanes panRightTarget = {};
    alignas(16) Lanes panRightStep = {};

    // The left and right accumulators of the voice's part pair; not owned. Never null
    // while the lane's mask bit is set.
    float* outLeft[kVoiceLaneCount] = {};
    float* outRight[kVoiceLaneCount] = {};
};

} // namespace zem
