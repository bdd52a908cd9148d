// Names and categories: multisound and drum-sound names from the name rows, names of
// the current tracks' programs, kits and sounds, renaming them, and the instrument
// and character words of bank entries and of the current data. Main thread.
#include "engine/host/CV9Host.h"

#include "engine/host/ByteOrder.h"
#include "engine/host/CardBankTables.h"

#include <algorithm>
#include <cstring>

namespace zem {

namespace {

// Answers name and category queries for bank entries and for the data being edited, and writes
// changes back. Names come from the sound name rows or from the name fields of the track programs;
// categories are 16-bit little-endian words at fixed record offsets. Bank lookups return pointers
// into bank data, so the category getters and setters hold engineLock while using them. Renaming
// releases the lock before listeners are told. A bank argument of -1 makes the category getters
// read current data instead of a bank.
constexpr int32_t kCurrentData = -1; // bank argument of the category getters

// Both words, at 194 and 198, end before byte 206, so they can be read from a bare card head as
// well as from a whole record.
constexpr size_t kCombinationInstrument = offsetof(CombinationRecord, instrumentCategory); // 194
constexpr size_t kCombinationCharacter = offsetof(CombinationRecord, characterCategory);   // 198
// The offset is odd, so the word must go through the byte-order helpers and not through a uint16_t
// pointer.
constexpr size_t kKitInstrument = offsetof(DrumKitRecord, instrumentCategory);             // 1677

// A missing record reads as 0, which callers cannot tell from a stored category of 0. Bytes 0x34
// 0x12 read as 0x1234.
int32_t word(const uint8_t* record, size_t offset) {
    return record ? readLe16(record + offset) : 0;
}

// These banks are read from the bank store; the remaining types go through the host bank lookups.
bool presetBank(CardBankType type) {
    return type == kCardBankInstrumentCard || type == kCardBankLaterModelCard || type == kCardBankCollection;
}

// The setters below change a bank entry only if this holds, so the best collection is read-only
// here along with the preset banks.
bool writableBank(CardBankType type) {
    return type == kCardBankSessionUser || type == kCardBankLibrary;
}

// The first twelve bytes of a row up to its first zero byte.
std::string textUpToZero(const uint8_t* bytes, size_t length) {
    size_t n = 0;
    while (n < length && bytes[n] != 0) ++n;
    // The length is passed explicitly because a name that fills its field has no terminating zero.
    return std::string(reinterpret_cast<const char*>(bytes), n);
}

} // namespace

// ---- Multisounds and drum sounds of a bank ---------------------------------------------

std::string CV9Host::getMultisoundName(int32_t bank, int32_t index) const {
    // Only the bank is clamped here; the index reaches the row lookup as given.
    return SoundNameTable::multisoundName(soundNames.multisoundRow(clampCardBank(bank), index));
}

std::string CV9Host::getDrumSoundName(int32_t bank, int32_t index) const {
    return SoundNameTable::drumSoundName(soundNames.drumSoundRow(clampCardBank(bank), index));
}

int32_t CV9Host::getMultisoundCategory(int32_t bank, int32_t index) const {
    return SoundNameTable::category(soundNames.multisoundRow(clampCardBank(bank), index));
}

int32_t CV9Host::getDrumSoundCategory(int32_t bank, int32_t index) const {
    return SoundNameTable::category(soundNames.drumSoundRow(clampCardBank(bank), index));
}

// ---- Names of the current edit data ------------------------------------------------------

std::string CV9Host::getTrackProgramName(int32_t track) {
    // A track out of range gives an empty name, the same result as a track without program data.
    if (track < 0 || track >= kTrackCount) return {};
    std::lock_guard<EngineMutex> lock(engineLock);
    const ProgramRecord* p = GetTrackProgramData(track);
    return p ? toShownName(p->name) : std::string();
}

std::string CV9Host::getTrackDrumKitName(int32_t track) {
    if (track < 0 || track >= kTrackCount) return {};
    std::lock_guard<EngineMutex> lock(engineLock);
    const ProgramRecord* p = GetTrackProgramData(track);
    // The kit is part of the program record, so this reads the track's own copy and not the bank
    // entry it was loaded from.
    return p ? toShownName(p->drumKit.name) : std::string();
}

// Works in two steps: the oscillator's source and number are copied out under the lock, then the
// name row is looked up after it is released. An oscillator other than 0 or 1 leaves the reference
// at bank 0, number 0.
std::string CV9Host::getTrackOscMultisoundName(int32_t track, int32_t oscillator) {
    if (track < 0 || track >= kTrackCount) return {};
    int32_t bank = 0;
    int32_t index = 0;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        const ProgramRecord* p = GetTrackProgramData(track);
        if (!p) return {};
        if (oscillator == 0 || oscillator == 1) {
            const size_t source = oscillator == 0 ? ProgramRecord::kOsc1Source : ProgramRecord::kOsc2Source;
            bank = p->bytes()[source];
            // The number byte directly follows the source byte, so one offset serves both.
            index = p->bytes()[source + 1];
        }
    }
    const SoundNameRow* row = soundNames.referencedMultisoundRow(bank, index);
    return row ? toShownName(row->bytes + SoundNameRow::kName) : std::string();
}

std::string CV9Host::getTrackDrumKeySoundName(int32_t track) {
    if (track < 0 || track >= kTrackCount) return {};
    int32_t bank = 0;
    int32_t index = 0;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        const ProgramRecord* p = GetTrackProgramData(track);
        // In modes above program mode no key is read and the lookup uses bank 0, number 0.
        if (p && getMode() <= kHostModeProgram) {
            // The mask keeps the subscript within 0-127 whatever the selection returns; 130 would
            // become 2.
            const DrumKeyRecord& key = p->drumKit.keys[getSelectedDrumKey(track) & 0x7F];
            bank = key.bytes[DrumKeyRecord::kSource];
            index = key.soundNumber();
        }
    }
    const SoundNameRow* row = soundNames.referencedDrumSoundRow(bank, index);
    return row ? textUpToZero(row->bytes + SoundNameRow::kName, SoundNameRow::kDrumSoundNameLength)
               : std::string();
}

// Renames the edit copy only; the bank entry keeps its name. Listeners are told just when a
// program was found and changed.
void CV9Host::setTrackProgramName(int32_t track, const char* name) {
    if (track < 0 || track >= kTrackCount) return;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        ProgramRecord* p = GetTrackProgramData(track);
        if (!p) return;
        storeNameField(p->name, name);
    }
    notify([track](CV9HostListener* l) { l->programRenamed(track); });
}

void CV9Host::setTrackDrumKitName(int32_t track, const char* name) {
    if (track < 0 || track >= kTrackCount) return;
    {
        std::lock_guard<EngineMutex> lock(engineLock);
        ProgramRecord* p = GetTrackProgramData(track);
        if (!p) return;
        storeNameField(p->drumKit.name, name);
    }
    // Runs after the lock scope has closed and passes on the caller's text, not the stored field.
    notifyMultisoundRenamed(track, name);
}

// ---- Category words -------------------------------------------------------------------

const uint8_t* CV9Host::bankCombinationBytes(int32_t bank, int32_t index) const {
    bank = clampCardBank(bank);
    const CardBankType type = getCardBankType(bank);
    if (presetBank(type)) return GetBankCombination(bankStore.get(), bank, index); // the 206-byte head
    const CombinationRecord* c = hostBankCombination(bank, index);
    return c ? c->bytes() : nullptr;
}

// Gives the leading bytes of a program, of which a card bank holds only the compact form. The
// index is clamped for preset banks alone; in host banks a missing entry gives null.
const uint8_t* CV9Host::bankProgramBytes(int32_t bank, int32_t index) const {
    bank = clampCardBank(bank);
    const CardBankType type = getCardBankType(bank);
    if (presetBank(type)) // compact card programs hold the category words too (bytes 166-171)
        return GetBankProgram(bankStore.get(), bank, clampBankIndex(index, getCardBankProgramCount(bank)));
    const ProgramRecord* p = hostBankProgram(bank, index);
    return p ? p->bytes() : nullptr;
}

// Writes the category in two places: the bank entry if its bank is writable, and the current
// combination in every case. With a card bank only the current combination changes.
void CV9Host::setCombinationInstrument(int32_t bank, int32_t index, int32_t value) {
    std::lock_guard<EngineMutex> lock(engineLock);
    bank = clampCardBank(bank);
    if (writableBank(getCardBankType(bank)))
        if (auto* c = const_cast<CombinationRecord*>(hostBankCombination(bank, index)))
            writeLe16(c->bytes() + kCombinationInstrument, uint16_t(value));
    // The cast keeps the low 16 bits, so 65537 is stored as 1.
    writeLe16(combination.bytes() + kCombinationInstrument, uint16_t(value));
}

// Same two writes as the instrument setter, at the character offset.
void CV9Host::setCombinationCharacter(int32_t bank, int32_t index, int32_t value) {
    std::lock_guard<EngineMutex> lock(engineLock);
    bank = clampCardBank(bank);
    if (writableBank(getCardBankType(bank)))
        if (auto* c = const_cast<CombinationRecord*>(hostBankCombination(bank, index)))
            writeLe16(c->bytes() + kCombinationCharacter, uint16_t(value));
    writeLe16(combination.bytes() + kCombinationCharacter, uint16_t(value));
}

// Updates the writable bank entry and then the current track's program, which is skipped if there
// is none. The two writes are independent, so a missing bank entry does not stop the second.
void CV9Host::setProgramInstrument(int32_t bank, int32_t index, int32_t value) {
    std::lock_guard<EngineMutex> lock(engineLock);
    bank = clampCardBank(bank);
    if (writableBank(getCardBankType(bank)))
        if (auto* p = const_cast<ProgramRecord*>(hostBankProgram(bank, index)))
            writeLe16(p->bytes() + ProgramRecord::kInstrumentCategory, uint16_t(value));
    if (ProgramRecord* current = GetTrackProgramData(getCurrentTrack()))
        writeLe16(current->bytes() + ProgramRecord::kInstrumentCategory, uint16_t(value));
}

// Follows the instrument setter: bank entry first where writable, then the current track's
// program.
void CV9Host::setProgramCharacter(int32_t bank, int32_t index, int32_t value) {
    std::lock_guard<EngineMutex> lock(engineLock);
    bank = clampCardBank(bank);
    if (writableBank(getCardBankType(bank)))
        if (auto* p = const_cast<ProgramRecord*>(hostBankProgram(bank, index)))
            writeLe16(p->bytes() + ProgramRecord::kCharacterCategory, uint16_t(value));
    if (ProgramRecord* current = GetTrackProgramData(getCurrentTrack()))
        writeLe16(current->bytes() + ProgramRecord::kCharacterCategory, uint16_t(value));
}

// Unlike the program and combination setters this changes the bank entry alone; the kit inside the
// current track's program keeps its category.
void CV9Host::setDrumKitInstrument(int32_t bank, int32_t index, int32_t value) {
    std::lock_guard<EngineMutex> lock(engineLock);
    bank = clampCardBank(bank);
    if (!writableBank(getCardBankType(bank))) return;
    if (auto* kit = const_cast<DrumKitRecord*>(bankDrumKit(bank, index)))
        writeLe16(kit->bytes() + kKitInstrument, uint16_t(value));
}

int32_t CV9Host::getCombinationInstrument(int32_t bank, int32_t index) {
    std::lock_guard<EngineMutex> lock(engineLock);
    // The test for -1 must come before the lookup, whose clamping would turn it into an ordinary
    // bank. The index is ignored for current data.
    if (bank == kCurrentData) return word(combination.bytes(), kCombinationInstrument);
    return word(bankCombinationBytes(bank, index), kCombinationInstrument);
}

int32_t CV9Host::getCombinationCharacter(int32_t bank, int32_t index) {
    std::lock_guard<EngineMutex> lock(engineLock);
    if (bank == kCurrentData) return word(combination.bytes(), kCombinationCharacter);
    return word(bankCombinationBytes(bank, index), kCombinationCharacter);
}

// For current data the index means a track and is clamped into range, so -5 reads track 0. Until
// the banks are loaded the answer is 0, even for current data.
int32_t CV9Host::getProgramInstrument(int32_t bank, int32_t index) {
    if (!bankStore->allLoaded()) return 0;
    std::lock_guard<EngineMutex> lock(engineLock);
    if (bank == kCurrentData) {
        const ProgramRecord* p = GetTrackProgramData(std::clamp(index, 0, kTrackCount - 1));
        return p ? word(p->bytes(), ProgramRecord::kInstrumentCategory) : 0;
    }
    return word(bankProgramBytes(bank, index), ProgramRecord::kInstrumentCategory);
}

// Reads current data without waiting for the banks to load, unlike the instrument getter; here too
// the index is then a clamped track number.
int32_t CV9Host::getProgramCharacter(int32_t bank, int32_t index) {
    std::lock_guard<EngineMutex> lock(engineLock);
    if (bank == kCurrentData) {
        const ProgramRecord* p = GetTrackProgramData(std::clamp(index, 0, kTrackCount - 1));
        return p ? word(p->bytes(), ProgramRecord::kCharacterCategory) : 0;
    }
    return word(bankProgramBytes(bank, index), ProgramRecord::kCharacterCategory);
}

// Current data means the kit inside the track's program. For a bank, a kit that is not found gives
// 0.
int32_t CV9Host::getDrumKitInstrument(int32_t bank, int32_t index) {
    std::lock_guard<EngineMutex> lock(engineLock);
    if (bank == kCurrentData) {
        const ProgramRecord* p = GetTrackProgramData(std::clamp(index, 0, kTrackCount - 1));
        return p ? word(p->drumKit.bytes(), kKitInstrument) : 0;
    }
    const DrumKitRecord* kit = bankDrumKit(bank, index);
    return kit ? word(kit->bytes(), kKitInstrument) : 0;
}

} // namespace zem
