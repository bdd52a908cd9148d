// The contract of a performance scale: its degrees, the order in which degrees are kept
// when fewer steps are chosen, the chord-pad chord and the pitch-pad chord of each degree.
// Scales are immutable and stateless; the scale host owns one of each. main thread.
// Every `step` argument is 0 to stepCount - 1: the host's step tables hold only such steps.
#pragma once

#include "scale/Chord.h"

#include <cstdint>

namespace zem {

class ScaleConcept {
public:
    virtual ~ScaleConcept() = default;

    // Degrees per octave, 1-12.
    virtual int stepCount() const = 0;
    // Notes in a Chord: 4 for every scale.
    virtual int chordSize() const = 0;
    // Semitone 0-11 of degree `step` (0 to stepCount - 1).
    virtual int noteOfStep(int step) const = 0;
    // The chord-pad chord of degree `step` in semitones, Count 4, Key its root semitone.
    virtual Chord chordOfStep(int step) const = 0;
    // The pitch-pad chord of degree `step` with n notes (1-4) and an inversion (-4 to 4).
    virtual Chord voicedChord(int step, int inversion, int n) const = 0;
    // One flag per Chord note; a set flag keeps that note out of the host's octave shift.
    virtual const uint8_t* fixedNoteFlags() const = 0;
    // stepCount degrees each: the order in which degrees are taken as pad notes, and as
    // chords, when fewer steps are chosen. Static storage.
    virtual const int* noteStepOrder() const = 0;
    virtual const int* chordStepOrder() const = 0;

protected:
    ScaleConcept() = default;
    ScaleConcept(const ScaleConcept&) = default;
    ScaleConcept& operator=(const ScaleConcept&) = default;
};

// Four zero flags: every note follows the octave.
inline constexpr uint8_t kNoFixedNotes[4] = {0, 0, 0, 0};

} // namespace zem
