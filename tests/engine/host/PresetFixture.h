// Small synthetic preset resources for the card-bank tests: zero-filled images of the
// three preset files in their full sizes, with records placed by the resource layout
// written out here independently of the engine, saved into a folder of their own.
#pragma once

#include "support/TestResourceFolder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zem::test {

class PresetFixture {
public:
    static constexpr size_t kCombinationFileSize = 1262600;
    static constexpr size_t kProgramFileSize = 818800;
    static constexpr size_t kDrumKitFileSize = 241527;

    PresetFixture();
    ~PresetFixture();

    // Record places; bases are the bank-table values of the bank.
    uint8_t* cardProgram(int programBase, int index) {
        return at(programs, size_t(programBase + index) * 178);
    }
    uint8_t* collectionProgram(int index) { return at(programs, 240300 + size_t(index) * 1869); }
    // Later-model bank: index 0-99 the first hundred, 100 and more the second hundred.
    uint8_t* laterModelProgram(int bank, int programBase, int index) {
        const size_t record =
            index < 100 ? size_t(programBase + 750 + index) : size_t(3500 + (bank - 26) * 100 + index - 100);
        return at(programs, record * 178);
    }
    uint8_t* cardCombination(int combinationBase, int index) {
        return at(combinations, size_t(combinationBase + index) * 206);
    }
    uint8_t* collectionCombination(int index) { return at(combinations, 278100 + size_t(index) * 15158); }
    uint8_t* laterModelCombination(int combinationBase, int index) {
        return at(combinations, 1036000 + size_t(combinationBase - 1600 + index) * 206);
    }
    uint8_t* cardDrumKit(int kitBase, int index) { return at(drumKits, size_t(kitBase + index) * 1689); }
    uint8_t* laterModelDrumKit(int kitBase, int index) {
        return at(drumKits, size_t(kitBase - 40 + index) * 1689);
    }

    static void setName(uint8_t* field, const char* name); // up to 13 bytes, zero-filled

    // Writes the three files (and the best collection when given) into folder().
    void write() const;
    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) const;
    void removeFile(const std::string& name) const;
    const std::string& folder() const { return dir; }

    std::vector<uint8_t> programs, combinations, drumKits;
    std::vector<uint8_t> bestPrograms; // empty: no "preset_best.cards"

private:
    static uint8_t* at(std::vector<uint8_t>& v, size_t offset) { return v.data() + offset; }
    std::string dir;
};

// A fixture written to disk and the engine pointed at it for the fixture's lifetime.
struct PresetResources {
    PresetFixture presets;
    std::unique_ptr<ScopedResourceFolder> folder;
    void install() {
        presets.write();
        folder = std::make_unique<ScopedResourceFolder>(presets.folder());
    }
};

} // namespace zem::test
