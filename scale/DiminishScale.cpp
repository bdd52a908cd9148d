/*
 * Builds diminished seventh chords on the degrees of two eight-step scales. The classes differ
 * only in their degree table: both look up the step's note and pass it to shared helpers, one for
 * the spread chord and one for the close, invertible chord. Steps must be 0 to 7, as the lookups
 * don't check them.
 */
#include "scale/DiminishScale.h"

#include "scale/ChordShapes.h"

#include <algorithm>

namespace zem {

namespace {

constexpr int kDiminishDegrees[8] = {0, 2, 3, 5, 6, 8, 9, 11};
// Steps 0, 2, 4, 6 are 0, 3, 6, 9 in both tables; the odd steps differ.
constexpr int kCombinationDiminishDegrees[8] = {0, 1, 3, 4, 6, 7, 9, 10};
// Step indices with the even ones first, so the first four kept form the diminished seventh 0, 3,
// 6, 9.
constexpr int kKeepOrder[8] = {0, 2, 4, 6, 1, 3, 5, 7};

// Spread diminished seventh on h: root, tenth, fifth, seventh an octave up.
Chord spreadDiminished(int h) {
    return makeChord(h, h + 15, h + 6, h + 21, h);
}

// Close diminished seventh on h, first n notes, rotated by the inversion.
Chord voicedDiminished(int h, int inversion, int n) {
    Chord chord = makeChord(h, h + 3, h + 6, h + 9, h);
    // Cut before rotating, which wraps at Count: h 2, n 3, inversion 1 gives 5, 8, 14, and Key
    // stays 2.
    chord.Count = std::clamp(n, 1, 4);
    return rotated(chord, inversion);
}

} // namespace

int DiminishScale::stepCount() const {
    return 8;
}
int DiminishScale::chordSize() const {
    return 4;
}
int DiminishScale::noteOfStep(int step) const {
    return kDiminishDegrees[step];
}
Chord DiminishScale::chordOfStep(int step) const {
    return spreadDiminished(noteOfStep(step));
}
Chord DiminishScale::voicedChord(int step, int inversion, int n) const {
    return voicedDiminished(noteOfStep(step), inversion, n);
}
const uint8_t* DiminishScale::fixedNoteFlags() const {
    return kNoFixedNotes;
}
const int* DiminishScale::noteStepOrder() const {
    return kKeepOrder;
}
const int* DiminishScale::chordStepOrder() const {
    return kKeepOrder;
}

int CombinationDiminishScale::stepCount() const {
    return 8;
}
int CombinationDiminishScale::chordSize() const {
    return 4;
}
int CombinationDiminishScale::noteOfStep(int step) const {
    return kCombinationDiminishDegrees[step];
}
Chord CombinationDiminishScale::chordOfStep(int step) const {
    return spreadDiminished(noteOfStep(step));
}
Chord CombinationDiminishScale::voicedChord(int step, int inversion, int n) const {
    return voicedDiminished(noteOfStep(step), inversion, n);
}
const uint8_t* CombinationDiminishScale::fixedNoteFlags() const {
    return kNoFixedNotes;
}
const int* CombinationDiminishScale::noteStepOrder() const {
    return kKeepOrder;
}
const int* CombinationDiminishScale::chordStepOrder() const {
    return kKeepOrder;
}

} // namespace zem
