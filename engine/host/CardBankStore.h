// The factory card banks read from the three preset resources ("preset_combi.bin",
// "preset_prog.bin", "preset_drumkit.bin"), and the record addressing every
// selection, naming and writing operation uses. One store per process: the first
// host creates it, every host keeps a use (CardBankStoreUse), the last one frees it.
// Loaded on the main thread while a host builds its initial data; after that the
// buffers never change, so any thread may read them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace zem {

class CardBankStore {
public:
    // Record sizes and places inside the preset resources.
    static constexpr size_t kCombinationHeadSize = 206;
    static constexpr size_t kCombinationRecordSize = 15158;
    static constexpr size_t kCompactProgramSize = 178;
    static constexpr size_t kProgramRecordSize = 1869;
    static constexpr size_t kDrumKitRecordSize = 1689;
    static constexpr size_t kCollectionCombinationsOffset = 278100;
    static constexpr size_t kLaterModelCombinationsOffset = 1036000;
    static constexpr size_t kCollectionProgramsOffset = 240300;
    static constexpr int kLaterModelProgramShift = 750;   // records between program base and place
    static constexpr int kLaterModelSecondHundred = 3500; // first record of the second hundreds
    static constexpr int kLaterModelDrumKitShift = 40;
    // Whole files; a file of any other size is not ours and leaves its banks empty.
    static constexpr size_t kCombinationFileSize = 1262600;
    static constexpr size_t kProgramFileSize = 818800;
    static constexpr size_t kDrumKitFileSize = 241527;

    enum Resource : int { kPrograms = 0, kCombinations = 1, kDrumKits = 2 };

    struct Bytes {
        const uint8_t* data = nullptr;
        size_t size = 0;
    };

    CardBankStore() = default;
    CardBankStore(const CardBankStore&) = delete;
    CardBankStore& operator=(const CardBankStore&) = delete;

    // Loads every buffer still empty, programs first, then combinations, drum kits.
    void loadPresets();
    // Empties bytes, then reads the resource of the row whose tag and id both match;
    // no row, no file or a failed read leaves bytes empty.
    static void loadResourceFile(int32_t tag, int32_t id, std::vector<uint8_t>& bytes);

    Bytes buffer(Resource which) const;
    bool isLoaded(Resource which) const { return buffer(which).data != nullptr; }
    bool allLoaded() const { return isLoaded(kPrograms) && isLoaded(kCombinations) && isLoaded(kDrumKits); }

    // The process-wide store, null while no host uses it.
    static CardBankStore* instance();

private:
    friend class CardBankStoreUse;
    static CardBankStore* acquire();
    static void release();

    struct Slot {
        std::vector<uint8_t> owned;                // written once, under loadMutex
        std::atomic<const uint8_t*> data{nullptr}; // published after owned is filled
        std::atomic<size_t> size{0};
    };
    Slot slots[3];
    std::mutex loadMutex;
};

// One host's use of the process-wide store: created with the host, released with it.
class CardBankStoreUse {
public:
    CardBankStoreUse() : store(CardBankStore::acquire()) {}
    ~CardBankStoreUse() { CardBankStore::release(); }
    CardBankStoreUse(const CardBankStoreUse&) = delete;
    CardBankStoreUse& operator=(const CardBankStoreUse&) = delete;
    CardBankStore* get() const { return store; }
    CardBankStore* operator->() const { return store; }

private:
    CardBankStore* store;
};

// Address of a preset record, or null: for a bank whose records do not live in the
// preset resources, a buffer not loaded, or a record that would reach past the file.
// The bank is clamped to 0-41 first. Combinations (banks 0-21, 26-36; index clamped
// to the bank's count): 206-byte heads, full 15,158-byte records for bank 21.
// Programs: banks 0-20 (index clamped) and 26-36 (index 0-99 the first hundred,
// 100 and more the second) as 178-byte compact programs, bank 21 (index clamped to
// 0-99) as full records. Drum kits (banks 0-21, 26-36; index clamped): full records.
const uint8_t* GetBankCombination(const CardBankStore* store, int32_t bank, int32_t index);
const uint8_t* GetBankProgram(const CardBankStore* store, int32_t bank, int32_t index);
const uint8_t* GetBankDrumKit(const CardBankStore* store, int32_t bank, int32_t index);

} // namespace zem
