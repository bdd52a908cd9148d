// Compile-time chord arithmetic shared by the scale classes: the spread shapes A-E and
// close shapes a-e, transposition and the inversion rotation. Everything is constexpr,
// so the per-step chord tables are constant data built by the compiler.
#pragma once

#include "scale/Chord.h"

#include <array>
#include <cstddef>

namespace zem {

constexpr int kScaleMaxSteps = 12; // no scale has more degrees per octave

constexpr int floorDiv(int a, int b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
constexpr int floorMod(int a, int b) {
    return a - floorDiv(a, b) * b;
}

constexpr Chord makeChord(int a, int b, int c, int d, int key = 0) {
    return Chord{
        {static_cast<int16_t>(a), static_cast<int16_t>(b), static_cast<int16_t>(c), static_cast<int16_t>(d)},
        4,
        key};
}

// Semitones above the root. Spread: root, tenth, fifth, seventh an octave up.
// An unknown letter gives Count 0, which the tables' static_asserts reject.
constexpr Chord spreadShape(char letter) {
    switch (letter) {
    case 'A':
        return makeChord(0, 16, 7, 23);
    case 'B':
        return makeChord(0, 15, 7, 22);
    case 'C':
        return makeChord(0, 16, 7, 22);
    case 'D':
        return makeChord(0, 15, 6, 22);
    case 'E':
        return makeChord(0, 15, 6, 21);
    default:
        return Chord{{0, 0, 0, 0}, 0, 0};
    }
}

constexpr Chord closeShape(char letter) {
    switch (letter) {
    case 'a':
        return makeChord(0, 4, 7, 11);
    case 'b':
        return makeChord(0, 3, 7, 10);
    case 'c':
        return makeChord(0, 4, 7, 10);
    case 'd':
        return makeChord(0, 3, 6, 10);
    case 'e':
        return makeChord(0, 3, 6, 9);
    default:
        return Chord{{0, 0, 0, 0}, 0, 0};
    }
}

using StepChords = std::array<Chord, kScaleMaxSteps>;

// One chord per letter, in step order: "ABBACBD" or "bdabcae".
template <std::size_t N> constexpr StepChords chordsFromLetters(const char (&letters)[N]) {
    static_assert(N - 1 <= kScaleMaxSteps);
    StepChords chords{};
    for (std::size_t i = 0; i + 1 < N; ++i)
        chords[i] = (letters[i] >= 'a') ? closeShape(letters[i]) : spreadShape(letters[i]);
    return chords;
}

// The same chord for each of the first `steps` degrees.
constexpr StepChords sameChordForEveryStep(Chord chord, int steps) {
    StepChords chords{};
    for (int i = 0; i < steps; ++i) chords[i] = chord;
    return chords;
}

// Every valid chord of the first `steps` entries has four notes: catches a mistyped letter.
constexpr bool everyChordComplete(const StepChords& chords, int steps) {
    for (int i = 0; i < steps; ++i)
        if (chords[i].Count != 4) return false;
    return true;
}

// Adds `semitones` to the valid notes and to Key.
constexpr Chord transposed(Chord chord, int semitones) {
    for (int j = 0; j < chord.Count; ++j) chord.Notes[j] = static_cast<int16_t>(chord.Notes[j] + semitones);
    chord.Key += semitones;
    return chord;
}

// Inversion by rotation: note j becomes x[(v + j) mod n] + 12 * floor((v + j) / n), so a
// positive inversion moves the lowest notes up an octave and a negative one moves the
// highest notes down. Key is left as it is.
constexpr Chord rotated(const Chord& chord, int inversion) {
    Chord result = chord;
    const int n = chord.Count;
    for (int j = 0; j < n; ++j) {
        const int k = inversion + j;
        result.Notes[j] = static_cast<int16_t>(chord.Notes[floorMod(k, n)] + 12 * floorDiv(k, n));
    }
    return result;
}

} // namespace zem
