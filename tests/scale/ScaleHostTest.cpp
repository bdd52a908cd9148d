/*
 * Checks a ScaleHost through its setters, its note and chord queries and the reports it sends to a
 * listener. Most tests use a fixture that joins one host to a recording listener, and several run
 * a table of cases through it, so the state one case leaves is where the next begins. A shared
 * helper checks the step tables' size, order and range after setters have run.
 */
#include "scale/ScaleHost.h"
#include "ChordNotes.h"
#include "scale/ScaleHostListener.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace zem;
using zem::test::notesOf;

namespace {

// Appends one word per callback in call order, so comparing the whole list catches a missing,
// extra or misplaced report. The voice count has no callback, so its setter should leave the list
// empty.
class ScaleReports : public ScaleHostListener {
public:
    std::vector<std::string> reports;
    void scaleChanged() override { reports.push_back("scale"); }
    void keyChanged() override { reports.push_back("key"); }
    void octPositionChanged() override { reports.push_back("octPosition"); }
    void octRangeChanged() override { reports.push_back("octRange"); }
    void scaleStepChanged() override { reports.push_back("scaleStep"); }
    void chordModeChanged() override { reports.push_back("chordMode"); }
};

struct ScaleHostFixture : ::testing::Test {
    // Declared before the host: it must exist when the host takes its address, and it is destroyed
    // after the host.
    ScaleReports listener;
    ScaleHost host{&listener};

    // Scale first, then steps, as a new session sets them.
    void use(int type, int key, int steps) {
        // The step count is clamped to the scale selected at that moment, so the type goes first.
        // Asking for 5 steps while Octave is still selected would store 1, and Chromatic would
        // then keep 1.
        host.setScaleType(type);
        host.setScaleSteps(steps);
        host.setKey(key);
    }
};

// Each table holds `steps` entries, in order; steps never exceeds maxSteps or the scale.
void expectTableInvariants(const ScaleHost& host) {
    EXPECT_GE(host.steps(), 1);
    EXPECT_LE(host.steps(), host.maxSteps());
    EXPECT_LE(host.steps(), host.stepCountOfScale());
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(host.stepNotes().size(), std::size_t(host.steps()));
    ASSERT_EQ(host.chordSteps().size(), std::size_t(host.steps()));
    ASSERT_EQ(host.stepChords().size(), std::size_t(host.steps()));
    EXPECT_TRUE(std::is_sorted(host.stepNotes().begin(), host.stepNotes().end()));
    EXPECT_TRUE(std::is_sorted(host.chordSteps().begin(), host.chordSteps().end()));
    EXPECT_TRUE(std::is_sorted(host.stepChords().begin(), host.stepChords().end(),
                               [](const Chord& a, const Chord& b) { return a.Key < b.Key; }));
    // Chord steps are positions in the full scale, not in the shortened table, so the bound is
    // stepCountOfScale() and not steps(). Ionian cut to 3 steps gives 0, 3, 4, and 4 is beyond
    // steps().
    for (int step : host.chordSteps()) {
        EXPECT_GE(step, 0);
        EXPECT_LT(step, host.stepCountOfScale());
    }
}

TEST_F(ScaleHostFixture, AnswersTheSurfacesQueries) {
    enum Query { kNote, kChord, kVoiced };
    struct Case {
        const char* what;
        int type, key, steps, voices, position;
        Query query;
        // The index may run past the table's end; the second value is an octave for kNote and
        // kChord and an inversion for kVoiced.
        int index, octaveOrInversion;
        std::vector<int> expected;
        int expectedKey; // -1: not checked
    };
    // Indexes past the last step continue an octave higher. Ionian in D, index 9 of 7 steps, is
    // one octave plus step 2: 48 for octave 4, 12 for the wrap, 4 for the step and 2 for the key
    // make 66. In the raga in D the drone stays at 38, 45, 54 while the melody gives 60 + 2 + 12 +
    // 1 = 75. An inversion step up lifts the lowest note by 12, so 60, 64, 67 becomes 64, 67, 72.
    const Case cases[] = {
        {"Ionian in D, note 9 from octave 4", kScaleIonian, 2, 7, 1, 4, kNote, 9, 4, {66}, -1},
        {"Aeolian in C, chord 7 from octave 3",
         kScaleAeolian,
         0,
         7,
         1,
         4,
         kChord,
         7,
         3,
         {48, 55, 63, 70},
         48},
        {"Raga 1: melody meets the drone", kScaleRagaBhairav, 0, 7, 1, 4, kChord, 0, 3, {36, 43, 52}, 36},
        {"Raga 1 in D: drone takes the key only",
         kScaleRagaBhairav,
         2,
         7,
         1,
         4,
         kChord,
         8,
         5,
         {38, 45, 54, 75},
         75},
        {"Ionian pitch pad, three voices", kScaleIonian, 0, 7, 3, 4, kVoiced, 0, 0, {60, 64, 67}, 60},
        {"Ionian pitch pad, inversion 1", kScaleIonian, 0, 7, 3, 4, kVoiced, 0, 1, {64, 67, 72}, -1},
        {"Ionian pitch pad, inversion -1", kScaleIonian, 0, 7, 3, 4, kVoiced, 0, -1, {55, 60, 64}, -1},
        {"Octave merges the doubled 12", kScaleOctave, 0, 1, 4, 0, kVoiced, 0, 1, {24, 36, 48}, -1},
        {"Chromatic 5 steps: second octave", kScaleChromatic, 0, 5, 1, 4, kNote, 6, 4, {62}, -1},
        {"negative index plays as index 0", kScaleIonian, 0, 7, 1, 4, kNote, -3, 4, {48}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        use(c.type, c.key, c.steps);
        host.setVoiceCount(c.voices);
        host.setOctPosition(c.position);
        switch (c.query) {
        case kNote:
            EXPECT_EQ(host.noteAt(c.index, c.octaveOrInversion), c.expected[0]);
            break;
        case kChord: {
            const Chord chord = host.chordAt(c.index, c.octaveOrInversion);
            EXPECT_EQ(notesOf(chord), c.expected);
            if (c.expectedKey >= 0) {
                EXPECT_EQ(chord.Key, c.expectedKey);
            }
            break;
        }
        case kVoiced: {
            const Chord chord = host.voicedChordAt(c.index, c.octaveOrInversion);
            EXPECT_EQ(notesOf(chord), c.expected);
            if (c.expectedKey >= 0) {
                EXPECT_EQ(chord.Key, c.expectedKey);
            }
            break;
        }
        }
    }
}

TEST_F(ScaleHostFixture, FewerStepsKeepTheScalesOrder) {
    use(kScaleChromatic, 0, 5);
    EXPECT_EQ(std::vector<int>(host.stepNotes().begin(), host.stepNotes().end()),
              (std::vector<int>{0, 2, 4, 7, 9}));

    // Notes and chords are shortened separately: the note table keeps 0, 7, 9, while the chords
    // keep the roots 0, 5, 7, found at scale steps 0, 3, 4.
    use(kScaleIonian, 0, 3);
    EXPECT_EQ(std::vector<int>(host.stepNotes().begin(), host.stepNotes().end()),
              (std::vector<int>{0, 7, 9}));
    std::vector<int> roots;
    for (const Chord& chord : host.stepChords()) roots.push_back(chord.Key);
    EXPECT_EQ(roots, (std::vector<int>{0, 5, 7}));
    EXPECT_EQ(std::vector<int>(host.chordSteps().begin(), host.chordSteps().end()),
              (std::vector<int>{0, 3, 4}));
    EXPECT_EQ(host.noteAt(3, 4), 60);
}

// The inversion equal to the voice count is the whole chord an octave away.
TEST_F(ScaleHostFixture, FullInversionMovesAnOctaveOutsideTheRagas) {
    for (int type = 0; type < kScaleTypeCount; ++type) {
        // Skips the whole run of types from kScaleRagaBhairav to kScaleArabic, so the test depends
        // on the order of the enum: a type inserted between them is skipped too.
        if (type >= kScaleRagaBhairav && type <= kScaleArabic) continue;
        SCOPED_TRACE(scaleTypeName(type));
        host.setScaleType(type);
        // Lifts the limit the scale before may have left, such as 1 after Octave; 12 is then
        // clamped to this scale.
        host.setScaleSteps(12);
        for (int voices = 1; voices <= 4; ++voices) {
            host.setVoiceCount(voices);
            for (int index = 0; index < host.steps(); ++index) {
                // Inversion 0 is the base for both directions. With three voices, 60, 64, 67 goes
                // to 64, 67, 72, then 67, 72, 76, then 72, 76, 79, which is the start plus 12.
                std::vector<int> up = notesOf(host.voicedChordAt(index, 0));
                std::vector<int> down = up;
                for (int& n : up) n += 12;
                for (int& n : down) n -= 12;
                EXPECT_EQ(notesOf(host.voicedChordAt(index, voices)), up)
                    << voices << " voices, column " << index;
                EXPECT_EQ(notesOf(host.voicedChordAt(index, -voices)), down)
                    << voices << " voices, column " << index;
            }
        }
    }
}

TEST_F(ScaleHostFixture, StepCountIsRememberedAcrossScales) {
    expectTableInvariants(host);
    EXPECT_EQ(host.noteAt(0, 4), 48);
    EXPECT_EQ(host.steps(), 12);

    struct Step {
        const char* what;
        int type; // -1: setScaleSteps(n) instead
        int n;
        int steps, maxSteps;
    };
    // setScaleSteps clamps to the current scale and stores the result as maxSteps; setScaleType
    // leaves maxSteps alone and uses the smaller of it and the scale's count. So Octave shows 1 of
    // 5 and Ionian gets its 5 back, but 20 on Ionian stores 7, and Chromatic then stays at 7.
    const Step sequence[] = {
        {"Chromatic", kScaleChromatic, 0, 12, 12}, {"5 steps", -1, 5, 5, 5},
        {"Ionian", kScaleIonian, 0, 5, 5},         {"Octave", kScaleOctave, 0, 1, 5},
        {"Ionian again", kScaleIonian, 0, 5, 5},   {"20 steps on Ionian", -1, 20, 7, 7},
        {"Chromatic", kScaleChromatic, 0, 7, 7},   {"0 steps", -1, 0, 1, 1},
        {"Spanish", kScaleSpanish, 0, 1, 1},       {"12 steps on Spanish", -1, 12, 8, 8},
    };
    for (const auto& s : sequence) {
        SCOPED_TRACE(s.what);
        if (s.type >= 0)
            host.setScaleType(s.type);
        else
            host.setScaleSteps(s.n);
        EXPECT_EQ(host.steps(), s.steps);
        EXPECT_EQ(host.maxSteps(), s.maxSteps);
        expectTableInvariants(host);
    }
}

TEST_F(ScaleHostFixture, TablesStayValidAfterEverySetter) {
    for (int type = 0; type < kScaleTypeCount; ++type) {
        for (int n : {1, 3, 12}) {
            SCOPED_TRACE(std::string(scaleTypeName(type)) + " " + std::to_string(n));
            // The step count of the round before is still in force here, so the first check sees a
            // remembered count and the second a newly set one.
            host.setScaleType(type);
            expectTableInvariants(host);
            host.setScaleSteps(n);
            expectTableInvariants(host);
            host.setKey(11);
            host.setOctPosition(7);
            host.setOctRange(4);
            host.setChordMode(true);
            host.setVoiceCount(4);
            expectTableInvariants(host);
        }
    }
}

TEST_F(ScaleHostFixture, EverySetterReportsOnceEvenWithoutAChange) {
    struct Case {
        const char* what;
        void (*set)(ScaleHost&);
        std::vector<std::string> reports;
    };
    // Each reporting setter is handed the value it already holds, so a host that skipped unchanged
    // values would fail. The voice count setter is expected to stay silent.
    const Case cases[] = {
        {"scale type", [](ScaleHost& h) { h.setScaleType(h.type()); }, {"scale"}},
        {"key", [](ScaleHost& h) { h.setKey(h.key()); }, {"key"}},
        {"octave position", [](ScaleHost& h) { h.setOctPosition(h.octPosition()); }, {"octPosition"}},
        {"octave range", [](ScaleHost& h) { h.setOctRange(h.octRange()); }, {"octRange"}},
        {"steps", [](ScaleHost& h) { h.setScaleSteps(h.steps()); }, {"scaleStep"}},
        {"chord mode", [](ScaleHost& h) { h.setChordMode(h.chordMode()); }, {"chordMode"}},
        {"voice count", [](ScaleHost& h) { h.setVoiceCount(3); }, {}},
    };
    EXPECT_TRUE(listener.reports.empty()) << "construction reports nothing";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        listener.reports.clear();
        c.set(host);
        EXPECT_EQ(listener.reports, c.reports);
    }
}

// Stored settings from a damaged file are clamped to the data model's ranges.
TEST_F(ScaleHostFixture, OutOfRangeSettingsAreClampedAndStillReport) {
    struct Case {
        const char* what;
        void (*set)(ScaleHost&);
        int32_t (*read)(const ScaleHost&);
        int32_t expected;
        std::size_t reports;
    };
    // Values are pushed past a limit and must land on it: type 40 becomes 34, key 15 becomes 11,
    // range 9 becomes 4. Clamping does not suppress the report.
    const Case cases[] = {
        {"type 40", [](ScaleHost& h) { h.setScaleType(40); }, [](const ScaleHost& h) { return h.type(); }, 34,
         1},
        {"type -5", [](ScaleHost& h) { h.setScaleType(-5); }, [](const ScaleHost& h) { return h.type(); }, 0,
         1},
        {"key -1", [](ScaleHost& h) { h.setKey(-1); }, [](const ScaleHost& h) { return h.key(); }, 0, 1},
        {"key 15", [](ScaleHost& h) { h.setKey(15); }, [](const ScaleHost& h) { return h.key(); }, 11, 1},
        {"steps 0", [](ScaleHost& h) { h.setScaleSteps(0); }, [](const ScaleHost& h) { return h.steps(); }, 1,
         1},
        {"steps -4", [](ScaleHost& h) { h.setScaleSteps(-4); }, [](const ScaleHost& h) { return h.steps(); },
         1, 1},
        {"position -2", [](ScaleHost& h) { h.setOctPosition(-2); },
         [](const ScaleHost& h) { return h.octPosition(); }, 0, 1},
        {"position 9", [](ScaleHost& h) { h.setOctPosition(9); },
         [](const ScaleHost& h) { return h.octPosition(); }, 7, 1},
        {"range 9", [](ScaleHost& h) { h.setOctRange(9); }, [](const ScaleHost& h) { return h.octRange(); },
         4, 1},
        {"range 0", [](ScaleHost& h) { h.setOctRange(0); }, [](const ScaleHost& h) { return h.octRange(); },
         1, 1},
        {"voices 7", [](ScaleHost& h) { h.setVoiceCount(7); },
         [](const ScaleHost& h) { return h.voiceCount(); }, 4, 0},
        {"voices 0", [](ScaleHost& h) { h.setVoiceCount(0); },
         [](const ScaleHost& h) { return h.voiceCount(); }, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        listener.reports.clear();
        c.set(host);
        EXPECT_EQ(c.read(host), c.expected);
        EXPECT_EQ(listener.reports.size(), c.reports);
        expectTableInvariants(host);
        EXPECT_GE(host.noteAt(0, 0), 0);
        EXPECT_GE(host.chordAt(0, 0).Notes[0], 0);
    }
}

// With a null listener the setters have nobody to report to, so they must check the pointer and
// still store the value.
TEST(ScaleHostWithoutListener, SettersStillStore) {
    ScaleHost host(nullptr);
    host.setScaleType(kScaleDorian);
    host.setKey(5);
    host.setChordMode(true);
    EXPECT_EQ(host.type(), kScaleDorian);
    EXPECT_EQ(host.key(), 5);
    EXPECT_TRUE(host.chordMode());
}

TEST_F(ScaleHostFixture, QueriesAllocateNothing) {
    use(kScaleRagaTodi, 3, 7);
    host.setVoiceCount(4);
    int sum = 0;
    // Made after the setters, so that only the queries are counted, whatever memory the tables
    // needed.
    AllocationCounter counter;
    // 21 indexes run through 7 steps three times, and index % 9 - 4 goes from -4 to 4, the full
    // inversion range of four voices in both directions.
    for (int index = 0; index < 21; ++index) {
        sum += host.noteAt(index, 3);
        sum += host.chordAt(index, 3).Count;
        sum += host.voicedChordAt(index, index % 9 - 4).Count;
        sum += host.voicedChordAt(index, 1, 2).Count;
    }
    EXPECT_EQ(counter.allocations(), 0u);
    EXPECT_GT(sum, 0);
}

} // namespace
