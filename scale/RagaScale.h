// The raga family: seven-note scales whose chords hold a fixed drone of MIDI notes under
// the melody note. Only the melody note follows the octave (fixed flags {0, 1, 1, 1}).
// main thread.
#pragma once

#include "scale/ScaleConcept.h"

namespace zem {

class RagaScale : public ScaleConcept {
public:
    int stepCount() const override;
    int chordSize() const override;
    int noteOfStep(int step) const override;
    Chord chordOfStep(int step) const override;
    Chord voicedChord(int step, int inversion, int n) const override;
    const uint8_t* fixedNoteFlags() const override;
    const int* noteStepOrder() const override;
    const int* chordStepOrder() const override;

    // Seven entries each.
    virtual const int* degreeTable() const = 0;
    virtual const int* stepOrderTable() const;
};

class RagaBhairavScale final : public RagaScale {
public:
    const int* degreeTable() const override;
};

class RagaGamanasramaScale final : public RagaScale {
public:
    const int* degreeTable() const override;
};

class RagaTodiScale final : public RagaScale {
public:
    const int* degreeTable() const override;
};

class ArabicScale final : public RagaScale {
public:
    const int* degreeTable() const override;
    const int* stepOrderTable() const override;
};

// The drone of the pitch-pad chord by inversion -4 to 4 (row inversion + 4), MIDI notes.
inline constexpr int kRagaDroneInversions = 9;
extern const int ragaDroneRows[kRagaDroneInversions][3];

} // namespace zem
