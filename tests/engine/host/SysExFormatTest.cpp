/*
 * Checks how SysEx dumps are recognised, matched to a listed layout and unpacked. A dump passes
 * three steps in order: parseSysExEnvelope reads the header and finds the end byte,
 * findSysExLayout matches type, model and length to a layout, and unpackSysExData restores 8-bit
 * data from 7-bit groups. Parameterised tests run the accepted dumps of both models through these
 * steps, then alter their length or set bit 7. The remaining tests cover damaged envelopes,
 * trailing bytes, the half flag and the packing itself.
 */
#include "engine/host/SysExFormat.h"
#include "engine/host/SysExIdentifiers.h"
#include "support/SysExPacker.h"

#include <gtest/gtest.h>

#include <string>

using namespace zem;
using namespace zem::test;

namespace {

// Every accepted dump: model, type, header bytes after the function code, contents.
struct AcceptedDump {
    const char* what;
    SysExModel model;
    int32_t type;
    Bytes extras;
    size_t unpacked;
    // Kept as a literal so that the test does not depend on the code's own size formula. A V9
    // program has 143 data bytes and 21 group bytes, five header bytes and an end byte: 143 + 21 +
    // 5 + 1 = 170.
    size_t totalBytes; // as listed
};

// All-data sizes are sums of global, combinations and programs. In the second row the first extra
// byte, 0x02, is the half flag, which selects fifty of each instead of a hundred.
const AcceptedDump kAccepted[] = {
    {"V9 all data", SysExModel::V9, kSysExAllData, {0, 0, 0}, 861 + 100 * 124 + 100 * 143, 31508},
    {"V9 half all data", SysExModel::V9, kSysExAllData, {0x02, 0, 0}, 861 + 50 * 124 + 50 * 143, 16251},
    {"V9 100 combinations", SysExModel::V9, kSysExAllCombinations, {0}, 100 * 124, 14179},
    {"V9 50 combinations", SysExModel::V9, kSysExAllCombinations, {0}, 50 * 124, 7093},
    {"V9 100 programs", SysExModel::V9, kSysExAllPrograms, {0}, 100 * 143, 16350},
    {"V9 50 programs", SysExModel::V9, kSysExAllPrograms, {0}, 50 * 143, 8179},
    {"V9 combination", SysExModel::V9, kSysExOneCombination, {}, 124, 148},
    {"V9 program", SysExModel::V9, kSysExOneProgram, {}, 143, 170},
    {"V9 global", SysExModel::V9, kSysExGlobal, {0}, 861, 991},
    {"R4 all data", SysExModel::R4, kSysExAllData, {0, 0, 0}, 1701 + 100 * 240 + 200 * 160, 65953},
    {"R4 combinations", SysExModel::R4, kSysExAllCombinations, {0}, 100 * 240, 27436},
    {"R4 programs", SysExModel::R4, kSysExAllPrograms, {0}, 200 * 160, 36579},
    {"R4 combination", SysExModel::R4, kSysExOneCombination, {}, 240, 281},
    {"R4 program", SysExModel::R4, kSysExOneProgram, {}, 160, 189},
    {"R4 global", SysExModel::R4, kSysExGlobal, {0}, 1701, 1951},
};

class AcceptedDumps : public ::testing::TestWithParam<AcceptedDump> {};

TEST_P(AcceptedDumps, HaveTheListedLengthAndUnpackToTheirData) {
    const AcceptedDump& a = GetParam();
    // The listed length serves as the pattern's seed, so dumps of different lengths carry
    // different data.
    const Bytes data = patternBytes(a.unpacked, uint32_t(a.totalBytes));
    const Bytes dump = buildSysExDump(a.model, sysExFunctionCode(a.type), a.extras, data, 9);
    ASSERT_EQ(dump.size(), a.totalBytes);

    const SysExHeader h = parseSysExEnvelope(dump.data(), dump.size());
    EXPECT_EQ(h.type, a.type);
    EXPECT_EQ(h.model, a.model);
    EXPECT_EQ(h.length, dump.size());
    // The layout lookup needs the dump as well as the header, because the half flag lies in the
    // bytes after the function code.
    const SysExLayout* layout = findSysExLayout(h, dump.data());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(sysExUnpackedBytes(*layout), a.unpacked);
    // Data starts after the five bytes up to the function code and the extra header bytes.
    EXPECT_EQ(layout->dataStart, 5 + a.extras.size());

    Bytes out(a.unpacked);
    // The packed length leaves out the header and, through the final -1, the end byte.
    ASSERT_TRUE(unpackSysExData(dump.data() + layout->dataStart, dump.size() - layout->dataStart - 1,
                                out.data(), out.size()));
    EXPECT_EQ(out, data);
}

// Shorter dumps are never accepted; longer ones only as V9 all data or from the later
// model, which need only hold their listed length.
TEST_P(AcceptedDumps, OneByteMoreOrLessIsNotListedUnlessItNeedOnlyHoldTheLength) {
    const AcceptedDump& a = GetParam();
    const bool atLeast = a.model == SysExModel::R4 || a.type == kSysExAllData;
    // The deltas count unpacked bytes, so the dump can change by more. The 861 bytes of a V9
    // global fill 123 groups of seven exactly, and one more byte opens a new group and adds two.
    for (long delta : {-1L, 1L, -7L, 8L}) {
        SCOPED_TRACE(delta);
        const Bytes data = patternBytes(size_t(long(a.unpacked) + delta), 3);
        const Bytes dump = buildSysExDump(a.model, sysExFunctionCode(a.type), a.extras, data);
        const SysExHeader h = parseSysExEnvelope(dump.data(), dump.size());
        // Recognition depends on the envelope alone; the length is judged in the layout lookup.
        EXPECT_EQ(h.type, a.type); // recognised ...
        const SysExLayout* layout = findSysExLayout(h, dump.data());
        if (atLeast && delta > 0) {
            ASSERT_NE(layout, nullptr); // ... and read up to its listed length
            EXPECT_LT(layout->totalBytes, dump.size());
        } else {
            EXPECT_EQ(layout, nullptr); // ... but not accepted
        }
    }
}

TEST_P(AcceptedDumps, AByteWithBit7InsideTheDataIsRefused) {
    const AcceptedDump& a = GetParam();
    Bytes dump = buildSysExDump(a.model, sysExFunctionCode(a.type), a.extras, patternBytes(a.unpacked, 5));
    // Offset 5 is the first byte after the function code, an extra byte or the first packed one.
    // The last position is the byte just before the end byte.
    for (size_t at : {size_t(5), dump.size() / 2, dump.size() - 2}) {
        SCOPED_TRACE(at);
        Bytes flipped = dump;
        flipped[at] ^= 0x80;
        EXPECT_EQ(findSysExLayout(parseSysExEnvelope(flipped.data(), flipped.size()), flipped.data()),
                  nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(SysEx, AcceptedDumps, ::testing::ValuesIn(kAccepted), [](const auto& info) {
    std::string name = info.param.what;
    // GoogleTest accepts only letters, digits and underscores in these names, so "V9 all data"
    // becomes "V9_all_data". The results must stay unique.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

TEST(SysExEnvelope, RefusesAnyOtherEnvelope) {
    const Bytes good = buildSysExDump(SysExModel::V9, 0x40, {}, Bytes(143, 1));
    // The unchanged dump has to pass first, so that a refusal below can be put down to the one
    // changed byte.
    ASSERT_EQ(parseSysExEnvelope(good.data(), good.size()).type, kSysExOneProgram);
    struct Change {
        const char* what;
        size_t at;
        uint8_t value;
    };
    // One above the larger of the two ids matches neither model.
    const uint8_t otherModel = uint8_t(std::max(kSysExV9ModelId, kSysExR4ModelId) + 1);
    const Change changes[] = {
        {"no start byte", 0, 0xF1},
        {"other manufacturer", 1, uint8_t(kSysExManufacturerId ^ 0x01)},
        {"channel byte high nibble 4", 2, 0x40},
        {"other model", 3, otherModel},
        {"function code 0x41", 4, 0x41},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        Bytes dump = good;
        dump[c.at] = c.value;
        EXPECT_EQ(parseSysExEnvelope(dump.data(), dump.size()).type, kSysExNotRecognised);
    }
    // The channel nibble is ignored.
    Bytes channel = good;
    // 0x3F keeps the high nibble 3 and changes just the channel; the 0x40 above failed because of
    // its high nibble.
    channel[2] = 0x3F;
    EXPECT_EQ(parseSysExEnvelope(channel.data(), channel.size()).type, kSysExOneProgram);
    // No 0xF7, or one before offset 5, or too short a dump.
    Bytes open = good;
    open.pop_back();
    EXPECT_EQ(parseSysExEnvelope(open.data(), open.size()).type, kSysExNotRecognised);
    const Bytes shortDump = {0xF0, kSysExManufacturerId, 0x30, kSysExV9ModelId, 0x40, 0xF7};
    // Six bytes without data are enough for the envelope; a missing body is a matter for the
    // layout lookup.
    EXPECT_EQ(parseSysExEnvelope(shortDump.data(), shortDump.size()).type, kSysExOneProgram);
    // The same bytes with a length of 5 leave the end byte outside, so it must not be found.
    EXPECT_EQ(parseSysExEnvelope(shortDump.data(), 5).type, kSysExNotRecognised);
    EXPECT_EQ(parseSysExEnvelope(nullptr, 100).type, kSysExNotRecognised);
}

TEST(SysExEnvelope, EverythingAfterTheFirstEndByteIsIgnored) {
    Bytes dump = buildSysExDump(SysExModel::R4, 0x40, {}, Bytes(160, 0x55));
    const size_t length = dump.size();
    // The added bytes include a second 0xF7, so a search from the back would report a longer dump.
    dump.insert(dump.end(), {0x12, 0xF7, 0xF0, 0x00});
    const SysExHeader h = parseSysExEnvelope(dump.data(), dump.size());
    EXPECT_EQ(h.length, length);
    EXPECT_NE(findSysExLayout(h, dump.data()), nullptr);
}

TEST(SysExEnvelope, HalfFlagChoosesTheAllDataLengthThatMustBeHeld) {
    // The half flag chooses the 16,251-byte layout, which a full-length dump holds;
    // a half-length dump without the flag is shorter than its 31,508 bytes.
    const Bytes full(861 + 100 * 124 + 100 * 143, 0);
    const Bytes claimsHalf = buildSysExDump(SysExModel::V9, 0x50, {0x02, 0, 0}, full);
    const SysExLayout* layout =
        findSysExLayout(parseSysExEnvelope(claimsHalf.data(), claimsHalf.size()), claimsHalf.data());
    ASSERT_NE(layout, nullptr);
    // The dump holds far more, but the layout reports the length that the flag asks for.
    EXPECT_EQ(layout->totalBytes, 16251u);
    const Bytes half(861 + 50 * 124 + 50 * 143, 0);
    const Bytes claimsFull = buildSysExDump(SysExModel::V9, 0x50, {0x00, 0, 0}, half);
    EXPECT_EQ(findSysExLayout(parseSysExEnvelope(claimsFull.data(), claimsFull.size()), claimsFull.data()),
              nullptr);
}

TEST(SysExPacking, PartialGroupsAndSizes) {
    EXPECT_EQ(sysExPackedBytes(0), 0u);
    EXPECT_EQ(sysExPackedBytes(1), 2u);
    EXPECT_EQ(sysExPackedBytes(7), 8u);
    // Eight bytes make one full group and a second of a single byte: 7 + 1 data bytes and two
    // group bytes give 10.
    EXPECT_EQ(sysExPackedBytes(8), 10u);
    // Bit 7 of data byte k travels in bit k of the group's first byte.
    const Bytes data = {0x80, 0x01, 0xFF, 0x7F, 0x00, 0x00, 0x81, 0xC0};
    const Bytes packed = packSysEx(data);
    // Bytes 0, 2 and 6 of the first group have bit 7 set, so its first byte is 1 + 4 + 64 = 0x45.
    // 0xC0 starts the second group as 0x01, 0x40.
    const Bytes expected = {0x45, 0x00, 0x01, 0x7F, 0x7F, 0x00, 0x00, 0x01, 0x01, 0x40};
    EXPECT_EQ(packed, expected);
    Bytes out(data.size());
    ASSERT_TRUE(unpackSysExData(packed.data(), packed.size(), out.data(), out.size()));
    EXPECT_EQ(out, data);
    // Input one byte short is refused, and so is an output buffer one byte too small for the
    // packed data.
    EXPECT_FALSE(unpackSysExData(packed.data(), packed.size() - 1, out.data(), out.size()));
    EXPECT_FALSE(unpackSysExData(packed.data(), packed.size(), out.data(), out.size() - 1));
}

} // namespace
