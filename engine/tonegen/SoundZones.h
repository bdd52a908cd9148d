// What a starting voice plays: the multisound zone chosen by key, or the drum key and
// drum sound of a drum note, resolved from a SoundSet into sample positions, pitch and
// the level, decay, cutoff and resonance factors. Render thread (voice start); no state.
#pragma once

#include "engine/host/ProgramRecord.h"
#include "engine/tonegen/SoundSet.h"
#include "engine/tonegen/SoundSourceLayout.h"

#include <cstdint>

namespace zem {

// The playback set-up of a resolved zone or drum sound.
struct ZonePlayback {
    uint32_t start = 0;     // sample index of the first fetch
    uint32_t loopStart = 0; // sample index
    uint32_t end = 0;       // sample index
    bool loopOn = false;
    int32_t pitch = 0;           // 1/128 semitone; 0 plays the sample at step 1.0
    int32_t levelFactor = 32768; // level x 330 + 32768
    int32_t decayFactor = 32768; // decay scale x 330 + 32768
    int32_t cutoffOffset = 0;
    int32_t resonanceOffset = 0;
};

struct DrumPlayback : ZonePlayback {
    int key = -1; // the drum key found (0-127)
};

class SoundZones {
public:
    // Source 39's (source, number) pair; any other source is returned as it is.
    static MultisoundRef resolveSource39(int source, int number) noexcept;

    // Zone fine tune (-100..99, 99 = one semitone) in 1/128 semitone:
    // round(v x 128 / 99), halves away from zero, limited to -128..127.
    static int32_t fineTunePitch(int fineTune) noexcept;

    // The source's table row for the multisound number (source 39 remapped, numbers clamped,
    // sources without a table play source 0's); null when the set has no such row.
    static const MultisoundRecord* multisoundRow(const SoundSet& set, int source, int number) noexcept;

    // The first zone of the multisound whose top key >= key (key = note + octave shift);
    // null when every zone lies below it or the zones leave the source's zone table.
    static const ZoneRecord* findZone(const SoundSet& set, int source, int number, int key) noexcept;

    // Multisound zone of a note: fineTune 0..127 (1/128 semitone), octaveShift in semitones.
    // False (out untouched) when no zone covers note + octave shift.
    static bool multisoundZone(const SoundSet& set, int source, int number, int note, int fineTune,
                               int octaveShift, ZonePlayback& out) noexcept;

    // First key from note upward (the start clamped to 0) whose drum-sound number is
    // non-zero; -1 when there is none up to 127. keys: the kit's 128 key records.
    static int findDrumKey(const DrumKeyRecord* keys, int note) noexcept;

    // The drum-sound row of a 1-based sound number (clamped to the source's count);
    // null for number 0 or a set without rows.
    static const DrumSoundRecord* drumSoundRow(const SoundSet& set, int source, int soundNumber) noexcept;

    // Drum sound of a drum note: the key found upward from note plays transposed down by the
    // distance, tuned by key byte 7 (tenths of a semitone); level, decay, cutoff and
    // resonance come from the key record. False when no key or no row is found.
    static bool drumSoundZone(const SoundSet& set, const DrumKeyRecord* keys, int note, int fineTune,
                              DrumPlayback& out) noexcept;
};

} // namespace zem
