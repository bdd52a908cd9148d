/*
 * Pairs a melody note, relative to the key, with drone notes that are already MIDI notes.
 * Subclasses supply the degrees and may replace the keep order. chordOfStep uses one fixed drone,
 * while voicedChord lets the inversion choose the drone row and leaves the melody note in place.
 */
#include "scale/RagaScale.h"

#include "scale/ChordShapes.h"

#include <algorithm>

namespace zem {

// The middle row, index 4 for inversion 0, is the same drone that chordOfStep uses.
const int ragaDroneRows[kRagaDroneInversions][3] = {
    {19, 28, 36}, {24, 31, 40}, {28, 36, 43}, {31, 40, 48}, {36, 43, 52},
    {40, 48, 55}, {43, 52, 60}, {48, 55, 64}, {52, 60, 67},
};

namespace {

constexpr int kRagaSteps = 7;
// Lines up with Notes: entry 0 is the melody, 1 to 3 the drone, so the melody must stay first.
constexpr uint8_t kDroneFlags[4] = {0, 1, 1, 1};
constexpr int kBhairavDegrees[kRagaSteps] = {0, 1, 4, 5, 7, 8, 11};
constexpr int kGamanasramaDegrees[kRagaSteps] = {0, 1, 4, 6, 7, 9, 11};
constexpr int kTodiDegrees[kRagaSteps] = {0, 1, 3, 6, 7, 8, 11};
constexpr int kArabicDegrees[kRagaSteps] = {0, 2, 4, 5, 6, 8, 10};
constexpr int kRagaKeepOrder[kRagaSteps] = {0, 4, 5, 2, 1, 6, 3};
constexpr int kArabicKeepOrder[kRagaSteps] = {0, 4, 6, 2, 1, 5, 3};

} // namespace

int RagaScale::stepCount() const {
    return kRagaSteps;
}

int RagaScale::chordSize() const {
    return 4;
}

int RagaScale::noteOfStep(int step) const {
    return degreeTable()[step];
}

Chord RagaScale::chordOfStep(int step) const {
    const int h = degreeTable()[step];
    return makeChord(h, 36, 43, 52, h);
}

// The melody note over the drone row of the inversion; one note moves by whole octaves.
// An inversion outside -4 to 4 takes the nearest drone row rather than reading past the table.
Chord RagaScale::voicedChord(int step, int inversion, int n) const {
    const int h = degreeTable()[step];
    if (n <= 1) {
        // Without a drone to choose, the inversion shifts the note and Key: degree 4 at inversion
        // 1 gives 16.
        const int note = h + 12 * inversion;
        return Chord{{static_cast<int16_t>(note), 0, 0, 0}, 1, note};
    }
    const int* drone = ragaDroneRows[std::clamp(inversion, -4, 4) + 4];
    Chord chord = makeChord(h, drone[0], drone[1], drone[2], h);
    // Trims from the end, so the melody stays: degree 4, inversion 1, n 3 gives 4, 40, 48.
    chord.Count = std::min(n, 4);
    return chord;
}

const uint8_t* RagaScale::fixedNoteFlags() const {
    return kDroneFlags;
}

const int* RagaScale::noteStepOrder() const {
    return stepOrderTable();
}

const int* RagaScale::chordStepOrder() const {
    return stepOrderTable();
}

// The default order; ArabicScale overrides it, keeping step 6 third where this one keeps step 5.
const int* RagaScale::stepOrderTable() const {
    return kRagaKeepOrder;
}

const int* RagaBhairavScale::degreeTable() const {
    return kBhairavDegrees;
}
const int* RagaGamanasramaScale::degreeTable() const {
    return kGamanasramaDegrees;
}
const int* RagaTodiScale::degreeTable() const {
    return kTodiDegrees;
}
const int* ArabicScale::degreeTable() const {
    return kArabicDegrees;
}
const int* ArabicScale::stepOrderTable() const {
    return kArabicKeepOrder;
}

} // namespace zem
