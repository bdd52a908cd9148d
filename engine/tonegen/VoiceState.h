// Per-voice state that lives beside the four-lane voice blocks: who the voice plays
// for, the zone note, the control-rate countdown and the VDA EG stage that tells
// a finished voice. Written at voice start, by note handling and by the control-rate
// step; render thread (under the engine lock).
#pragma once

#include "engine/host/ProgramRecord.h"
#include "engine/host/TrackRecord.h"
#include "engine/tonegen/ToneGeneratorConstants.h"

#include <cstdint>

namespace zem {

struct VoiceState {
    // Identity, recorded at voice start.
    int32_t part = 0;        // 0..8
    int32_t oscillator = 0;  // 0 OSC 1, 1 OSC 2
    int32_t partner = -1;
    int32_t key = 0;         // as received
    int32_t velocity = 0;
    int32_t note = 0;        // the note the zone search was given
    const TrackRecord* track = nullptr;     // not owned
    const ProgramRecord* program = nullptr; // not owned
    const uint8_t* oscillatorBlock = nullptr; // 41 bytes inside program; not owned

    // Control.
    int32_t controlCountdown = kControlPeriod; // samples to the next control update
    bool running = false;                      // targets follow the control-rate step
    int32_t retireCounter = 0;                 // control periods since a one-shot ended
    int32_t secondPair = 0;                    // 1: the voice sounds on its part's second pair
    float panPosition = 0.0f;                  // -1 (left) .. 1 (right) from the part's or drum key's pan
    int32_t vdaEgStage = kEgStageFinished;     // 0 attack .. 4 release or fade, 5 finished

    bool vdaEgFinished() const noexcept { return vdaEgStage >= kEgStageFinished; }
};

} // namespace zem
