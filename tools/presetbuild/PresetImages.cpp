/*
 * Packs the factory banks into flat byte images and saves them as four files. layOutPresetImages
 * first fills the three fixed-size images with zeros, then goes through the card banks and copies
 * each record to an offset worked out from the CardBankTables and CardBankStore constants, so
 * places without a record stay zero. Compact programs and combination heads are encoded on a copy,
 * which leaves the source banks unchanged; the other records go in byte for byte.
 * writePresetImages expects images that are already laid out.
 */
#include "tools/presetbuild/PresetImages.h"

#include "engine/host/CardBankStore.h"
#include "engine/host/CardBankTables.h"

#include <cstdio>
#include <cstring>

namespace presetbuild {

using namespace zem;

namespace {

constexpr size_t kCompact = CardBankStore::kCompactProgramSize;
constexpr size_t kHead = CardBankStore::kCombinationHeadSize;
constexpr size_t kKit = CardBankStore::kDrumKitRecordSize;

// The image never grows here: its full size must be set beforehand, and a record reaching past the
// end stops the whole tool rather than returning an error.
void put(std::vector<uint8_t>& image, size_t offset, const void* data, size_t size) {
    if (offset + size > image.size()) {
        std::fprintf(stderr, "presetbuild: record at %zu runs past the image\n", offset);
        std::exit(1);
    }
    std::memcpy(image.data() + offset, data, size);
}

// Here record is an index counted in compact records, while putHead takes a byte offset. Only the
// first kCompact bytes of the program are kept.
void putCompactProgram(std::vector<uint8_t>& image, size_t record, const ProgramRecord& program) {
    uint8_t compact[kCompact];
    std::memcpy(compact, program.bytes(), kCompact);
    // The insert block opens with its two effect types and has its two pans at bytes 6 and 7, as
    // writeEffectSlots lays it out.
    encodePresetEffects(compact + ProgramRecord::kInsertEffect, compact + ProgramRecord::kInsertEffect + 6);
    put(image, record * kCompact, compact, kCompact);
}

void putHead(std::vector<uint8_t>& image, size_t offset, const CombinationHead& head) {
    CombinationHead encoded = head;
    // The offset comes from the full CombinationRecord, so the head must match that record's
    // layout up to and including the master effect's pans.
    uint8_t* master = encoded.bytes + offsetof(CombinationRecord, masterEffect);
    encodePresetEffects(master, master + MasterEffectRoutingBlock::kFx1Pan);
    put(image, offset, encoded.bytes, kHead);
}

} // namespace

// Works in place on two types and two pans. Apply it once only: a second pass would turn type 1,
// already stored as 0, into 33.
void encodePresetEffects(uint8_t* types, uint8_t* pans) {
    for (int i = 0; i < 2; ++i) {
        // Type 1 becomes 0 and 33 becomes 32; both 0 and 34 become 33.
        types[i] = types[i] == 0 || types[i] > 33 ? 33 : uint8_t(types[i] - 1);
        const uint8_t pan = pans[i];
        // The switch bit is dropped: 179 holds pan 51 and stays 51, while 129 and 229 hold 1 and
        // 101 and swap to 101 and 1.
        pans[i] = (pan & 0x80) ? uint8_t(102 - (pan & 0x7F)) : 0; // 0 is the centre without the switch
    }
}

PresetImages layOutPresetImages(const FactoryBanks& banks) {
    PresetImages images;
    images.combinations.assign(CardBankStore::kCombinationFileSize, 0);
    images.programs.assign(CardBankStore::kProgramFileSize, 0);
    images.drumKits.assign(CardBankStore::kDrumKitFileSize, 0);

    for (int bank = 0; bank < kCardBankCount; ++bank) {
        const CardBankType type = getCardBankType(bank);
        const size_t programBase = size_t(CardBankTables::kProgramBase[bank]);
        const size_t combinationBase = size_t(CardBankTables::kCombinationBase[bank]);
        const size_t kitBase = size_t(CardBankTables::kDrumKitBase[bank]);
        const auto& programs = banks.programs[bank];
        const auto& heads = banks.combinations[bank];
        const auto& kits = banks.drumKits[bank];
        switch (type) {
        case kCardBankInstrumentCard:
            for (size_t i = 0; i < programs.size(); ++i)
                putCompactProgram(images.programs, programBase + i, programs[i]);
            for (size_t i = 0; i < heads.size(); ++i)
                putHead(images.combinations, (combinationBase + i) * kHead, heads[i]);
            for (size_t i = 0; i < kits.size(); ++i)
                put(images.drumKits, (kitBase + i) * kKit, &kits[i], kKit);
            break;
        case kCardBankCollection:
            // Collection records are stored whole and skip encodePresetEffects, at byte offsets
            // that do not use programBase.
            for (size_t i = 0; i < programs.size(); ++i)
                put(images.programs, CardBankStore::kCollectionProgramsOffset + i * sizeof(ProgramRecord),
                    &programs[i], sizeof(ProgramRecord));
            for (size_t i = 0; i < banks.collectionCombinations.size(); ++i)
                put(images.combinations,
                    CardBankStore::kCollectionCombinationsOffset + i * sizeof(CombinationRecord),
                    &banks.collectionCombinations[i], sizeof(CombinationRecord));
            for (size_t i = 0; i < kits.size(); ++i)
                put(images.drumKits, (kitBase + i) * kKit, &kits[i], kKit);
            break;
        case kCardBankLaterModelCard: {
            const size_t shift = size_t(CardBankStore::kLaterModelProgramShift);
            for (size_t i = 0; i < programs.size(); ++i)
                putCompactProgram(images.programs, programBase + shift + i, programs[i]);
            // Each later-model bank has 100 places here, so the bank after the first starts 100
            // records further on; a longer list would run into the next bank's places.
            const size_t second =
                size_t(CardBankStore::kLaterModelSecondHundred) + size_t(bank - kFirstLaterModelBank) * 100;
            for (size_t i = 0; i < banks.secondHundred[bank].size(); ++i)
                putCompactProgram(images.programs, second + i, banks.secondHundred[bank][i]);
            // Rebasing on the first later-model bank puts that bank's first head exactly at
            // kLaterModelCombinationsOffset, which is in bytes, whereas the table bases count
            // records.
            const size_t places =
                CardBankStore::kLaterModelCombinationsOffset +
                (combinationBase - size_t(CardBankTables::kCombinationBase[kFirstLaterModelBank])) * kHead;
            for (size_t i = 0; i < heads.size(); ++i)
                putHead(images.combinations, places + i * kHead, heads[i]);
            // The drum kit shift is subtracted from the base, unlike the program shift, which is
            // added.
            for (size_t i = 0; i < kits.size(); ++i)
                put(images.drumKits, (kitBase - size_t(CardBankStore::kLaterModelDrumKitShift) + i) * kKit,
                    &kits[i], kKit);
            break;
        }
        default:
            break;
        }
    }
    // This image takes its size from the list itself, so it needs no bounds check through put.
    images.bestPrograms.resize(banks.bestPrograms.size() * sizeof(ProgramRecord));
    std::memcpy(images.bestPrograms.data(), banks.bestPrograms.data(), images.bestPrograms.size());
    return images;
}

bool writePresetImages(const PresetImages& images, const std::string& folder, std::string& error) {
    const struct {
        const char* name;
        const std::vector<uint8_t>* bytes;
    } files[] = {{"preset_combi.bin", &images.combinations},
                 {"preset_prog.bin", &images.programs},
                 {"preset_drumkit.bin", &images.drumKits},
                 {"preset_best.cards", &images.bestPrograms}};
    for (const auto& f : files) {
        const std::string path = folder + "/" + f.name;
        // The final name is taken only by the rename, so a short write leaves an existing file as
        // it was.
        const std::string temporary = path + ".tmp";
        std::FILE* out = std::fopen(temporary.c_str(), "wb");
        const bool written = out && std::fwrite(f.bytes->data(), 1, f.bytes->size(), out) == f.bytes->size();
        if (out && std::fclose(out) != 0) error = "closing failed";
        // Files are replaced one by one: a failure here leaves those earlier in the list already
        // replaced.
        if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
            error = "cannot write " + path;
            std::remove(temporary.c_str());
            return false;
        }
    }
    return true;
}

} // namespace presetbuild
