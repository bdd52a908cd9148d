// The performance-scale engine behind the scaled keyboard pad, the chord pad and the X/Y
// pitch pad: keeps the user's scale settings, derives the note and chord tables of the
// steps in use and answers the playing surfaces' queries. main thread.
//
// Setters clamp to the ranges below before they store (type 0-34, key 0-11, octave
// position 0-7, octave range 1-4, steps 1 to the scale's step count, voice count 1-4), so
// a damaged stored setting cannot make a query read outside a table. Every setter but
// setVoiceCount reports once per call to the listener. Queries allocate nothing.
#pragma once

#include "scale/Chord.h"
#include "scale/ChordShapes.h"
#include "scale/ScaleConcept.h"
#include "scale/ScaleType.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace zem {

class ScaleHostListener;

class ScaleHost {
public:
    // `listener` is not owned and may be null (then nothing is reported). The tables are
    // built for the initial settings (Chromatic, 12 steps); construction reports nothing.
    explicit ScaleHost(ScaleHostListener* listener);
    ~ScaleHost();
    ScaleHost(const ScaleHost&) = delete;
    ScaleHost& operator=(const ScaleHost&) = delete;

    // steps = min(the new scale's step count, maxSteps); rebuilds the tables.
    void setScaleType(int32_t type);
    void setKey(int32_t key);
    void setOctPosition(int32_t position);
    void setOctRange(int32_t range);
    // steps = maxSteps = min(the scale's step count, n); rebuilds the tables.
    void setScaleSteps(int32_t n);
    void setChordMode(bool on);
    // Reports nothing.
    void setVoiceCount(int32_t count);
    // Refills the three step tables from the current scale and steps.
    void rebuildTables();

    int stepCountOfScale() const;
    // The MIDI note of key `index` of the scaled keyboard pad starting at `octave`.
    int noteAt(int index, int octave) const;
    // The chord-pad chord of key `index` starting at `octave`, MIDI notes sorted and merged.
    Chord chordAt(int index, int octave) const;
    // The pitch-pad chord of column `index`, one octave above the chord pad; the
    // two-argument form starts at octPosition. Inversion -4 to 4.
    Chord voicedChordAt(int index, int inversion, int octave) const;
    Chord voicedChordAt(int index, int inversion) const;

    int32_t type() const { return type_; }
    int32_t key() const { return key_; }
    int32_t octPosition() const { return octPosition_; }
    int32_t octRange() const { return octRange_; }
    int32_t steps() const { return steps_; }
    int32_t maxSteps() const { return maxSteps_; }
    bool chordMode() const { return chordMode_; }
    int32_t voiceCount() const { return voiceCount_; }

    // The tables of the steps in use, `steps` entries each: the scale steps whose chords
    // the pitch pad plays (ascending), the semitones of the pad notes (ascending), and the
    // chord-pad chords (ascending by Key).
    std::span<const int32_t> chordSteps() const { return {chordSteps_.data(), std::size_t(steps_)}; }
    std::span<const int32_t> stepNotes() const { return {stepNotes_.data(), std::size_t(steps_)}; }
    std::span<const Chord> stepChords() const { return {stepChords_.data(), std::size_t(steps_)}; }

private:
    const ScaleConcept& scale() const { return *scales_[type_]; }
    // Splits a pad index into whole octaves above the start and a table entry.
    struct Split {
        int octaves;
        int entry;
    };
    Split split(int index) const;
    Chord placed(Chord chord, int octave) const;

    ScaleHostListener* listener_;                                       // not owned
    std::array<std::unique_ptr<ScaleConcept>, kScaleTypeCount> scales_; // element n: ScaleType n
    int32_t type_ = kScaleChromatic;
    int32_t key_ = 0;         // 0-11
    int32_t octPosition_ = 4; // 0-7: the octave in which the scaled pads start
    int32_t octRange_ = 2;    // 1-4: octaves on the scaled keyboard pad
    int32_t steps_ = 12;      // scale notes per octave in use
    int32_t maxSteps_ = 12;   // the step count the user chose last
    bool chordMode_ = false;  // on: the compact panel shows the chord pad
    int32_t voiceCount_ = 1;  // 1-4: notes per chord of the pitch pad
    std::array<int32_t, kScaleMaxSteps> chordSteps_{};
    std::array<int32_t, kScaleMaxSteps> stepNotes_{};
    std::array<Chord, kScaleMaxSteps> stepChords_{};
};

} // namespace zem
