/*
 * Pins down the low-level reading rules for probe text: which fields count as numbers, where a
 * line breaks into words, and which lines open a section. The section test reads one text under
 * both the Linux and the macOS rules, so their differences show side by side.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "vorlinth_monitoring/probe_numbers.hpp"
#include "vorlinth_monitoring/probe_sections.hpp"

namespace vorlinth_monitoring {
namespace {

// One plus sign and leading zeros are accepted, but the rest must be ASCII digits and fit in 64
// bits: 18446744073709551615 passes, and one more is refused instead of wrapping.
TEST(ProbeRules, UnsignedFields) {
    const std::vector<std::pair<std::string_view, std::optional<std::uint64_t>>> cases = {
        {"0", 0},
        {"+5", 5},
        {"007", 7},
        {"18446744073709551615", 18446744073709551615ull},
        {"18446744073709551616", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"-1", std::nullopt},
        {"++1", std::nullopt},
        {"1.0", std::nullopt},
        {"12kB", std::nullopt},
        {" 1", std::nullopt},
        {"\xD9\xA1", std::nullopt},  // an Arabic-Indic one
    };
    for (const auto& [field, expected] : cases)
        EXPECT_EQ(probe_unsigned(field), expected) << field;
}

// A number too large for a double, such as 1e999, is refused like a written inf.
TEST(ProbeRules, FloatFields) {
    const std::vector<std::pair<std::string_view, std::optional<double>>> cases = {
        {"12345.67", 12345.67},
        {"0", 0.0},
        {"+1.5", 1.5},
        {"1e3", 1000.0},
        {".5", 0.5},
        {"-0", 0.0},
        {"-0.0", 0.0},
        {"-1", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1e999", std::nullopt},
        {"+-1", std::nullopt},
        {"", std::nullopt},
        {"1,5", std::nullopt},
        {"0x10", std::nullopt},
        {"1.5x", std::nullopt},
    };
    for (const auto& [field, expected] : cases) {
        const auto read = probe_float(field);
        EXPECT_EQ(read, expected) << field;
        // -0.0 equals 0.0, so the comparison above would miss a negative zero; the sign needs its
        // own check.
        if (read) {
            EXPECT_FALSE(std::signbit(*read)) << field;
        }
    }
}

TEST(ProbeRules, FieldsAreSplitAtRunsOfWhiteSpace) {
    const auto words = [](std::string_view line) {
        std::vector<std::string_view> out;
        ProbeFields fields(line);
        while (const auto word = fields.next())
            out.push_back(*word);
        return out;
    };
    using Words = std::vector<std::string_view>;
    EXPECT_EQ(words("  cpu  1\t2\v3 \f4\r"), (Words{"cpu", "1", "2", "3", "4"}));
    // No-break and ideographic spaces separate as well; other bytes stay words.
    EXPECT_EQ(words("a\xC2\xA0"
                    "b\xE3\x80\x80"
                    "c \xFF\xFE d"),
              (Words{"a", "b", "c", "\xFF\xFE", "d"}));
    EXPECT_EQ(words(""), Words{});
    EXPECT_EQ(words(" \t "), Words{});
}

TEST(ProbeRules, SectionsAreSlicesOfTheOutputByHeader) {
    const std::string output =
        "MARKER\nnot a header\n__one__\na\r\n\n__two__\r\n__one__\nb\n___\n____\nc\n__unavailable__\nd\nlast\r";
    const auto linux_table = SectionTable::read(output, kLinuxSectionRules);
    using Lines = std::vector<std::string_view>;
    const auto lines_of = [](const SectionTable& table, std::string_view name) {
        const auto lines = table.lines(name);
        return Lines(lines.begin(), lines.end());
    };
    // The second __one__ adds to the first, and three underscores are too short for a header.
    EXPECT_EQ(lines_of(linux_table, "one"), (Lines{"a", "", "b", "___"}));
    EXPECT_EQ(lines_of(linux_table, "two"), Lines{}) << "a header without lines leaves no section";
    // The empty name collects lines before the first header. Under the Linux rules ____ is a
    // header with an empty name, so c lands here too, and __unavailable__ is a plain line. The
    // last line keeps its carriage return because no newline follows.
    EXPECT_EQ(lines_of(linux_table, ""), (Lines{"not a header", "c", "__unavailable__", "d", "last\r"}));
    EXPECT_EQ(lines_of(linux_table, "unavailable"), Lines{});
    EXPECT_EQ(linux_table.size(), 2u);
    // The lines must point into output itself, not into copies, so the text has to outlive the
    // table.
    for (const auto line : linux_table.lines("one"))
        EXPECT_TRUE(line.data() >= output.data() && line.data() + line.size() <= output.data() + output.size());

    const auto macos_table = SectionTable::read(output, kMacosSectionRules);
    // Under the macOS rules ____ is a plain line and __unavailable__ opens a section.
    EXPECT_EQ(lines_of(macos_table, "one"), (Lines{"a", "", "b", "___", "____", "c"}));
    EXPECT_EQ(lines_of(macos_table, "unavailable"), (Lines{"d", "last\r"}));

    EXPECT_EQ(SectionTable::read("MARKER", kLinuxSectionRules).size(), 0u);
    EXPECT_EQ(SectionTable::read("MARKER\n", kLinuxSectionRules).size(), 0u);
}

}  // namespace
}  // namespace vorlinth_monitoring
