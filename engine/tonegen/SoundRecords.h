// Row layouts of the constant sound tables: multisounds and their key zones, drum
// sounds, and the 25-byte name and category rows the banks and browsers read.
// The rows are compiled in (tools/wavebuild writes them) and read-only on every thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zem {

constexpr uint32_t kLoopStartMask = 0x03FFFFFF; // loop word bits 0-25: loop start sample index
constexpr uint32_t kLoopOnBit = 1u << 26;       // loop word bit 26: the stretch loops
constexpr uint8_t kFixedPitchBit = 0x80;        // zone root-key bit 7: the key does not change the pitch
constexpr uint8_t kRootKeyMask = 0x7F;
constexpr uint32_t kWaveReadGuard = 8; // samples after an end that the 8-tap read touches
constexpr int kSoundNameLength = 12;   // name bytes of a play record, blank-padded

// One multisound: a run of key zones in its source's zone table.
struct MultisoundRecord {
    int32_t firstZone; // index of the first zone in the source's zone table
    uint8_t kind;      // 0 or 2; not used when playing
    uint8_t zoneCount;
    char name[kSoundNameLength]; // blank-padded
    uint8_t pad[2];
};
static_assert(sizeof(MultisoundRecord) == 20);
static_assert(offsetof(MultisoundRecord, zoneCount) == 5);
static_assert(offsetof(MultisoundRecord, name) == 6);

// One key zone: a looped or one-shot stretch of the wave data and how it plays.
struct ZoneRecord {
    int8_t topKey; // the zone covers notes up to and including it
    uint8_t unused1;
    int8_t fineTune; // -100..99, 99 = one semitone (fine-tune table)
    uint8_t rootKey; // bits 0-6 root key; bit 7 fixed pitch
    int8_t level;    // -99..99
    int8_t cutoffOffset;
    int8_t decayScale; // -99..99
    uint8_t unused7;
    int16_t pitchOffset; // 1/128 semitone, subtracted from the pitch
    uint8_t unused10[2];
    uint32_t start; // sample index into the wave data
    uint32_t loop;  // bits 0-25 loop start sample index; bit 26 loop on
    uint32_t end;   // sample index

    uint32_t loopStart() const noexcept { return loop & kLoopStartMask; }
    bool loopOn() const noexcept { return (loop & kLoopOnBit) != 0; }
    bool fixedPitch() const noexcept { return (rootKey & kFixedPitchBit) != 0; }
    int root() const noexcept { return rootKey & kRootKeyMask; }
};
static_assert(sizeof(ZoneRecord) == 24);
static_assert(offsetof(ZoneRecord, pitchOffset) == 8);
static_assert(offsetof(ZoneRecord, start) == 12);
static_assert(offsetof(ZoneRecord, loop) == 16);
static_assert(offsetof(ZoneRecord, end) == 20);

// One drum sound: a single stretch of the wave data.
struct DrumSoundRecord {
    char name[kSoundNameLength]; // blank-padded
    uint8_t unused12[2];
    int16_t pitchOffset; // 1/128 semitone, subtracted from the pitch
    uint32_t start;      // sample index into the wave data
    uint32_t loop;       // bits 0-25 loop start sample index; bit 26 loop on
    uint32_t end;        // sample index

    uint32_t loopStart() const noexcept { return loop & kLoopStartMask; }
    bool loopOn() const noexcept { return (loop & kLoopOnBit) != 0; }
};
static_assert(sizeof(DrumSoundRecord) == 28);
static_assert(offsetof(DrumSoundRecord, pitchOffset) == 14);
static_assert(offsetof(DrumSoundRecord, start) == 16);

// Name and category row of a multisound or drum sound as the banks list them.
// Multisound names are 10 characters, blank-padded; drum-sound names up to 12,
// zero-padded. The category word is 16-bit little-endian, one bit per category.
struct SoundNameRow {
    uint8_t bytes[25];

    static constexpr size_t kName = 0;
    static constexpr size_t kCategory = 13;
    static constexpr int kMultisoundNameLength = 10;
    static constexpr int kDrumSoundNameLength = 12;

    uint16_t category() const noexcept { return uint16_t(bytes[kCategory] | (bytes[kCategory + 1] << 8)); }
};
static_assert(sizeof(SoundNameRow) == 25);

// Category bits of the multisound rows (bit n = filter button n).
enum MultisoundCategory : uint16_t {
    kMsKeyboard = 1 << 0,
    kMsOrgan = 1 << 1,
    kMsBellMallet = 1 << 2,
    kMsStrings = 1 << 3,
    kMsOrchestra = 1 << 4,
    kMsVocalAiry = 1 << 5,
    kMsGuitar = 1 << 6,
    kMsBass = 1 << 7,
    kMsSynthWave = 1 << 8,
    kMsSingleWave = 1 << 9,
    kMsEffect = 1 << 10,
    kMsDrums = 1 << 11,
};

// Category bits of the drum-sound rows.
enum DrumSoundCategory : uint16_t {
    kDsAcousticKick = 1 << 0,
    kDsElectricKick = 1 << 1,
    kDsAcousticSnare = 1 << 2,
    kDsElectricSnare = 1 << 3,
    kDsTom = 1 << 4,
    kDsCymbal = 1 << 5,
    kDsPerc1 = 1 << 6,
    kDsPerc2 = 1 << 7,
    kDsHuman = 1 << 8,
    kDsEffect = 1 << 9,
    kDsScale = 1 << 10,
    kDsMisc = 1 << 11,
};

} // namespace zem
