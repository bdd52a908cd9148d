/*
 * Compares the text of each knob formatter with a table of values, most of them at the edges where
 * a rule starts, ends or changes. The table is run once under the current locale and once under
 * one with a decimal comma, which must give the same texts. A last test checks that effect format
 * numbers lead to the right formatter, or to null when there is none.
 */
#include "ui/controls/KnobValueFormatter.h"

#include <climits>
#include <clocale>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace zem {
namespace {

struct Row {
    const char* formatter;
    int value;
    const char* text;
};

// An unknown name gives null, which expectTable() asserts on, so a misspelt row fails the test
// instead of crashing it. The parameter is a std::string so that == compares characters and not
// pointers.
std::unique_ptr<KnobValueFormatter> make(const std::string& name) {
    if (name == "plain") return std::make_unique<KnobValueFormatter>();
    if (name == "key") return std::make_unique<KeyKnobValueFormatter>();
    if (name == "root") return std::make_unique<RootKeyKnobValueFormatter>();
    if (name == "base") return std::make_unique<BaseNoteKnobValueFormatter>();
    if (name == "pan") return std::make_unique<PanKnobValueFormatter>();
    if (name == "cpan") return std::make_unique<ComplexPanKnobValueFormatter>();
    if (name == "drywet") return std::make_unique<DryWetKnobValueFormatter>();
    if (name == "tempo") return std::make_unique<TempoTimesKnobValueFormatter>();
    if (name == "reverb") return std::make_unique<ReverbTimeKnobValueFormatter>();
    if (name == "early") return std::make_unique<EarlyRefTimeKnobValueFormatter>();
    if (name == "mod") return std::make_unique<ModSpeedKnobValueFormatter>();
    if (name == "attack") return std::make_unique<AttackTimeKnobValueFormatter>();
    if (name == "low") return std::make_unique<LowFcKnobValueFormatter>();
    if (name == "high") return std::make_unique<HighFcKnobValueFormatter>();
    if (name == "emph") return std::make_unique<EmphaticPointKnobValueFormatter>();
    if (name == "tune") return std::make_unique<MasterTuneKnobValueFormatter>();
    return nullptr;
}

const Row kRows[] = {
    {"plain", 0, "0"},
    {"plain", -12, "-12"},
    {"key", 0, "C -1"},
    {"key", 11, "B -1"},
    {"key", 12, "C 0"},
    {"key", 60, "C 4"},
    {"key", 61, "C#4"},
    {"key", 127, "G 9"},
    {"key", -1, ""},
    {"key", 128, ""},
    {"root", 0, "C "},
    {"root", 1, "C#"},
    {"root", 11, "B "},
    {"root", -1, ""},
    {"root", 128, ""},
    {"base", 0, "1/1"},
    {"base", 2, "1/2T"},
    {"base", 8, "1/16T"},
    {"base", 9, "1/32"},
    {"base", 10, ""},
    {"base", -1, ""},
    {"pan", 0, "L50"},
    {"pan", 49, "L1"},
    {"pan", 50, "C"},
    {"pan", 51, "R1"},
    {"pan", 100, "R50"},
    {"cpan", 1, "L50"},
    {"cpan", 51, "C"},
    {"cpan", 101, "R50"},
    {"drywet", 0, "DRY"},
    {"drywet", 50, "50"},
    {"drywet", 100, "WET"},
    {"tempo", 0, "16"},
    {"tempo", 15, "1"},
    {"reverb", 0, "0.2"},
    {"reverb", 98, "10.0"},
    {"early", 0, "100"},
    {"early", 40, "500"},
    {"mod", 0, "0.03"},
    {"mod", 35, "1.08"},
    {"mod", 98, "2.97"},
    {"mod", 99, "3.0"},
    {"mod", 198, "12.9"},
    {"mod", 199, "13"},
    {"mod", 200, "14"},
    {"attack", 10, "10"},
    {"attack", 11, "12"},
    {"low", 0, "250"},
    {"low", 1, "500"},
    {"low", 2, "1000"},
    {"low", -1, ""},
    {"low", 3, ""},
    {"high", 0, "1000"},
    {"high", 1, "2000"},
    {"high", 2, "4000"},
    {"high", 3, ""},
    {"high", -1, ""},
    {"emph", 0, "1"},
    {"tune", 42000, "420.00"},
    {"tune", 43999, "439.99"},
    {"tune", 46000, "460.00"},
    {"pan", INT_MIN, "L2147483698"},
    {"emph", INT_MAX, "2147483648"},
    {"tempo", INT_MIN, "2147483664"},
};

void expectTable() {
    for (const Row& row : kRows) {
        const auto formatter = make(row.formatter);
        ASSERT_TRUE(formatter) << row.formatter;
        // EXPECT lets the loop go on, so one run reports every wrong row.
        EXPECT_EQ(formatter->getValueDisplay(row.value), row.text) << row.formatter << " " << row.value;
    }
}

TEST(KnobValueFormatter, EveryRuleAndItsUndefinedValues) {
    expectTable();
}

// Qt takes the process locale from the environment; the texts must not follow it.
TEST(KnobValueFormatter, TextsIgnoreADecimalCommaLocale) {
    // Copied into a string because a later setlocale() call may overwrite the buffer it returned.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const char* comma = nullptr;
    // Systems spell the encoding differently, hence both forms. A name that is not installed
    // returns null and leaves the locale unchanged.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8"})
        if (std::setlocale(LC_ALL, name)) {
            comma = name;
            break;
        }
    if (!comma) GTEST_SKIP() << "no decimal-comma locale installed";
    expectTable();
    // The locale belongs to the whole process, so later tests would inherit it. This line is
    // reached even if the table fails, since an ASSERT inside expectTable() returns only from that
    // function.
    std::setlocale(LC_ALL, before.c_str());
}

TEST(KnobValueFormatter, EffectFormatNumbers) {
    EXPECT_EQ(makeEffectFormatter(kEffectFormatNone), nullptr);
    EXPECT_EQ(makeEffectFormatter(9), nullptr);
    EXPECT_EQ(makeEffectFormatter(-1), nullptr);
    // One probe per format that tells it from the others.
    const std::pair<int, std::string> probes[] = {
        {0, "DRY"}, {0, "0.2"}, {0, "100"}, {0, "0.03"}, {11, "12"}, {1, "500"}, {1, "2000"}, {0, "1"},
    };
    // Format 1 uses the first probe, so the probes must follow the order of the format numbers. A
    // new format needs its own probe, because the index is not checked against the array's length.
    for (int format = 1; format < kEffectFormatCount; ++format) {
        const auto formatter = makeEffectFormatter(format);
        ASSERT_NE(formatter, nullptr) << format;
        const auto& [value, text] = probes[format - 1];
        EXPECT_EQ(formatter->getValueDisplay(value), text) << "format " << format;
    }
    // Both temporaries live until the end of the full expression, so equal addresses could not
    // come from reused memory.
    EXPECT_NE(makeEffectFormatter(1), makeEffectFormatter(1)) << "each knob gets its own instance";
}

} // namespace
} // namespace zem
