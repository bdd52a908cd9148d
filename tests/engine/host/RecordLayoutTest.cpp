/*
 * Pins the byte layout of the records that hold programs, drum kits, combinations and multis:
 * first their sizes, then the offsets of chosen fields, then that plain struct assignment carries
 * bytes no field names. The checks build on each other, since a record's size is the step between
 * neighbours in an array and so fixes the offsets behind it. Offsets come from the record's own
 * constants or from real member addresses, and both are held against literal numbers.
 */
#include "engine/host/GlobalRecord.h"
#include "engine/host/ModeRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

using namespace zem;

namespace {

// Byte position of a field, reached through the record's own members.
template <class R, class F> size_t positionOf(R& record, F* field) {
    // Working from a real object's addresses lets array elements such as tracks[7] be measured
    // like plain fields. An array passed without & decays to its first element.
    return size_t(reinterpret_cast<const uint8_t*>(field) - reinterpret_cast<const uint8_t*>(&record));
}

} // namespace

TEST(RecordLayout, SizesOfEveryImage) {
    // The sizes add up without padding: a kit is 13 name bytes, 128 keys of 13 and 12 trailing
    // bytes, 1689 in all. A program is 178 bytes, that kit and two kit selector bytes, 1869.
    EXPECT_EQ(sizeof(ProgramRecord), 1869u);
    EXPECT_EQ(sizeof(DrumKitRecord), 1689u);
    EXPECT_EQ(sizeof(DrumKeyRecord), 13u);
    EXPECT_EQ(sizeof(CombinationRecord), 15158u);
    EXPECT_EQ(sizeof(MultiRecord), 15133u);
    EXPECT_EQ(sizeof(ProgramModeRecord), 1888u);
    EXPECT_EQ(sizeof(TrackRecord), 19u);
    EXPECT_EQ(sizeof(MasterEffectRoutingBlock), 29u);
    EXPECT_EQ(sizeof(GlobalRecord), 495u);
}

TEST(RecordLayout, FieldOffsets) {
    static CombinationRecord combi{};
    static MultiRecord multi{};
    static ProgramModeRecord prog{};
    struct Case {
        const char* what;
        size_t actual;
        size_t expected;
    };
    // Worked examples: key 127 starts at 191 + 127 * 13 = 1842 and its pan is byte 6, giving 1848.
    // Combination track 7 starts at 42 + 133 = 175.
    const Case cases[] = {
        {"drum pan of key 127", ProgramRecord::drumKeyOffset(127) + DrumKeyRecord::kPan, 1848},
        {"kit instrument word", ProgramRecord::kDrumKit + offsetof(DrumKitRecord, instrumentCategory), 1855},
        {"kit bank byte", ProgramRecord::kDrumKitBank, 1867},
        {"kit index byte", ProgramRecord::kDrumKitIndex, 1868},
        {"first drum key", ProgramRecord::drumKeyOffset(0), 191},
        {"insert-effect block", ProgramRecord::kInsertEffect, 59},
        {"last insert wet level", ProgramRecord::kInsertWetLevels + 3, 64},
        {"VDF 2", ProgramRecord::kVdf2, 133},
        {"character category", ProgramRecord::kCharacterCategory, 170},
        {"combination master block", positionOf(combi, &combi.masterEffect), 13},
        {"combination track 7", positionOf(combi, &combi.tracks[7]), 42 + 7 * 19},
        {"combination instrument word", positionOf(combi, combi.instrumentCategory), 194},
        {"combination character word", positionOf(combi, combi.characterCategory), 198},
        {"combination program 0", positionOf(combi, &combi.programs[0]), 206},
        {"combination last program", positionOf(combi, &combi.programs[7]), 206 + 1869 * 7},
        {"multi track 0", positionOf(multi, &multi.tracks[0]), 29},
        {"multi program 7", positionOf(multi, &multi.programs[7]), 181 + 1869 * 7},
        {"program-mode program", positionOf(prog, &prog.program), 19},
        {"global user scale 12, note B", GlobalRecord::scaleOffset(15, 11), 206},
        {"global controller pairs", GlobalRecord::kControllerAssign, 207},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
    // 206 + 7 * 1869 = 13289, and one more program ends at 15158, the size of the record.
    EXPECT_EQ(positionOf(combi, &combi.programs[7]) + sizeof(ProgramRecord), sizeof(CombinationRecord))
        << "nothing follows the last program";
}

TEST(RecordLayout, UninterpretedBytesSurviveWholeRecordCopies) {
    // Fill every byte with a distinct pattern, copy through the typed records and
    // compare the images: reserved and zero areas travel untouched.
    static CombinationRecord source;
    uint8_t* bytes = source.bytes();
    // 31 is odd, so 256 consecutive bytes get 256 different values. Programs are 1869 bytes apart,
    // which is no multiple of 256, so a copy taken from a neighbouring slot would not match.
    for (size_t i = 0; i < sizeof source; ++i) bytes[i] = uint8_t(i * 31 + 7);

    static CombinationRecord copy;
    copy = source;
    EXPECT_EQ(std::memcmp(copy.bytes(), source.bytes(), sizeof source), 0);

    ProgramRecord program = source.programs[2];
    static CombinationRecord target{};
    target.programs[5] = program;
    EXPECT_EQ(std::memcmp(target.programs[5].bytes(), source.programs[2].bytes(), sizeof(ProgramRecord)), 0);
    // The body starts after the 13-byte name, so body[155] is program byte 168. Reserved byte 9 is
    // the last byte of the kit, program byte 1866.
    EXPECT_EQ(target.programs[5].body[168 - 13], source.programs[2].bytes()[168]);
    EXPECT_EQ(target.programs[5].drumKit.reserved[9], source.programs[2].bytes()[178 + 1688]);
}

TEST(RecordLayout, DrumSoundNumberIsBigEndianAndNamesAreFixedFields) {
    DrumKeyRecord key{};
    key.setSoundNumber(0x1234);
    EXPECT_EQ(key.bytes[1], 0x12);
    EXPECT_EQ(key.bytes[2], 0x34);
    EXPECT_EQ(key.soundNumber(), 0x1234);

    ProgramRecord program{};
    std::memset(program.name, 'A', sizeof program.name); // 13 non-zero bytes, no terminator
    // The name fills bytes 0 to 12, so body[0] is byte 13, the oscillator mode. The two checks
    // below fail if the name and the body overlap or leave a gap.
    program.body[0] = 2;
    EXPECT_EQ(program.bytes()[12], 'A');
    EXPECT_EQ(program.bytes()[ProgramRecord::kOscMode], 2);
}
