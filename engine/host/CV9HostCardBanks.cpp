// The card banks as the host answers them: counts, names of bank entries, the
// host-side bank records, the best-collection file and the name rows of sounds.
#include "engine/host/CV9Host.h"

#include "engine/host/CHfcFile.h"
#include "engine/host/CardBankTables.h"
#include "engine/tonegen/BuiltInSoundSet.h"
#include "engine/tonegen/SoundSourceLayout.h"

#include <cstring>

namespace zem {

namespace {

// The file is a bare memory image of the records, so a change to the size of ProgramRecord or to
// the count changes which files readBestPrograms accepts.
constexpr size_t kBestProgramsFileSize = sizeof(ProgramRecord) * HostBanks::kBestProgramCount; // 186,900

std::string shownText(const uint8_t* nameField) {
    return nameField ? toShownName(nameField) : std::string();
}

} // namespace

// ---- Counts -------------------------------------------------------------------------

int32_t CV9Host::getCardBankCombinationCount(int32_t bank) const {
    // Clamping makes the table index valid, so an out-of-range bank gets the count of the bank it
    // is clamped to, not zero.
    return CardBankTables::kCombinationCount[clampCardBank(bank)];
}
int32_t CV9Host::getCardBankProgramCount(int32_t bank) const {
    return CardBankTables::kProgramCount[clampCardBank(bank)];
}
int32_t CV9Host::getBankDrumKitCount(int32_t bank) const {
    return CardBankTables::kDrumKitCount[clampCardBank(bank)];
}
int32_t CV9Host::getBankDrumSoundCount(int32_t bank) const {
    return CardBankTables::kDrumSoundCount[clampCardBank(bank)];
}
int32_t CV9Host::getBankEntryCount(int32_t bank) const {
    // Unlike the four counts above, an out-of-range bank is answered with 0 here instead of being
    // clamped.
    return bank >= 0 && bank < kCardBankCount ? CardBankTables::kMultisoundCount[bank] : 0;
}

// ---- Host-side bank records -----------------------------------------------------------

const ProgramRecord* CV9Host::hostBankProgram(int32_t bank, int32_t index) const {
    bank = clampCardBank(bank);
    const int32_t count = CardBankTables::kProgramCount[bank];
    // An empty bank has to leave before the index is clamped, because no index into it would be
    // valid.
    if (count <= 0) return nullptr;
    index = clampBankIndex(index, count);
    switch (getCardBankType(bank)) {
    case kCardBankSessionUser:
        // The first user bank is slot 0. With user banks starting at 22, bank 23 and index 5
        // select userPrograms[1][5].
        return &banks->userPrograms[bank - kFirstUserBank][index];
    case kCardBankLibrary:
        return &banks->libraryPrograms[libraryBankSlot(bank)][index];
    case kCardBankBestCollection:
        return &banks->bestPrograms[index];
    default:
        return nullptr;
    }
}

const CombinationRecord* CV9Host::hostBankCombination(int32_t bank, int32_t index) const {
    bank = clampCardBank(bank);
    const int32_t count = CardBankTables::kCombinationCount[bank];
    if (count <= 0) return nullptr;
    index = clampBankIndex(index, count);
    switch (getCardBankType(bank)) {
    case kCardBankSessionUser:
        return &banks->userCombinations[bank - kFirstUserBank][index];
    case kCardBankLibrary:
        return &banks->libraryCombinations[libraryBankSlot(bank)][index];
    // Best-collection banks also end here, as this switch has no case for them.
    default:
        return nullptr;
    }
}

const DrumKitRecord* CV9Host::bankDrumKit(int32_t bank, int32_t index) const {
    bank = clampCardBank(bank);
    const int32_t count = CardBankTables::kDrumKitCount[bank];
    if (count <= 0) return nullptr;
    index = clampBankIndex(index, count);
    switch (getCardBankType(bank)) {
    case kCardBankInstrumentCard:
    case kCardBankLaterModelCard:
    case kCardBankCollection:
        // The bank store returns untyped record data, so the layout of DrumKitRecord must match
        // the stored bytes exactly.
        return reinterpret_cast<const DrumKitRecord*>(GetBankDrumKit(bankStore.get(), bank, index));
    // User kits lie in one flat array, not one array per bank: bank 23, index 5 gives (23 - 22) *
    // 20 + 5 = 25.
    case kCardBankSessionUser:
        // Bank 22 owns user kits 0-19, bank 23 kits 20-39; banks 24 and 25 count none.
        return &banks->userDrumKits[(bank - kFirstUserBank) * HostBanks::kUserDrumKitsPerBank + index];
    case kCardBankLibrary:
        return &banks->libraryDrumKits[libraryBankSlot(bank)][index];
    default:
        return nullptr;
    }
}

// ---- Names of bank entries --------------------------------------------------------------

std::string CV9Host::getCombinationNameOfBank(int32_t bank, int32_t index) const {
    bank = clampCardBank(bank);
    switch (getCardBankType(bank)) {
    case kCardBankInstrumentCard:
    case kCardBankLaterModelCard:
    case kCardBankCollection:
        return shownText(GetBankCombination(bankStore.get(), bank, index));
    default: {
        const CombinationRecord* c = hostBankCombination(bank, index);
        return c ? shownText(c->name) : std::string();
    }
    }
}

std::string CV9Host::getProgramNameOfBank(int32_t bank, int32_t index) const {
    // Until the bank store is fully loaded the name is empty for each bank, including those whose
    // records the host holds itself.
    if (!bankStore->allLoaded()) return {};
    bank = clampCardBank(bank);
    switch (getCardBankType(bank)) {
    case kCardBankInstrumentCard:
    case kCardBankLaterModelCard:
    case kCardBankCollection:
        return shownText(GetBankProgram(bankStore.get(), bank,
                                        clampBankIndex(index, CardBankTables::kProgramCount[bank])));
    default: {
        const ProgramRecord* p = hostBankProgram(bank, index);
        return p ? shownText(p->name) : std::string();
    }
    }
}

std::string CV9Host::getDrumKitNameOfBank(int32_t bank, int32_t index) const {
    const DrumKitRecord* kit = bankDrumKit(bank, index);
    return kit ? shownText(kit->name) : std::string();
}

// Multisound and drum-sound names come from the 25-byte descriptor rows of the sound
// tables, from the bank's base row on; a bank without entries of the kind has none.
ShownName CV9Host::bankMultisoundName(int32_t bank, int32_t index) const {
    bank = clampCardBank(bank);
    // Bank 39 borrows its multisounds. Bank and index are both replaced before the count and base
    // row are looked up, so the rest works on the bank that owns the sound.
    if (bank == kBestCollectionBank) {
        const Bank39MultisoundEntry e = Bank39MultisoundMap::lookup(index);
        bank = e.bank;
        index = e.index;
    }
    const int32_t count = CardBankTables::kMultisoundCount[bank];
    const SoundNameRow* rows = BuiltInSoundSet::multisoundNames();
    if (count <= 0 || !rows) return {};
    // Rows of all banks share one table: a base row of 100 and index 5 would give row 105.
    const int32_t row = CardBankTables::kMultisoundBase[bank] + clampBankIndex(index, count);
    // The index is clamped only to the bank's count, so the sum is checked against the table's
    // length as well; a row past the end gives an empty name.
    return row < kMultisoundNameRowCount ? shownName(rows[row].bytes) : ShownName{};
}

ShownName CV9Host::bankDrumSoundName(int32_t bank, int32_t index) const {
    bank = clampCardBank(bank);
    const int32_t count = CardBankTables::kDrumSoundCount[bank];
    const SoundNameRow* rows = BuiltInSoundSet::drumSoundNames();
    if (count <= 0 || !rows) return {};
    const int32_t row = CardBankTables::kDrumSoundBase[bank] + clampBankIndex(index, count);
    return row < kDrumSoundNameRowCount ? shownName(rows[row].bytes) : ShownName{};
}

// ---- Best collection -------------------------------------------------------------------

bool CV9Host::readBestPrograms(const char* path) {
    // Nothing is opened before the bank store is loaded or without a path.
    if (!bankStore->allLoaded() || !path) return false;
    CHfcFile file;
    if (!file.open(path, CHfcFile::kRead | CHfcFile::kBinary)) return false;
    // Read into a scratch image so that a short file leaves bank 39 unchanged.
    auto image = std::make_unique<ProgramRecord[]>(HostBanks::kBestProgramCount);
    const size_t got = file.read(image.get(), kBestProgramsFileSize);
    file.close();
    // Only a full image is taken. A longer file also passes, since no more than this size is asked
    // for and the rest is ignored.
    if (got != kBestProgramsFileSize) return false;
    // The lock covers only the copy. The file has been read and closed by now, so other users of
    // the lock do not wait for the disk.
    std::lock_guard<std::recursive_mutex> lock(engineLock);
    std::memcpy(banks->bestPrograms, image.get(), kBestProgramsFileSize);
    return true;
}

} // namespace zem
