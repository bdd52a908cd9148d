// The 42 card banks: their types, what each bank counts of every kind of sound, and
// where its records start in the preset resources and the sound descriptor tables.
// Constant data, read from any thread.
#pragma once

#include <cstdint>

namespace zem {

constexpr int kCardBankCount = 42;

enum CardBankType : int32_t {
    kCardBankNone = 0,
    kCardBankInstrumentCard = 1, // banks 0-20, preset resources
    kCardBankLaterModelCard = 2, // banks 26-36, preset resources
    kCardBankCollection = 3,     // bank 21, full records in the preset resources
    kCardBankSessionUser = 4,    // banks 22-25, in the host, saved with the session
    kCardBankLibrary = 5,        // banks 37, 38, 40, 41, in the host, saved in the card libraries
    kCardBankBestCollection = 6, // bank 39, programs only, in the host
};

constexpr int kFirstUserBank = 22;
constexpr int kFirstLaterModelBank = 26;
constexpr int kLastLaterModelBank = 36;
constexpr int kCollectionBank = 21;
constexpr int kBestCollectionBank = 39;

// The type of a bank; kCardBankNone outside 0-41.
CardBankType getCardBankType(int32_t bank);
// Bank clamped to 0-41.
constexpr int32_t clampCardBank(int32_t bank) {
    return bank < 0 ? 0 : (bank >= kCardBankCount ? kCardBankCount - 1 : bank);
}

// Library bank -> slot: 37 -> 0, 38 -> 1, 40 -> 2, 41 -> 3; any other bank counts as slot 0.
int libraryBankSlot(int32_t bank);

// One 32-bit column per count and base. Index every column with a bank already
// clamped to 0-41.
struct CardBankTables {
    static const int32_t kType[kCardBankCount];
    static const int32_t kCombinationCount[kCardBankCount];
    static const int32_t kProgramCount[kCardBankCount];
    static const int32_t kDrumKitCount[kCardBankCount];
    static const int32_t kMultisoundCount[kCardBankCount];
    static const int32_t kDrumSoundCount[kCardBankCount];
    static const int32_t kCombinationBase[kCardBankCount];
    static const int32_t kProgramBase[kCardBankCount];
    static const int32_t kDrumKitBase[kCardBankCount];
    static const int32_t kMultisoundBase[kCardBankCount];
    static const int32_t kDrumSoundBase[kCardBankCount];
};

// The 24 multisounds of bank 39, each a multisound of another bank.
struct Bank39MultisoundEntry {
    uint8_t bank;
    uint8_t index;
};
struct Bank39MultisoundMap {
    static constexpr int kEntryCount = 24;
    static const Bank39MultisoundEntry kEntries[kEntryCount];
    // Index clamped to 0-23 (negative counts as 0, above 23 as 23).
    static Bank39MultisoundEntry lookup(int32_t index);
};

// Index clamped to 0 .. count - 1, and to 0 for a bank without entries of the kind.
constexpr int32_t clampBankIndex(int32_t index, int32_t count) {
    if (index >= count) index = count - 1;
    return index < 0 ? 0 : index;
}

} // namespace zem
