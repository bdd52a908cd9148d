/*
 * Treats each semitone as a step, so a step number is its own note, and builds the same major
 * seventh chord on every one by arithmetic instead of per-step tables.
 */
#include "scale/ChromaticScale.h"

#include "scale/ChordShapes.h"

#include <algorithm>

namespace zem {

namespace {

// Entry i is 7 * i mod 12, for example 21 mod 12 = 9 at i = 3.
constexpr int kCircleOfFifths[12] = {0, 7, 2, 9, 4, 11, 6, 1, 8, 3, 10, 5};
constexpr Chord kVoicedShape = makeChord(0, 4, 7, 11);

} // namespace

int ChromaticScale::stepCount() const {
    return 12;
}

int ChromaticScale::chordSize() const {
    return 4;
}

int ChromaticScale::noteOfStep(int step) const {
    return step;
}

Chord ChromaticScale::chordOfStep(int step) const {
    return makeChord(step, step + 16, step + 7, step + 23, step);
}

Chord ChromaticScale::voicedChord(int step, int inversion, int n) const {
    Chord chord = kVoicedShape;
    // Cut before rotating so the wrap uses the shorter chord: n 3, inversion 1, step 2 gives 6, 9,
    // 14 with Key 2.
    chord.Count = std::clamp(n, 1, 4);
    return transposed(rotated(chord, inversion), step);
}

const uint8_t* ChromaticScale::fixedNoteFlags() const {
    return kNoFixedNotes;
}

const int* ChromaticScale::noteStepOrder() const {
    return kCircleOfFifths;
}

const int* ChromaticScale::chordStepOrder() const {
    return kCircleOfFifths;
}

} // namespace zem
