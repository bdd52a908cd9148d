// Global parameter ids 0-22 and, per id, the GlobalRecord bytes it addresses and
// which setter argument carries its value. Constant data, read from any thread.
#pragma once

#include "engine/host/GlobalRecord.h"

#include <cstdint>

namespace zem {

enum GlobalParameterId : int32_t {
    kGlobalPitchBend = 0, // toggle: the global channel's bend drives every part
    kGlobalBendRange = 1,
    kGlobalControlChangeReceive = 2,
    kGlobalProgramChangeReceive = 3,
    kGlobalAftertouchReceive = 4,
    kGlobalUnused5 = 5,
    kGlobalMidiChannel = 6,
    kGlobalStepValue = 7,
    kGlobalMasterTune = 8,
    kGlobalTranspose = 9,
    kGlobalScaleType = 10,
    kGlobalScaleOffset = 11,
    kGlobalRootKey = 12,
    kGlobalOutputLevel = 13,
    kGlobalByte11 = 14,
    kGlobalAutomation = 15,
    kGlobalSwitch13 = 16,
    kGlobalSwitch14 = 17,
    kGlobalInsertEffectsOff = 18,
    kGlobalMasterEffectsOff = 19,
    kGlobalUnused20 = 20,
    kGlobalMasterTuneText = 21,
    kGlobalScaleOffsetText = 22,
};

constexpr int kGlobalParameterCount = 23;

enum class GlobalStore : uint8_t {
    None,            // stores nothing, reads 0
    Toggle,          // inverts one bit of the byte
    Signed,          // signed byte, clamped
    Unsigned,        // unsigned byte, clamped
    Flag,            // byte = (value > 0)
    Channel,         // unsigned byte, then the program-mode tracks follow
    StepValue,       // u16 from the step table by index
    Tune,            // u16 clamped
    TuneText,        // u16 clamped, parsed from the text; reads 0
    ScaleType,       // byte; a user type's row is clamped
    ScaleOffset,     // row[type][note], user types only
    ScaleOffsetText, // as ScaleOffset, parsed from the text; reads 0
    OutputLevel,     // unsigned byte, then the render cycle's output factor
};

struct GlobalParameterRow {
    GlobalStore store;
    uint16_t byte;
    uint8_t bit;          // Toggle: the bit inverted
    bool fromAlternative; // the value comes from the alternative-value argument
    int32_t minimum;
    int32_t maximum;
};

inline constexpr GlobalParameterRow kGlobalParameterRows[kGlobalParameterCount] = {
    {GlobalStore::Toggle, GlobalRecord::kReceive, 0x08, false, 0, 1},
    {GlobalStore::Signed, GlobalRecord::kBendRange, 0, false, -12, 12},
    {GlobalStore::Toggle, GlobalRecord::kReceive, 0x04, false, 0, 1},
    {GlobalStore::Toggle, GlobalRecord::kReceive, 0x02, false, 0, 1},
    {GlobalStore::Toggle, GlobalRecord::kReceive, 0x01, false, 0, 1},
    {GlobalStore::None, 0, 0, false, 0, 0},
    {GlobalStore::Channel, GlobalRecord::kGlobalChannel, 0, true, 0, 15},
    {GlobalStore::StepValue, GlobalRecord::kStepValue, 0, true, 0, 5},
    {GlobalStore::Tune, GlobalRecord::kMasterTune, 0, false, 42000, 46000},
    {GlobalStore::Signed, GlobalRecord::kTranspose, 0, false, -24, 24},
    {GlobalStore::ScaleType, GlobalRecord::kScaleType, 0, true, 0, 15},
    {GlobalStore::ScaleOffset, GlobalRecord::kScaleRows, 0, false, -99, 99},
    {GlobalStore::Unsigned, GlobalRecord::kRootKey, 0, true, 0, 11},
    {GlobalStore::OutputLevel, GlobalRecord::kOutputLevel, 0, true, 0, 4},
    {GlobalStore::Unsigned, GlobalRecord::kByte11, 0, true, 0, 7},
    {GlobalStore::Flag, GlobalRecord::kAutomation, 0, false, 0, 1},
    {GlobalStore::Flag, GlobalRecord::kSwitch13, 0, false, 0, 1},
    {GlobalStore::Flag, GlobalRecord::kSwitch14, 0, false, 0, 1},
    {GlobalStore::Flag, GlobalRecord::kInsertEffectsOff, 0, false, 0, 1},
    {GlobalStore::Flag, GlobalRecord::kMasterEffectsOff, 0, false, 0, 1},
    {GlobalStore::None, 0, 0, false, 0, 0},
    {GlobalStore::TuneText, GlobalRecord::kMasterTune, 0, false, 42000, 46000},
    {GlobalStore::ScaleOffsetText, GlobalRecord::kScaleRows, 0, false, -99, 99},
};

// Bytes 3-4 hold one of these; the step-value parameter addresses them by index.
inline constexpr uint16_t kGlobalStepValues[6] = {8, 16, 32, 64, 128, 256};

// The render cycle's output factor for output level 0..4.
inline constexpr float kOutputLevelFactors[5] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f};

constexpr int kFirstUserScaleType = 4;

} // namespace zem
