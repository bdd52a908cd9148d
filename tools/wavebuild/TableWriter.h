// The generated tables in memory and their C++ source text, plus the file writing of
// wavebuild (written to a temporary name and renamed, so a failed run leaves no half file).
// Build-time tool.
#pragma once

#include "engine/tonegen/SoundRecords.h"
#include "engine/tonegen/SoundSet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wavebuild {

struct GeneratedTables {
    std::vector<zem::SoundSourceTable> sources;
    std::vector<zem::MultisoundRecord> multisounds;
    std::vector<zem::ZoneRecord> zones;
    std::vector<zem::DrumSoundRecord> drumSounds;
    std::vector<zem::SoundNameRow> multisoundNames;
    std::vector<zem::SoundNameRow> drumSoundNames;
    uint32_t waveSampleCount = 0;
};

// Copies name into a 12-byte field, padded with pad.
void setName(char (&field)[zem::kSoundNameLength], const std::string& name, char pad);
// A name row: name padded with pad to length, the category word at byte 13.
zem::SoundNameRow nameRow(const std::string& name, int length, char pad, uint16_t category);

std::string tablesSource(const GeneratedTables& t);
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool writeFile(const std::string& path, const std::string& text);

} // namespace wavebuild
