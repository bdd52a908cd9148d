/*
 * Pins the constant tables and small helpers behind the host's card banks, and the byte
 * conversions applied to preset data, to known numbers. The table tests walk the banks with a
 * running sum or compare neighbours, so a changed count shows up as a wrong base at a later bank.
 * The conversion tests feed chosen bytes through the pair converters first, then through a whole
 * program record and a whole master effect block that use the same number rules. Each test builds
 * its own data, so their order does not matter.
 */
#include "engine/host/CardBankTables.h"
#include "engine/host/DefaultRecords.h"
#include "engine/host/PresetConversions.h"

#include <gtest/gtest.h>

using namespace zem;

namespace {

TEST(CardBankTables, TypesByBank) {
    // The type of every bank, and none outside 0-41.
    for (int bank = -2; bank < 44; ++bank) {
        // Type 0 stands for a bank number outside the tables. The loop starts at -2 and ends at
        // 43, so two numbers past either end are asked for as well.
        int expected = 0;
        if (bank >= 0 && bank <= 20)
            expected = 1;
        else if (bank == 21)
            expected = 3;
        else if (bank >= 22 && bank <= 25)
            expected = 4;
        else if (bank >= 26 && bank <= 36)
            expected = 2;
        else if (bank == 37 || bank == 38 || bank == 40 || bank == 41)
            expected = 5;
        else if (bank == 39)
            expected = 6;
        EXPECT_EQ(getCardBankType(bank), expected) << bank;
    }
}

TEST(CardBankTables, SoundBasesTileTheDescriptorRows) {
    // Banks with multisounds or drum sounds follow one another without gap or
    // overlap, in bank order, through the 527 multisound and 1,147 drum-sound rows.
    int multisoundRow = 0, drumSoundRow = 0;
    for (int bank = 0; bank < kCardBankCount; ++bank) {
        if (bank == kBestCollectionBank) continue; // mapped onto other banks' multisounds
        // A bank with a count of 0 takes no rows and its base is not compared, so that base may
        // hold any value.
        if (CardBankTables::kMultisoundCount[bank] > 0) {
            EXPECT_EQ(CardBankTables::kMultisoundBase[bank], multisoundRow) << bank;
            multisoundRow += CardBankTables::kMultisoundCount[bank];
        }
        if (CardBankTables::kDrumSoundCount[bank] > 0) {
            EXPECT_EQ(CardBankTables::kDrumSoundBase[bank], drumSoundRow) << bank;
            drumSoundRow += CardBankTables::kDrumSoundCount[bank];
        }
    }
    // No later base tests the count of the last bank that has rows, so the totals have to catch a
    // wrong count there.
    EXPECT_EQ(multisoundRow, 527);
    EXPECT_EQ(drumSoundRow, 1147);
}

TEST(CardBankTables, PresetRecordBasesTileTheResources) {
    // Banks stored in the preset resources take consecutive record places of their
    // kind: programs and combinations of banks 0-20 one hundred or fifty at a time,
    // the drum kits of banks 0-21 and 26-36 four at a time (the collection fifteen).
    for (int bank = 1; bank <= 20; ++bank) {
        // Base plus count of the bank before must give this base. A change to one bank's count
        // therefore means moving the bases of the banks after it too.
        EXPECT_EQ(CardBankTables::kProgramBase[bank],
                  CardBankTables::kProgramBase[bank - 1] + CardBankTables::kProgramCount[bank - 1])
            << bank;
        EXPECT_EQ(CardBankTables::kCombinationBase[bank],
                  CardBankTables::kCombinationBase[bank - 1] + CardBankTables::kCombinationCount[bank - 1])
            << bank;
    }
    for (int bank = 1; bank <= 21; ++bank)
        EXPECT_EQ(CardBankTables::kDrumKitBase[bank],
                  CardBankTables::kDrumKitBase[bank - 1] + CardBankTables::kDrumKitCount[bank - 1])
            << bank;
    for (int bank = 26; bank <= 36; ++bank) {
        // Banks 22-25 are not part of this run, so the bases are computed from fixed starts
        // instead of from the bank before. Bank 30 gives drum kit 139 + 4 * 4 = 155, program 1650
        // + 400 = 2050 and combination 1600 + 400 = 2000.
        EXPECT_EQ(CardBankTables::kDrumKitBase[bank], 139 + 4 * (bank - 26)) << bank;
        EXPECT_EQ(CardBankTables::kProgramBase[bank], 1650 + 100 * (bank - 26)) << bank;
        EXPECT_EQ(CardBankTables::kCombinationBase[bank], 1600 + 100 * (bank - 26)) << bank;
    }
}

TEST(CardBankTables, LibrarySlotsAndBank39Map) {
    // The slots count 37, 38, 40 and 41 in order and leave out 39. Banks 39 and 12 give 0 as well,
    // the same answer as bank 37, so slot 0 alone does not prove a library bank.
    EXPECT_EQ(libraryBankSlot(37), 0);
    EXPECT_EQ(libraryBankSlot(38), 1);
    EXPECT_EQ(libraryBankSlot(40), 2);
    EXPECT_EQ(libraryBankSlot(41), 3);
    EXPECT_EQ(libraryBankSlot(39), 0);
    EXPECT_EQ(libraryBankSlot(12), 0);

    const Bank39MultisoundEntry fifth = Bank39MultisoundMap::lookup(5);
    EXPECT_EQ(fifth.bank, 3);
    EXPECT_EQ(fifth.index, 6);
    // Numbers past either end are held to the map instead of failing: 30 gives the last entry, and
    // -4 still gives an entry, in bank 2.
    const Bank39MultisoundEntry beyond = Bank39MultisoundMap::lookup(30);
    EXPECT_EQ(beyond.bank, 15);
    EXPECT_EQ(beyond.index, 23);
    EXPECT_EQ(Bank39MultisoundMap::lookup(-4).bank, 2);
    // Every entry names an existing multisound of its bank.
    for (const auto& e : Bank39MultisoundMap::kEntries)
        EXPECT_LT(int(e.index), CardBankTables::kMultisoundCount[e.bank]) << int(e.bank);
}

TEST(CardBankTables, IndexClamp) {
    // The highest index is the count less one, so 150 in a bank of 100 becomes 99.
    EXPECT_EQ(clampBankIndex(150, 100), 99);
    EXPECT_EQ(clampBankIndex(-5, 100), 0);
    EXPECT_EQ(clampBankIndex(3, 0), 0); // a bank without entries never gives -1
    EXPECT_EQ(clampCardBank(45), 41);
    EXPECT_EQ(clampCardBank(-3), 0);
}

struct ByteCase {
    uint8_t in;
    uint8_t out;
};

TEST(PresetConversions, EffectTypesAndPans) {
    // Inputs 0-32 move up by one, 33 becomes 0, and the larger values tried here, 34 and 255, fall
    // to 0 too.
    const ByteCase types[] = {{33, 0}, {0, 1}, {1, 2}, {32, 33}, {34, 0}, {255, 0}};
    for (const auto& c : types) {
        uint8_t b[2] = {c.in, c.in};
        convertPresetEffectTypes(b);
        EXPECT_EQ(b[0], c.out) << int(c.in);
        EXPECT_EQ(b[1], c.out) << int(c.in);
    }
    // Input 0 becomes 51; the other inputs listed become 230 minus the value. So 1 gives 229
    // (0xE5), 50 gives 180 (0xB4) and 102 gives 128 (0x80).
    const ByteCase pans[] = {{0, 51}, {1, 0xE5}, {50, 0xB4}, {51, 0xB3}, {101, 0x81}, {102, 0x80}};
    for (const auto& c : pans) {
        uint8_t b[2] = {c.in, 0};
        convertPresetEffectLevels(b);
        EXPECT_EQ(b[0], c.out) << int(c.in);
        // The second byte was 0 throughout and must give 51 whatever the first one held, so the
        // two are converted independently.
        EXPECT_EQ(b[1], 51);
    }
}

TEST(PresetConversions, ExpandProgramTouchesOnlyItsBytes) {
    ProgramRecord p{};
    uint8_t* b = p.bytes();
    // Multiples of 7, cut to a byte, make neighbouring bytes differ, so a value written or copied
    // to the wrong place is noticed.
    for (size_t i = 0; i < sizeof p; ++i) b[i] = uint8_t(i * 7);
    // Two effect types and two pans get inputs whose results are known from the test above, in
    // place of the pattern.
    b[59] = 33, b[60] = 4, b[65] = 0, b[66] = 1;
    // Taken after the chosen inputs are set and before the conversion, since the default case
    // below compares against it.
    ProgramRecord before = p;
    expandPresetProgram(p);
    for (size_t i = 0; i < sizeof p; ++i) {
        switch (i) {
        // These two bytes become 0x80 whatever they held. The pattern had put 139 and 170 there,
        // so the change is visible.
        case 93:
        case 134:
            EXPECT_EQ(b[i], 0x80) << i;
            break;
        case 59:
            EXPECT_EQ(b[i], 0);
            break;
        case 60:
            EXPECT_EQ(b[i], 5);
            break;
        case 65:
            EXPECT_EQ(b[i], 51);
            break;
        case 66:
            EXPECT_EQ(b[i], 0xE5);
            break;
        default:
            // An assertion, not an expectation: the first stray byte ends the test instead of
            // filling the log with one failure per byte.
            ASSERT_EQ(b[i], before.bytes()[i]) << i;
        }
    }
}

TEST(PresetConversions, MasterBlockPansThenTypes) {
    MasterEffectRoutingBlock m{};
    // Bytes 0 and 1 follow the effect type rule (33 to 0, 10 to 11), bytes 6 and 7 the pan rule
    // (50 to 0xB4, 0 to 51). Byte 8 lies just past them and must keep its 31.
    m.bytes[0] = 33, m.bytes[1] = 10, m.bytes[6] = 50, m.bytes[7] = 0, m.bytes[8] = 31;
    convertPresetMasterEffect(m);
    EXPECT_EQ(m.bytes[0], 0);
    EXPECT_EQ(m.bytes[1], 11);
    EXPECT_EQ(m.bytes[6], 0xB4);
    EXPECT_EQ(m.bytes[7], 51);
    EXPECT_EQ(m.bytes[8], 31);
}

} // namespace
