// The bytes of the playing track, program and drum key records that the tone
// generator's note handling reads, as named bits and small readers. Any thread.
#pragma once

#include "engine/host/ProgramRecord.h"
#include "engine/host/TrackRecord.h"

#include <cstdint>

namespace zem {

// ProgramRecord byte 13.
constexpr int kOscModeSingle = 0;
constexpr int kOscModeDouble = 1;
constexpr int kOscModeDrums = 2;

// ProgramRecord byte 14.
constexpr uint8_t kProgramMonoBit = 1 << 0;
constexpr uint8_t kProgramHoldBit = 1 << 1; // note-offs ignored; drum keys decide for themselves

// TrackRecord byte 12.
constexpr uint8_t kTrackRespondsToDamper = 1 << 1;
constexpr uint8_t kTrackRespondsToPressure = 1 << 2;
constexpr uint8_t kTrackRespondsToControllers = 1 << 3;

// DrumKeyRecord byte 4.
constexpr uint8_t kDrumKeyNoteOffUnderHold = 1 << 0;
constexpr uint8_t kDrumKeyPlays = 1 << 1;

// OscillatorBlock (41 bytes) of OSC 1 and OSC 2 inside the program.
constexpr size_t kOsc1Block = 84;
constexpr size_t kOsc2Block = 125;
constexpr size_t kOsc2Interval = 21;   // signed semitones
constexpr size_t kOsc2Detune = 22;     // signed
constexpr size_t kOsc2StartDelay = 23; // 0..99

// ProgramRecord bytes of the aftertouch and pitch-bend routings (signed).
constexpr size_t kPressureToPitch = 45;     // semitones per full pressure, -12..12
constexpr size_t kPressureToCutoff = 47;    // -99..99
constexpr size_t kPressureToAmplitude = 50; // -99..99
constexpr size_t kBendRange = 51;           // semitones, -12..12
constexpr size_t kBendToCutoff = 52;        // -99..99

// OscillatorBlock bytes of pitch, filter and level that voice start and the control-rate
// step read (the EG bytes belong to the envelope generators).
struct OscillatorBlock {
    static constexpr size_t kVelocityToPitchEg = 7; // signed -99..99
    static constexpr size_t kCutoff = 8;            // 0..99
    static constexpr size_t kResonance = 9;         // bits 0-6 0..99; bit 7 classic filter (no resonance)
    static constexpr size_t kCutoffCentreKey = 10;  // 0..127
    static constexpr size_t kKeyboardToCutoff = 11; // signed -99..99
    static constexpr size_t kVdfEgIntensity = 12;   // 0..99
    static constexpr size_t kVelocityToVdfEg = 15;  // signed -99..99
    static constexpr size_t kLevel = 24;            // 0..99
    static constexpr size_t kLevelCentreKey = 25;   // 0..127
    static constexpr size_t kKeyboardToLevel = 26;  // signed -99..99
    static constexpr size_t kVelocityToLevel = 27;  // signed -99..99

    static constexpr uint8_t kClassicFilterBit = 0x80;
};

inline int oscillatorMode(const ProgramRecord& p) noexcept {
    return p.bytes()[ProgramRecord::kOscMode];
}
inline bool isMonoProgram(const ProgramRecord& p) noexcept {
    return p.bytes()[ProgramRecord::kAssignHold] & kProgramMonoBit;
}
inline bool isHoldProgram(const ProgramRecord& p) noexcept {
    return p.bytes()[ProgramRecord::kAssignHold] & kProgramHoldBit;
}

} // namespace zem
