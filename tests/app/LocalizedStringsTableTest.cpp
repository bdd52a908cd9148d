/*
 * Feeds small string tables to the parser in memory and checks that a bad line costs only itself,
 * while the entries around it still load.
 */
#include "app/LocalizedStringsTable.h"

#include <gtest/gtest.h>

namespace zem {
namespace {

TEST(LocalizedStringsTable, ReadsEntriesEscapesAndCommentsAndSkipsMalformedLines) {
    // The text opens with a UTF-8 byte order mark, mixes LF and CRLF endings, and its last entry
    // has no newline.
    const QByteArray text = "\xEF\xBB\xBF// a comment\n"
                            "\"Plain\" = \"Save\";\n"
                            "  \"Spaced\"\t=\t\"a b\" ;  // trailing comment\r\n"
                            "\"Escaped\" = \"say \\\"hi\\\" \\\\ next\\nline\";\n"
                            "\"Unknown\" = \"bad \\t escape\";\n"
                            "\"NoSemicolon\" = \"x\"\n"
                            "\"Open\" = \"never closed;\n"
                            "Bare = \"x\";\n"
                            "\"\" = \"empty key\";\n"
                            "\"Trailer\" = \"x\"; junk\n"
                            "\n"
                            "\"Japanese\" = \"保存\";\n"
                            "\"After\" = \"still read\";";
    const LocalizedStringsTable table = LocalizedStringsTable::parse(text);
    EXPECT_EQ(table.text("Plain"), "Save");
    EXPECT_EQ(table.text("Spaced"), "a b");
    EXPECT_EQ(table.text("Escaped"), "say \"hi\" \\ next\nline");
    EXPECT_EQ(table.text("Japanese"), QString::fromUtf8("保存"));
    EXPECT_EQ(table.text("After"), "still read");
    EXPECT_EQ(table.keys().size(), 5);
    // Unknown, NoSemicolon, Open, Bare, the empty key and Trailer make six; comment and blank
    // lines are not counted.
    EXPECT_EQ(table.skippedLineCount(), 6);
    EXPECT_TRUE(table.text("Unknown").isNull());
}

TEST(LocalizedStringsTable, AnEmptyTextIsAnEntryAndAMissingFileLoadsNothing) {
    const LocalizedStringsTable table = LocalizedStringsTable::parse("\"Empty\" = \"\";\n");
    EXPECT_TRUE(table.contains("Empty"));
    // A null QString is empty too, so only the contains check above tells an empty text from a
    // missing key.
    EXPECT_TRUE(table.text("Empty").isEmpty());
    EXPECT_FALSE(LocalizedStringsTable::load("/nonexistent/Localizable.strings").has_value());
}

} // namespace
} // namespace zem
