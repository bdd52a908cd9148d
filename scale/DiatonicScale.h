// The diatonic family: the seven modes, the whole-tone scale and the interval scales.
// Each degree's chord is a fixed shape above the degree; the pitch-pad chord stacks scale
// degrees by the class's chord-tone pattern. Every subclass is one constant table row.
// main thread.
#pragma once

#include "scale/ScaleConcept.h"

namespace zem {

struct DiatonicRow;

class DiatonicScale : public ScaleConcept {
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
    // The chord of degree `step` relative to the degree (Key 0).
    virtual Chord degreeChord(int step) const;
    // Four scale-degree offsets stacked above the step by voicedChord.
    virtual const int* chordTonePattern() const;

protected:
    virtual const DiatonicRow& row() const = 0;
};

class IonianScale final : public DiatonicScale {
protected:
    const DiatonicRow& row() const override;
};

class DorianScale final : public DiatonicScale {
protected:
    const DiatonicRow& row() const override;
};

class PhrygianScale final : public DiatonicScale {
protected:
    const DiatonicRow& row() const override;
};

class LydianScale final : public DiatonicScale {
protected:
    const DiatonicRow& row() const override;
};

class MixolydianScale final : public DiatonicScale {
protected:
    const DiatonicRow& row() const override;
};

class AeolianScale final : public DiatonicScale {
protected:
    const DiatonicRow& row() const override;
};

class LocrianScale final : public DiatonicScale {
protected:
    const DiatonicRow& row() const override;
};

class WholeToneScale final : public DiatonicScale {
protected:
    const DiatonicRow& row() const override;
};

class Minor3rdScale final : public DiatonicScale {
protected:
    const DiatonicRow& row() const override;
};

class Major3rdScale final : public DiatonicScale {
protected:
    const DiatonicRow& row() const override;
};

class Interval4thScale final : public DiatonicScale {
protected:
    const DiatonicRow& row() const override;
};

class Interval5thScale final : public DiatonicScale {
protected:
    const DiatonicRow& row() const override;
};

class OctaveScale final : public DiatonicScale {
protected:
    const DiatonicRow& row() const override;
};

} // namespace zem
