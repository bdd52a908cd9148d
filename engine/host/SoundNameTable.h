// The name and category rows of multisounds and drum sounds as the banks list them:
// which row a (bank, index) names, with bank 39's multisounds reached through the map
// of the sounds it stands for. Constant rows; any thread.
#pragma once

#include "engine/tonegen/SoundRecords.h"

#include <cstdint>
#include <string>

namespace zem {

class SoundNameTable {
public:
    // The generated rows compiled into the engine.
    SoundNameTable();
    // Other rows laid out as the generated ones: kMultisoundNameRowCount multisound
    // rows and kDrumSoundNameRowCount drum-sound rows (not owned).
    SoundNameTable(const SoundNameRow* multisoundRows, const SoundNameRow* drumSoundRows);

    // Entries of a bank (0 outside 0-41); drum sounds count the bank's "no sound" row 0.
    static int32_t multisoundCount(int32_t bank);
    static int32_t drumSoundCount(int32_t bank);

    // The row of a bank entry, index clamped to 0 .. count - 1; null for a bank
    // without entries of the kind. Bank 39 reads the row of the multisound it maps to.
    const SoundNameRow* multisoundRow(int32_t bank, int32_t index) const;
    const SoundNameRow* drumSoundRow(int32_t bank, int32_t index) const;
    // The row a program's reference names, or null when the reference lies outside
    // the bank's rows (no clamping); bank 39 indexes above 23 count as 23.
    const SoundNameRow* referencedMultisoundRow(int32_t bank, int32_t index) const;
    const SoundNameRow* referencedDrumSoundRow(int32_t bank, int32_t index) const;

    // Ten characters of a multisound row and twelve of a drum-sound row, as stored;
    // "" without a row.
    static std::string multisoundName(const SoundNameRow* row);
    static std::string drumSoundName(const SoundNameRow* row);
    static uint16_t category(const SoundNameRow* row) { return row ? row->category() : 0; }

private:
    const SoundNameRow* multisounds;
    const SoundNameRow* drumSounds;
};

// Category words of bank entries in the generated rows (bank 39 through its map).
uint16_t getMultisoundCategory(int32_t bank, int32_t index);
uint16_t getDrumSoundCategory(int32_t bank, int32_t index);

} // namespace zem
