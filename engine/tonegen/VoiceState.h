// Per-voice state that lives beside the four-lane voice blocks: who the voice plays
// for, the zone note, the control-rate countdown, its envelopes and modulation
// generators. Written at voice start, by note handling and by the control-rate
// step; render thread (under the engine lock).
#pragma once

#include "engine/host/ProgramRecord.h"
#include "engine/host/TrackRecord.h"
#include "engine/tonegen/EnvelopeGenerator.h"
#include "engine/tonegen/ModulationGenerator.h"
#include "engine/tonegen/ToneGeneratorConstants.h"

#include <cstdint>

namespace zem {

struct VoiceState {
    // Identity, recorded at voice start.
    int32_t part = 0;       // 0..8
    int32_t oscillator = 0; // 0 OSC 1, 1 OSC 2
    int32_t partner = -1;
    int32_t key = 0; // as received
    int32_t velocity = 0;
    int32_t note = 0;                         // the note the zone search was given
    const TrackRecord* track = nullptr;       // not owned
    const ProgramRecord* program = nullptr;   // not owned
    const uint8_t* oscillatorBlock = nullptr; // 41 bytes inside program; not owned

    // Tuning and pitch, 1/128 semitone.
    int32_t scaleOffset = 0; // u of the scale at voice start
    int32_t zonePitch = 0;   // from the zone search; 0 plays the sample at its recorded pitch
    int32_t pitch = 0;       // the last control period's pitch
    int32_t filterSet = 0;   // interpolation filter set 0..15

    // What the zone or drum key gives the voice, and what voice start derives from its key
    // and velocity.
    int32_t levelFactor = 32768;     // zone level x 330 + 32,768
    int32_t cutoffOffset = 0;        // zone or drum key, signed
    int32_t resonanceOffset = 0;     // drum key, signed
    int32_t keyboardLevelOffset = 0; // -8192..8188
    int32_t velocityFactor = 0;      // velocity curve value 60..16383

    // Cutoff and amplitude as the control-rate step last left them.
    int32_t cutoffIndex = 0; // 0..8191
    int32_t lastLevel = 0;   // amplitude level a before the VDA EG

    // Control.
    int32_t controlCountdown = kControlPeriod; // samples to the next control update
    bool running = false;                      // targets follow the control-rate step
    int32_t retireCounter = 0;                 // control periods since a one-shot ended
    int32_t secondPair = 0;                    // 1: the voice sounds on its part's second pair
    float panPosition = 0.0f;                  // -1 (left) .. 1 (right) from the part's or drum key's pan
    int32_t decayFactor = 32768;               // zone's or drum key's decay scale, 32,768 = unscaled

    VoiceEnvelopes envelopes; // pitch, VDF and VDA EGs
    ModulationGenerator pitchMg;
    ModulationGenerator vdfMg;
    ModulationGenerator vdaMg;

    bool vdaEgFinished() const noexcept { return envelopes.vda.stage >= kEgFinished; }
};

} // namespace zem
