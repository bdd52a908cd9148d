/*
 * Answers notes and four-note chords for fifteen scales by table lookup. A public call goes
 * through a virtual accessor to row(), which each subclass overrides to name its constant row.
 * chordOfStep moves a spread shape onto the step's chord root; voicedChord does the same with a
 * close shape, trims it and rotates it. Nothing is stored or changed, so calls may come in any
 * order, but step must lie in 0 to stepCount() - 1 because the lookups don't check it.
 */
#include "scale/ChordScale.h"

#include "scale/ChordShapes.h"

#include <algorithm>

namespace zem {

using StepTable = std::array<int, kScaleMaxSteps>;

// The arrays have room for twelve steps and are zero-filled from `steps` on, so a zero there is
// padding and not a degree.
struct ChordScaleRow {
    int steps;
    StepTable degrees;
    // Both orders hold step indices, not semitones, and each is a permutation of 0 to steps - 1.
    StepTable noteOrder;
    StepTable chordOrder;
    StepTable roots;   // the degrees, except where a chord sits on another root
    StepChords spread; // chord-pad shapes A-E
    StepChords close;  // pitch-pad shapes a-e
};

namespace {

// N is deduced from the string literal and counts its terminator, so seven letters arrive as N =
// 8; chordsFromLetters needs it to check the length at compile time.
template <std::size_t N>
constexpr ChordScaleRow chordRow(int steps, StepTable degrees, StepTable notes, StepTable chords,
                                 StepTable roots, const char (&spread)[N], const char (&close)[N]) {
    return ChordScaleRow{
        steps, degrees, notes, chords, roots, chordsFromLetters(spread), chordsFromLetters(close)};
}

// For scales whose chords sit on their own degrees: the degrees are passed again as the roots.
template <std::size_t N>
constexpr ChordScaleRow chordRow(int steps, StepTable degrees, StepTable notes, StepTable chords,
                                 const char (&spread)[N], const char (&close)[N]) {
    return chordRow(steps, degrees, notes, chords, degrees, spread, close);
}

// The two letter strings name the same qualities, so both pads agree in harmony: B is 0, 15, 7, 22
// and b is 0, 3, 7, 10, the same notes with the third and seventh an octave lower.
constexpr ChordScaleRow kHarmonicMinor =
    chordRow(7, {0, 2, 3, 5, 7, 8, 11}, {0, 4, 5, 2, 3, 1, 6}, {0, 3, 4, 5, 2, 1, 6}, "BDABCAE", "bdabcae");
constexpr ChordScaleRow kMelodicMinor =
    chordRow(7, {0, 2, 3, 5, 7, 9, 11}, {0, 4, 5, 2, 3, 1, 6}, {0, 3, 4, 5, 2, 1, 6}, "BBACCDD", "bbaccdd");
// The roots differ from the degrees at steps 2 and 3. Step 3 sounds 4 as a single note, but its
// chord is shape E on 6: 6, 21, 12, 27.
constexpr ChordScaleRow kMajorBlues = chordRow(6, {0, 2, 3, 4, 7, 9}, {0, 4, 5, 3, 1, 2}, {0, 2, 4, 5, 1, 3},
                                               {0, 2, 5, 6, 7, 9}, "CBCECC", "cbcecc");
constexpr ChordScaleRow kMinorBlues = chordRow(6, {0, 3, 5, 6, 7, 10}, {0, 4, 5, 1, 2, 3}, {0, 3, 4, 5, 1, 2},
                                               {0, 2, 3, 5, 7, 8}, "BDCBCC", "bdcbcc");
constexpr ChordScaleRow kMajorPentatonic =
    chordRow(5, {0, 2, 4, 7, 9}, {0, 3, 4, 2, 1}, {0, 3, 4, 2, 1}, "ABBCB", "abbcb");
constexpr ChordScaleRow kMinorPentatonic =
    chordRow(5, {0, 3, 5, 7, 10}, {0, 3, 4, 1, 2}, {0, 3, 4, 1, 2}, "BABBC", "babbc");
constexpr ChordScaleRow kBaliIslandPelog =
    chordRow(5, {0, 1, 3, 7, 8}, {0, 3, 4, 2, 1}, {0, 3, 4, 2, 1}, "BACDA", "bacda");
constexpr ChordScaleRow kChinese =
    chordRow(5, {0, 4, 6, 7, 11}, {0, 3, 4, 1, 2}, {0, 3, 4, 1, 2}, "ABDAB", "abdab");
constexpr ChordScaleRow kEgyptian =
    chordRow(5, {0, 2, 5, 7, 10}, {0, 3, 4, 2, 1}, {0, 2, 3, 4, 1}, "BBCBA", "bbcba");
// Only step 3 is moved: its note is 6, its chord stands on 5.
constexpr ChordScaleRow kGypsy =
    chordRow(7, {0, 2, 3, 6, 7, 8, 11}, {0, 4, 5, 2, 1, 6, 3}, {0, 3, 4, 5, 1, 2, 6}, {0, 2, 3, 5, 7, 8, 11},
             "BDABCCE", "bdabcce");
constexpr ChordScaleRow kHawaiian =
    chordRow(5, {0, 2, 3, 7, 9}, {0, 3, 4, 2, 1}, {0, 3, 4, 2, 1}, "BBABD", "bbabd");
constexpr ChordScaleRow kJapanese =
    chordRow(5, {0, 1, 5, 7, 8}, {0, 3, 4, 2, 1}, {0, 3, 4, 2, 1}, "BABDA", "babda");
// Only the last step is moved: the note is 11, while chord B on 9 gives 9, 24, 16, 31.
constexpr ChordScaleRow kRyukyu =
    chordRow(5, {0, 4, 5, 7, 11}, {0, 3, 4, 1, 2}, {0, 2, 3, 4, 1}, {0, 4, 5, 7, 9}, "ABACB", "abacb");
constexpr ChordScaleRow kSpanish = chordRow(8, {0, 1, 3, 4, 5, 7, 8, 10}, {0, 5, 7, 2, 4, 1, 6, 3},
                                            {0, 4, 5, 7, 2, 1, 6, 3}, "CACEBDAB", "cacebdab");
// Three notes 0, 7, 10 carry chords on 0, 5, 7.
constexpr ChordScaleRow kBassLine = chordRow(3, {0, 7, 10}, {0, 1, 2}, {0, 1, 2}, {0, 5, 7}, "BCB", "bcb");

// Ties the spread string's length to `steps`: too few letters leave a Count of 0 inside the range,
// too many leave a filled entry just after it. The order of the tests matters, since the range
// check and the test for twelve steps keep the index inside the array.
constexpr bool rowComplete(const ChordScaleRow& row) {
    return row.steps >= 1 && row.steps <= kScaleMaxSteps && everyChordComplete(row.spread, row.steps) &&
           everyChordComplete(row.close, row.steps) &&
           (row.steps == kScaleMaxSteps || row.spread[row.steps].Count == 0);
}
// A bad row stops the build. A new row is covered only once it is named here.
static_assert(rowComplete(kHarmonicMinor) && rowComplete(kMelodicMinor) && rowComplete(kMajorBlues) &&
              rowComplete(kMinorBlues) && rowComplete(kMajorPentatonic) && rowComplete(kMinorPentatonic) &&
              rowComplete(kBaliIslandPelog) && rowComplete(kChinese) && rowComplete(kEgyptian) &&
              rowComplete(kGypsy) && rowComplete(kHawaiian) && rowComplete(kJapanese) &&
              rowComplete(kRyukyu) && rowComplete(kSpanish) && rowComplete(kBassLine));

} // namespace

int ChordScale::stepCount() const {
    return row().steps;
}

int ChordScale::chordSize() const {
    return 4;
}

int ChordScale::noteOfStep(int step) const {
    return degreeTable()[step];
}

// Harmonic minor step 4 takes shape C, 0, 16, 7, 22, and root 7, giving 7, 23, 14, 29 with Key 7.
Chord ChordScale::chordOfStep(int step) const {
    return transposed(spreadChord(step), chordRoot(step));
}

// One note is the degree moved by whole octaves; two or more are the close shape on the
// chord's root, inverted by rotation.
Chord ChordScale::voicedChord(int step, int inversion, int n) const {
    // Zero and negative n land here too. The degree is used, not the chord root, so Key moves with
    // the note: degree 7 at inversion -1 gives note and Key -5.
    if (n <= 1) {
        const int note = degreeTable()[step] + 12 * inversion;
        return Chord{{static_cast<int16_t>(note), 0, 0, 0}, 1, note};
    }
    Chord chord = transposed(closeChord(step), chordRoot(step));
    // Must precede the rotation, which wraps at Count. Shape b cut to three notes, 0, 3, 7,
    // becomes 3, 7, 12 at inversion 1; uncut it would start 3, 7, 10.
    chord.Count = std::min(n, 4);
    // Read before rotating, while Notes[0] is still the root, so an inversion leaves Key on the
    // root.
    chord.Key = chord.Notes[0];
    return rotated(chord, inversion);
}

const uint8_t* ChordScale::fixedNoteFlags() const {
    return kNoFixedNotes;
}

const int* ChordScale::noteStepOrder() const {
    return noteOrderTable();
}

const int* ChordScale::chordStepOrder() const {
    return chordOrderTable();
}

// The pointer leads into a constant with static storage, so it outlives the scale object and the
// caller must not free it.
const int* ChordScale::degreeTable() const {
    return row().degrees.data();
}

const int* ChordScale::noteOrderTable() const {
    return row().noteOrder.data();
}

const int* ChordScale::chordOrderTable() const {
    return row().chordOrder.data();
}

int ChordScale::chordRoot(int step) const {
    return row().roots[step];
}

// Returned by value, so transposing the result leaves the table untouched.
Chord ChordScale::spreadChord(int step) const {
    return row().spread[step];
}

Chord ChordScale::closeChord(int step) const {
    return row().close[step];
}

const ChordScaleRow& HarmonicMinorScale::row() const {
    return kHarmonicMinor;
}
const ChordScaleRow& MelodicMinorScale::row() const {
    return kMelodicMinor;
}
const ChordScaleRow& MajorBluesScale::row() const {
    return kMajorBlues;
}
const ChordScaleRow& MinorBluesScale::row() const {
    return kMinorBlues;
}
const ChordScaleRow& MajorPentatonicScale::row() const {
    return kMajorPentatonic;
}
const ChordScaleRow& MinorPentatonicScale::row() const {
    return kMinorPentatonic;
}
const ChordScaleRow& BaliIslandPelogScale::row() const {
    return kBaliIslandPelog;
}
const ChordScaleRow& ChineseScale::row() const {
    return kChinese;
}
const ChordScaleRow& EgyptianScale::row() const {
    return kEgyptian;
}
const ChordScaleRow& GypsyScale::row() const {
    return kGypsy;
}
const ChordScaleRow& HawaiianScale::row() const {
    return kHawaiian;
}
const ChordScaleRow& JapaneseScale::row() const {
    return kJapanese;
}
const ChordScaleRow& RyukyuScale::row() const {
    return kRyukyu;
}
const ChordScaleRow& SpanishScale::row() const {
    return kSpanish;
}
const ChordScaleRow& BassLineScale::row() const {
    return kBassLine;
}

} // namespace zem
