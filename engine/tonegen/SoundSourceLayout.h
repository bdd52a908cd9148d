// The fixed shape of the sound tables: how many multisounds and drum sounds each sound
// source (card bank 0-41) has, where each source's rows start in the combined tables,
// and the multisounds that source 39 stands for. Header only, constant; also used by
// tools/wavebuild to lay out the generated set.
#pragma once

#include <array>
#include <cstdint>

namespace zem {

constexpr int kSoundSourceCount = 42;        // card banks 0-41
constexpr int kMultisoundRowCount = 527;     // every source's multisounds, in source order
constexpr int kInternalZoneCount = 910;      // the zone table shared by sources 0 and 1
constexpr int kSource0ZoneCount = 468;       // zones 0-467 of the shared table
constexpr int kSource1ZoneCount = 442;       // zones 468-909
constexpr int kDrumSoundRowCount = 1126;     // every source's drum sounds, in source order
constexpr int kInternalDrumSoundCount = 85;  // rows 0-43 source 0, rows 44-84 source 1
constexpr int kMultisoundNameRowCount = 527; // one per multisound
constexpr int kDrumSoundNameRowCount = 1147; // one per drum sound plus a "no sound" row 0 per drum bank
constexpr int kSource26ZoneCount = 19;       // zones of source 26's only multisound
constexpr int kBank39Source = 39;            // plays multisounds of other sources (map below)
constexpr int kBank39MapSize = 24;

// Per source: multisounds and drum sounds it owns. A source that owns none plays the
// internal rows (source 0's multisounds and drum sounds); source 39 remaps first.
struct SoundSourceCounts {
    int16_t multisounds;
    int16_t drumSounds;
};

constexpr std::array<SoundSourceCounts, kSoundSourceCount> kSoundSourceCounts = {{
    {100, 44}, {90, 41}, {8, 0},   {17, 0},  {0, 28},  {20, 0},  {1, 0},   {14, 0},  {12, 0},
    {27, 12},  {9, 0},   {16, 8},  {7, 0},   {12, 0},  {15, 14}, {24, 20}, {0, 13},  {18, 9},
    {0, 0},    {0, 0},   {0, 0},   {0, 411}, {0, 0},   {0, 0},   {0, 0},   {0, 0},   {1, 19},
    {12, 57},  {0, 13},  {10, 50}, {9, 40},  {16, 51}, {14, 99}, {17, 99}, {24, 36}, {26, 14},
    {8, 48},   {0, 0},   {0, 0},   {0, 0},   {0, 0},   {0, 0},
}};

// First row of each source in the combined multisound table (also its first name row).
constexpr int multisoundRowBase(int source) {
    int base = 0;
    for (int s = 0; s < source && s < kSoundSourceCount; ++s) base += kSoundSourceCounts[s].multisounds;
    return base;
}

// First row of each source in the combined drum-sound table.
constexpr int drumSoundRowBase(int source) {
    int base = 0;
    for (int s = 0; s < source && s < kSoundSourceCount; ++s) base += kSoundSourceCounts[s].drumSounds;
    return base;
}

// First name row of a drum bank: each bank that owns drum sounds lists one more row.
constexpr int drumSoundNameRowBase(int source) {
    int base = 0;
    for (int s = 0; s < source && s < kSoundSourceCount; ++s)
        if (kSoundSourceCounts[s].drumSounds > 0) base += kSoundSourceCounts[s].drumSounds + 1;
    return base;
}

struct MultisoundRef {
    int source;
    int number;
};

// Source 39's multisounds 0-23 in order (larger numbers count as 23).
constexpr std::array<MultisoundRef, kBank39MapSize> kBank39MultisoundMap = {{
    {2, 0},  {2, 4},  {3, 0},  {3, 4},  {3, 5},  {3, 6},  {5, 0},  {5, 7},
    {7, 0},  {7, 10}, {7, 13}, {8, 0},  {8, 6},  {8, 10}, {9, 12}, {10, 0},
    {10, 3}, {11, 4}, {12, 0}, {13, 0}, {13, 7}, {15, 1}, {15, 5}, {15, 23},
}};

static_assert(multisoundRowBase(kSoundSourceCount) == kMultisoundRowCount);
static_assert(drumSoundRowBase(kSoundSourceCount) == kDrumSoundRowCount);
static_assert(drumSoundNameRowBase(kSoundSourceCount) == kDrumSoundNameRowCount);
static_assert(kSource0ZoneCount + kSource1ZoneCount == kInternalZoneCount);
static_assert(multisoundRowBase(36) == 519 && drumSoundNameRowBase(36) == 1098);

} // namespace zem
