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

inline int oscillatorMode(const ProgramRecord& p) noexcept { return p.bytes()[ProgramRecord::kOscMode]; }
inline bool isMonoProgram(const ProgramRecord& p) noexcept {
    return p.bytes()[ProgramRecord::kAssignHold] & kProgramMonoBit;
}
inline bool isHoldProgram(const ProgramRecord& p) noexcept {
    return p.bytes()[ProgramRecord::kAssignHold] & kProgramHoldBit;
}

} // namespace zem
