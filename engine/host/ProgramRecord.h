// Byte images of a program, its drum kit and drum keys, and the per-part flag record.
// Plain data copied whole; multi-byte values little-endian unless a field says otherwise.
// Names are fixed 13-byte fields (12 shown characters): never read them as C strings.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zem {

// One MIDI key of a drum kit.
struct DrumKeyRecord {
    uint8_t bytes[13];

    static constexpr size_t kSource = 0;     // drum-sound source (card bank index)
    static constexpr size_t kNumber = 1;     // 16 bits big-endian, 1-based; 0 = no sound
    static constexpr size_t kKeyNote = 3;    // 0..127
    static constexpr size_t kReceive = 4;    // bit 1 note-on receive, bit 0 note-off receive
    static constexpr size_t kBus = 5;        // 0 main, 1 sub
    static constexpr size_t kPan = 6;        // 0..100, 50 centre
    static constexpr size_t kTune = 7;       // signed -120..120
    static constexpr size_t kLevel = 8;      // signed -99..99
    static constexpr size_t kDecay = 9;      // signed -99..99
    static constexpr size_t kCutoff = 10;    // signed -99..99
    static constexpr size_t kResonance = 11; // signed -99..99
    static constexpr size_t kGroup = 12;     // 0..127, 0 none

    uint16_t soundNumber() const { return uint16_t((bytes[kNumber] << 8) | bytes[kNumber + 1]); }
    void setSoundNumber(uint16_t n) {
        bytes[kNumber] = uint8_t(n >> 8);
        bytes[kNumber + 1] = uint8_t(n);
    }
};
static_assert(sizeof(DrumKeyRecord) == 13);

constexpr int kDrumKeyCount = 128;

struct DrumKitRecord {
    uint8_t name[13];
    DrumKeyRecord keys[kDrumKeyCount];
    uint8_t instrumentCategory[2]; // 16-bit little-endian, one bit per category
    uint8_t reserved[10];          // carried with the record, not interpreted

    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this); }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
};
static_assert(sizeof(DrumKitRecord) == 1689);
static_assert(offsetof(DrumKitRecord, keys) == 13);
static_assert(offsetof(DrumKitRecord, instrumentCategory) == 1677);

struct ProgramRecord {
    uint8_t name[13];
    uint8_t body[165];     // bytes 13-177, addressed through the offsets below
    DrumKitRecord drumKit; // bytes 178-1866
    uint8_t drumKitBank;   // card bank of the drum kit last selected into this program
    uint8_t drumKitIndex;  // index of that kit within its bank

    // Byte offsets within the whole record.
    static constexpr size_t kName = 0;
    static constexpr size_t kOscMode = 13;    // 0 single, 1 double, 2 drums
    static constexpr size_t kAssignHold = 14; // bit 0 mono, bit 1 hold
    static constexpr size_t kOsc1Source = 15;
    static constexpr size_t kOsc1Number = 16;
    static constexpr size_t kOsc1Octave = 17; // signed -1..1
    static constexpr size_t kOsc2Source = 18;
    static constexpr size_t kOsc2Number = 19;
    static constexpr size_t kOsc2Octave = 20;   // then interval, detune, delay start
    static constexpr size_t kPitchMg = 24;      // 7 bytes
    static constexpr size_t kVdfMg = 31;        // 7 bytes
    static constexpr size_t kVdaMg = 38;        // 7 bytes
    static constexpr size_t kControllers = 45;  // 14 bytes of routings
    static constexpr size_t kInsertEffect = 59; // 25-byte insert-effect block
    static constexpr size_t kInsertEffectSize = 25;
    static constexpr size_t kInsertWetLevels = 61;     // 4 wet levels the dry/wet offset acts on
    static constexpr size_t kOsc1PitchEg = 84;         // 8 bytes
    static constexpr size_t kVdf1 = 92;                // 16 bytes
    static constexpr size_t kOsc1LevelVda1 = 108;      // 13 bytes
    static constexpr size_t kPolarity1 = 121;          // 4 bytes
    static constexpr size_t kOsc2PitchEg = 125;        // 8 bytes
    static constexpr size_t kVdf2 = 133;               // 16 bytes
    static constexpr size_t kOsc2LevelVda2 = 149;      // 13 bytes
    static constexpr size_t kPolarity2 = 162;          // 4 bytes
    static constexpr size_t kInstrumentCategory = 166; // 16-bit word
    static constexpr size_t kCharacterCategory = 170;  // 16-bit word
    static constexpr size_t kDrumKit = 178;
    static constexpr size_t kDrumKitBank = 1867;
    static constexpr size_t kDrumKitIndex = 1868;

    static constexpr size_t drumKeyOffset(int key) {
        return kDrumKit + offsetof(DrumKitRecord, keys) + size_t(key) * sizeof(DrumKeyRecord);
    }

    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this); }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
};
static_assert(sizeof(ProgramRecord) == 1869);
static_assert(offsetof(ProgramRecord, drumKit) == ProgramRecord::kDrumKit);
static_assert(offsetof(ProgramRecord, drumKitBank) == ProgramRecord::kDrumKitBank);
static_assert(ProgramRecord::drumKeyOffset(0) == 191);

// Three flags per track and mode that programs' MG toggles set; never saved.
struct PartRecord {
    uint8_t flags = 0;

    static constexpr uint8_t kPitchMgFlag = 1 << 0;
    static constexpr uint8_t kVdfMgFlag = 1 << 1;
    static constexpr uint8_t kVdaMgFlag = 1 << 2;
};

} // namespace zem
