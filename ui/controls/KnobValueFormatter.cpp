/*
 * Turns a control's integer into the text shown for it. Each class applies its own formula or
 * table and hands the result to a few shared helpers for whole numbers, decimals and pan sides.
 * Table lookups check their range first and give an empty text outside it, while the formulas
 * accept any integer. makeEffectFormatter picks the class for an effect format number.
 */
#include "ui/controls/KnobValueFormatter.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace zem {

namespace {

// Natural notes are padded with a space so that every name has two characters and the octave lines
// up behind it.
constexpr std::array<const char*, 12> kNoteNames = {"C ", "C#", "D ", "D#", "E ", "F ",
                                                    "F#", "G ", "G#", "A ", "A#", "B "};
constexpr std::array<const char*, 10> kNoteLengths = {"1/1", "1/2",  "1/2T", "1/4",   "1/4T",
                                                      "1/8", "1/8T", "1/16", "1/16T", "1/32"};
constexpr std::array<int, 3> kLowShelving = {250, 500, 1000};    // Hz
constexpr std::array<int, 3> kHighShelving = {1000, 2000, 4000}; // Hz
constexpr int kHighestNote = 127;

// Wide arithmetic so that no value overflows on its way to the text.
std::string number(int64_t v) {
    return std::to_string(v);
}

// A fixed-point text with a decimal point whatever the process locale.
std::string decimals(float v, int places) {
    // 64 characters suffice: the largest float has 39 digits before the point, to which a sign,
    // the point and at most two decimals are added here.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, places);
    return std::string(buffer, result.ptr);
}

bool isNote(int v) {
    return v >= 0 && v <= kHighestNote;
}

// The text is the side and the distance from the centre. With centre 50, 30 gives "L20" and 65
// gives "R15". The subtraction is done in 64 bits, so even the extreme integers do not overflow.
std::string pan(int v, int centre) {
    if (v == centre) return "C";
    std::string text(1, v < centre ? 'L' : 'R');
    text += number(v < centre ? int64_t(centre) - v : int64_t(v) - centre);
    return text;
}

} // namespace

std::string KnobValueFormatter::getValueDisplay(int value) const {
    return number(value);
}

std::string BaseNoteKnobValueFormatter::getValueDisplay(int value) const {
    if (value < 0 || value >= int(kNoteLengths.size())) return {};
    return kNoteLengths[size_t(value)];
}

// For 61, the remainder 61 % 12 = 1 picks "C#" and 61 / 12 - 1 = 4 is the octave, giving "C#4".
std::string KeyKnobValueFormatter::getValueDisplay(int value) const {
    if (!isNote(value)) return {};
    std::string text = kNoteNames[size_t(value % 12)];
    text += number(value / 12 - 1);
    return text;
}

std::string PanKnobValueFormatter::getValueDisplay(int value) const {
    return pan(value, 50);
}

std::string ComplexPanKnobValueFormatter::getValueDisplay(int value) const {
    return pan(value, 51);
}

std::string DryWetKnobValueFormatter::getValueDisplay(int value) const {
    if (value == 0) return "DRY";
    if (value == 100) return "WET";
    return number(value);
}

std::string TempoTimesKnobValueFormatter::getValueDisplay(int value) const {
    return number(16 - int64_t(value));
}

// Adding in 64 bits before the conversion keeps the largest integers from overflowing. A value of
// 8 gives 10 x 0.1, shown as "1.0".
std::string ReverbTimeKnobValueFormatter::getValueDisplay(int value) const {
    return decimals(float(int64_t(value) + 2) * 0.1f, 1);
}

std::string EarlyRefTimeKnobValueFormatter::getValueDisplay(int value) const {
    return number(int64_t(value) * 10 + 100);
}

// Three scales that meet without a jump: 98 gives 99 x 0.03 = 2.97, 99 gives 3.0, 198 gives 3 + 99
// x 0.1 = 12.9, and 199 gives 199 - 186 = 13.
std::string ModSpeedKnobValueFormatter::getValueDisplay(int value) const {
    if (value <= 98) return decimals(float(int64_t(value) + 1) * 0.03f, 2);
    if (value <= 198) return decimals(3.0f + float(value - 99) * 0.1f, 1);
    return number(int64_t(value) - 186);
}

// The step doubles after 10: 10 shows 10, 11 shows 2 x 11 - 10 = 12, and 12 shows 14.
std::string AttackTimeKnobValueFormatter::getValueDisplay(int value) const {
    if (value < 11) return number(value);
    return number(2 * int64_t(value) - 10);
}

std::string LowFcKnobValueFormatter::getValueDisplay(int value) const {
    if (value < 0 || value >= int(kLowShelving.size())) return {};
    return number(kLowShelving[size_t(value)]);
}

std::string HighFcKnobValueFormatter::getValueDisplay(int value) const {
    if (value < 0 || value >= int(kHighShelving.size())) return {};
    return number(kHighShelving[size_t(value)]);
}

std::string EmphaticPointKnobValueFormatter::getValueDisplay(int value) const {
    return number(int64_t(value) + 1);
}

std::string RootKeyKnobValueFormatter::getValueDisplay(int value) const {
    if (!isNote(value)) return {};
    return kNoteNames[size_t(value % 12)];
}

std::string MasterTuneKnobValueFormatter::getValueDisplay(int value) const {
    return decimals(float(value) * 0.01f, 2);
}

// Callers must expect null for the plain number format as well as for unknown numbers.
std::shared_ptr<KnobValueFormatter> makeEffectFormatter(int format) {
    switch (format) {
    case kEffectFormatDryWet:
        return std::make_shared<DryWetKnobValueFormatter>();
    case kEffectFormatReverbTime:
        return std::make_shared<ReverbTimeKnobValueFormatter>();
    case kEffectFormatEarlyRefTime:
        return std::make_shared<EarlyRefTimeKnobValueFormatter>();
    case kEffectFormatModSpeed:
        return std::make_shared<ModSpeedKnobValueFormatter>();
    case kEffectFormatAttackTime:
        return std::make_shared<AttackTimeKnobValueFormatter>();
    case kEffectFormatLowFc:
        return std::make_shared<LowFcKnobValueFormatter>();
    case kEffectFormatHighFc:
        return std::make_shared<HighFcKnobValueFormatter>();
    case kEffectFormatEmphaticPoint:
        return std::make_shared<EmphaticPointKnobValueFormatter>();
    default:
        return nullptr;
    }
}

} // namespace zem
