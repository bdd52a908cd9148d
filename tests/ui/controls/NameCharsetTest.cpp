/*
 * Checks the conversion of names between the instrument's single-byte codes and the display's
 * multi-byte text, in both directions. Three codes are translated, the rest pass through, and only
 * the display direction trims trailing blanks.
 */
#include "ui/controls/NameCharset.h"

#include <gtest/gtest.h>
#include <string>

namespace zem {
namespace {

TEST(NameCharset, TheThreeSpecialCodesBothWays) {
    EXPECT_EQ(toDisplayCharset("\x7E\x5C"), "\xE2\x86\x92\xC2\xA5");
    EXPECT_EQ(toInstrumentCharset("\xE2\x86\x92\xC2\xA5"), "\x7E\x5C");
    EXPECT_EQ(toDisplayCharset("\x7F"), "\xE2\x86\x90");
    EXPECT_EQ(toInstrumentCharset("\xE2\x86\x90"), "\x7F");
    EXPECT_EQ(toInstrumentCharset("A\xC2\xA5\xC2\xA5 B\xE2\x86\x90"), "A\x5C\x5C B\x7F");
}

// A name made of blanks alone is kept whole, whereas blanks after a letter are cut.
TEST(NameCharset, TrailingBlanks) {
    EXPECT_EQ(toDisplayCharset("AB  "), "AB");
    EXPECT_EQ(toDisplayCharset(" A B "), " A B");
    EXPECT_EQ(toDisplayCharset("   "), "   ");
    EXPECT_EQ(toDisplayCharset(""), "");
    EXPECT_EQ(toInstrumentCharset("AB  "), "AB  ") << "blanks are the rename field's business";
    EXPECT_EQ(toInstrumentCharset(""), "");
}

// The near misses differ from a translated sequence in the last byte only, so matching on a prefix
// would fail here.
TEST(NameCharset, OtherBytesPassUnchanged) {
    EXPECT_EQ(toInstrumentCharset("Grand Piano 1"), "Grand Piano 1");
    EXPECT_EQ(toDisplayCharset("\x80\xA5\xFF"), "\x80\xA5\xFF");
    EXPECT_EQ(toInstrumentCharset("\xC2\xA6\xE2\x86\x91"), "\xC2\xA6\xE2\x86\x91") << "neighbours untouched";
    EXPECT_EQ(toInstrumentCharset("\xE2\x86"), "\xE2\x86") << "a cut sequence stays";
}

// The letter behind the code keeps the blank, 0x20, from being a trailing one that the display
// direction would trim.
TEST(NameCharset, EveryPrintableCodeRoundTrips) {
    for (int c = 0x20; c <= 0x7E; ++c) {
        const std::string name = std::string(1, char(c)) + "A";
        EXPECT_EQ(toInstrumentCharset(toDisplayCharset(name)), name) << "code " << c;
    }
    EXPECT_EQ(toInstrumentCharset(toDisplayCharset("\x7F")), "\x7F");
}

} // namespace
} // namespace zem
