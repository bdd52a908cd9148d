/*
 * Checks the scales made by makeScale() in three ways: rules that hold for all types, tables
 * rebuilt by calculation, and single chords written out by hand. A type number goes in, and the
 * resulting object is asked for its steps, for the chord of a step, or for a voiced chord with an
 * inversion and a note count. Chords are compared as note lists, where 12 is one octave, together
 * with their key, the root within the octave. The parameterised tests run once per type, so a new
 * type is covered as soon as it is counted.
 */
#include "ChordNotes.h"
#include "scale/ChordScale.h"
#include "scale/ChordShapes.h"
#include "scale/DiatonicScale.h"
#include "scale/RagaScale.h"
#include "scale/ScaleConcept.h"
#include "scale/ScaleType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

using namespace zem;
using zem::test::notesOf;

namespace {

// Indexed by scale type. A type added without an entry here would read 0 and fail the step count
// check.
constexpr int kExpectedStepCounts[kScaleTypeCount] = {12, 7, 7, 7, 7, 7, 7, 7, 7, 7, 6, 6, 8, 8, 5, 5, 7, 7,
                                                      7,  7, 8, 7, 5, 5, 5, 5, 5, 5, 3, 6, 4, 3, 3, 2, 1};

// Relies on the raga types being numbered without a gap and on no other type lying between the two
// ends.
bool isRaga(int type) {
    return type >= kScaleRagaBhairav && type <= kScaleArabic;
}

// After sorting, a permutation of 0 to count - 1 has each value at its own index: {2, 0, 1}
// passes, while {0, 0, 2} fails at index 1. Works on a copy, so the scale's table stays as it is.
bool isPermutation(const int* order, int count) {
    std::vector<int> sorted(order, order + count);
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < count; ++i)
        if (sorted[i] != i) return false;
    return true;
}

// The scale is built as a member initialiser, so each test gets a fresh one for its parameter.
struct EveryScale : ::testing::TestWithParam<int> {
    std::unique_ptr<ScaleConcept> scale = makeScale(GetParam());
};

TEST_P(EveryScale, AnswersConsistentTables) {
    const int type = GetParam();
    SCOPED_TRACE(scaleTypeName(type));
    const int steps = scale->stepCount();
    // Fatal because the loop and the permutation checks below read tables of this length.
    ASSERT_EQ(steps, kExpectedStepCounts[type]);
    EXPECT_EQ(scale->chordSize(), 4);

    for (int i = 0; i < steps; ++i) {
        EXPECT_GE(scale->noteOfStep(i), 0);
        EXPECT_LE(scale->noteOfStep(i), 11);
        if (i > 0) {
            // Strictly rising, so no note of the octave appears twice.
            EXPECT_LT(scale->noteOfStep(i - 1), scale->noteOfStep(i)) << "step " << i;
        }
    }
    EXPECT_TRUE(isPermutation(scale->noteStepOrder(), steps));
    EXPECT_TRUE(isPermutation(scale->chordStepOrder(), steps));

    const uint8_t* flags = scale->fixedNoteFlags();
    // The ragas are the only types with fixed notes: the first note of the chord is free and the
    // other three are flagged.
    const std::vector<int> expectedFlags =
        isRaga(type) ? std::vector<int>{0, 1, 1, 1} : std::vector<int>{0, 0, 0, 0};
    EXPECT_EQ(std::vector<int>(flags, flags + 4), expectedFlags);
}

TEST_P(EveryScale, ChordsStartOnTheirRootAndVoiceTheAskedNoteCount) {
    SCOPED_TRACE(scaleTypeName(GetParam()));
    for (int i = 0; i < scale->stepCount(); ++i) {
        const Chord chord = scale->chordOfStep(i);
        EXPECT_EQ(chord.Count, 4) << "step " << i;
        EXPECT_EQ(chord.Notes[0], chord.Key) << "step " << i;
        EXPECT_GE(chord.Key, 0);
        EXPECT_LE(chord.Key, 11);
        for (int n = 1; n <= 4; ++n) {
            // The note count must hold at any inversion from -4 to 4, not only in root position.
            for (int v = -4; v <= 4; ++v) EXPECT_EQ(scale->voicedChord(i, v, n).Count, n) << i << " " << v;
        }
    }
}

// Test names may hold only letters, digits and underscores, so "Com.Dim" becomes "13_ComDim". The
// number in front keeps names apart that would be equal once stripped.
std::string typeName(const ::testing::TestParamInfo<int>& info) {
    std::string name = scaleTypeName(info.param);
    // The cast matters because isalnum() is undefined for negative values other than EOF, and a
    // plain char can be negative.
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return std::to_string(info.param) + "_" + name;
}

INSTANTIATE_TEST_SUITE_P(Types, EveryScale, ::testing::Range(0, kScaleTypeCount), typeName);

// The degree chords of the seven modes are transcribed as shape letters; rebuild them here
// from the degree table as stacked thirds in spread form (root, third + 12, fifth, seventh + 12).
TEST(DiatonicModes, DegreeChordsAreTheStackedThirdsInSpreadForm) {
    for (int type = kScaleIonian; type <= kScaleLocrian; ++type) {
        SCOPED_TRACE(scaleTypeName(type));
        const auto scale = makeScale(type);
        // A cast to a reference throws if the type is no diatonic scale, which fails the test at
        // once.
        const auto& diatonic = dynamic_cast<const DiatonicScale&>(*scale);
        const int* degrees = diatonic.degreeTable();
        for (int i = 0; i < 7; ++i) {
            // Counts degrees upwards, wrapping after seven into the next octave, and gives the
            // distance from degree i. Ionian on A is i = 5: two up is degree 7, which is C an
            // octave higher, 0 + 12 - 9 = 3. The whole chord is then {0, 15, 7, 22}.
            auto above = [&](int offset) {
                const int d = i + offset;
                return degrees[d % 7] + 12 * (d / 7) - degrees[i];
            };
            const std::vector<int> expected = {0, above(2) + 12, above(4), above(6) + 12};
            EXPECT_EQ(notesOf(diatonic.degreeChord(i)), expected) << "degree " << i;
            // Degree chords are stored relative to their own root, so the key is 0 and not the
            // degree's note.
            EXPECT_EQ(diatonic.degreeChord(i).Key, 0);
        }
    }
}

// Spread and close shapes of a degree are the same chord, the spread one with its third
// and seventh an octave up: a check that the two letter rows were transcribed alike.
TEST(ChordScales, SpreadAndCloseShapesAgree) {
    int checked = 0;
    for (int type = 0; type < kScaleTypeCount; ++type) {
        const auto scale = makeScale(type);
        const auto* chordScale = dynamic_cast<const ChordScale*>(scale.get());
        // The cast yields null for the other kinds of scale, which have no such pair of shapes.
        if (!chordScale) continue;
        ++checked;
        SCOPED_TRACE(scaleTypeName(type));
        for (int i = 0; i < chordScale->stepCount(); ++i) {
            const std::vector<int> close = notesOf(chordScale->closeChord(i));
            ASSERT_EQ(close.size(), 4u);
            const std::vector<int> expected = {close[0], close[1] + 12, close[2], close[3] + 12};
            EXPECT_EQ(notesOf(chordScale->spreadChord(i)), expected) << "degree " << i;
        }
    }
    // Without this count the test would also pass if the cast failed for every type and nothing
    // was compared.
    EXPECT_EQ(checked, 15);
}

TEST(ChordRotation, InvertsByWholeOctaves) {
    struct Case {
        int inversion;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {1, {4, 7, 12}},     {-1, {-5, 0, 4}}, {3, {12, 16, 19}},
        {-3, {-12, -8, -5}}, {0, {0, 4, 7}},   {4, {16, 19, 24}},
    };
    Chord triad = makeChord(0, 4, 7, 0);
    // makeChord() takes four notes; cutting the count to 3 leaves the last one, 0, out of the
    // rotation.
    triad.Count = 3;
    // One step up moves the lowest note an octave higher, {0, 4, 7} to {4, 7, 12}, and one step
    // down moves the highest an octave lower, to {-5, 0, 4}. Three steps shift the whole triad by
    // 12, so 4 is that shift plus one step: {16, 19, 24}.
    for (const auto& c : cases) EXPECT_EQ(notesOf(rotated(triad, c.inversion)), c.expected) << c.inversion;
}

TEST(ScaleClasses, SpotChords) {
    enum Query { kVoiced, kChordOfStep };
    struct Case {
        const char* what;
        int type;
        Query query;
        // Inversion and note count are read only for voiced queries; the cases that ask for the
        // chord of a step leave them 0.
        int step, inversion, n;
        std::vector<int> expected;
        // The key names the root and does not follow an inversion: D in the chromatic scale keeps
        // key 2 even when its notes drop to {-10, -6, -3}.
        int key; // -100: not checked
    };
    // The chord of a step comes in spread form and a voiced chord in close form: B flat Aeolian is
    // 10 plus {0, 16, 7, 22}, while A Ionian is 9 plus {0, 3, 7, 10}. Ragas keep the root and take
    // the remaining notes from the drone row the inversion picks.
    const Case cases[] = {
        {"Ionian on A, four notes", kScaleIonian, kVoiced, 5, 0, 4, {9, 12, 16, 19}, 9},
        {"Ionian triad on C", kScaleIonian, kVoiced, 0, 0, 3, {0, 4, 7}, 0},
        {"Chromatic on D", kScaleChromatic, kVoiced, 2, 0, 3, {2, 6, 9}, 2},
        {"Chromatic on D, inversion -3", kScaleChromatic, kVoiced, 2, -3, 3, {-10, -6, -3}, 2},
        {"Aeolian on B flat", kScaleAeolian, kChordOfStep, 6, 0, 0, {10, 26, 17, 32}, 10},
        {"Major blues: root 5, not degree 3", kScaleMajorBlues, kChordOfStep, 2, 0, 0, {5, 21, 12, 27}, 5},
        {"Harmonic minor on B", kScaleHarmonicMinor, kVoiced, 6, 0, 4, {11, 14, 17, 20}, 11},
        {"Harmonic minor, one note up two octaves", kScaleHarmonicMinor, kVoiced, 6, 2, 1, {35}, -100},
        {"Raga 3 over drone row -1", kScaleRagaTodi, kVoiced, 2, -1, 4, {3, 31, 40, 48}, 3},
        {"Raga 3, two notes, drone row 4", kScaleRagaTodi, kVoiced, 2, 4, 2, {3, 52}, 3},
        {"Raga 1 chord of step 3", kScaleRagaBhairav, kChordOfStep, 3, 0, 0, {5, 36, 43, 52}, 5},
        {"Octave, inversion 1", kScaleOctave, kVoiced, 0, 1, 4, {12, 24, 36, 12}, -100},
        {"Diminish on D", kScaleDiminish, kChordOfStep, 1, 0, 0, {2, 17, 8, 23}, 2},
        {"Combination diminish on D sharp, inversion 1",
         kScaleCombinationDiminish,
         kVoiced,
         2,
         1,
         4,
         {6, 9, 12, 15},
         3},
        {"Bass line: fourth above on step 1", kScaleBassLine, kChordOfStep, 1, 0, 0, {5, 21, 12, 27}, 5},
        {"Whole tone: constant chord", kScaleWholeTone, kChordOfStep, 2, 0, 0, {4, 20, 24, 16}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto scale = makeScale(c.type);
        const Chord chord =
            c.query == kVoiced ? scale->voicedChord(c.step, c.inversion, c.n) : scale->chordOfStep(c.step);
        EXPECT_EQ(notesOf(chord), c.expected);
        if (c.key != -100) {
            EXPECT_EQ(chord.Key, c.key);
        }
    }
}

TEST(ScaleClasses, RagaInversionOutsideTheDroneRowsTakesTheNearestRow) {
    // The root stays at 0 in both cases; only the three drone notes above it change with the row.
    const auto scale = makeScale(kScaleRagaBhairav);
    EXPECT_EQ(notesOf(scale->voicedChord(0, 9, 4)), (std::vector<int>{0, 52, 60, 67}));
    EXPECT_EQ(notesOf(scale->voicedChord(0, -9, 4)), (std::vector<int>{0, 19, 28, 36}));
}

TEST(ScaleNames, LookupsClampTheirIndex) {
    struct Case {
        int index;
        const char* key;
        const char* type;
    };
    // One index is used for both lookups, but each clamps to its own range: 24 is past the last
    // key and gives "B", yet is a valid type. Negative values give the first entry of both.
    const Case cases[] = {
        {-3, "C", "Chromatic"},   {-1, "C", "Chromatic"}, {0, "C", "Chromatic"}, {1, "C#", "Ionian"},
        {11, "B", "minor Blues"}, {12, "B", "Diminish"},  {13, "B", "Com.Dim"},  {19, "B", "Arabic"},
        {24, "B", "Bali Pelog"},  {34, "B", "Octave"},    {40, "B", "Octave"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(scaleKeyName(c.index), c.key) << c.index;
        EXPECT_STREQ(scaleTypeName(c.index), c.type) << c.index;
    }
}

} // namespace
