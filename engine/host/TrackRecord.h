// Byte image of one track: source of its program, level, pan, outputs, zones,
// MIDI channel and receive switches, transpose, detune, insert switch and sends.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zem {

struct TrackRecord {
    uint8_t bytes[19];

    static constexpr size_t kBank = 0;      // card bank the program came from
    static constexpr size_t kIndex = 1;     // index within that bank
    static constexpr size_t kLevel = 2;     // 0..99
    static constexpr size_t kTranspose = 3; // signed -24..24 semitones
    static constexpr size_t kDetune = 4;    // signed -50..50
    static constexpr size_t kOutputA = 5;   // 0..8
    static constexpr size_t kOutputB = 6;   // 0..8
    static constexpr size_t kPan = 7;       // 0..100, 50 centre
    static constexpr size_t kKeyZoneTop = 8;
    static constexpr size_t kKeyZoneBottom = 9;
    static constexpr size_t kVelocityZoneTop = 10;
    static constexpr size_t kVelocityZoneBottom = 11;
    static constexpr size_t kReceive = 12; // bit 0 program change, 1 damper, 2 aftertouch, 3 control change
    static constexpr size_t kChannel = 13; // bits 0-3 MIDI channel, bit 4 track off
    static constexpr size_t kInsertSwitch = 14;
    static constexpr size_t kSend1 = 15;    // 0..99
    static constexpr size_t kSend2 = 16;    // 0..99
    static constexpr size_t kSend1Bus = 17; // 0 / 1
    static constexpr size_t kSend2Bus = 18; // 0 / 1

    static constexpr uint8_t kChannelMask = 0x0F;
    static constexpr uint8_t kTrackOffBit = 0x10;
};
static_assert(sizeof(TrackRecord) == 19);

// Master-effect block of a combination or multi: two slots with types, levels,
// pans, switches, routing, eight knob values each, output buses and levels.
struct MasterEffectRoutingBlock {
    uint8_t bytes[29];

    static constexpr size_t kFx1Type = 0;
    static constexpr size_t kFx2Type = 1;
    static constexpr size_t kFx1Wet = 2;
    static constexpr size_t kFx1Wet2 = 3;
    static constexpr size_t kFx2Wet = 4;
    static constexpr size_t kFx2Wet2 = 5;
    static constexpr size_t kFx1Pan = 6; // bits 0-6 pan 1..101, bit 7 pan switch
    static constexpr size_t kFx2Pan = 7;
    static constexpr size_t kSwitches = 8;  // bits 0-1 FX1 on, 2-3 FX2 on, 4 routing
    static constexpr size_t kFx1Knobs = 9;  // 8 bytes
    static constexpr size_t kFx2Knobs = 17; // 8 bytes
    static constexpr size_t kFx1Bus = 25;   // 0..7
    static constexpr size_t kFx2Bus = 26;
    static constexpr size_t kFx1Level = 27; // 0..99
    static constexpr size_t kFx2Level = 28;
};
static_assert(sizeof(MasterEffectRoutingBlock) == 29);

// Per track: offsets of track parameters 18-25 in bytes 0-7 (signed -50..50);
// bytes 8-24 travel with the data images.
struct TrackOffsetRecord {
    uint8_t bytes[25];
};
static_assert(sizeof(TrackOffsetRecord) == 25);

// Per track: the user values of the offset-controlled program parameters (fields
// 0-19) and of the insert-effect wet levels (fields 20-23); the program bytes hold
// these combined with the track's offsets. Bytes 24-39 travel with the data images.
struct TrackOffsetBase {
    uint8_t bytes[40];

    static constexpr size_t kInsertWetLevels = 20; // fields 20-23: insert routing ids 2-5
};
static_assert(sizeof(TrackOffsetBase) == 40);

} // namespace zem
