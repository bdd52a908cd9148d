// The two eight-note diminished scales: DiminishScale (whole step first) and
// CombinationDiminishScale (half step first). Each degree carries a diminished chord.
// main thread.
#pragma once

#include "scale/ScaleConcept.h"

namespace zem {

class DiminishScale final : public ScaleConcept {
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

class CombinationDiminishScale final : public ScaleConcept {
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
