#include "engine/tonegen/WaveScramble.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace zem {
namespace {

TEST(WaveScramble, KnownAnswerPinsSeedAndTapMask) {
    // The shipped wave data file depends on these bytes: changing the register breaks it.
    const std::vector<uint8_t> expected = {0x31, 0x62, 0xC5, 0x96, 0x31, 0x7F, 0xFE, 0xE1,
                                           0xC2, 0x85, 0x0B, 0x16, 0x31, 0x63, 0xC6, 0x8D};
    for (auto apply : {&WaveScramble::apply, &WaveScramble::applyReference}) {
        std::vector<uint8_t> bytes(16, 0);
        apply(bytes.data(), bytes.size());
        EXPECT_EQ(bytes, expected);
    }
}

TEST(WaveScramble, SixteenByteStridesMatchTheByteAtATimeRegister) {
    // Every length around the stride, so that the byte-at-a-time tail is covered too, and a
    // long run through many register states.
    std::mt19937 random(99);
    for (size_t length : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(31), size_t(33),
                          size_t(1000003)}) {
        std::vector<uint8_t> bytes(length);
        for (uint8_t& b : bytes) b = uint8_t(random());
        std::vector<uint8_t> expected = bytes;
        WaveScramble::applyReference(expected.data(), expected.size());
        WaveScramble::apply(bytes.data(), bytes.size());
        EXPECT_EQ(bytes, expected) << length << " bytes";
    }
}

TEST(WaveScramble, ApplyingTwiceGivesTheBytesBack) {
    std::mt19937 random(1234);
    std::vector<uint8_t> original(100003);
    for (uint8_t& b : original) b = uint8_t(random());
    std::vector<uint8_t> bytes = original;
    WaveScramble::apply(bytes.data(), bytes.size());
    EXPECT_NE(bytes, original);
    WaveScramble::apply(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, original);
}

TEST(WaveScramble, RegisterKeepsChangingOverALongFile) {
    // A register that fell to zero would leave the rest of the file plain; a working one
    // gives zero bytes only in short runs (31-bit register: at most about 30 zero bits in a row).
    std::vector<uint8_t> bytes(1 << 22, 0);
    WaveScramble::apply(bytes.data(), bytes.size());
    size_t zeroRun = 0, longest = 0;
    for (uint8_t b : bytes) {
        zeroRun = b == 0 ? zeroRun + 1 : 0;
        longest = std::max(longest, zeroRun);
    }
    EXPECT_LT(longest, 32u);
}

} // namespace
} // namespace zem
