/*
 * Finds the row of a multisound or drum sound from a bank and an index, and reads names and
 * categories from it. The rows of each kind form one flat array, so an index is checked against
 * its bank's count before the bank's base row is added. The plain lookups clamp the index and then
 * call the referenced ones, which do the checking. Bank kBank39Source goes through a map that
 * gives a source and a number.
 */
#include "engine/host/SoundNameTable.h"

#include "engine/tonegen/BuiltInSoundSet.h"
#include "engine/tonegen/SoundSourceLayout.h"

#include <algorithm>

namespace zem {

namespace {

bool validBank(int32_t bank) {
    return bank >= 0 && bank < kSoundSourceCount;
}

} // namespace

SoundNameTable::SoundNameTable()
    : multisounds(BuiltInSoundSet::multisoundNames()), drumSounds(BuiltInSoundSet::drumSoundNames()) {}

SoundNameTable::SoundNameTable(const SoundNameRow* multisoundRows, const SoundNameRow* drumSoundRows)
    : multisounds(multisoundRows), drumSounds(drumSoundRows) {}

int32_t SoundNameTable::multisoundCount(int32_t bank) {
    if (!validBank(bank)) return 0;
    if (bank == kBank39Source) return kBank39MapSize;
    return kSoundSourceCounts[size_t(bank)].multisounds;
}

int32_t SoundNameTable::drumSoundCount(int32_t bank) {
    if (!validBank(bank)) return 0;
    const int own = kSoundSourceCounts[size_t(bank)].drumSounds;
    // A bank with drum sounds has one row more than its own count, so 10 sounds give indices 0 to
    // 10; a bank without them has no rows at all.
    return own > 0 ? own + 1 : 0;
}

const SoundNameRow* SoundNameTable::referencedMultisoundRow(int32_t bank, int32_t index) const {
    if (!multisounds || !validBank(bank) || index < 0) return nullptr;
    if (bank == kBank39Source) {
        // Indices past the map use its last entry. Bank and index are replaced before the check
        // below, so the count and base row are those of the mapped source.
        const MultisoundRef ref = kBank39MultisoundMap[size_t(std::min(index, kBank39MapSize - 1))];
        bank = ref.source;
        index = ref.number;
    }
    if (index >= kSoundSourceCounts[size_t(bank)].multisounds) return nullptr;
    return &multisounds[multisoundRowBase(bank) + index];
}

const SoundNameRow* SoundNameTable::referencedDrumSoundRow(int32_t bank, int32_t index) const {
    // An invalid bank has a count of 0 and fails here too, before its base row is asked for.
    if (!drumSounds || index < 0 || index >= drumSoundCount(bank)) return nullptr;
    return &drumSounds[drumSoundNameRowBase(bank) + index];
}

const SoundNameRow* SoundNameTable::multisoundRow(int32_t bank, int32_t index) const {
    const int32_t count = multisoundCount(bank);
    // An empty bank must leave before the clamp, whose upper bound would be -1, below its lower
    // one, which std::clamp does not allow.
    if (count <= 0) return nullptr;
    return referencedMultisoundRow(bank, std::clamp(index, 0, count - 1));
}

const SoundNameRow* SoundNameTable::drumSoundRow(int32_t bank, int32_t index) const {
    const int32_t count = drumSoundCount(bank);
    if (count <= 0) return nullptr;
    return referencedDrumSoundRow(bank, std::clamp(index, 0, count - 1));
}

std::string SoundNameTable::multisoundName(const SoundNameRow* row) {
    if (!row) return {};
    // The length is given explicitly, so the name needs no terminator and keeps any padding.
    return std::string(reinterpret_cast<const char*>(row->bytes + SoundNameRow::kName),
                       SoundNameRow::kMultisoundNameLength);
}

std::string SoundNameTable::drumSoundName(const SoundNameRow* row) {
    if (!row) return {};
    return std::string(reinterpret_cast<const char*>(row->bytes + SoundNameRow::kName),
                       SoundNameRow::kDrumSoundNameLength);
}

uint16_t getMultisoundCategory(int32_t bank, int32_t index) {
    // Built once, on the first call, and shared by later ones.
    static const SoundNameTable table;
    return SoundNameTable::category(table.multisoundRow(bank, index));
}

uint16_t getDrumSoundCategory(int32_t bank, int32_t index) {
    static const SoundNameTable table;
    return SoundNameTable::category(table.drumSoundRow(bank, index));
}

} // namespace zem
