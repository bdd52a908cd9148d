// Synthetic name and category rows laid out as the generated ones: multisound row r is
// named "MS<r>" and drum-sound row r "DS<r>" (zero-padded), each with category r + 1.
#pragma once

#include "engine/host/SoundNameTable.h"
#include "engine/tonegen/SoundSourceLayout.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace zem::test {

struct SyntheticNameRows {
    // Multisound rows are padded with blanks and drum-sound rows with zero bytes, so tests can
    // tell the two kinds of padding apart.
    std::vector<SoundNameRow> multisounds = rows(kMultisoundNameRowCount, "MS%d", ' ');
    std::vector<SoundNameRow> drumSounds = rows(kDrumSoundNameRowCount, "DS%d", '\0');
    // The table gets pointers into both vectors, so this object must outlive it.
    SoundNameTable table() const { return SoundNameTable(multisounds.data(), drumSounds.data()); }

    static std::string multisoundText(int row) { return padded("MS", row, 10, ' '); }
    static std::string drumSoundText(int row) { return padded("DS", row, 12, '\0'); }

private:
    // Widths match what the name getters return: row 5 gives "MS5" plus seven blanks, ten
    // characters in all.
    static std::string padded(const char* prefix, int row, size_t width, char pad) {
        std::string s = prefix + std::to_string(row);
        s.resize(width, pad);
        return s;
    }
    static std::vector<SoundNameRow> rows(int count, const char* format, char pad) {
        std::vector<SoundNameRow> out(static_cast<size_t>(count));
        for (int r = 0; r < count; ++r) {
            SoundNameRow& row = out[size_t(r)];
            std::memset(row.bytes, 0, sizeof row.bytes);
            std::memset(row.bytes, pad, 12);
            char text[16];
            const int n = std::snprintf(text, sizeof text, format, r);
            // Copies n characters without the terminator, so the padding after the digits stays
            // intact.
            std::memcpy(row.bytes, text, size_t(n));
            if (pad == ' ') row.bytes[10] = row.bytes[11] = 0; // multisound names: 10 characters
            // The category is stored low byte first: row 299 has category 300, stored as 0x2C,
            // 0x01.
            row.bytes[SoundNameRow::kCategory] = uint8_t((r + 1) & 0xFF);
            row.bytes[SoundNameRow::kCategory + 1] = uint8_t((r + 1) >> 8);
        }
        return out;
    }
};

} // namespace zem::test
