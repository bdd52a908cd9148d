/*
 * Reads three fixed-layout resource files into memory and turns a bank and index into a pointer to
 * one record inside them. loadPresets fills a slot per file and publishes its pointer last;
 * buffer() hands out that pointer with its size, and the GetBank functions compute a byte offset
 * from CardBankTables and pass it through recordAt. The returned pointers refer to the store's own
 * memory, so they last only as long as some host keeps the store in use. One mutex guards the
 * shared instance and its use count, another serialises loading, and readers take neither once
 * they hold a store.
 */
#include "engine/host/CardBankStore.h"

#include "engine/host/BundleResourcePath.h"
#include "engine/host/ByteOrder.h"
#include "engine/host/CHfcFile.h"
#include "engine/host/CardBankTables.h"

#include <cstring>
#include <memory>

namespace zem {

namespace {

struct PresetResourceRow {
    int32_t tag;
    int32_t id;
    char fileName[256];
};

const PresetResourceRow kPresetResources[] = {
    {fourCharCode("COMB"), 400, "preset_combi.bin"},
    {fourCharCode("PROG"), 401, "preset_prog.bin"},
    {fourCharCode("DRUM"), 402, "preset_drumkit.bin"},
};

// Ties a slot to its resource row and to the exact file length the offset arithmetic relies on.
struct PresetLoad {
    CardBankStore::Resource resource;
    int32_t tag;
    int32_t id;
    size_t expectedSize;
};

const PresetLoad kLoadOrder[] = {
    {CardBankStore::kPrograms, fourCharCode("PROG"), 401, CardBankStore::kProgramFileSize},
    {CardBankStore::kCombinations, fourCharCode("COMB"), 400, CardBankStore::kCombinationFileSize},
    {CardBankStore::kDrumKits, fourCharCode("DRUM"), 402, CardBankStore::kDrumKitFileSize},
};

// Guards both variables below, so creating, counting and deleting the store cannot interleave.
std::mutex instanceMutex;
CardBankStore* sharedStore = nullptr;
int sharedUses = 0;

// The record at byte offset, or null when it does not lie wholly inside the buffer.
const uint8_t* recordAt(const CardBankStore::Bytes& bytes, int64_t offset, size_t size) {
    // The sign is tested before the cast, since a negative offset would otherwise become a huge
    // unsigned one. A record ending exactly at the end of the buffer is accepted.
    if (!bytes.data || offset < 0 || uint64_t(offset) + size > bytes.size) return nullptr;
    return bytes.data + offset;
}

bool isPresetBank(CardBankType type) {
    return type == kCardBankInstrumentCard || type == kCardBankCollection || type == kCardBankLaterModelCard;
}

} // namespace

void CardBankStore::loadResourceFile(int32_t tag, int32_t id, std::vector<uint8_t>& bytes) {
    bytes.clear();
    const PresetResourceRow* row = nullptr;
    for (const auto& r : kPresetResources)
        if (r.tag == tag && r.id == id) row = &r;
    if (!row) return;

    CHfcFile file;
    if (!file.open(bundleResourcePath(row->fileName).c_str(), CHfcFile::kRead | CHfcFile::kBinary)) return;
    const long size = file.size();
    if (size > 0) {
        bytes.resize(size_t(size));
        // A short read drops everything, so callers see a complete file or an empty vector.
        if (file.read(bytes.data(), bytes.size()) != bytes.size()) bytes.clear();
    }
    file.close();
}

void CardBankStore::loadPresets() {
    std::lock_guard<std::mutex> lock(loadMutex);
    for (const auto& load : kLoadOrder) {
        Slot& slot = slots[load.resource];
        // A filled slot is never loaded again: replacing its vector would leave dangling the
        // record pointers already handed out.
        if (slot.data.load(std::memory_order_acquire)) continue;
        std::vector<uint8_t> bytes;
        loadResourceFile(load.tag, load.id, bytes);
        // The slot stays unpublished, so a later loadPresets call tries this file again.
        if (bytes.size() != load.expectedSize) continue;
        // The order matters: the bytes and the size must be in place before the release store of
        // data. A reader that sees the pointer through its acquire load then sees both of them as
        // well.
        slot.owned = std::move(bytes);
        slot.size.store(slot.owned.size(), std::memory_order_relaxed);
        slot.data.store(slot.owned.data(), std::memory_order_release);
    }
}

CardBankStore::Bytes CardBankStore::buffer(Resource which) const {
    const Slot& slot = slots[which];
    Bytes b;
    b.data = slot.data.load(std::memory_order_acquire);
    // The relaxed load is enough because the acquire load of data above already orders it; a null
    // pointer is paired with size 0.
    b.size = b.data ? slot.size.load(std::memory_order_relaxed) : 0;
    return b;
}

CardBankStore* CardBankStore::acquire() {
    std::lock_guard<std::mutex> lock(instanceMutex);
    if (!sharedStore) sharedStore = new CardBankStore();
    // Each acquire must be matched by one release, which CardBankStoreUse does through its
    // constructor and destructor.
    ++sharedUses;
    return sharedStore;
}

void CardBankStore::release() {
    std::lock_guard<std::mutex> lock(instanceMutex);
    // The count test makes a surplus release do nothing instead of driving the count below zero.
    if (sharedUses > 0 && --sharedUses == 0) {
        delete sharedStore;
        sharedStore = nullptr;
    }
}

CardBankStore* CardBankStore::instance() {
    std::lock_guard<std::mutex> lock(instanceMutex);
    // This does not add a use, so the pointer is good only while some host holds one.
    return sharedStore;
}

const uint8_t* GetBankCombination(const CardBankStore* store, int32_t bank, int32_t index) {
    if (!store) return nullptr;
    bank = clampCardBank(bank);
    const CardBankType type = getCardBankType(bank);
    if (!isPresetBank(type)) return nullptr;
    index = clampBankIndex(index, CardBankTables::kCombinationCount[bank]);
    const CardBankStore::Bytes bytes = store->buffer(CardBankStore::kCombinations);
    const int64_t base = CardBankTables::kCombinationBase[bank];
    switch (type) {
    case kCardBankInstrumentCard:
        // Bank 3, index 10: base 300 gives record 310, at byte 310 * 206 = 63,860.
        return recordAt(bytes, (base + index) * int64_t(CardBankStore::kCombinationHeadSize),
                        CardBankStore::kCombinationHeadSize);
    case kCardBankCollection:
        // The full records follow the 1,350 heads of banks 0-20 (1,350 * 206 = 278,100). Index 2
        // starts at 278,100 + 2 * 15,158 = 308,416.
        return recordAt(bytes,
                        int64_t(CardBankStore::kCollectionCombinationsOffset) +
                            index * int64_t(CardBankStore::kCombinationRecordSize),
                        CardBankStore::kCombinationRecordSize);
    default:
        // The base is made relative to the first later-model bank, because banks 22-25 have base
        // numbers but no records here. Bank 27, index 5: 1700 - 1600 + 5 = 105, at byte 1,036,000
        // + 105 * 206 = 1,057,630.
        return recordAt(bytes,
                        int64_t(CardBankStore::kLaterModelCombinationsOffset) +
                            (base - CardBankTables::kCombinationBase[kFirstLaterModelBank] + index) *
                                int64_t(CardBankStore::kCombinationHeadSize),
                        CardBankStore::kCombinationHeadSize);
    }
}

const uint8_t* GetBankProgram(const CardBankStore* store, int32_t bank, int32_t index) {
    if (!store) return nullptr;
    bank = clampCardBank(bank);
    const CardBankType type = getCardBankType(bank);
    if (!isPresetBank(type)) return nullptr;
    const CardBankStore::Bytes bytes = store->buffer(CardBankStore::kPrograms);
    const int64_t base = CardBankTables::kProgramBase[bank];
    constexpr int64_t compact = CardBankStore::kCompactProgramSize;
    switch (type) {
    case kCardBankInstrumentCard:
        index = clampBankIndex(index, CardBankTables::kProgramCount[bank]);
        return recordAt(bytes, (base + index) * compact, CardBankStore::kCompactProgramSize);
    case kCardBankCollection:
        index = clampBankIndex(index, 100);
        return recordAt(bytes,
                        int64_t(CardBankStore::kCollectionProgramsOffset) +
                            index * int64_t(CardBankStore::kProgramRecordSize),
                        CardBankStore::kProgramRecordSize);
    default: {
        // The later-model cards: index 0-99 the first hundred, 100 and more the
        // second hundred that only their combinations refer to.
        if (index < 0) index = 0;
        // Bank 27, index 5 gives record 1750 + 750 + 5 = 2505; index 105 gives 3500 + 100 + 5 =
        // 3605. kProgramCount plays no part, as its 20 for this bank is less than the hundred
        // records stored.
        const int64_t record = index < 100 ? base + CardBankStore::kLaterModelProgramShift + index
                                           : CardBankStore::kLaterModelSecondHundred +
                                                 int64_t(bank - kFirstLaterModelBank) * 100 + (index - 100);
        return recordAt(bytes, record * compact, CardBankStore::kCompactProgramSize);
    }
    }
}

const uint8_t* GetBankDrumKit(const CardBankStore* store, int32_t bank, int32_t index) {
    if (!store) return nullptr;
    bank = clampCardBank(bank);
    const CardBankType type = getCardBankType(bank);
    if (!isPresetBank(type)) return nullptr;
    index = clampBankIndex(index, CardBankTables::kDrumKitCount[bank]);
    int64_t record = CardBankTables::kDrumKitBase[bank] + index;
    // Banks 22 and 23 take up 40 base numbers but have no kits in this file. Bank 26 therefore
    // starts at 139 - 40 = 99, right after the 15 kits of bank 21 that begin at 84.
    if (type == kCardBankLaterModelCard) record -= CardBankStore::kLaterModelDrumKitShift;
    const CardBankStore::Bytes bytes = store->buffer(CardBankStore::kDrumKits);
    return recordAt(bytes, record * int64_t(CardBankStore::kDrumKitRecordSize),
                    CardBankStore::kDrumKitRecordSize);
}

} // namespace zem
