// Byte images of a combination, a multi and the program-mode track, each embedding
// whole programs, track records and (combination, multi) the master-effect block.
#pragma once

#include "engine/host/ProgramRecord.h"
#include "engine/host/TrackRecord.h"

#include <cstddef>
#include <cstdint>

namespace zem {

struct CombinationRecord {
    uint8_t name[13]; // 12 characters, blank-padded, then a 0 byte
    MasterEffectRoutingBlock masterEffect;
    TrackRecord tracks[8];
    uint8_t instrumentCategory[2];
    uint8_t reserved1[2];
    uint8_t characterCategory[2];
    uint8_t reserved2[6];
    ProgramRecord programs[8];

    static constexpr size_t kHeadSize = 206; // the head the preset resources store

    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this); }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
};
static_assert(sizeof(CombinationRecord) == 15158);
static_assert(offsetof(CombinationRecord, masterEffect) == 13);
static_assert(offsetof(CombinationRecord, tracks) == 42);
static_assert(offsetof(CombinationRecord, instrumentCategory) == 194);
static_assert(offsetof(CombinationRecord, characterCategory) == 198);
static_assert(offsetof(CombinationRecord, programs) == CombinationRecord::kHeadSize);

struct MultiRecord {
    MasterEffectRoutingBlock masterEffect;
    TrackRecord tracks[8];
    ProgramRecord programs[8];

    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this); }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
};
static_assert(sizeof(MultiRecord) == 15133);
static_assert(offsetof(MultiRecord, tracks) == 29);
static_assert(offsetof(MultiRecord, programs) == 181);

struct ProgramModeRecord {
    TrackRecord track;
    ProgramRecord program;

    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this); }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
};
static_assert(sizeof(ProgramModeRecord) == 1888);
static_assert(offsetof(ProgramModeRecord, program) == 19);

// What the parts play: the current sound's name and master-effect block.
struct PlayingHead {
    uint8_t name[13];
    MasterEffectRoutingBlock masterEffect;
};

} // namespace zem
