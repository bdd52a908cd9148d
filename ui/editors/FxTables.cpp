/*
 * Builds two constant tables at compile time, one of knobs and one of path labels, both indexed by
 * effect type and then by slot. Small constexpr functions make the rows that several types share,
 * and types with a layout of their own are written out in place. A row's position is its type
 * number, so the two tables must keep the same order, and inserting a row in one shifts every
 * later type. The two functions at the end return references into the tables, without copying or
 * range handling beyond an assert.
 */
#include "ui/editors/FxTables.h"

#include <array>
#include <cassert>

namespace zem {
namespace {

using Knob = EffectKnobDescriptor;
using Path = EffectPathLabel;
using KnobRows = std::array<Knob, kFxSlotCount>;
using PathRows = std::array<Path, kFxSlotCount>;

// Fills a used rotary slot. The fifth argument is a count of values, not the maximum: minimum -12
// with 25 steps runs to -12 + 25 - 1 = 12. Format 0 applies unless one is given.
constexpr Knob knob(int parameter, const char* caption, const char* unit, int minimum, int steps,
                    int format = 0) {
    return Knob{1, kFxKnobRotary, parameter, caption, unit, minimum, steps, format};
}
// A waveform slot needs only its parameter; range and format stay 0 because the control is a
// selector and not a scale.
constexpr Knob wave(int parameter) {
    return Knob{1, kFxKnobWaveSelector, parameter, "WAVEFORM", "", 0, 0, 0};
}
// Keeps an empty place in a row. The slot number is the position, so leaving a `none` out would
// move the following knobs one slot forward.
constexpr Knob none{};

// The EQ gains run from -12 to 12 dB. Low is parameter 7 and high is parameter 6, although low
// comes first in the slots.
constexpr Knob kEqLow = knob(7, "EQ LOW", "dB", -12, 25);
constexpr Knob kEqHigh = knob(6, "EQ HIGH", "dB", -12, 25);
// 100 steps from 0 give 0-99.
constexpr Knob kModDepth = knob(0, "MOD DEPTH", "", 0, 100);
// The parameter holds a step from 0 to 216, not a speed in Hz; format 4 turns it into the text
// shown.
constexpr Knob kModSpeed = knob(1, "MOD SPEED", "Hz", 0, 217, 4);
// The first half of the delay combinations (types 26-33).
constexpr Knob kComboDelay = knob(0, "DEALY TIME", "ms", 0, 501);
// -99 with 199 steps gives -99 to 99, with 0 in the middle.
constexpr Knob kComboFeedback = knob(2, "FEEDBACK", "%", -99, 199);
constexpr Knob kComboDamp = knob(3, "HIGH DAMP", "%", 0, 100);

// The types differ only in the length of the time scale: 98 steps give the raw values 0-97, 48
// give 0-47. The slots do not follow the parameter order: slots 0 to 3 edit parameters 0, 3, 4 and
// 2.
constexpr KnobRows reverb(int reverbSteps) {
    return {knob(0, "REVERB TIME", "sec", 0, reverbSteps, 2),
            knob(3, "PRE DELAY", "ms", 0, 201),
            knob(4, "E/R LEVEL", "", 0, 100),
            knob(2, "HIGH DAMP", "%", 0, 100),
            none,
            kEqLow,
            kEqHigh,
            none};
}
// The pre delay is parameter 1 here but parameter 3 in reverb(), so an index cannot be carried
// over from one effect to another by its caption.
constexpr KnobRows earlyReflection() {
    return {knob(0, "E/R TIME", "ms", 0, 71, 3),
            knob(1, "PRE DELAY", "ms", 0, 201),
            none,
            none,
            none,
            kEqLow,
            kEqHigh,
            none};
}
// The first two slots are separate times with the same range, 0-500 ms, held in parameters 0 and
// 4.
constexpr KnobRows delay() {
    return {knob(0, "", "ms", 0, 501),
            knob(4, "", "ms", 0, 501),
            knob(2, "FEEDBACK", "%", -99, 199),
            knob(3, "HIGH DAMP", "%", 0, 100),
            none,
            kEqLow,
            kEqHigh,
            none};
}
// Differs from flanger() in the delay range, 0-200 ms against 0-50 ms, and in leaving slot 4 empty
// where the flanger has its feedback.
constexpr KnobRows chorus() {
    return {kModDepth, kModSpeed, knob(4, "DELAY TIME", "ms", 0, 201), wave(2), none, kEqLow, kEqHigh, none};
}
constexpr KnobRows flanger() {
    return {kModDepth,
            kModSpeed,
            knob(4, "DELAY TIME", "ms", 0, 51),
            wave(2),
            knob(3, "FEEDBACK", "%", -99, 199),
            kEqLow,
            kEqHigh,
            none};
}
// Slots 5 and 6 stay empty because there are no EQ knobs here; the path rows of types 16 and 17
// accordingly carry no EQ label.
constexpr KnobRows phaser() {
    return {kModDepth,
            kModSpeed,
            knob(4, "MANUAL", "", 0, 100),
            wave(2),
            knob(3, "FEEDBACK", "%", -99, 199),
            none,
            none,
            none};
}
// Parameter 3 is the shape, -99 to 99; the flanger and phaser use the same index for feedback.
constexpr KnobRows tremolo() {
    return {kModDepth, kModSpeed, knob(3, "SHAPE", "", -99, 199), wave(2), none, kEqLow, kEqHigh, none};
}
// Slots 0-2 always edit the first effect through parameters 0, 2 and 3. The arguments are named
// after the slots they fill, and the callers below give them parameters from 4 to 7, so the two
// halves do not write over each other.
constexpr KnobRows combination(Knob slot4, Knob slot5, Knob slot6) {
    return {kComboDelay, kComboFeedback, kComboDamp, none, slot4, slot5, slot6, none};
}

// The outer position is the effect type, as the trailing numbers count. Too many rows do not
// compile, but too few leave empty rows at the end, so a new type needs kFxTypeCount raised and a
// row in both tables.
constexpr std::array<KnobRows, kFxTypeCount> kKnobs = {{
    {}, // 0 No Effect
    reverb(98),
    reverb(98),
    reverb(98), // 1-3 halls
    reverb(48),
    reverb(48),
    reverb(48), // 4-6 rooms and stage
    earlyReflection(),
    earlyReflection(),
    earlyReflection(), // 7-9
    delay(),
    delay(), // 10-11
    chorus(),
    chorus(), // 12-13
    flanger(),
    flanger(), // 14-15
    phaser(),
    phaser(), // 16-17
    tremolo(),
    tremolo(), // 18-19
    {none, knob(4, "LOW FC", "Hz", 0, 3, 6), knob(5, "HIGH FC", "Hz", 0, 3, 7), none, none,
     knob(7, "LOW GAIN", "dB", -12, 25), knob(6, "HIGH GAIN", "dB", -12, 25), none}, // 20 Equalizer
    {knob(2, "DRIVE", "", 0, 101), knob(3, "LEVEL", "", 0, 101), none, none, none, kEqLow, kEqHigh,
     none}, // 21
    {knob(2, "DISTORTION", "", 0, 101), knob(3, "LEVEL", "", 0, 101), none, none, none, kEqLow, none,
     none}, // 22
    {knob(0, "BLEND", "", -99, 199), knob(1, "EMPHATIC POINT", "", 0, 10, 8), none, none, none, kEqLow,
     kEqHigh, none},                                            // 23 Exciter
    {kModDepth, none, none, none, none, kEqLow, kEqHigh, none}, // 24 Symphonic Ensemble
    {kModDepth, knob(2, "SPEED RATIO", "", -10, 21), none, none, none, none, none, none}, // 25 Rotary Speaker
    combination(knob(4, "REVERB TIME", "sec", 0, 98, 2), knob(7, "PRE DELAY", "ms", 0, 151),
                knob(6, "HIGH DAMP", "%", 0, 100)), // 26 Delay / Hall
    combination(knob(4, "REVERB TIME", "sec", 0, 48, 2), knob(7, "PRE DELAY", "ms", 0, 151),
                knob(6, "HIGH DAMP", "%", 0, 100)), // 27 Delay / Room
    combination(knob(4, "E/R TIME", "ms", 0, 31, 3), knob(5, "PRE DELAY", "ms", 0, 101), none), // 28
    combination(knob(4, "DEALY TIME", "ms", 0, 501), knob(6, "FEEDBACK", "%", -99, 199),
                knob(7, "HIGH DAMP", "%", 0, 100)), // 29 Delay / Delay
    combination(knob(4, "MOD DEPTH", "", 0, 100), knob(5, "MOD SPEED", "Hz", 0, 217, 4), wave(6)), // 30
    combination(knob(4, "MOD DEPTH", "", 0, 100), knob(5, "MOD SPEED", "Hz", 0, 217, 4),
                knob(7, "FEEDBACK", "%", -99, 199)), // 31 Delay / Flanger
    combination(knob(4, "MOD DEPTH", "", 0, 100), knob(5, "MOD SPEED", "Hz", 0, 217, 4),
                knob(6, "FEEDBACK", "%", -99, 199)), // 32 Delay / Phaser
    combination(knob(4, "MOD DEPTH", "", 0, 100), knob(5, "MOD SPEED", "Hz", 0, 217, 4),
                knob(7, "SHAPE", "%", -99, 199)), // 33 Delay / Tremolo
    {knob(2, "ATTACK", "ms", 0, 256, 5), knob(1, "SENSITIVITY", "", 0, 100), knob(6, "OUT LEVEL", "", 0, 101),
     knob(3, "EQ TRIM", "", 0, 101), knob(4, "PRE LEQ", "dB", -15, 31), knob(5, "PRE HEQ", "dB", -15, 31),
     none, none}, // 34 Compressor
}};

// The label frames of the path drawing.
constexpr EffectPathFrame kUpperMix{186, 26, 50, 24};
// The lower channel repeats the upper one further down: the D/W and EQ labels go from y 26 to 180,
// the effect labels from 72 to 136.
constexpr EffectPathFrame kLowerMix{186, 180, 50, 24};
// Covers both effect rows: it starts at 72 like the upper label and ends at 72 + 88 = 160, as the
// lower one does at 136 + 24. All the effect frames end at x 196.
constexpr EffectPathFrame kBlock{60, 72, 136, 88};
constexpr EffectPathFrame kUpperEq{44, 26, 36, 24};
constexpr EffectPathFrame kLowerEq{44, 180, 36, 24};
constexpr EffectPathFrame kUpperEffect{106, 72, 90, 24};
constexpr EffectPathFrame kLowerEffect{106, 136, 90, 24};
constexpr EffectPathFrame kUpperWide{80, 72, 116, 24};
constexpr EffectPathFrame kLowerWide{80, 136, 116, 24};
// Fits between the two effect rows, which leave y 96 to 136 free, and ends at x 100, before the
// effect labels begin at 106.
constexpr EffectPathFrame kModulation{44, 104, 56, 24};

// Marks the label as shown. `lit` is off by default; eqEffectPath() is the one place that turns it
// on, for its EQ labels.
constexpr Path label(const char* text, const EffectPathFrame& frame, bool lit = false) {
    return Path{true, lit, text, frame};
}
constexpr Path unset{};

// D/W on both channels and one block holding the effect's name.
constexpr PathRows blockPath(const char* name) {
    // D/W takes slots 0 and 1 here but 4 and 5 in eqEffectPath(). A slot number has no fixed
    // meaning in this table; the frame says where a label goes.
    return {label("D/W", kUpperMix),
            label("D/W", kLowerMix),
            label(name, kBlock),
            unset,
            unset,
            unset,
            unset,
            unset};
}
// Lit EQ on both channels, the effect on both, D/W, and the modulation label if any.
constexpr PathRows eqEffectPath(const char* name, bool modulated) {
    // With `modulated` false, slot 6 is left unshown, as for the delay and the exciter; the
    // chorus, flanger and tremolo pass true.
    return {label("EQ", kUpperEq, true),
            label("EQ", kLowerEq, true),
            label(name, kUpperEffect),
            label(name, kLowerEffect),
            label("D/W", kUpperMix),
            label("D/W", kLowerMix),
            modulated ? label("MOD", kModulation) : unset,
            unset};
}
// The delay combinations: the delay above, the second effect below.
constexpr PathRows combinationPath(const char* second) {
    // The first effect is always the delay, so only the second name varies. The wide frames start
    // at x 80, 26 points left of the normal effect frames.
    return {label("D/W", kUpperMix),
            label("D/W", kLowerMix),
            label("DELAY", kUpperWide),
            label(second, kLowerWide),
            unset,
            unset,
            unset,
            unset};
}

// Must match kKnobs row for row. Type 0 is an empty row, so all its labels have `shown` false and
// none needs a special case.
constexpr std::array<PathRows, kFxTypeCount> kPaths = {{
    {}, // 0
    blockPath("EQ/REVERB"),
    blockPath("EQ/REVERB"),
    blockPath("EQ/REVERB"),
    blockPath("EQ/REVERB"),
    blockPath("EQ/REVERB"),
    blockPath("EQ/REVERB"), // 1-6
    blockPath("EQ/EARLY REF"),
    blockPath("EQ/EARLY REF"),
    blockPath("EQ/EARLY REF"), // 7-9
    eqEffectPath("DELAY", false),
    eqEffectPath("DELAY", false), // 10-11
    eqEffectPath("CHORUS", true),
    eqEffectPath("CHORUS", true), // 12-13
    eqEffectPath("FLANGER", true),
    eqEffectPath("FLANGER", true), // 14-15
    {label("PHASER", kUpperEffect), label("PHASER", kLowerEffect), label("D/W", kUpperMix),
     label("D/W", kLowerMix), label("MOD", kModulation), unset, unset, unset},
    {label("PHASER", kUpperEffect), label("PHASER", kLowerEffect), label("D/W", kUpperMix),
     label("D/W", kLowerMix), label("MOD", kModulation), unset, unset, unset}, // 16-17
    eqEffectPath("TREMOLO", true),
    eqEffectPath("TREMOLO", true), // 18-19
    {label("D/W", kUpperMix), label("D/W", kLowerMix), label("EQ", kUpperWide), label("EQ", kLowerWide),
     unset, unset, unset, unset}, // 20
    blockPath("EQ/OVERDRIVE"),
    blockPath("EQ/DIST"),           // 21-22
    eqEffectPath("EXCITER", false), // 23
    blockPath("EQ/ENSEMBLE"),
    blockPath("EQ/ROTARY SP"), // 24-25
    combinationPath("REVERB"),
    combinationPath("REVERB"),
    combinationPath("EARLY REF"), // 26-28
    combinationPath("DELAY"),
    combinationPath("CHORUS"),
    combinationPath("FLANGER"), // 29-31
    combinationPath("PHASER"),
    combinationPath("TREMOLO"), // 32-33
    blockPath("COMPRESSOR"),    // 34
}};

} // namespace

// For example, type 14 and slot 4 give the flanger's FEEDBACK: parameter 3, -99 to 99. An unlisted
// slot also returns a valid reference, so check `used` before reading the rest.
const EffectKnobDescriptor& FxParameterDescriptors(int type, int slot) {
    // The assert is gone in builds with NDEBUG, and std::array's operator[] does not check, so
    // type 35 would then read past the table.
    assert(type >= 0 && type < kFxTypeCount && slot >= 0 && slot < kFxSlotCount);
    return kKnobs[type][slot];
}

// Same precondition and lifetime as the knob rows. Type 12 and slot 6 give the chorus's MOD label,
// while type 10 and slot 6 give one with `shown` false.
const EffectPathLabel& FxPathLabels(int type, int slot) {
    assert(type >= 0 && type < kFxTypeCount && slot >= 0 && slot < kFxSlotCount);
    return kPaths[type][slot];
}

} // namespace zem
