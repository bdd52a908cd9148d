/*
 * Converts raw dump records into engine records by moving byte runs to new offsets, masking flag
 * bytes and remapping bank, program, sound and output numbers. The two models share one routine
 * per record kind and differ by a flag or by the function that decodes a program number.
 * Converting a program copies in a user drum kit, and converting a combination copies in a user
 * program for each track with a channel, both fetched through SysExSources. The caller must
 * therefore have kits in place first, then programs, then combinations.
 */
#include "engine/host/SysExConversions.h"

#include "engine/host/DefaultRecords.h"
#include "engine/host/HostConstants.h"
#include "engine/host/PresetConversions.h"

#include <algorithm>
#include <cstring>

namespace zem {

namespace {

constexpr uint8_t kDrumOscMode = 2;
constexpr size_t kNameChars = 10; // a source name has ten characters
constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kNoEffectPanA = 129; // insert pans of a program without a drum kit
constexpr uint8_t kNoEffectPanB = 229;
constexpr uint8_t kVdfFlag = 0x80; // program bytes 93 and 134
constexpr uint8_t kImportedKitBank = 22;

// Pans of the source's output code c = 0-13.
constexpr uint8_t kOutputPans[14] = {0, 20, 30, 37, 44, 50, 56, 63, 70, 80, 100, 0, 50, 100};
// Codes 14 and 15 have no entry in kOutputPans, so a lookup must test against this limit first;
// the fallback pan is 50.
constexpr int kLastPannedOutput = 13;
constexpr int kLastMainOutput = 10; // codes 11-13 feed the sub output

// The scale offsets of a global record become cents of user scale 1.
constexpr float kScaleOffsetFactor = 1.970297f;
constexpr int kUserScale1 = 4;
constexpr int kScaleOffsetLimit = 99; // user scale cents -99..99
constexpr int kTransposeLimit = 24;   // semitones
constexpr int kLastScaleType = 15;
constexpr int kLastRootKey = 11;

// Track bytes of a combination track whose timbre has no MIDI channel.
constexpr uint8_t kSilentTrack[19] = {0, 0, 80, 0, 0, 1, 2, 50, 127, 0, 127, 1, 15, 16, 0, 99, 99, 0, 1};
constexpr char kSilentProgramName[] = "------------";

// Combination source: master-effect block u[11-35], eight 11-byte timbres from u[36].
constexpr size_t kCombinationEffectSource = 11;
constexpr size_t kCombinationEffectBytes = 25;
constexpr size_t kTimbreSource = 36;
constexpr size_t kTimbreBytes = 11;

// Source bytes copied unchanged into a program: {first program byte, first source byte, count}.
struct ByteRun {
    size_t to;
    size_t from;
    size_t count;
};
// Together with the masked bytes and the oscillator numbers, the runs use source bytes 10-142 once
// each; the last one ends at 139 + 3 = 142, the final byte of the 143 a caller supplies. Program
// bytes 14, 24, 31, 93 and 134 lie between runs and are set one by one in importSysExProgram.
constexpr ByteRun kProgramRuns[] = {
    {13, 10, 1}, {17, 13, 1}, {20, 15, 1},  {21, 16, 2},    {23, 18, 1},   {25, 20, 1},   {26, 21, 2},
    {32, 24, 1}, {33, 25, 2}, {45, 27, 2},  {47, 29, 1},    {48, 30, 1},   {50, 31, 7},   {59, 38, 25},
    {84, 63, 8}, {92, 71, 1}, {94, 72, 40}, {135, 112, 24}, {159, 136, 1}, {160, 137, 2}, {162, 139, 4},
};
constexpr size_t kProgramOscFlags = 14;    // u[11] AND 0x53
constexpr size_t kProgramPitchMgMode = 24; // u[19] AND 0xE3
constexpr size_t kProgramVdfMgMode = 31;   // u[23] AND 0xE3

// Writes exactly ten characters and no terminator, so callers zero the record first. 0xC1 loses
// bit 7 and becomes 0x41, while 0x05 becomes a blank.
void copyName(const uint8_t* u, uint8_t* name) {
    for (size_t i = 0; i < kNameChars; ++i) name[i] = u[i] > kBlank ? uint8_t(u[i] & 0x7F) : kBlank;
}

uint8_t bit(uint8_t byte, int n) {
    return uint8_t((byte >> n) & 1);
}

// Multisound bank and number of one oscillator: numbers from 100 lie in bank 0.
void oscillatorSource(uint8_t number, uint8_t bankBit, uint8_t& bank, uint8_t& index) {
    // Number 107 gives bank 0, index 7 whatever the bank bit says; number 42 with the bit set
    // gives bank 1, index 42.
    bank = number >= 100 ? 0 : bankBit;
    index = number >= 100 ? uint8_t(number - 100) : number;
}

// Fills a track's own program copy and adjusts the track to suit it. The track's channel, bank,
// index and output A must already be set, which is why importTimbre runs first.
void copyTrackProgram(const TrackRecord& track, const SysExSources& sources, TrackRecord& edited,
                      ProgramRecord& program) {
    if (track.bytes[TrackRecord::kChannel] > 15) {
        // importCombination passes one object as both track and edited, so this overwrites the
        // input as well; the branch returns without reading it again.
        std::memcpy(edited.bytes, kSilentTrack, sizeof kSilentTrack);
        program = initProgramTemplate();
        // The whole name is cleared first because the copy below brings twelve dashes without a
        // terminator, and template characters could otherwise remain after them.
        std::memset(program.name, 0, sizeof program.name);
        std::memcpy(program.name, kSilentProgramName, std::strlen(kSilentProgramName));
        return;
    }
    // Banks 22-25 are the only ones a timbre with a channel names; the index is
    // already within 0-49.
    const int bank = std::clamp<int>(track.bytes[TrackRecord::kBank], kSysExFirstUserBank,
                                     kSysExFirstUserBank + kSysExUserBankCount - 1);
    // This is a copy by value: the edits below change the combination's program and leave the user
    // program as it was.
    program =
        sources.userProgram(bank, std::min<int>(track.bytes[TrackRecord::kIndex], kSysExEntriesPerBank - 1));
    uint8_t* p = program.bytes();
    // A drum program loses its oscillator sources and keeps the output B that importTimbre chose.
    // For other programs output B follows output A instead: 2 gives 3, and 1 gives 2.
    if (p[ProgramRecord::kOscMode] == kDrumOscMode) {
        p[ProgramRecord::kOsc1Source] = p[ProgramRecord::kOsc1Number] = 0;
        p[ProgramRecord::kOsc2Source] = p[ProgramRecord::kOsc2Number] = 0;
    } else if (track.bytes[TrackRecord::kOutputA] == 2) {
        edited.bytes[TrackRecord::kOutputB] = 3;
    } else if (track.bytes[TrackRecord::kOutputA] == 1) {
        edited.bytes[TrackRecord::kOutputB] = 2;
    }
}

// Track t of a combination from its 11-byte timbre s, with the bank and program
// the model's numbering gives.
void importTimbre(const uint8_t* s, uint8_t bank, uint8_t index, TrackRecord& track) {
    uint8_t* b = track.bytes;
    std::memset(b, 0, sizeof track.bytes);
    // The low nibble is the output code and bit 7 the sub flag. For 0x0C the track gets output A
    // 2, output B 0, pan 50 and send 1 at 0; for 0x83 it gets output A 1, output B 2, pan 128 + 37
    // = 165 and send 1 at 99.
    const int c = s[4] & 0x0F;
    const bool sub = (s[4] & 0x80) != 0;
    b[TrackRecord::kBank] = bank;
    b[TrackRecord::kIndex] = index;
    b[TrackRecord::kLevel] = s[1];
    b[TrackRecord::kTranspose] = s[2];
    b[TrackRecord::kDetune] = s[3];
    b[TrackRecord::kOutputA] = sub ? 1 : (c > kLastMainOutput && c <= kLastPannedOutput ? 2 : 1);
    b[TrackRecord::kOutputB] = sub ? 2 : 0;
    b[TrackRecord::kPan] =
        c <= kLastPannedOutput ? uint8_t((s[4] & 0x80) | kOutputPans[c]) : uint8_t(sub ? 178 : 50);
    // Relies on the track holding these four bytes consecutively from kKeyZoneTop, in the same
    // order as s[5-8].
    for (size_t i = 0; i < 4; ++i) b[TrackRecord::kKeyZoneTop + i] = uint8_t(s[5 + i] & 0x7F);
    b[TrackRecord::kReceive] = s[9];
    // Copied unmasked, so a timbre with bit 4 set arrives above 15 and copyTrackProgram turns the
    // track silent.
    b[TrackRecord::kChannel] = s[10];
    b[TrackRecord::kInsertSwitch] = 0;
    b[TrackRecord::kSend1] = c <= kLastMainOutput ? 99 : 0;
    b[TrackRecord::kSend2] = 99;
    b[TrackRecord::kSend1Bus] = 0;
    b[TrackRecord::kSend2Bus] = 1;
}

using TimbreSource = void (*)(const uint8_t* s, uint8_t& bank, uint8_t& index);

// Numbers from 100 fold down by 100 and are then capped at 99, so only banks 22 and 23 result: 160
// becomes 60, which is bank 23, index 10.
void v9TimbreSource(const uint8_t* s, uint8_t& bank, uint8_t& index) {
    int number = s[0] >= 100 ? s[0] - 100 : s[0];
    number = std::min(number, 2 * kSysExEntriesPerBank - 1);
    // Bank 0 is not a user bank, but bit 4 also puts the channel above 15, so copyTrackProgram
    // replaces the track before any program lookup.
    bank = bit(s[10], 4) ? 0 : uint8_t(kSysExFirstUserBank + number / kSysExEntriesPerBank);
    index = uint8_t(number % kSysExEntriesPerBank);
}

// Numbers run straight through four banks of 50 without folding: 160 is bank 25, index 10, and
// anything above 199 counts as 199.
void r4TimbreSource(const uint8_t* s, uint8_t& bank, uint8_t& index) {
    const int number = std::min<int>(s[0], kSysExUserBankCount * kSysExEntriesPerBank - 1);
    bank = uint8_t(kSysExFirstUserBank + number / kSysExEntriesPerBank);
    index = uint8_t(number % kSysExEntriesPerBank);
}

// Reads the same first 124 bytes for both models, since timbre 7 ends at 36 + 8 x 11 = 124; only
// timbreSource differs.
void importCombination(const uint8_t* u, const SysExSources& sources, TimbreSource timbreSource,
                       CombinationRecord& C) {
    std::memset(C.bytes(), 0, sizeof C);
    copyName(u, C.name);
    uint8_t* fx = C.masterEffect.bytes;
    std::memcpy(fx, u + kCombinationEffectSource, kCombinationEffectBytes);
    convertPresetEffectTypes(fx + MasterEffectRoutingBlock::kFx1Type);
    convertPresetEffectLevels(fx + MasterEffectRoutingBlock::kFx1Pan);
    // Buses and levels are written after the block copy and the conversions, so neither can
    // overwrite them.
    fx[MasterEffectRoutingBlock::kFx1Bus] = 1;
    fx[MasterEffectRoutingBlock::kFx2Bus] = 2;
    fx[MasterEffectRoutingBlock::kFx1Level] = 99;
    fx[MasterEffectRoutingBlock::kFx2Level] = 99;
    for (int t = 0; t < kTrackCount; ++t) {
        const uint8_t* s = u + kTimbreSource + kTimbreBytes * size_t(t);
        uint8_t bank = 0, index = 0;
        timbreSource(s, bank, index);
        importTimbre(s, bank, index, C.tracks[t]);
        copyTrackProgram(C.tracks[t], sources, C.tracks[t], C.programs[t]);
    }
}

// Key k's bank and sound index from a sound number a of the model.
void drumSound(uint8_t a, bool laterModel, uint8_t& bank, uint8_t& sound) {
    // Four ranges map to two banks: 44 stays bank 0, sound 44; 45 becomes bank 0, sound 1; 75
    // becomes bank 1, sound 1. For the later model 131 starts over at bank 0, sound 1, while the
    // first model reads it as bank 1, sound 57.
    if (a < 45) {
        bank = 0, sound = a;
    } else if (a < 75) {
        bank = 0, sound = uint8_t(a - 44);
    } else if (!laterModel || a <= 130) {
        bank = 1, sound = uint8_t(a - 74);
    } else {
        bank = 0, sound = uint8_t(a - 130);
    }
}

void importDrumKit(const uint8_t* g, int n, bool laterModel, DrumKitRecord& kit) {
    const size_t entries = laterModel ? kR4DrumKitEntryCount : kV9DrumKitEntryCount;
    // Kits lie back to back after the first 21 bytes, so kit 1 starts at 21 + 30 x 7 = 231 for V9
    // and at 21 + 60 x 7 = 441 for R4. n must be 0-3 to stay inside the record.
    const uint8_t* e = g + kSysExGlobalKitsStart + size_t(n) * entries * kSysExDrumEntryBytes;
    std::memset(kit.bytes(), 0, sizeof kit);
    static constexpr char kKitName[] = "Import Kit1"; // the digit counts kits 1-4
    std::memcpy(kit.name, kKitName, sizeof kKitName - 1);
    // The array size counts the terminator, so size - 2 is the position of the digit: n = 2 gives
    // "Import Kit3".
    kit.name[sizeof kKitName - 2] = uint8_t('1' + n);
    // Every key gets defaults before the entries are read, because a dump lists at most 30 or 60
    // keys and the rest keep these values.
    for (int k = 0; k < kDrumKeyCount; ++k) {
        kit.keys[k].bytes[DrumKeyRecord::kKeyNote] = uint8_t(k);
        kit.keys[k].bytes[DrumKeyRecord::kReceive] = 2;
        kit.keys[k].bytes[DrumKeyRecord::kPan] = 50;
    }
    // The pointer advances in the loop header, so a skipped entry still moves on to the next. When
    // two entries name the same key, the later one overwrites the earlier.
    for (size_t i = 0; i < entries; ++i, e += kSysExDrumEntryBytes) {
        const uint8_t key = e[1];
        if (key >= kDrumKeyCount) continue; // names no key of the kit
        uint8_t* b = kit.keys[key].bytes;
        const int c = e[2] & 0x0F;
        drumSound(e[0], laterModel, b[DrumKeyRecord::kSource], b[DrumKeyRecord::kNumber + 1]);
        // Codes 11-13 select bus 1 with their own pan, so code 12 gives bus 1, pan 50; codes 14
        // and 15 give bus 0, pan 50.
        b[DrumKeyRecord::kBus] = c > kLastMainOutput && c <= kLastPannedOutput ? 1 : 0;
        b[DrumKeyRecord::kPan] = c <= kLastPannedOutput ? kOutputPans[c] : 50;
        b[DrumKeyRecord::kTune] = e[3];
        b[DrumKeyRecord::kLevel] = e[4];
        b[DrumKeyRecord::kDecay] = e[5];
    }
    std::memset(kit.instrumentCategory, 0, 8); // kit bytes 1677-1684
}

// Does not clear G first, unlike the other conversions: the caller passes a filled record, and the
// bytes not written here must survive.
void importGlobal(const uint8_t* g, GlobalRecord& G) {
    uint8_t* b = G.bytes;
    // The source byte is signed: 0xF4 is -12 and stays, while 48 is limited to 24.
    b[GlobalRecord::kTranspose] =
        uint8_t(int8_t(std::clamp<int>(int8_t(g[1]), -kTransposeLimit, kTransposeLimit)));
    b[GlobalRecord::kScaleType] = uint8_t(std::min<int>(g[5], kLastScaleType));
    b[GlobalRecord::kRootKey] = uint8_t(std::min<int>(g[6], kLastRootKey));
    for (int note = 0; note < GlobalRecord::kScaleNoteCount; ++note) {
        // An offset of 50 gives 98.5 and is stored as 98; 51 gives 100, which the clamp below
        // lowers to 99.
        const int cents = int(float(int8_t(g[7 + note])) * kScaleOffsetFactor); // truncates toward zero
        b[GlobalRecord::scaleOffset(kUserScale1, note)] =
            uint8_t(int8_t(std::clamp(cents, -kScaleOffsetLimit, kScaleOffsetLimit)));
    }
}

} // namespace

void importSysExProgram(const uint8_t* u, const SysExSources& sources, ProgramRecord& P) {
    std::memset(P.bytes(), 0, sizeof P);
    uint8_t* p = P.bytes();
    copyName(u, P.name);
    for (const ByteRun& r : kProgramRuns) std::memcpy(p + r.to, u + r.from, r.count);
    // Keeps bits 0, 1, 4 and 6; bits 4 and 6 also serve below as the bank bits of the two
    // oscillators.
    p[kProgramOscFlags] = u[11] & 0x53;
    oscillatorSource(u[12], bit(u[11], 4), p[ProgramRecord::kOsc1Source], p[ProgramRecord::kOsc1Number]);
    oscillatorSource(u[14], bit(u[11], 6), p[ProgramRecord::kOsc2Source], p[ProgramRecord::kOsc2Number]);
    p[kProgramPitchMgMode] = u[19] & 0xE3;
    p[kProgramVdfMgMode] = u[23] & 0xE3;
    p[93] = kVdfFlag;
    p[134] = kVdfFlag;
    convertPresetEffectTypes(p + ProgramRecord::kInsertEffect);
    convertPresetEffectLevels(p + ProgramRecord::kInsertEffect + 6);

    // Reads the converted record, so it must follow the copies above. A source number of 103 has
    // already become 3 and selects kit 3; 45 is past the last user kit and selects kit 0.
    if (p[ProgramRecord::kOscMode] == kDrumOscMode) {
        // The kit number must name a user drum kit; any other number plays user kit 0.
        const int kit =
            p[ProgramRecord::kOsc1Number] < kSysExUserDrumKitCount ? p[ProgramRecord::kOsc1Number] : 0;
        P.drumKit = sources.userDrumKit(kit);
        // Cleared only now because oscillator 1's number held the kit number until it was read.
        p[ProgramRecord::kOsc1Source] = p[ProgramRecord::kOsc1Number] = 0;
        p[ProgramRecord::kOsc2Source] = p[ProgramRecord::kOsc2Number] = 0;
        P.drumKitIndex = uint8_t(kit);
    } else {
        P.drumKit = sources.userDrumKit(0);
        // Overwrites the two bytes at the position convertPresetEffectLevels was given, so it has
        // to come after that call.
        p[ProgramRecord::kInsertEffect + 6] = kNoEffectPanA;
        p[ProgramRecord::kInsertEffect + 7] = kNoEffectPanB;
        P.drumKitIndex = 0;
    }
    P.drumKitBank = kImportedKitBank;
}

void importV9Combination(const uint8_t* u, const SysExSources& sources, CombinationRecord& C) {
    importCombination(u, sources, v9TimbreSource, C);
}
void importR4Combination(const uint8_t* u, const SysExSources& sources, CombinationRecord& C) {
    importCombination(u, sources, r4TimbreSource, C);
}

void importV9Global(const uint8_t* g, GlobalRecord& G) {
    // Both models keep these global values at the same offsets, so one routine serves them.
    importGlobal(g, G);
}
void importR4Global(const uint8_t* g, GlobalRecord& G) {
    importGlobal(g, G);
}

void importV9DrumKit(const uint8_t* g, int n, DrumKitRecord& kit) {
    importDrumKit(g, n, false, kit);
}
void importR4DrumKit(const uint8_t* g, int n, DrumKitRecord& kit) {
    importDrumKit(g, n, true, kit);
}

} // namespace zem
