/*
 * Builds the constant common block at compile time and stamps it into each newly allocated work
 * memory. Allocation zeroes the whole memory first and then copies the template over its start, so
 * the class area begins as zeros. The memory is raw aligned storage with no constructor run, and
 * the caller owns it until handing it back to the matching free function.
 */
#include "engine/fx/EffectWorkMemory.h"

#include <bit>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t bitsOf(float value) {
    return std::bit_cast<uint32_t>(value);
}

constexpr EffectCommonBlock makeTemplate() {
    EffectCommonBlock block{};
    // The order must match EffectConstant, whose values index these rows. Entries are kept as bits
    // because the masks are not ordinary numbers: 0x7FFFFFFF read as a float is a NaN.
    const uint32_t constants[21] = {bitsOf(0.0f),         bitsOf(1.0f),          bitsOf(-1.0f),
                                    bitsOf(0.5f),         bitsOf(-0.5f),         bitsOf(2.0f),
                                    bitsOf(-2.0f),        bitsOf(0.25f),         bitsOf(4.0f),
                                    bitsOf(8.0f),         0x7FFFFFFFu,           0x80000000u,
                                    bitsOf(0.01f),        bitsOf(2147483648.0f), bitsOf(1.0f / 2147483648.0f),
                                    bitsOf(0.998046875f), bitsOf(-0.998046875f), bitsOf(-0.966796875f),
                                    0x3F7FFFE0u,          bitsOf(-1.0f),         bitsOf(1.0f / 512.0f)};
    for (int row = 0; row < 21; ++row) {
        // Equal lanes let a four-lane operation use a row directly and let effectConstant read
        // lane 0 alone.
        for (int lane = 0; lane < 4; ++lane) block.constantLanes[row][lane] = constants[row];
    }
    block.sampleRate = zem::fx::kEngineRate;
    block.sharedInt = 256;
    block.wetLevel = 1.0f;
    block.wetLevel2 = 1.0f;
    block.classGainA = 1.0f;
    block.classGainB = 1.0f;
    block.effectSwitch = 0;
    for (int lane = 0; lane < 4; ++lane) {
        block.halfLanes[lane] = 0.5f;
        block.smoothingLanes[lane] = 0.995f;
    }
    return block;
}

constexpr EffectCommonBlock kTemplate = makeTemplate();

} // namespace

const EffectCommonBlock& effectCommonTemplate() noexcept {
    return kTemplate;
}

float effectConstant(const EffectCommonBlock& common, EffectConstant which) noexcept {
    return std::bit_cast<float>(common.constantLanes[static_cast<int>(which)][0]);
}

EffectWorkMemory* allocateEffectWorkMemory() noexcept {
    void* raw =
        ::operator new (sizeof(EffectWorkMemory), std::align_val_t{alignof(EffectWorkMemory)}, std::nothrow);
    if (raw == nullptr) return nullptr;
    // Must come before the template copy, which it would otherwise wipe out.
    std::memset(raw, 0, sizeof(EffectWorkMemory));
    auto* memory = static_cast<EffectWorkMemory*>(raw);
    std::memcpy(&memory->common, &kTemplate, sizeof(EffectCommonBlock));
    return memory;
}

// The delete has to name the same alignment as the aligned new, so this memory must not go through
// plain delete or free.
void freeEffectWorkMemory(EffectWorkMemory* memory) noexcept {
    if (memory == nullptr) return;
    ::operator delete (static_cast<void*>(memory), std::align_val_t{alignof(EffectWorkMemory)});
}
