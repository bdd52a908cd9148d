// All twelve semitones, kept by the circle of fifths when fewer steps are chosen.
// main thread.
#pragma once

#include "scale/ScaleConcept.h"

namespace zem {

class ChromaticScale final : public ScaleConcept {
public:
    int stepCount() const override;
    int chordSize() const override;
    int noteOfStep(int step) const override;
    Chord chordOfStep(int step) const override;
    Chord voicedChord(int step, int inversion, int n) const override;
    const uint8_t* fixedNoteFlags() const override;
    const int* noteStepOrder() const override;
    const int* chordStepOrder() const override;
};

} // namespace zem
