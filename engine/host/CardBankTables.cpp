/*
 * Holds per-bank constants, indexed by bank number 0-41, and a few small lookups on them. A type
 * decides how a bank is addressed, a count bounds the index within it, and a base gives the number
 * of its first item in a numbering that runs across banks. The GetBank functions add base and
 * index to find a record, so a changed count or base shifts what they return. Rows are split the
 * same way in each table: banks 0-20, 21-25, 26-36 and 37-41.
 */
#include "engine/host/CardBankTables.h"

namespace zem {

// clang-format off
const int32_t CardBankTables::kType[kCardBankCount] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    3, 4, 4, 4, 4,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    5, 5, 6, 5, 5};

// From bank 26 on, counts and bases do not add up: bank 27 has 23 combinations, yet its base is
// 100 below the next one.
const int32_t CardBankTables::kCombinationCount[kCardBankCount] = {
    100, 100, 100, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 100, 100, 100,
    50, 50, 50, 50, 50,
    100, 23, 20, 26, 20, 20, 24, 20, 20, 20, 20,
    50, 50, 0, 50, 50};

const int32_t CardBankTables::kProgramCount[kCardBankCount] = {
    100, 100, 100, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 100, 100, 100,
    100, 50, 50, 50, 50,
    100, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,
    50, 50, 100, 50, 50};

const int32_t CardBankTables::kDrumKitCount[kCardBankCount] = {
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
    15, 20, 20, 0, 0,
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
    20, 20, 0, 20, 20};

const int32_t CardBankTables::kMultisoundCount[kCardBankCount] = {
    100, 90, 8, 17, 0, 20, 1, 14, 12, 27, 9, 16, 7, 12, 15, 24, 0, 18, 0, 0, 0,
    0, 0, 0, 0, 0,
    1, 12, 0, 10, 9, 16, 14, 17, 24, 26, 8,
    0, 0, 24, 0, 0};

const int32_t CardBankTables::kDrumSoundCount[kCardBankCount] = {
    45, 42, 0, 0, 29, 0, 0, 0, 0, 13, 0, 9, 0, 0, 15, 21, 14, 10, 0, 0, 0,
    412, 0, 0, 0, 0,
    20, 58, 14, 51, 41, 52, 100, 100, 37, 15, 49,
    0, 0, 0, 0, 0};

const int32_t CardBankTables::kCombinationBase[kCardBankCount] = {
    0, 100, 200, 300, 350, 400, 450, 500, 550, 600, 650, 700, 750, 800, 850, 900, 950, 1000, 1050, 1150, 1250,
    1350, 1400, 1450, 1500, 1550,
    1600, 1700, 1800, 1900, 2000, 2100, 2200, 2300, 2400, 2500, 2600,
    2700, 2800, 2900, 3000, 3100};

const int32_t CardBankTables::kProgramBase[kCardBankCount] = {
    0, 100, 200, 300, 350, 400, 450, 500, 550, 600, 650, 700, 750, 800, 850, 900, 950, 1000, 1050, 1150, 1250,
    1350, 1450, 1500, 1550, 1600,
    1650, 1750, 1850, 1950, 2050, 2150, 2250, 2350, 2450, 2550, 2650,
    2750, 2850, 2950, 3050, 3150};

// Each base is the previous one plus its count, with 0 for banks 24 and 25, which have no kits.
// Bank 39 has none either, so it shares 223 with bank 40.
const int32_t CardBankTables::kDrumKitBase[kCardBankCount] = {
    0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64, 68, 72, 76, 80,
    84, 99, 119, 0, 0,
    139, 143, 147, 151, 155, 159, 163, 167, 171, 175, 179,
    183, 203, 223, 223, 243};

// A base of 0 also marks banks without a range here, so check the count first. Bank 39 has 24
// entries but no base; they come from Bank39MultisoundMap.
const int32_t CardBankTables::kMultisoundBase[kCardBankCount] = {
    0, 100, 190, 198, 0, 215, 235, 236, 250, 262, 289, 298, 314, 321, 333, 348, 0, 372, 0, 0, 0,
    0, 0, 0, 0, 0,
    390, 391, 0, 403, 413, 422, 438, 452, 469, 493, 519,
    0, 0, 0, 0, 0};

const int32_t CardBankTables::kDrumSoundBase[kCardBankCount] = {
    0, 45, 0, 0, 87, 0, 0, 0, 0, 116, 0, 129, 0, 0, 138, 153, 174, 188, 0, 0, 0,
    198, 0, 0, 0, 0,
    610, 630, 688, 702, 753, 794, 846, 946, 1046, 1083, 1098,
    0, 0, 0, 0, 0};

// Position is the key: lookup returns the row at the given index, so reordering rows changes what
// an index yields.
const Bank39MultisoundEntry Bank39MultisoundMap::kEntries[kEntryCount] = {
    {2, 0},  {2, 4},  {3, 0},  {3, 4},  {3, 5},  {3, 6},  {5, 0},  {5, 7},
    {7, 0},  {7, 10}, {7, 13}, {8, 0},  {8, 6},  {8, 10}, {9, 12}, {10, 0},
    {10, 3}, {11, 4}, {12, 0}, {13, 0}, {13, 7}, {15, 1}, {15, 5}, {15, 23}};
// clang-format on

CardBankType getCardBankType(int32_t bank) {
    if (bank < 0 || bank >= kCardBankCount) return kCardBankNone;
    // The cast relies on the numbers in kType matching the enumerator values.
    return CardBankType(CardBankTables::kType[bank]);
}

int libraryBankSlot(int32_t bank) {
    switch (bank) {
    case 38:
        return 1;
    case 40:
        return 2;
    case 41:
        return 3;
    default:
        // Bank 37 lands here, but so does any other number, so 0 alone does not identify it.
        return 0;
    }
}

Bank39MultisoundEntry Bank39MultisoundMap::lookup(int32_t index) {
    if (index < 0) index = 0;
    // Out-of-range indexes take the nearest end: 30 returns the last row, {15, 23}.
    if (index >= kEntryCount) index = kEntryCount - 1;
    return kEntries[index];
}

} // namespace zem
