/*
 * Answers notes and chords for the modes and interval scales from constant rows that each subclass
 * picks through row(). The two chord calls work differently: chordOfStep shifts a stored shape by
 * the degree, while voicedChord picks scale degrees by the row's pattern, wraps them into higher
 * octaves and hands them to rotated. No state is kept between calls. Steps are not checked and
 * must lie in 0 to stepCount() - 1.
 */
#include "scale/DiatonicScale.h"

#include "scale/ChordShapes.h"

#include <algorithm>

namespace zem {

// Entries of the step arrays from `steps` on are zero padding; `pattern` has four entries whatever
// the step count.
struct DiatonicRow {
    int steps;
    // Semitones above the key, ascending from 0 and below 12, which lets voicedChord add 12 for
    // each wrap.
    int degrees[kScaleMaxSteps];
    // Step indices, not semitones; the same holds for chordOrder.
    int noteOrder[kScaleMaxSteps];
    int chordOrder[kScaleMaxSteps];
    // Offsets counted in scale steps, so the semitone distance depends on the step they start
    // from.
    int pattern[4];
    StepChords degreeChords; // relative to the degree
};

namespace {

// Step 4 shows both chord paths: chordOfStep puts shape C on 7 for 7, 23, 14, 29, and voicedChord
// takes degrees 4, 6, 8, 10 for 7, 11, 14, 17.
constexpr DiatonicRow kIonian{7,
                              {0, 2, 4, 5, 7, 9, 11},
                              {0, 4, 5, 2, 1, 6, 3},
                              {0, 3, 4, 5, 2, 1, 6},
                              {0, 2, 4, 6},
                              chordsFromLetters("ABBACBD")};
constexpr DiatonicRow kDorian{7,
                              {0, 2, 3, 5, 7, 9, 10},
                              {0, 4, 6, 2, 3, 1, 5},
                              {0, 3, 4, 6, 2, 1, 5},
                              {0, 2, 4, 6},
                              chordsFromLetters("BBACBDA")};
constexpr DiatonicRow kPhrygian{7,
                                {0, 1, 3, 5, 7, 8, 10},
                                {0, 4, 6, 2, 3, 1, 5},
                                {0, 3, 6, 2, 1, 5, 4},
                                {0, 2, 4, 6},
                                chordsFromLetters("BACBDAB")};
constexpr DiatonicRow kLydian{7,
                              {0, 2, 4, 6, 7, 9, 11},
                              {0, 4, 5, 2, 1, 6, 3},
                              {0, 4, 5, 2, 1, 6, 3},
                              {0, 2, 4, 6},
                              chordsFromLetters("ACBDABB")};
constexpr DiatonicRow kMixolydian{7,
                                  {0, 2, 4, 5, 7, 9, 10},
                                  {0, 4, 6, 2, 1, 5, 3},
                                  {0, 3, 4, 6, 1, 5, 2},
                                  {0, 2, 4, 6},
                                  chordsFromLetters("CBDABBA")};
constexpr DiatonicRow kAeolian{7,
                               {0, 2, 3, 5, 7, 8, 10},
                               {0, 4, 6, 2, 3, 1, 5},
                               {0, 3, 4, 6, 2, 5, 1},
                               {0, 2, 4, 6},
                               chordsFromLetters("BDABBAC")};
constexpr DiatonicRow kLocrian{7,
                               {0, 1, 3, 5, 6, 8, 10},
                               {0, 2, 4, 6, 3, 1, 5},
                               {0, 3, 2, 4, 6, 1, 5},
                               {0, 2, 4, 6},
                               chordsFromLetters("DABBACB")};
// The shape uses even offsets only, so it stays inside the scale on each degree. With six steps
// the pattern's last offset, 6, is the octave: step 0 is voiced 0, 4, 8, 12.
constexpr DiatonicRow kWholeTone{6,
                                 {0, 2, 4, 6, 8, 10},
                                 {0, 2, 4, 5, 1, 3},
                                 {0, 2, 4, 5, 1, 3},
                                 {0, 2, 4, 6},
                                 sameChordForEveryStep(makeChord(0, 16, 20, 12), 6)};
// With four steps, offsets 0 to 3 use each degree once: step 0 is voiced 0, 3, 6, 9.
constexpr DiatonicRow kMinor3rd{
    4, {0, 3, 6, 9}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, sameChordForEveryStep(spreadShape('E'), 4)};
// Only three degrees exist, so offset 3 wraps to the octave: 0, 4, 8, 12.
constexpr DiatonicRow kMajor3rd{3,         {0, 4, 8},    {0, 1, 2},
                                {0, 1, 2}, {0, 1, 2, 3}, sameChordForEveryStep(makeChord(0, 16, 20, 12), 3)};
constexpr DiatonicRow kInterval4th{
    3, {0, 5, 10}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2, 3}, sameChordForEveryStep(makeChord(0, 17, 19, 12), 3)};
// The stored shape stacks fifths, 0, 7, 14, 21, but the pattern wraps every two steps and voices
// step 0 as 0, 7, 12, 19.
constexpr DiatonicRow kInterval5th{2,      {0, 7},       {0, 1},
                                   {0, 1}, {0, 1, 2, 3}, sameChordForEveryStep(makeChord(0, 7, 14, 21), 2)};
// A single degree makes each pattern offset a full octave, so the voiced chord is 0, 12, 24, 36.
constexpr DiatonicRow kOctave{1,   {0},          {0},
                              {0}, {0, 1, 2, 3}, sameChordForEveryStep(makeChord(0, 12, 24, 36), 1)};

// Besides the letter strings, this catches a count given to sameChordForEveryStep that differs
// from the row's `steps`.
constexpr bool rowComplete(const DiatonicRow& row) {
    return row.steps >= 1 && row.steps <= kScaleMaxSteps && everyChordComplete(row.degreeChords, row.steps) &&
           (row.steps == kScaleMaxSteps || row.degreeChords[row.steps].Count == 0);
}
static_assert(rowComplete(kIonian) && rowComplete(kDorian) && rowComplete(kPhrygian) &&
              rowComplete(kLydian) && rowComplete(kMixolydian) && rowComplete(kAeolian) &&
              rowComplete(kLocrian) && rowComplete(kWholeTone) && rowComplete(kMinor3rd) &&
              rowComplete(kMajor3rd) && rowComplete(kInterval4th) && rowComplete(kInterval5th) &&
              rowComplete(kOctave));

} // namespace

int DiatonicScale::stepCount() const {
    return row().steps;
}

int DiatonicScale::chordSize() const {
    return 4;
}

int DiatonicScale::noteOfStep(int step) const {
    return degreeTable()[step];
}

// The stored shape has Key 0, so the shift also turns Key into the degree.
Chord DiatonicScale::chordOfStep(int step) const {
    return transposed(degreeChord(step), degreeTable()[step]);
}

// Stacks the pattern's degrees above `step`, wrapping into the next octaves, then inverts.
Chord DiatonicScale::voicedChord(int step, int inversion, int n) const {
    const int steps = stepCount();
    const int* degrees = degreeTable();
    const int* pattern = chordTonePattern();
    Chord chord = makeChord(0, 0, 0, 0);
    // Below 1 becomes one note, and the upper limit keeps the loop inside Notes and the pattern.
    // One note needs no branch of its own: rotated moves it by 12 per inversion.
    chord.Count = std::clamp(n, 1, 4);
    for (int j = 0; j < chord.Count; ++j) {
        // Ionian step 6 gives d = 6, 8, 10, 12, hence 11, 14, 17, 21. A negative step would break
        // this, as % and / round toward zero and the index would go below 0.
        const int d = pattern[j] + step;
        chord.Notes[j] = static_cast<int16_t>(degrees[d % steps] + 12 * (d / steps));
    }
    // Taken before the rotation so Key stays on the uninverted degree, even for a single note.
    chord.Key = chord.Notes[0];
    // Ionian step 0 at inversion -1 turns 0, 4, 7, 11 into -1, 0, 4, 7.
    return rotated(chord, inversion);
}

const uint8_t* DiatonicScale::fixedNoteFlags() const {
    return kNoFixedNotes;
}

const int* DiatonicScale::noteStepOrder() const {
    return noteOrderTable();
}

const int* DiatonicScale::chordStepOrder() const {
    return chordOrderTable();
}

// Points into a static constant, so it stays valid without the scale object.
const int* DiatonicScale::degreeTable() const {
    return row().degrees;
}

const int* DiatonicScale::noteOrderTable() const {
    return row().noteOrder;
}

const int* DiatonicScale::chordOrderTable() const {
    return row().chordOrder;
}

Chord DiatonicScale::degreeChord(int step) const {
    return row().degreeChords[step];
}

const int* DiatonicScale::chordTonePattern() const {
    return row().pattern;
}

const DiatonicRow& IonianScale::row() const {
    return kIonian;
}
const DiatonicRow& DorianScale::row() const {
    return kDorian;
}
const DiatonicRow& PhrygianScale::row() const {
    return kPhrygian;
}
const DiatonicRow& LydianScale::row() const {
    return kLydian;
}
const DiatonicRow& MixolydianScale::row() const {
    return kMixolydian;
}
const DiatonicRow& AeolianScale::row() const {
    return kAeolian;
}
const DiatonicRow& LocrianScale::row() const {
    return kLocrian;
}
const DiatonicRow& WholeToneScale::row() const {
    return kWholeTone;
}
const DiatonicRow& Minor3rdScale::row() const {
    return kMinor3rd;
}
const DiatonicRow& Major3rdScale::row() const {
    return kMajor3rd;
}
const DiatonicRow& Interval4thScale::row() const {
    return kInterval4th;
}
const DiatonicRow& Interval5thScale::row() const {
    return kInterval5th;
}
const DiatonicRow& OctaveScale::row() const {
    return kOctave;
}

} // namespace zem
