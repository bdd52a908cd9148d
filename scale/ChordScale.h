// The chord-scale family: minor, blues, pentatonic and regional scales whose degree
// chords are given shape by shape, some on a root other than the degree. Every subclass
// is one constant table row. main thread.
#pragma once

#include "scale/ScaleConcept.h"

namespace zem {

struct ChordScaleRow;

class ChordScale : public ScaleConcept {
public:
    int stepCount() const override;
    int chordSize() const override;
    int noteOfStep(int step) const override;
    Chord chordOfStep(int step) const override;
    Chord voicedChord(int step, int inversion, int n) const override;
    const uint8_t* fixedNoteFlags() const override;
    const int* noteStepOrder() const override;
    const int* chordStepOrder() const override;

    // stepCount entries each.
    virtual const int* degreeTable() const;
    virtual const int* noteOrderTable() const;
    virtual const int* chordOrderTable() const;
    // Semitone on which the chords of degree `step` are built.
    virtual int chordRoot(int step) const;
    // Chord-pad and pitch-pad shapes of degree `step`, relative to its root (Key 0).
    virtual Chord spreadChord(int step) const;
    virtual Chord closeChord(int step) const;

protected:
    virtual const ChordScaleRow& row() const = 0;
};

class HarmonicMinorScale final : public ChordScale {
protected:
    const ChordScaleRow& row() const override;
};

class MelodicMinorScale final : public ChordScale {
protected:
    const ChordScaleRow& row() const override;
};

class MajorBluesScale final : public ChordScale {
protected:
    const ChordScaleRow& row() const override;
};

class MinorBluesScale final : public ChordScale {
protected:
    const ChordScaleRow& row() const override;
};

class MajorPentatonicScale final : public ChordScale {
protected:
    const ChordScaleRow& row() const override;
};

class MinorPentatonicScale final : public ChordScale {
protected:
    const ChordScaleRow& row() const override;
};

class BaliIslandPelogScale final : public ChordScale {
protected:
    const ChordScaleRow& row() const override;
};

class ChineseScale final : public ChordScale {
protected:
    const ChordScaleRow& row() const override;
};

class EgyptianScale final : public ChordScale {
protected:
    const ChordScaleRow& row() const override;
};

class GypsyScale final : public ChordScale {
protected:
    const ChordScaleRow& row() const override;
};

class HawaiianScale final : public ChordScale {
protected:
    const ChordScaleRow& row() const override;
};

class JapaneseScale final : public ChordScale {
protected:
    const ChordScaleRow& row() const override;
};

class RyukyuScale final : public ChordScale {
protected:
    const ChordScaleRow& row() const override;
};

class SpanishScale final : public ChordScale {
protected:
    const ChordScaleRow& row() const override;
};

class BassLineScale final : public ChordScale {
protected:
    const ChordScaleRow& row() const override;
};

} // namespace zem
