/*
 * Checks the constant table that maps program parameter ids to byte, bit field and range, together
 * with the pure functions that work on it. The first group tests the table's own consistency, the
 * second the packing of fields and polarity pairs into shared bytes, and the third the conversion
 * of base note, times and tempo into a phase rate. No host is created, so a failure here points at
 * the table or codecs themselves.
 */
#include "engine/host/ProgramParameterTable.h"
#include "engine/host/HostConstants.h"
#include "engine/host/ProgramRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace zem;

namespace {

// ---- Shape of the table ----------------------------------------------------------------

TEST(ProgramParameterTable, EveryRangeFitsItsFieldAndEveryByteLiesInItsRecord) {
    // The row's position is its id, so the loop index identifies a row. The single row without a
    // family is the selected drum key, which addresses no program byte and skips the checks.
    for (int id = 0; id < kProgramParameterCount; ++id) {
        SCOPED_TRACE(id);
        const ProgramParameterRow& r = kProgramParameterRows[size_t(id)];
        if (r.family == ProgramFamily::None) {
            EXPECT_EQ(id, kProgramSelectedDrumKey);
            continue;
        }
        // A field must end within its byte: shift plus width may reach 8 but not pass it.
        ASSERT_LE(r.shift + r.width, 8);
        ASSERT_LE(r.minimum, r.maximum);
        if (r.space == ProgramSpace::DrumKey) {
            EXPECT_LT(r.byte, sizeof(DrumKeyRecord));
        } else if (r.space == ProgramSpace::Program) {
            // Parameters address bytes 13-58 and 84-165 only; 59-83 are the insert effect.
            EXPECT_TRUE((r.byte >= 13 && r.byte <= 58) || (r.byte >= 84 && r.byte <= 165)) << int(r.byte);
        }
        // A value must fit its field unsigned, for example at most 3 in two bits. Full-byte fields
        // are exempt because they may hold signed values.
        if (r.family == ProgramFamily::Value && r.width < 8) {
            EXPECT_LT(r.maximum, 1 << r.width);
        }
        EXPECT_EQ(r.isSigned, r.minimum < 0);
    }
}

// A failed insert reveals an offset field used by two rows. Twenty distinct numbers with 0 as the
// lowest and 19 as the highest leave no gap.
TEST(ProgramParameterTable, TwentyOffsetRowsUseEachBaseFieldOnce) {
    std::set<int> fields;
    for (const ProgramParameterRow& r : kProgramParameterRows) {
        if (r.family != ProgramFamily::Offset) continue;
        EXPECT_GE(r.offsetTrackParameter, 18);
        EXPECT_LE(r.offsetTrackParameter, 24);
        EXPECT_TRUE(fields.insert(r.offsetField).second) << int(r.offsetField);
    }
    EXPECT_EQ(fields.size(), 20u);
    EXPECT_EQ(*fields.begin(), 0);
    EXPECT_EQ(*fields.rbegin(), 19);
}

TEST(ProgramParameterTable, CrossedAftertouchBytesAndSecondBlocks) {
    struct Case {
        int id;
        int byte;
    };
    // Bytes do not simply follow ids: 51 and 52 are crossed, and the second blocks start at other
    // offsets, so a formula in place of the table would miss these rows.
    const Case cases[] = {
        {51, 50},   {52, 49},   {69, 125},  {76, 132},  {102, 133}, {117, 147}, {118, 148},
        {127, 108}, {148, 149}, {149, 150}, {160, 161}, {161, 164}, {168, 165},
    };
    for (const Case& c : cases) EXPECT_EQ(kProgramParameterRows[size_t(c.id)].byte, c.byte) << c.id;
    // The same track offset is subtracted for id 148 and added for id 127, so one balance offset
    // moves the two oscillator levels in opposite directions.
    EXPECT_TRUE(kProgramParameterRows[148].offsetSubtracted);
    EXPECT_FALSE(kProgramParameterRows[127].offsetSubtracted);
}

// ---- Field and polarity codecs --------------------------------------------------------------

TEST(ProgramParameterCodec, FieldWriteKeepsOtherBitsAndClearsListedOnes) {
    const ProgramParameterRow& destination = kProgramParameterRows[kProgramPitchMgDestination];
    EXPECT_EQ(writeProgramField(destination, 0xFF, 0), 0x87); // bits 5-6 written, 3-4 cleared
    EXPECT_EQ(readProgramField(destination, 0x40), 2);
    const ProgramParameterRow& detune = kProgramParameterRows[kProgramOsc2Detune];
    // Signed fields are stored in two's complement: -50 becomes 256 - 50 = 206, or 0xCE, and must
    // read back as -50.
    EXPECT_EQ(writeProgramField(detune, 0x00, -50), 0xCE);
    EXPECT_EQ(readProgramField(detune, 0xCE), -50);
}

// Argument 0 means negative and sets both bits, 2 means positive and sets the on bit alone, and
// anything else means off, which answers 1.
struct PolarityCase {
    int32_t argument;
    uint8_t bits; // on bit 0x01, negative bit 0x10
    int32_t answer;
};

TEST(ProgramParameterCodec, PolarityCodesLeaveTheOtherSixBits) {
    const PolarityCase cases[] = {{0, 0x11, 0}, {1, 0x00, 1},  {2, 0x01, 2},
                                  {3, 0x00, 1}, {-1, 0x00, 1}, {99, 0x00, 1}};
    for (const PolarityCase& c : cases) {
        for (uint8_t before : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x5A)}) {
            for (int pair = 0; pair < 4; ++pair) {
                const uint8_t b = encodePolarity(before, pair, c.argument);
                // One byte holds four pairs, with the on bit at position pair and the negative bit
                // four places higher. Pair 3 thus uses 0x88, and the other six bits must survive
                // whatever they held before.
                const uint8_t pairBits = uint8_t(0x11 << pair);
                EXPECT_EQ(b & ~pairBits, before & ~pairBits);
                EXPECT_EQ(b & pairBits, c.bits << pair);
                EXPECT_EQ(decodePolarity(b, pair), c.answer);
            }
        }
    }
    EXPECT_EQ(decodePolarity(0x10, 0), 1); // negative bit alone reads as off
}

// ---- MG synchronised rate -------------------------------------------------------------------

TEST(MgSyncRate, QuarterNoteAt120BeatsPerMinuteLastsOneQuarter) {
    // At 120 beats per minute a quarter note lasts half a second, 15,625 samples. 65,536 / 15,625
    // is about 4.194 per sample; over one control period that gives 2768 after truncation.
    const float rate = mgSyncRate(3, 15, 120.0f, kEngineRate);
    EXPECT_EQ(int32_t(rate * float(kMgControlPeriod)), 2768);
    // One 65,536 phase cycle in 15,625 samples; single precision allows a little slack.
    EXPECT_NEAR(65536.0f / rate, 15625.0f, 0.5f);
    // Times 0 stretches the cycle to 16 base notes.
    EXPECT_NEAR(mgSyncRate(3, 0, 120.0f, kEngineRate) * 16.0f, rate, 1e-5f);
    // Doubling the tempo doubles the rate; an eighth note (base 5) runs twice as fast.
    EXPECT_NEAR(mgSyncRate(3, 15, 240.0f, kEngineRate), 2.0f * rate, 1e-5f);
    EXPECT_NEAR(mgSyncRate(5, 15, 120.0f, kEngineRate), 2.0f * rate, 1e-5f);
}

TEST(MgSyncRate, HostileBytesAndRatesStayFiniteAndNonNegative) {
    const float shortest = mgSyncRate(9, 15, 120.0f, kEngineRate);
    EXPECT_EQ(mgSyncRate(200, 255, 120.0f, kEngineRate), shortest); // clamped to base 9, times 15
    // A sample rate of zero or below falls back to the engine rate, whereas a negative or NaN
    // tempo gives a rate of 0.
    EXPECT_EQ(mgSyncRate(3, 15, 120.0f, 0.0f), mgSyncRate(3, 15, 120.0f, kEngineRate));
    EXPECT_EQ(mgSyncRate(3, 15, 120.0f, -1.0f), mgSyncRate(3, 15, 120.0f, kEngineRate));
    EXPECT_EQ(mgSyncRate(3, 15, -120.0f, kEngineRate), 0.0f);
    EXPECT_EQ(mgSyncRate(3, 15, std::nanf(""), kEngineRate), 0.0f);
    // The steps of 17 and 15 both end exactly on 255, so the extreme byte values are covered along
    // with those in range.
    for (int base = 0; base < 256; base += 17)
        for (int times = 0; times < 256; times += 15) {
            const float r = mgSyncRate(uint8_t(base), uint8_t(times), 400.0f, kEngineRate);
            EXPECT_TRUE(std::isfinite(r));
            EXPECT_GT(r, 0.0f);
        }
}

} // namespace
