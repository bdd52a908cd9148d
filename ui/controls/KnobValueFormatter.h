// The texts value controls show for their integer values: the base formatter prints
// the number, each subclass a musical or physical reading (note names, note lengths,
// pan sides, effect times and frequencies). Stateless; a control holds its own
// instance, the effect editor one per effect format number. Plain C++, no locale:
// decimals always print with a point. Any thread.
#pragma once

#include <memory>
#include <string>

namespace zem {

class KnobValueFormatter {
public:
    virtual ~KnobValueFormatter() = default;
    // The display text of `value`; empty for values a formatter does not define.
    virtual std::string getValueDisplay(int value) const;
};

// 0..9: "1/1" .. "1/32" (modulation base note); other values: "".
class BaseNoteKnobValueFormatter : public KnobValueFormatter {
public:
    std::string getValueDisplay(int value) const override;
};

// Note name and octave: 0 "C -1", 60 "C 4", 61 "C#4", 127 "G 9"; outside 0..127: "".
class KeyKnobValueFormatter : public KnobValueFormatter {
public:
    std::string getValueDisplay(int value) const override;
};

// Centre 50: "L50" .. "L1", "C", "R1" .. "R50".
class PanKnobValueFormatter : public KnobValueFormatter {
public:
    std::string getValueDisplay(int value) const override;
};

// Centre 51 (ranges starting at 1): "L50" .. "C" .. "R50".
class ComplexPanKnobValueFormatter : public KnobValueFormatter {
public:
    std::string getValueDisplay(int value) const override;
};

// 0 "DRY", 100 "WET", else the number (effect format 1).
class DryWetKnobValueFormatter : public KnobValueFormatter {
public:
    std::string getValueDisplay(int value) const override;
};

// 16 - value: resolution 16 shows 16 down to 1.
class TempoTimesKnobValueFormatter : public KnobValueFormatter {
public:
    std::string getValueDisplay(int value) const override;
};

// (value + 2) x 0.1 with one decimal, seconds (effect format 2).
class ReverbTimeKnobValueFormatter : public KnobValueFormatter {
public:
    std::string getValueDisplay(int value) const override;
};

// value x 10 + 100, milliseconds (effect format 3).
class EarlyRefTimeKnobValueFormatter : public KnobValueFormatter {
public:
    std::string getValueDisplay(int value) const override;
};

// 0.03 .. 2.97, 3.0 .. 12.9, then 13, 14, ... Hz (effect format 4).
class ModSpeedKnobValueFormatter : public KnobValueFormatter {
public:
    std::string getValueDisplay(int value) const override;
};

// Up to 10 as is, then in steps of 2: 12, 14, ... milliseconds (effect format 5).
class AttackTimeKnobValueFormatter : public KnobValueFormatter {
public:
    std::string getValueDisplay(int value) const override;
};

// 0..2: 250, 500, 1000 Hz; other values: "" (effect format 6).
class LowFcKnobValueFormatter : public KnobValueFormatter {
public:
    std::string getValueDisplay(int value) const override;
};

// 0..2: 1000, 2000, 4000 Hz; other values: "" (effect format 7).
class HighFcKnobValueFormatter : public KnobValueFormatter {
public:
    std::string getValueDisplay(int value) const override;
};

// value + 1 (effect format 8).
class EmphaticPointKnobValueFormatter : public KnobValueFormatter {
public:
    std::string getValueDisplay(int value) const override;
};

// The note name alone, always two characters ("C ", "C#"); outside 0..127: "".
class RootKeyKnobValueFormatter : public KnobValueFormatter {
public:
    std::string getValueDisplay(int value) const override;
};

// value x 0.01 with two decimals: 42000..46000 shows 420.00 .. 460.00 (Hz).
class MasterTuneKnobValueFormatter : public KnobValueFormatter {
public:
    std::string getValueDisplay(int value) const override;
};

// The formatter of an effect knob's format number: 1 dry/wet, 2 reverb time, 3 early
// reflection time, 4 modulation speed, 5 attack time, 6 low and 7 high shelving
// frequency, 8 emphatic point; null for 0 (the plain number) and unknown numbers.
enum EffectFormat : int {
    kEffectFormatNone = 0,
    kEffectFormatDryWet = 1,
    kEffectFormatReverbTime = 2,
    kEffectFormatEarlyRefTime = 3,
    kEffectFormatModSpeed = 4,
    kEffectFormatAttackTime = 5,
    kEffectFormatLowFc = 6,
    kEffectFormatHighFc = 7,
    kEffectFormatEmphaticPoint = 8,
};
constexpr int kEffectFormatCount = 9;
std::shared_ptr<KnobValueFormatter> makeEffectFormatter(int format);

} // namespace zem
