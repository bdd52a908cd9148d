// Track parameter ids 0-27 and, per id, where the value lives in a track and how
// CV9Host::setTrackParameter routes it. Constant data, read from any thread.
#pragma once

#include "engine/host/TrackRecord.h"

#include <cstdint>

namespace zem {

enum TrackParameterId : int32_t {
    kTrackLevel = 0,
    kTrackPan = 1,
    kTrackOutputA = 2,
    kTrackOutputB = 3,
    kTrackMute = 4,
    kTrackSolo = 5,
    kTrackInsertSwitch = 6,
    kTrackKeyZoneTop = 7,
    kTrackKeyZoneBottom = 8,
    kTrackVelocityZoneTop = 9,
    kTrackVelocityZoneBottom = 10,
    kTrackMidiChannel = 11,
    kTrackReceiveProgramChange = 12,
    kTrackReceiveAftertouch = 13,
    kTrackReceiveControlChange = 14,
    kTrackReceiveDamper = 15,
    kTrackTranspose = 16,
    kTrackDetune = 17,
    kTrackOscBalanceOffset = 18,
    kTrackCutoffOffset = 19,
    kTrackResonanceOffset = 20,
    kTrackEgIntensityOffset = 21,
    kTrackAttackOffset = 22,
    kTrackDecayOffset = 23,
    kTrackReleaseOffset = 24,
    kTrackDryWetOffset = 25,
    kTrackSend1 = 26,
    kTrackSend2 = 27,
};

constexpr int kTrackParameterCount = 28;

// How the member setter of a mode stores an id.
enum class TrackStore : uint8_t {
    Byte,      // record byte = clamp(source, row minimum, row maximum)
    Flag,      // record byte = (value > 0)
    Channel,   // low nibble of the record byte = clamp(source, 0, 15), upper bits kept
    ToggleBit, // record byte = (byte AND 15) XOR bit; the value is not read
    Offset,    // TrackOffsetRecord byte = clamp(value, -50, 50), then re-applied to the program
    Mute,      // editor state, with the audible mask
    Solo,      // editor state, with the audible mask
    Send,      // record byte = clamp(value, 0, 99); notified in multi mode only
};

// How CV9Host::setTrackParameter reaches the member setter.
enum class TrackRoute : uint8_t {
    Automation, // through the track's automation parameter
    Output,     // alternative value clamped to 0..8, stored, then notified
    Channel,    // alternative value, stored, then notified
    ZoneTop,    // keeps the zone ordered (the bottom id follows), then notified
    ZoneBottom, // keeps the zone ordered (the top id follows), then notified
    Toggle,     // stored and notified by the member setter
    Direct,     // stored, then notified
};

struct TrackParameterRow {
    TrackStore store;
    TrackRoute route;
    uint8_t byte;           // TrackRecord byte, or TrackOffsetRecord byte for offsets
    uint8_t bit;            // ToggleBit: the bit inverted
    bool fromAlternative;   // the member setter reads the alternative value
    bool memberNotifies;    // the member setter reports (track, id) itself
    int8_t automationEntry; // entry k of the track's automation parameters, -1 none
};

inline constexpr TrackParameterRow kTrackParameterRows[kTrackParameterCount] = {
    {TrackStore::Byte, TrackRoute::Automation, TrackRecord::kLevel, 0, false, true, 0},
    {TrackStore::Byte, TrackRoute::Automation, TrackRecord::kPan, 0, false, true, 1},
    {TrackStore::Byte, TrackRoute::Output, TrackRecord::kOutputA, 0, true, false, -1},
    {TrackStore::Byte, TrackRoute::Output, TrackRecord::kOutputB, 0, true, false, -1},
    {TrackStore::Mute, TrackRoute::Automation, 0, 0, false, true, 2},
    {TrackStore::Solo, TrackRoute::Automation, 0, 0, false, true, 3},
    {TrackStore::Flag, TrackRoute::Automation, TrackRecord::kInsertSwitch, 0, false, true, 4},
    {TrackStore::Byte, TrackRoute::ZoneTop, TrackRecord::kKeyZoneTop, 0, false, false, -1},
    {TrackStore::Byte, TrackRoute::ZoneBottom, TrackRecord::kKeyZoneBottom, 0, false, false, -1},
    {TrackStore::Byte, TrackRoute::ZoneTop, TrackRecord::kVelocityZoneTop, 0, false, false, -1},
    {TrackStore::Byte, TrackRoute::ZoneBottom, TrackRecord::kVelocityZoneBottom, 0, false, false, -1},
    {TrackStore::Channel, TrackRoute::Channel, TrackRecord::kChannel, 0, true, false, -1},
    {TrackStore::ToggleBit, TrackRoute::Toggle, TrackRecord::kReceive, 1, false, true, -1},
    {TrackStore::ToggleBit, TrackRoute::Toggle, TrackRecord::kReceive, 4, false, true, -1},
    {TrackStore::ToggleBit, TrackRoute::Toggle, TrackRecord::kReceive, 8, false, true, -1},
    {TrackStore::ToggleBit, TrackRoute::Toggle, TrackRecord::kReceive, 2, false, true, -1},
    {TrackStore::Byte, TrackRoute::Direct, TrackRecord::kTranspose, 0, false, false, -1},
    {TrackStore::Byte, TrackRoute::Direct, TrackRecord::kDetune, 0, false, false, -1},
    {TrackStore::Offset, TrackRoute::Automation, 0, 0, false, true, 5},
    {TrackStore::Offset, TrackRoute::Automation, 1, 0, false, true, 6},
    {TrackStore::Offset, TrackRoute::Automation, 2, 0, false, true, 7},
    {TrackStore::Offset, TrackRoute::Automation, 3, 0, false, true, 8},
    {TrackStore::Offset, TrackRoute::Automation, 4, 0, false, true, 9},
    {TrackStore::Offset, TrackRoute::Automation, 5, 0, false, true, 10},
    {TrackStore::Offset, TrackRoute::Automation, 6, 0, false, true, 11},
    {TrackStore::Offset, TrackRoute::Automation, 7, 0, false, true, 12},
    {TrackStore::Send, TrackRoute::Automation, TrackRecord::kSend1, 0, false, true, 13},
    {TrackStore::Send, TrackRoute::Automation, TrackRecord::kSend2, 0, false, true, 14},
};

// Track notifications collected under the engine lock and sent after it is released.
struct TrackNotificationList {
    struct Item {
        int8_t track;
        int8_t id;
    };
    Item items[32];
    int count = 0;

    void add(int track, int id) {
        if (count < int(sizeof items / sizeof items[0])) items[count++] = {int8_t(track), int8_t(id)};
    }
};

} // namespace zem
