// What the program browser remembers per browser type (shown card, chosen sound,
// category filters), kept in the engine host so that it travels with the host.
// A 32-byte record read and written field by field. Main thread.
#pragma once

#include "engine/host/ByteOrder.h"

#include <cstddef>
#include <cstdint>

namespace zem {

enum BrowserType : int32_t {
    kBrowserNone = -1,
    kBrowserCombination = 0,
    kBrowserProgram = 1,
    kBrowserOsc1Multisound = 2,
    kBrowserOsc2Multisound = 3,
    kBrowserDrumSound = 4,
    kBrowserDrumKit = 5,
    kBrowserWriteCombination = 6,
    kBrowserWriteProgram = 7,
    kBrowserWriteDrumKit = 8,
};
constexpr int32_t kBrowserTypeCount = 9;

struct tagV9BrowserStatus {
    uint8_t bytes[32];

    static constexpr size_t kFlags = 0;       // u32: which fields hold a value (bits below)
    static constexpr size_t kInstrument = 4;  // u32: instrument category mask of the filter
    static constexpr size_t kCharacter = 8;   // u32: character category mask
    static constexpr size_t kView = 12;       // u8: browser view code
    static constexpr size_t kSpare = 13;      // u8
    static constexpr size_t kCard = 16;       // int32: card bank index of the shown card
    static constexpr size_t kSound = 20;      // int32: chosen sound within the card
    static constexpr size_t kUnused = 24;     // int32: the browser's own, never copied
    static constexpr size_t kLaterModel = 28; // int32: 1 for a card index above 25

    static constexpr uint32_t kHasInstrument = 1u << 0;
    static constexpr uint32_t kHasCharacter = 1u << 1;
    static constexpr uint32_t kHasView = 1u << 2;
    static constexpr uint32_t kHasSpare = 1u << 3;
    static constexpr uint32_t kHasCard = 1u << 4;
    static constexpr uint32_t kHasSound = 1u << 5;
    static constexpr uint32_t kHasUnused = 1u << 6;
    static constexpr uint32_t kHasLaterModel = 1u << 7;
    // What the engine fills when it refreshes a record from the current track.
    static constexpr uint32_t kEngineFilled = 0xF7;

    uint32_t u32(size_t offset) const { return readLe32(bytes + offset); }
    int32_t i32(size_t offset) const { return int32_t(readLe32(bytes + offset)); }
    void setU32(size_t offset, uint32_t v) { writeLe32(bytes + offset, v); }
    void setI32(size_t offset, int32_t v) { writeLe32(bytes + offset, uint32_t(v)); }
};
static_assert(sizeof(tagV9BrowserStatus) == 32);

} // namespace zem
