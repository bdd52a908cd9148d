/*
 * Checks the constant envelope and modulation tables against known values and against the shape
 * they must have. Anchor entries pin single points, and loops over neighbouring entries catch a
 * wrong value between them. Indexes beyond the ends are looked up too, because the lookups must
 * hold at the end entries and not read outside the table.
 */
#include "engine/tonegen/ToneTables.h"

#include <gtest/gtest.h>

namespace zem {
namespace {

TEST(ToneTables, RateTablesPassThroughTheirAnchorsAndNeverRise) {
    const struct {
        int index;
        int32_t rising, falling;
    } anchors[] = {{0, 65535, 65535}, {1, 57733, 58537}, {2, 53709, 54928}, {31, 4297, 15191},
                   {32, 2978, 14480}, {64, 1966, 10052}, {128, 985, 5239},  {192, 407, 2233},
                   {254, 12, 71},     {255, 7, 40}};
    for (const auto& a : anchors) {
        EXPECT_EQ(ToneTables::risingRate(a.index), a.rising) << a.index;
        EXPECT_EQ(ToneTables::fallingRate(a.index), a.falling) << a.index;
    }
    EXPECT_EQ(ToneTables::risingRate(3), 50452);
    EXPECT_EQ(ToneTables::risingRate(4), 47610);
    EXPECT_EQ(ToneTables::fallingRate(15), 30002);
    EXPECT_EQ(ToneTables::fallingRate(16), 27653);
    // Neighbours may be equal, because rounding to whole numbers can repeat a value among the
    // small rates at the end.
    for (int i = 1; i < kEgRateCount; ++i) {
        EXPECT_LE(ToneTables::risingRate(i), ToneTables::risingRate(i - 1)) << i;
        EXPECT_LE(ToneTables::fallingRate(i), ToneTables::fallingRate(i - 1)) << i;
    }
    // Below the range the first entry is returned, above it the last.
    EXPECT_EQ(ToneTables::risingRate(-4), 65535);
    EXPECT_EQ(ToneTables::fallingRate(1000), 40);
}

// A linear rising segment lasts ceil(65,500 / rate) control periods.
TEST(ToneTables, RisingSegmentDurationsAtTheAnchors) {
    const struct {
        int index, periods;
    } cases[] = {{0, 1}, {31, 16}, {32, 22}, {128, 67}, {192, 161}, {255, 9358}};
    for (const auto& c : cases) {
        const int32_t rate = ToneTables::risingRate(c.index);
        // This is a ceiling division in integers: index 31 has rate 4297, and 65,500 / 4297 is
        // about 15.2, so 16 periods.
        EXPECT_EQ((65500 + rate - 1) / rate, c.periods) << "index " << c.index;
    }
}

TEST(ToneTables, MgDelayTablePassesThroughItsAnchorsAndFalls) {
    const struct {
        int delay;
        int32_t rate;
    } anchors[] = {{0, 65535}, {1, 5811}, {2, 4978}, {5, 3858}, {10, 2997},
                   {20, 2124}, {50, 951}, {80, 341}, {99, 63}};
    for (const auto& a : anchors) EXPECT_EQ(ToneTables::mgDelayRate(a.delay), a.rate) << a.delay;
    // The fall must be strict here, so two neighbouring delays never share a rate. The step from 0
    // to 1 is covered by the anchors.
    for (int i = 2; i < kMgByteRange; ++i)
        EXPECT_LT(ToneTables::mgDelayRate(i), ToneTables::mgDelayRate(i - 1)) << i;
    EXPECT_EQ(ToneTables::mgDelayRate(255), 63) << "a hostile delay byte stays inside the table";
}

TEST(ToneTables, MgTablesKnownValues) {
    EXPECT_EQ(ToneTables::mgFrequencyStep(99), 16057);
    EXPECT_EQ(ToneTables::mgFrequencyStep(10), 163);
    // The peaks at 256 and 768 put a full cycle at 1024 steps, with amplitude 127 both ways.
    EXPECT_EQ(ToneTables::mgSine(256), 127);
    EXPECT_EQ(ToneTables::mgSine(768), -127);
    EXPECT_EQ(ToneTables::mgSine(0), 0);
    // The curve is not symmetric: it reaches -128 below zero but only 127 above.
    const int curve[][2] = {{-100, -128}, {-50, -65}, {-1, -1}, {0, 0}, {1, 1}, {2, 3}, {50, 65}, {99, 127}};
    for (const auto& c : curve) EXPECT_EQ(ToneTables::intensityCurve(c[0]), c[1]) << c[0];
    const int filter[][2] = {{1, 8},     {2, 23},    {3, 42},    {4, 65},   {5, 91},
                             {25, 1023}, {50, 2895}, {98, 7946}, {99, 8068}};
    for (const auto& c : filter) EXPECT_EQ(ToneTables::filterMgIntensity(c[0]), c[1]) << c[0];
    EXPECT_EQ(ToneTables::pitchMgIntensity(99), 8191);
    EXPECT_EQ(ToneTables::pitchMgIntensity(10), 682);
    // An intensity above 99 gives the same result as 99.
    EXPECT_EQ(ToneTables::pitchMgIntensity(200), 8191);
}

} // namespace
} // namespace zem
