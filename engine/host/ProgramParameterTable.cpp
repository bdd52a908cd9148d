// The 169 program parameter rows, written in id order as one line per id; the second
// OSC pitch EG, VDF 2 and VDA 2 repeat the first blocks 41 bytes further on.
#include "engine/host/ProgramParameterTable.h"

#include "engine/host/HostConstants.h"
#include "engine/host/ProgramRecord.h"
#include "engine/host/TrackParameters.h"

#include <algorithm>
#include <cmath>

namespace zem {

namespace {

using Row = ProgramParameterRow;
using F = ProgramFamily;
using A = ProgramArg;

// Bits 4 and 6 are in neither this mask nor the two fields of byte 14, so they survive a store.
constexpr uint8_t kAssignHoldCleared = 0xAC; // bits 2, 3, 5, 7 of byte 14
constexpr uint8_t kMgBitsCleared = 0x18;     // bits 3-4 of an MG's waveform byte
constexpr uint8_t kSecondBlockBytes = 41;    // OSC 2 EG, VDF 2 and VDA 2 follow 41 bytes on

// A whole byte clamped into lo..hi, from the value argument unless told.
constexpr Row value(uint8_t byte, int lo, int hi, A arg = A::Value) {
    // Shift 0 and width 8 stay at their defaults, so the row covers the whole byte. A negative
    // lower bound alone makes it signed, which is why -1..1 reads back as two's complement.
    Row r;
    r.family = F::Value;
    r.arg = arg;
    r.byte = byte;
    r.isSigned = lo < 0;
    r.minimum = int16_t(lo);
    r.maximum = int16_t(hi);
    return r;
}
// A bit field clamped into lo..hi, from the switch argument.
constexpr Row field(uint8_t byte, uint8_t shift, uint8_t width, int hi, uint8_t cleared) {
    // The upper bound can be tighter than the bits allow: a waveform has 3 bits, which could hold
    // 7, but is limited to 5.
    Row r = value(byte, 0, hi, A::Switch);
    r.shift = shift;
    r.width = width;
    r.clearMask = cleared;
    return r;
}
constexpr Row onOff(uint8_t byte, uint8_t shift, uint8_t width, A arg) {
    Row r = value(byte, 0, 1, arg);
    r.family = F::Switch;
    r.shift = shift;
    r.width = width;
    return r;
}
constexpr Row toggle(uint8_t byte, uint8_t shift, uint8_t width, uint8_t cleared = 0) {
    Row r = onOff(byte, shift, width, A::None);
    r.family = F::Toggle;
    r.clearMask = cleared;
    return r;
}
// The mask takes effect in writeProgramField, on each store through the row, whatever the new
// value is.
constexpr Row clearing(Row r, uint8_t cleared) {
    r.clearMask = cleared;
    return r;
}
constexpr Row drumKey(Row r) {
    r.space = ProgramSpace::DrumKey;
    return r;
}
constexpr Row partFlag(uint8_t flag) {
    Row r = toggle(0, 0, 1);
    r.family = F::PartFlag;
    r.space = ProgramSpace::Part;
    // The row keeps a bit position where PartRecord has a mask, so 1, 2 and 4 turn into shifts 0,
    // 1 and 2.
    r.shift = uint8_t(flag == PartRecord::kPitchMgFlag ? 0 : flag == PartRecord::kVdfMgFlag ? 1 : 2);
    return r;
}
constexpr Row synced(Row r, ProgramMg mg) {
    r.mg = mg;
    return r;
}
constexpr Row cut(Row r, VoiceCut c) {
    r.cut = c;
    return r;
}
constexpr Row mgFrequency(uint8_t byte, ProgramMg mg) {
    // The byte is the one for the free-running frequency. The MG index leads to the times byte in
    // kMgSyncBytes, which the family uses instead while tempo sync is on.
    Row r = synced(value(byte, 0, 99), mg);
    r.family = F::MgFrequency;
    return r;
}
// Polarity pair `pair` (0 attack, 1 decay, 2 sustain, 3 release) of a byte.
constexpr Row polarity(uint8_t byte, int pair) {
    // The range 0..2 is that of the polarity code, not of stored bits. Shift names the on bit; the
    // negative bit lies four higher, so pair 3 uses bits 3 and 7.
    Row r = value(byte, 0, 2);
    r.family = F::Polarity;
    r.shift = uint8_t(pair);
    r.width = 1;
    return r;
}
constexpr Row offset(uint8_t byte, int fieldIndex, int trackParameter, bool subtracted = false) {
    Row r = value(byte, 0, 99);
    r.family = F::Offset;
    r.offsetField = int8_t(fieldIndex);
    r.offsetTrackParameter = int8_t(trackParameter);
    r.offsetSubtracted = subtracted;
    return r;
}
constexpr Row withWidth(Row r, uint8_t width) {
    r.width = width;
    return r;
}
constexpr Row resonanceSwitch(uint8_t byte, int fieldIndex) {
    // The switch is bit 7 of the byte whose low seven bits hold the resonance, so both rows name
    // the same byte and the same offset field.
    Row r = cut(onOff(byte, 7, 1, A::Value), VoiceCut::WhenChanged);
    r.family = F::ResonanceSwitch;
    r.offsetField = int8_t(fieldIndex);
    return r;
}
constexpr Row oscMode() {
    Row r = value(ProgramRecord::kOscMode, 0, 2, A::Switch);
    r.family = F::OscMode;
    r.cut = VoiceCut::WhenChanged;
    return r;
}
// The second block's row: 41 bytes on, the offset base field one higher.
constexpr Row secondBlock(Row r) {
    r.byte = uint8_t(r.byte + kSecondBlockBytes);
    // Rows without an offset field carry -1 and must keep it; adding one would turn them into
    // field 0, the OSC 1 level.
    if (r.offsetField >= 0) r.offsetField = int8_t(r.offsetField + 1);
    return r;
}

constexpr std::array<Row, kProgramParameterCount> buildRows() {
    std::array<Row, kProgramParameterCount> r{};
    const A S = A::Switch;
    // Oscillators.
    r[0] = oscMode();
    r[1] = clearing(cut(onOff(14, 0, 1, S), VoiceCut::WhenChanged), kAssignHoldCleared);
    // Hold shares byte 14 with assign and clears the same spare bits, but it cuts voices on each
    // toggle, where assign does so only on a change.
    r[2] = cut(toggle(14, 1, 1, kAssignHoldCleared), VoiceCut::Always);
    r[3] = value(17, -1, 1, S);
    r[4] = value(20, -1, 1, S);
    r[5] = value(21, -12, 12);
    r[6] = value(22, -50, 50);
    r[7] = value(23, 0, 99);
    r[8] = Row{}; // selected drum key: notification id only
    // Drum key of the track's selected key (DrumKeyRecord bytes).
    r[9] = drumKey(value(DrumKeyRecord::kKeyNote, 0, 127));
    r[10] = drumKey(value(DrumKeyRecord::kTune, -120, 120));
    r[11] = drumKey(value(DrumKeyRecord::kLevel, -99, 99));
    r[12] = drumKey(value(DrumKeyRecord::kDecay, -99, 99));
    r[13] = drumKey(value(DrumKeyRecord::kPan, 0, 100));
    r[14] = drumKey(value(DrumKeyRecord::kCutoff, -99, 99));
    r[15] = drumKey(value(DrumKeyRecord::kResonance, -99, 99));
    r[16] = drumKey(onOff(DrumKeyRecord::kReceive, 1, 1, A::Value));
    r[17] = drumKey(onOff(DrumKeyRecord::kReceive, 0, 1, A::Value));
    // Width 8 makes the switch fill the whole bus byte with 0 or 1, unlike the two receive
    // switches, which share one byte.
    r[18] = drumKey(onOff(DrumKeyRecord::kBus, 0, 8, A::Value));
    r[19] = drumKey(value(DrumKeyRecord::kGroup, 0, 127));
    // The three MGs: waveform, destination and key sync share the MG's first byte.
    const uint8_t flags[kProgramMgCount] = {PartRecord::kPitchMgFlag, PartRecord::kVdfMgFlag,
                                            PartRecord::kVdaMgFlag};
    // Each MG takes nine ids and seven bytes. For m = 1 the ids run from 29 to 37 and the bytes
    // from 31, so tempo sync is byte 35, base note 36 and times 37, in step with kMgSyncBytes. The
    // times byte has no row of its own and is reached through the frequency id.
    for (int m = 0; m < kProgramMgCount; ++m) {
        const int id = 20 + 9 * m;
        const uint8_t b = uint8_t(24 + 7 * m);
        const ProgramMg mg = ProgramMg(m);
        r[id + 0] = partFlag(flags[m]);
        r[id + 1] = field(b, 0, 3, 5, kMgBitsCleared);          // waveform
        r[id + 2] = field(b, 5, 2, 3, kMgBitsCleared);          // destination
        r[id + 3] = toggle(b, 7, 1, kMgBitsCleared);            // key sync
        r[id + 4] = synced(toggle(uint8_t(b + 4), 0, 8), mg);   // tempo sync
        r[id + 5] = synced(value(uint8_t(b + 5), 0, 9, S), mg); // base note
        r[id + 6] = mgFrequency(uint8_t(b + 1), mg);            // frequency / times
        r[id + 7] = value(uint8_t(b + 2), 0, 99);               // delay
        r[id + 8] = value(uint8_t(b + 3), 0, 99);               // intensity
    }
    // Aftertouch, pitch bend and controller routings; 51 and 52 lie crossed.
    r[47] = value(45, -12, 12);
    r[48] = value(46, 0, 99);
    r[49] = value(47, -99, 99);
    r[50] = value(48, 0, 99);
    r[51] = value(50, -99, 99);
    r[52] = value(49, 0, 99);
    r[53] = value(51, -12, 12);
    r[54] = value(52, -99, 99);
    r[55] = value(53, 0, 99);
    r[56] = value(54, 0, 3);
    r[57] = value(55, 0, 99);
    r[58] = value(56, 0, 3);
    r[59] = value(57, 0, 99);
    r[60] = value(58, 0, 3);
    // OSC 1 pitch EG.
    r[61] = value(84, -99, 99);
    r[62] = value(85, 0, 99);
    r[63] = value(86, -99, 99);
    r[64] = value(87, 0, 99);
    r[65] = value(88, 0, 99);
    r[66] = value(89, -99, 99);
    r[67] = value(90, -99, 99);
    r[68] = value(91, -99, 99);
    // VDF 1.
    r[77] = offset(92, 2, kTrackCutoffOffset);
    r[78] = resonanceSwitch(93, 4);
    // Seven bits hold 0..99 and leave bit 7, the resonance switch, alone when the resonance is
    // stored.
    r[79] = withWidth(offset(93, 4, kTrackResonanceOffset), 7);
    r[80] = value(94, 0, 127);
    r[81] = value(95, -99, 99);
    r[82] = offset(96, 6, kTrackEgIntensityOffset);
    r[83] = value(97, 0, 99);
    r[84] = value(98, 0, 99);
    r[85] = value(99, -99, 99);
    r[86] = offset(100, 8, kTrackAttackOffset);
    r[87] = value(101, -99, 99);
    r[88] = offset(102, 12, kTrackDecayOffset);
    r[89] = value(103, -99, 99);
    r[90] = value(104, 0, 99);
    r[91] = value(105, -99, 99);
    r[92] = offset(106, 16, kTrackReleaseOffset);
    r[93] = value(107, -99, 99);
    // Four ids share one byte here, one per envelope stage, so ids 94 to 97 all name byte 121 and
    // differ only in their shift.
    for (int p = 0; p < 4; ++p) {
        r[94 + p] = polarity(121, p); // keyboard-track polarity
        r[98 + p] = polarity(122, p); // velocity-sensitivity polarity
    }
    // OSC levels and VDA 1.
    r[127] = offset(108, 0, kTrackOscBalanceOffset);
    // Both oscillator levels follow the same balance offset, one adding and the other subtracting
    // it, so they move in opposite directions. This row is written out because secondBlock would
    // copy the adding form.
    r[148] = offset(149, 1, kTrackOscBalanceOffset, true);
    r[128] = value(109, 0, 127);
    r[129] = value(110, -99, 99);
    r[130] = value(111, -99, 99);
    r[131] = value(112, 0, 99);
    r[132] = value(113, 0, 99);
    r[133] = offset(114, 10, kTrackAttackOffset);
    r[134] = value(115, 0, 99);
    r[135] = offset(116, 14, kTrackDecayOffset);
    r[136] = value(117, 0, 99);
    r[137] = value(118, 0, 99);
    r[138] = value(119, 0, 99);
    r[139] = offset(120, 18, kTrackReleaseOffset);
    for (int p = 0; p < 4; ++p) {
        r[140 + p] = polarity(123, p);
        r[144 + p] = polarity(124, p);
    }
    // Second blocks: OSC 2 pitch EG, VDF 2, VDA 2.
    for (int i = 61; i <= 68; ++i) r[i + 8] = secondBlock(r[i]);
    for (int i = 77; i <= 101; ++i) r[i + 25] = secondBlock(r[i]);
    for (int i = 128; i <= 147; ++i) r[i + 21] = secondBlock(r[i]);
    return r;
}

// Building the table as a constant expression lets the assertions below check it at compile time;
// a moved byte or id stops the build.
constexpr std::array<Row, kProgramParameterCount> kRows = buildRows();

// Spot checks against the record layout.
static_assert(kRows[kProgramOsc2EgStartLevel].byte == 125 && kRows[76].byte == 132);
static_assert(kRows[kProgramVdf2Cutoff].byte == 133 && kRows[kProgramVdf2Cutoff].offsetField == 3);
static_assert(kRows[kProgramVdf2ResonanceSwitch].family == F::ResonanceSwitch && kRows[103].offsetField == 5);
static_assert(kRows[kProgramVdf2ReleaseTime].byte == 147 && kRows[kProgramVdf2ReleaseTime].offsetField == 17);
static_assert(kRows[119].byte == 162 && kRows[126].byte == 163);
static_assert(kRows[kProgramVda2KeyTrackCentre].byte == 150 && kRows[kProgramVda2ReleaseTime].byte == 161);
static_assert(kRows[kProgramVda2ReleaseTime].offsetField == 19 &&
              kRows[kProgramVda2AttackTime].offsetField == 11);
static_assert(kRows[kProgramVda2KeyTrackPolarity].byte == 164 && kRows[168].byte == 165);
static_assert(kRows[kProgramVdaMgFrequency].byte == 39 && kRows[kProgramVdaMgFrequency].mg == kVdaMg);
static_assert(kRows[kProgramVdfMgBaseNote].byte == 36 && kRows[kProgramVdfMgTempoSync].byte == 35);

constexpr int32_t fieldMask(const Row& row) {
    return row.width >= 8 ? 0xFF : (1 << row.width) - 1;
}

} // namespace

// The public array is a copy of a constant, so it is initialised before any dynamic initialiser
// runs and can be read from one.
const std::array<ProgramParameterRow, kProgramParameterCount> kProgramParameterRows = kRows;

int32_t readProgramField(const ProgramParameterRow& row, uint8_t byte) {
    const int32_t v = (byte >> row.shift) & fieldMask(row);
    // Only whole-byte fields are sign-extended: 0xF4 in the OSC 2 interval byte reads as -12,
    // while a narrower field comes back unsigned.
    return row.isSigned && row.width == 8 ? int32_t(int8_t(uint8_t(v))) : v;
}

uint8_t writeProgramField(const ProgramParameterRow& row, uint8_t byte, int32_t value) {
    const int32_t mask = fieldMask(row) << row.shift;
    // The field's old bits and the row's spare bits go, and the rest of the byte stays. Storing 0
    // through the assign row into 0xFF gives 0x52: hold and bits 4 and 6 remain. The value is not
    // clamped here, only cut to the field's width, so callers must apply the row's range first.
    const int32_t kept = byte & ~mask & ~row.clearMask;
    return uint8_t(kept | ((value << row.shift) & mask));
}

// Only the two bits of one pair change, so the other three stages in the byte keep theirs. With
// onBit 1 and argument 0, byte 0x01 becomes 0x23; argument 1 would leave it at 0x01.
uint8_t encodePolarity(uint8_t byte, int onBit, int32_t argument) {
    const uint8_t on = uint8_t(1 << onBit);
    const uint8_t negative = uint8_t(on << 4);
    uint8_t bits = 0;
    if (argument == 0)
        bits = uint8_t(on | negative);
    else if (argument == 2)
        bits = on;
    return uint8_t((byte & ~(on | negative)) | bits);
}

int32_t decodePolarity(uint8_t byte, int onBit) {
    const bool on = (byte >> onBit) & 1;
    const bool negative = (byte >> (onBit + 4)) & 1;
    // The on bit decides first, so a negative bit standing alone still reads as off.
    if (!on) return 1;
    return negative ? 0 : 2;
}

float mgSyncRate(uint8_t baseNote, uint8_t times, float tempo, float sampleRate) {
    // A base note past the table uses its last entry, so 12 reads as 9, a length of 3 ticks.
    const int32_t length = MgNoteLengths[std::min<size_t>(baseNote, MgNoteLengths.size() - 1)];
    const int32_t cycles = 16 - std::min<int32_t>(times, 15); // base notes per cycle, 1..16
    // The negated comparison also catches NaN, which compares false with everything; isfinite then
    // catches infinity.
    if (!(sampleRate > 0.0f) || !std::isfinite(sampleRate)) sampleRate = kEngineRate;
    if (!(tempo > 0.0f) || !std::isfinite(tempo)) tempo = 0.0f;
    // The 2.5 is 60 seconds over 24 ticks, the length of a tick at tempo 1. At tempo 120 and
    // 48,000 Hz, a quarter note (24 ticks) with times 15 lasts 24,000 samples, and the step is
    // 65,536 / 24,000, about 2.73.
    return tempo * 65536.0f / (float(cycles) * 2.5f * sampleRate * float(length));
}

} // namespace zem
