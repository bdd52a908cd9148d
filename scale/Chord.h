// The chord record that the scale classes and the scale host answer, passed by value
// to the chord pad and the X/Y pad engine. main thread.
#pragma once

#include <cstdint>

namespace zem {

struct Chord {
    // In a scale's answer: semitones above the key (may exceed 11 or go below 0), except
    // the raga drone notes, which are MIDI notes already. In the host's answer: MIDI notes.
    int16_t Notes[4];
    int32_t Count; // valid entries of Notes, 1-4; the rest carry no meaning
    int32_t Key;   // the chord's root, moved together with the notes
};
static_assert(sizeof(Chord) == 16);

} // namespace zem
