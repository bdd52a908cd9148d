// Test helpers: the valid notes of a chord as a vector, for readable comparisons.
#pragma once

#include "scale/Chord.h"

#include <vector>

namespace zem::test {

inline std::vector<int> notesOf(const Chord& chord) {
    std::vector<int> notes;
    for (int j = 0; j < chord.Count; ++j) notes.push_back(chord.Notes[j]);
    return notes;
}

} // namespace zem::test
