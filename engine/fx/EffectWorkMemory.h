// Work memory shared by the 35 effect DSP objects of one effect slot: a 480-byte
// common block (four-lane constants, wet levels, switch, class gains) followed by
// the attached class's state record and delay lines. Allocated on the main thread
// when the effect unit is built; read and written by the render thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/fx/FxConstants.h"

// Bytes 0-479 of every work memory. Byte offsets in the comments.
struct EffectCommonBlock {
    uint32_t constantLanes[21][4]; // 0-335: constants as four equal 32-bit lanes (EffectConstant)
    float sampleRate;              // 336: Hz, 31,250
    int32_t sharedInt;             // 340: 256
    float wetLevel;                // 344: parameter 3, 0..1
    float wetLevel2;               // 348: parameter 4, 0..1
    float classGainA;              // 352: set by a class when it attaches
    float classGainB;              // 356
    int32_t effectSwitch;          // 360: parameter 5, all bits set when on, 0 when off
    int32_t reserved364;           // 364
    float zeroLanes[4];            // 368
    float halfLanes[4];            // 384: 0.5
    float reserved400[8];          // 400-431
    float outputLevel;             // 432: cleared by reset with 436-447
    float reserved436[3];          // 436-447
    float smoothingLanes[4];       // 448: 0.995
    float reserved464[4];          // 464-479
};
static_assert(sizeof(EffectCommonBlock) == zem::fx::kEffectCommonBlockBytes);
static_assert(offsetof(EffectCommonBlock, sampleRate) == 336);
static_assert(offsetof(EffectCommonBlock, wetLevel) == 344);
static_assert(offsetof(EffectCommonBlock, effectSwitch) == 360);
static_assert(offsetof(EffectCommonBlock, outputLevel) == 432);
static_assert(offsetof(EffectCommonBlock, smoothingLanes) == 448);

// Row numbers of constantLanes.
enum class EffectConstant : int {
    Zero,
    One,
    MinusOne,
    Half,
    MinusHalf,
    Two,
    MinusTwo,
    Quarter,
    Four,
    Eight,
    AbsMask,       // bits 0x7FFFFFFF
    SignMask,      // bits 0x80000000
    Hundredth,     // 0.01
    TwoPow31,      // 2^31
    TwoPowMinus31, // 2^-31
    CoefMax,       // 0.998046875
    CoefMin,       // -0.998046875
    PoleScale,     // -0.966796875
    AlmostOne,     // bits 0x3F7FFFE0 (0.99999809)
    MinusOneB,     // -1
    TwoPowMinus9,  // 2^-9
};

struct alignas(zem::fx::kEffectWorkMemoryAlignment) EffectWorkMemory {
    EffectCommonBlock common;
    std::byte classArea[zem::fx::kEffectWorkMemoryBytes - zem::fx::kEffectCommonBlockBytes];

    // A place inside the memory by its byte offset from the start (the state
    // record of a class lies at byte 480). The caller keeps offset + size within
    // kEffectWorkMemoryBytes.
    std::byte* at(std::size_t byteOffset) noexcept { return reinterpret_cast<std::byte*>(this) + byteOffset; }
    float* floatsAt(std::size_t byteOffset) noexcept { return reinterpret_cast<float*>(at(byteOffset)); }
    int32_t* intsAt(std::size_t byteOffset) noexcept { return reinterpret_cast<int32_t*>(at(byteOffset)); }
};
static_assert(offsetof(EffectWorkMemory, classArea) == zem::fx::kEffectStateOffset);
static_assert(sizeof(EffectWorkMemory) >= zem::fx::kEffectWorkMemoryBytes);

// The constant template of the common block.
const EffectCommonBlock& effectCommonTemplate() noexcept;

// A constant lane as a float (lane 0; all four lanes are equal).
float effectConstant(const EffectCommonBlock& common, EffectConstant which) noexcept;

// Main thread. Answers a zeroed, 16-byte aligned memory whose common block is
// the template, or null when the allocation fails.
EffectWorkMemory* allocateEffectWorkMemory() noexcept;
// Main thread. Frees a memory from allocateEffectWorkMemory; null is ignored.
void freeEffectWorkMemory(EffectWorkMemory* memory) noexcept;
