/*
 * Turns a compact list of effect types into full clamp rows at compile time, then serves them by
 * type and knob number. The list gives each type eight knobs, built with one-letter helpers, and a
 * pair of wet levels. buildTable passes each knob through toDescriptor into kTable, which
 * effectKnobRow reads. effectDefaultLevels goes back to the source list, since a descriptor has no
 * field for levels. Both lookups clamp their indices, so an unknown type is answered with the
 * nearest row and not reported.
 */
#include "engine/host/EffectParameterTable.h"

#include <algorithm>

namespace zem {

namespace {

// One knob: kind letter (s signed, u unsigned, b wave bit, w 16-bit low byte,
// '-' unused), range and initial value.
struct Knob {
    char kind;
    int16_t minimum, maximum, initial;
};
// The 0..0 range means that clamping against this row gives 0 whatever value comes in.
constexpr Knob kUnused{'-', 0, 0, 0};

// The position in knobs is the knob number, so an unused knob needs a placeholder to keep the
// later ones in place.
struct TypeRow {
    Knob knobs[kEffectKnobCount];
    EffectDefaultLevels levels;
};

constexpr Knob u(int16_t lo, int16_t hi, int16_t init) {
    return {'u', lo, hi, init};
}
constexpr Knob s(int16_t lo, int16_t hi, int16_t init) {
    return {'s', lo, hi, init};
}
constexpr Knob b(int16_t lo, int16_t hi, int16_t init) {
    return {'b', lo, hi, init};
}
// The high byte is the knob that follows, a u(0, 245, ...). Type 10 starts knobs 4 and 5 at 4 and
// 1, which is 1 * 256 + 4 = 260.
constexpr Knob w(int16_t lo, int16_t hi, int16_t init) {
    return {'w', lo, hi, init};
}
constexpr Knob x = kUnused;

// The delay half shared by types 26-33: delay time (16 bits), feedback and high damp.
#define DELAY_HALF w(0, 255, 250), u(0, 245, 0), s(-99, 99, 50), u(0, 99, 10)

// The row index is the effect type, so moving a row changes what a type number means. A missing
// last row would still compile, because the language fills the rest of the array with zeros; one
// row too many is an error. In types 26-33 DELAY_HALF fills knobs 0-3, and the four entries after
// it are knobs 4-7.
constexpr TypeRow kTypes[kEffectTypeCount] = {
    /* 0 */ {{x, x, x, x, x, x, x, x}, {0, 0}},
    /* 1 */
    {{u(0, 97, 33), x, u(0, 99, 40), u(0, 200, 55), u(0, 99, 46), x, s(-12, 12, 0), s(-12, 12, -5)},
     {40, 40}},
    /* 2 */
    {{u(0, 97, 26), x, u(0, 99, 40), u(0, 200, 30), u(0, 99, 46), x, s(-12, 12, 0), s(-12, 12, -3)},
     {40, 40}},
    /* 3 */
    {{u(0, 97, 36), x, u(0, 99, 40), u(0, 200, 120), u(0, 99, 46), x, s(-12, 12, -2), s(-12, 12, 0)},
     {40, 40}},
    /* 4 */
    {{u(0, 47, 3), x, u(0, 99, 10), u(0, 200, 22), u(0, 99, 76), x, s(-12, 12, 0), s(-12, 12, 1)}, {60, 60}},
    /* 5 */
    {{u(0, 47, 13), x, u(0, 99, 30), u(0, 200, 30), u(0, 99, 76), x, s(-12, 12, 4), s(-12, 12, 2)}, {40, 40}},
    /* 6 */
    {{u(0, 47, 18), x, u(0, 99, 20), u(0, 200, 20), u(0, 99, 60), x, s(-12, 12, 0), s(-12, 12, 3)}, {40, 40}},
    /* 7 */ {{u(0, 70, 7), u(0, 200, 30), x, x, x, x, s(-12, 12, 0), s(-12, 12, 0)}, {40, 40}},
    /* 8 */ {{u(0, 70, 10), u(0, 200, 20), x, x, x, x, s(-12, 12, 0), s(-12, 12, 0)}, {40, 40}},
    /* 9 */ {{u(0, 70, 9), u(0, 200, 10), x, x, x, x, s(-12, 12, 0), s(-12, 12, 0)}, {40, 40}},
    /* 10 */
    {{w(0, 255, 250), u(0, 245, 0), s(-99, 99, 50), u(0, 99, 10), w(0, 255, 4), u(0, 245, 1), s(-12, 12, 0),
      s(-12, 12, 0)},
     {30, 30}},
    /* 11 */
    {{w(0, 255, 180), u(0, 245, 0), s(-99, 99, 80), u(0, 99, 10), w(0, 255, 104), u(0, 245, 1), s(-12, 12, 0),
      s(-12, 12, 0)},
     {30, 30}},
    /* 12 */
    {{u(0, 99, 60), u(0, 216, 9), b(0, 7, 3), x, u(0, 200, 10), x, s(-12, 12, 0), s(-12, 12, 0)}, {40, 40}},
    /* 13 */
    {{u(0, 99, 20), u(0, 216, 79), b(0, 7, 2), x, u(0, 200, 5), x, s(-12, 12, 0), s(-12, 12, 0)}, {40, 40}},
    /* 14 */
    {{u(0, 99, 70), u(0, 216, 5), b(0, 7, 6), s(-99, 99, -75), u(0, 50, 0), x, s(-12, 12, 0), s(-12, 12, 0)},
     {60, 60}},
    /* 15 */
    {{u(0, 99, 37), u(0, 216, 6), b(0, 7, 6), s(-99, 99, 80), u(0, 50, 25), x, s(-12, 12, 0), s(-12, 12, 0)},
     {75, 75}},
    /* 16 */ {{u(0, 99, 60), u(0, 216, 22), b(0, 7, 0), s(-99, 99, -75), u(0, 99, 99), x, x, x}, {75, 75}},
    /* 17 */ {{u(0, 99, 69), u(0, 216, 18), b(0, 7, 3), s(-99, 99, 87), u(0, 99, 99), x, x, x}, {40, 40}},
    /* 18 */
    {{u(0, 99, 80), u(0, 216, 52), b(0, 7, 0), s(-99, 99, 99), x, x, s(-12, 12, 0), s(-12, 12, 0)},
     {100, 100}},
    /* 19 */
    {{u(0, 99, 63), u(0, 216, 109), b(0, 7, 3), s(-99, 99, 0), x, x, s(-12, 12, 0), s(-12, 12, 0)},
     {100, 100}},
    /* 20 */
    {{u(0, 2, 0), s(-12, 12, 0), x, x, u(0, 2, 1), u(0, 2, 1), s(-12, 12, 0), s(-12, 12, 0)}, {100, 100}},
    /* 21 */
    {{u(0, 2, 0), s(-12, 12, 0), u(0, 100, 80), u(0, 100, 15), x, x, s(-12, 12, 0), s(-12, 12, 0)},
     {100, 100}},
    /* 22 */ {{x, x, u(0, 100, 80), u(0, 100, 20), x, x, x, s(-12, 12, 0)}, {100, 100}},
    /* 23 */ {{s(-99, 99, 99), u(0, 9, 4), x, x, x, x, s(-12, 12, 0), s(-12, 12, 0)}, {100, 100}},
    /* 24 */ {{u(0, 99, 80), x, x, x, x, x, s(-12, 12, 0), s(-12, 12, 0)}, {50, 100}},
    /* 25 */ {{u(0, 99, 62), x, s(-10, 10, 5), x, x, x, x, x}, {100, 100}},
    /* 26 */ {{DELAY_HALF, u(0, 97, 33), x, u(0, 99, 40), u(0, 150, 55)}, {30, 40}},
    /* 27 */ {{DELAY_HALF, u(0, 47, 13), x, u(0, 99, 30), u(0, 150, 30)}, {30, 40}},
    /* 28 */ {{DELAY_HALF, u(0, 30, 10), u(0, 100, 30), x, x}, {30, 40}},
    /* 29 */ {{DELAY_HALF, w(0, 255, 4), u(0, 245, 1), s(-99, 99, 50), u(0, 99, 10)}, {30, 30}},
    /* 30 */ {{DELAY_HALF, u(0, 99, 60), u(0, 216, 9), b(0, 7, 1), s(-99, 99, 0)}, {30, 40}},
    /* 31 */ {{DELAY_HALF, u(0, 99, 70), u(0, 216, 5), b(0, 7, 4), s(-99, 99, -75)}, {30, 60}},
    /* 32 */ {{DELAY_HALF, u(0, 99, 60), u(0, 216, 22), s(-99, 99, -75), x}, {30, 75}},
    /* 33 */ {{DELAY_HALF, u(0, 99, 80), u(0, 216, 52), x, s(-99, 99, 0)}, {30, 100}},
    /* 34 */
    {{u(0, 1, 1), u(0, 99, 49), u(0, 255, 130), u(0, 100, 100), s(-15, 15, 0), s(-15, 15, 0), u(0, 100, 35),
      x},
     {100, 100}},
};
#undef DELAY_HALF

// The letters without a test below, 'u' and '-', keep the unsigned-byte kind.
constexpr ParameterDescriptor toDescriptor(const Knob& k, int knob) {
    uint8_t kind = kParameterUnsignedByte;
    if (k.kind == 's') kind = kParameterSignedByte;
    if (k.kind == 'b') kind = kParameterWaveBit;
    if (k.kind == 'w') kind = kParameterWord;
    // The knob number doubles as the byte offset, as each knob takes one byte, even the low half
    // of a word. A wave knob gets width 1 although its range runs to 7: type 12 starts at 3, which
    // has bit 1 set as well as bit 0.
    return ParameterDescriptor{kind,      0,        uint8_t(k.kind == 'b' ? 1 : 8), 0, knob, 0, k.minimum,
                               k.maximum, k.initial};
}

struct Table {
    ParameterDescriptor rows[kEffectTypeCount][kEffectKnobCount];
};

constexpr Table buildTable() {
    Table t{};
    for (int type = 0; type < kEffectTypeCount; ++type)
        for (int k = 0; k < kEffectKnobCount; ++k) t.rows[type][k] = toDescriptor(kTypes[type].knobs[k], k);
    return t;
}

// As a constexpr object the table is complete before any code runs, so readers need neither a lock
// nor a start-up order.
constexpr Table kTable = buildTable();

} // namespace

// The reference points into static storage and stays valid for the whole run. Type 40 with knob -1
// gives the row of type 34, knob 0.
const ParameterDescriptor& effectKnobRow(int type, int knob) {
    return kTable.rows[std::clamp(type, 0, kEffectTypeCount - 1)][std::clamp(knob, 0, kEffectKnobCount - 1)];
}

// Type 26 gives 30 and 40; a negative type gives the two zeros of type 0.
EffectDefaultLevels effectDefaultLevels(int type) {
    return kTypes[std::clamp(type, 0, kEffectTypeCount - 1)].levels;
}

} // namespace zem
