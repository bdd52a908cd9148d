/*
 * Writes small JSON files into a temporary folder and checks what the decoder makes of them. The
 * flat list from retrieveTable shows how single entries are read, and the result of retrieve shows
 * how sections are sorted and matched with their rows. Further tests cover the choice of language,
 * unreadable files, members of the wrong type and number conversion, which must not depend on the
 * C locale. The preferred language and the locale outlast a test, so whatever changes them has to
 * put them back.
 */
#include "ui/info/V9InformationDecoder.h"

#include "app/V9LocalizedMessage.h"
#include "support/TestResourceFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <clocale>
#include <gtest/gtest.h>
#include <limits>

namespace zem {
namespace {

class InformationDecoder : public ::testing::Test {
protected:
    // The language override is static. Clearing it here works even when a test has stopped at a
    // failed assertion.
    void TearDown() override { V9LocalizedMessage::setPreferredLanguagesForTesting(std::nullopt); }
    // Each call replaces the file. It is closed when f goes out of scope, after the return value
    // is built but before the caller can use the path.
    std::string write(const QByteArray& json) {
        const QString path = folder.filePath(QStringLiteral("info.json"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(json);
        return path.toStdString();
    }
    static QStringList names(const std::vector<InformationCellContent>& list) {
        QStringList out;
        for (const auto& c : list) out << c.name;
        return out;
    }
    QTemporaryDir folder;
};

TEST_F(InformationDecoder, SortsSectionsByOrderAndGathersTheirRowsByExactName) {
    const std::string path = write(R"([
        {"name": "b", "type": "section", "order": 2.9, "entext": "B"},
        {"name": "a", "type": "section", "order": 1, "entext": "A"},
        {"name": "z", "type": "section", "entext": "Z, no order"},
        {"name": "a2", "section": "a", "type": "link", "order": 2},
        {"name": "a1", "section": "a", "type": "link", "order": 1},
        {"name": "aX", "section": "A", "type": "link", "order": 0},
        {"name": "orphan", "section": "nowhere", "type": "link"},
        {"name": "b1", "section": "b", "type": "iconlink", "order": -1},
        {"name": "b", "type": "section", "order": 2, "entext": "B again"},
        {"name": "tie1", "section": "z", "type": "link", "order": 5},
        {"name": "tie2", "section": "z", "type": "link", "order": 5}
    ])");
    const InformationTableContent t = V9InformationDecoder::retrieve(path);
    // 2.9 reads as 2 and ties with the later "b", which stays after it; no order is 0.
    ASSERT_EQ(names(t.Sections), (QStringList{"z", "a", "b", "b"}));
    // The text tells the two "b" sections apart: the one with order 2.9 stands earlier in the file
    // and so comes first.
    EXPECT_EQ(t.Sections[2].text, "B");
    EXPECT_EQ(t.Sections[2].order, 2);
    EXPECT_EQ(t.Sections[0].order, 0);
    // Contents runs parallel to Sections: Contents[i] holds the rows of Sections[i]. The rows aX
    // (section "A") and orphan (section "nowhere") match no section name and appear in none of the
    // lists.
    ASSERT_EQ(t.Contents.size(), 4u);
    EXPECT_EQ(names(t.Contents[0]), (QStringList{"tie1", "tie2"})) << "file order decides ties";
    EXPECT_EQ(names(t.Contents[1]), (QStringList{"a1", "a2"})) << "exact names only";
    EXPECT_EQ(names(t.Contents[2]), QStringList{"b1"});
    EXPECT_EQ(names(t.Contents[3]), QStringList{"b1"}) << "a shared section name shows its rows under both";
    // The index is the zero-based position in the file's array, with sections counted too: b, a, z
    // and a2 take 0 to 3, so a1 has 4.
    EXPECT_EQ(t.Contents[1][0].index, 4);
}

TEST_F(InformationDecoder, TakesTheJapaneseKeysForJaAndTheEnglishOnesOtherwise) {
    // Each value spells out its key: J or E for the language, then T, D, B or L for text, detail,
    // browse and link. A mixed-up key therefore shows in the failure message.
    const std::string path = write(R"([{"name": "m", "section": "s", "type": "manual",
        "jptext": "JT", "entext": "ET", "jpdetail": "JD", "endetail": "ED", "jpbrowse": "JB", "enbrowse": "EB",
        "jplink": "JL", "enlink": "EL", "scheme": "sc", "appid": 42, "icon": "ic"}])");
    // A region such as -JP does not matter, and German, which has no keys of its own, gets the
    // English ones.
    const std::vector<std::pair<QString, bool>> cases{
        {"ja", true}, {"ja-JP", true}, {"en-GB", false}, {"de", false}, {"en", false}};
    for (const auto& [language, japanese] : cases) {
        SCOPED_TRACE(language.toStdString());
        V9LocalizedMessage::setPreferredLanguagesForTesting(QStringList{language});
        const auto table = V9InformationDecoder::retrieveTable(path);
        ASSERT_EQ(table.size(), 1u);
        const InformationCellContent& c = table[0];
        const QString p = japanese ? "J" : "E";
        EXPECT_EQ(c.text, p + "T");
        EXPECT_EQ(c.detail, p + "D");
        EXPECT_EQ(c.browse, p + "B");
        EXPECT_EQ(c.link, p + "L");
        // These three keys have no language variants, so they read the same in every pass.
        EXPECT_EQ(c.scheme, "sc");
        EXPECT_EQ(c.appid, 42);
        EXPECT_EQ(c.icon, "ic");
    }
}

// One odd input and the positions of the entries that must survive it. Positions, unlike a plain
// count, also show which elements were dropped.
struct Malformed {
    const char* what;
    QByteArray json;          // empty: no file
    std::vector<int> indexes; // of the entries read
};

class InformationDecoderMalformed : public InformationDecoder,
                                    public ::testing::WithParamInterface<Malformed> {};

TEST_P(InformationDecoderMalformed, ReadsWhatItCanWithoutACrash) {
    const Malformed& m = GetParam();
    // Passing the empty text to write would create an empty file, so this case uses the path of a
    // file that was never written.
    const std::string path =
        m.json.isEmpty() ? folder.filePath(QStringLiteral("missing.json")).toStdString() : write(m.json);
    const auto table = V9InformationDecoder::retrieveTable(path);
    std::vector<int> indexes;
    for (const auto& c : table) indexes.push_back(c.index);
    EXPECT_EQ(indexes, m.indexes);
    V9InformationDecoder::retrieve(path); // and the table builds
}

// Builds depth opening brackets followed by as many closing ones: nested(3) is [[[]]], and
// nested(1) is [] because both inner counts are 0.
QByteArray nested(int depth) {
    return "[" + QByteArray(depth - 1, '[') + QByteArray(depth - 1, ']') + "]";
}

// An element that is no object is skipped but keeps its position: a is 0, the number and the
// string take 1 and 2, and b is 3. A member of the wrong type leaves its entry in the list, while
// a number beyond the double range or 200 levels of nesting leave nothing.
INSTANTIATE_TEST_SUITE_P(
    Files, InformationDecoderMalformed,
    ::testing::Values(Malformed{"missing", "", {}}, Malformed{"not JSON", "this is no JSON", {}},
                      Malformed{"truncated", R"([{"name": "a", "type": )", {}},
                      Malformed{"top-level object", R"({"name": "a", "type": "section"})", {}},
                      Malformed{"number element", R"([{"name": "a"}, 7, "x", {"name": "b"}])", {0, 3}},
                      Malformed{"string order", R"([{"name": "a", "order": "3", "type": 5}])", {0}},
                      Malformed{"beyond the double range", R"([{"name": "a", "order": 1e400}])", {}},
                      Malformed{"200 deep", nested(200), {}}),
    [](const auto& info) {
        // A test name may hold only letters, digits and underscores, so "top-level object" becomes
        // top_level_object. The cast matters because isalnum is undefined for a negative char.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(InformationDecoder, MembersOfAnotherTypeCountAsMissingAndNumbersSaturate) {
    const auto table = V9InformationDecoder::retrieveTable(write(R"([
        {"name": 3, "section": ["s"], "order": "3", "type": {"t": 1}, "entext": null, "appid": true},
        {"order": 1e300, "appid": -1e300},
        {"order": -2.9, "appid": 2147483647.5}
    ])"));
    // All members of the first entry have a wrong type or are null, yet the entry stays, with
    // empty texts and zeros.
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].name, "");
    EXPECT_EQ(table[0].section, "");
    EXPECT_EQ(table[0].order, 0);
    EXPECT_EQ(table[0].type, "");
    EXPECT_EQ(table[0].text, "");
    EXPECT_EQ(table[0].appid, 0);
    // Converting a double outside the integer's range is undefined in C++, so 1e300 has to be
    // limited before it is converted.
    EXPECT_EQ(table[1].order, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(table[1].appid, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(table[2].order, -2) << "truncated toward zero";
    // The input lies half a unit above the largest value; truncating and limiting both give
    // 2147483647.
    EXPECT_EQ(table[2].appid, std::numeric_limits<int32_t>::max());
}

TEST_F(InformationDecoder, ReadsDecimalsUnderADecimalCommaLocale) {
    const std::string path = write(R"([{"name": "a", "type": "section", "order": 2.9},
                                       {"name": "b", "type": "section", "order": 2.1}])");
    // With a null argument setlocale just reports the current locale. The name is copied because a
    // later call may overwrite the returned text.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    // A failed setlocale changes nothing, so a skipped test leaves the locale as it was.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no decimal-comma locale is installed";
    // The foreign locale covers the decoding alone and is undone before the first assertion, so a
    // failure cannot leave it behind for later tests.
    const auto table = V9InformationDecoder::retrieveTable(path);
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].order, 2);
    EXPECT_EQ(table[1].order, 2);
}

TEST_F(InformationDecoder, ReadsInfoJsonFromTheResourceFolder) {
    // Without a path, retrieve looks for info.json in the resource folder, which this object
    // points at the fixture's folder while it lives. The helper below writes under that same name.
    test::ScopedResourceFolder resources(folder.path().toStdString());
    write(R"([{"name": "s", "type": "section"}])");
    EXPECT_EQ(V9InformationDecoder::retrieve().Sections.size(), 1u);
}

} // namespace
} // namespace zem
