/*
 * Pins the wording of the JSON error messages, character for character. Found stands for a value
 * met in the input and describe puts it into words; the functions in `messages` join such words
 * with what was expected.
 */
#include "vorlinth_domain/json/messages.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace vorlinth_domain::json {
namespace {

TEST(JsonMessages, FloatsAreShortestPositionalWithWholeValuesEndingInPointZero) {
    struct Case {
        double value;
        const char* text;
    };
    // Exponents are spelt out: 1e21 gets 21 zeros before `.0`. The digits are the fewest that read
    // back as the same double, so 0.1 stays short while 0.30000000000000004 needs 17.
    const Case cases[] = {
        {22.0, "22.0"},
        {1e3, "1000.0"},
        {-0.0, "-0.0"},
        {1.5, "1.5"},
        {0.1, "0.1"},
        {-2.25, "-2.25"},
        {1e-7, "0.0000001"},
        {123456.789, "123456.789"},
        {1e21, "1000000000000000000000.0"},
        {0.30000000000000004, "0.30000000000000004"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_float(c.value), c.text) << c.text;
}

TEST(JsonMessages, FoundValuesAreDescribedInTheReadersWords) {
    EXPECT_EQ(describe(Found::null()), "null");
    EXPECT_EQ(describe(Found::of_bool(true)), "boolean `true`");
    EXPECT_EQ(describe(Found::of_unsigned(70000)), "integer `70000`");
    EXPECT_EQ(describe(Found::of_negative(-1)), "integer `-1`");
    EXPECT_EQ(describe(Found::of_float(22.0)), "floating point `22.0`");
    EXPECT_EQ(describe(Found::of_string("a\"b\n\t\x01\x7f\xc2\x85'é")), R"(string "a\"b\n\t\u{1}\u{7f}\u{85}'é")");
    EXPECT_EQ(describe(Found::sequence()), "sequence");
    EXPECT_EQ(describe(Found::map()), "map");
}

TEST(JsonMessages, FixedTexts) {
    constexpr std::array<std::string_view, 2> two{"personal", "team"};
    constexpr std::array<std::string_view, 3> three{"owner", "editor", "viewer"};
    // Two choices are joined by `or`, three are listed after `one of`.
    EXPECT_EQ(messages::unknown_variant("Team", two), "unknown variant `Team`, expected `personal` or `team`");
    EXPECT_EQ(messages::unknown_variant("admin", three),
              "unknown variant `admin`, expected one of `owner`, `editor`, `viewer`");
    EXPECT_EQ(messages::missing_field("vaults"), "missing field `vaults`");
    EXPECT_EQ(messages::duplicate_field("hosts"), "duplicate field `hosts`");
    EXPECT_EQ(messages::invalid_length(4, messages::with_elements("struct AppData", 12)),
              "invalid length 4, expected struct AppData with 12 elements");
    EXPECT_EQ(messages::with_elements("struct variant HostAuthentication::Identity", 1),
              "struct variant HostAuthentication::Identity with 1 element");
    EXPECT_EQ(messages::elements_in_sequence(0), "0 elements in sequence");
    EXPECT_EQ(messages::elements_in_sequence(1), "1 element in sequence");
    // The largest u16 is 65535, so this is the first value out of range.
    EXPECT_EQ(messages::invalid_value(Found::of_unsigned(65536), "u16"),
              "invalid value: integer `65536`, expected u16");
    EXPECT_EQ(messages::uuid_parsing_failed("x"), "UUID parsing failed: x");
}

}  // namespace
}  // namespace vorlinth_domain::json
