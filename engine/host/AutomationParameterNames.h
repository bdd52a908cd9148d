// The names of the 121 automation parameters: "Master Volume", then "Track<n> <entry>"
// for the fifteen entries of each of the eight tracks. Built once on first use and
// constant afterwards; any thread.
#pragma once

#include <cstdint>

namespace zem {

// Name of entry k (0-14) of a track's automation parameters.
const char* automationEntryName(int32_t entry);
// The name of index 0-120; an empty text for any other index.
const char* automationParameterName(int32_t index);

} // namespace zem
