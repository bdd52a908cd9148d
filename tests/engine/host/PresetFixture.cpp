/*
 * Builds zero-filled preset images in memory for tests to fill, saves them to a temporary folder
 * of their own on write(), and deletes that folder on destruction.
 */
#include "PresetFixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace zem::test {

PresetFixture::PresetFixture()
    : programs(kProgramFileSize, 0), combinations(kCombinationFileSize, 0), drumKits(kDrumKitFileSize, 0) {
    // mkdtemp replaces the X characters in place, so it needs a writable string. If it fails, dir
    // stays empty and the destructor removes nothing.
    std::string pattern = (std::filesystem::temp_directory_path() / "zem-presets-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir = pattern;
}

PresetFixture::~PresetFixture() {
    if (!dir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
}

void PresetFixture::setName(uint8_t* field, const char* name) {
    std::memset(field, 0, 13);
    // A 13-character name fills the field and leaves no closing zero.
    std::memcpy(field, name, std::min<size_t>(std::strlen(name), 13));
}

void PresetFixture::writeFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
    if (!f) return;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void PresetFixture::removeFile(const std::string& name) const {
    std::remove((dir + "/" + name).c_str());
}

void PresetFixture::write() const {
    writeFile("preset_prog.bin", programs);
    writeFile("preset_combi.bin", combinations);
    writeFile("preset_drumkit.bin", drumKits);
    if (!bestPrograms.empty()) writeFile("preset_best.cards", bestPrograms);
}

} // namespace zem::test
