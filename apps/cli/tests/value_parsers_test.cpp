/*
 * Checks the parsers that turn command-line text into typed values, by feeding each one texts it
 * must accept and texts it must refuse. Numbers and words come back as optionals, so a refusal is
 * an empty result; the mode and assignment parsers carry an error whose full text is compared
 * here. Rewording one of those messages therefore means changing these tests too. The cases share
 * no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "vorlinth_cli/values.hpp"

namespace vorlinth_cli {
namespace {

// Each width refuses what CLI11's own conversion would have bent: octal and
// hex prefixes, an empty text read as 0, and overflow clamped to the maximum.
template <typename T>
void expect_decimal_table(const std::string& maximum, const std::string& above_maximum) {
    // The same checks run once per width, so a failing line alone would not tell which; the trace
    // names the width by its maximum.
    SCOPED_TRACE(maximum);
    EXPECT_EQ(parse_decimal<T>("0"), T{0});
    EXPECT_EQ(parse_decimal<T>(maximum), std::numeric_limits<T>::max());
    // A leading zero does not switch the base: read as octal, this text would give 8.
    EXPECT_EQ(parse_decimal<T>("010"), T{10});
    EXPECT_EQ(parse_decimal<T>("+7"), T{7});
    // The last two texts exceed even 64 bits. The first of them is 2^64, which would wrap to 0 in
    // a 64-bit sum and then pass the range check of a narrower type.
    for (const std::string& bad :
         {above_maximum, std::string("-1"), std::string("1x"), std::string(""), std::string("0x16"), std::string("+"),
          std::string("++1"), std::string(" 1"), std::string("1 "), std::string("2.5"),
          std::string("18446744073709551616"), std::string("99999999999999999999999")}) {
        EXPECT_FALSE(parse_decimal<T>(bad).has_value()) << "'" << bad << "'";
    }
}

TEST(CliValueParsers, DecimalNumbersOfEveryWidth) {
    expect_decimal_table<std::uint8_t>("255", "256");
    expect_decimal_table<std::uint16_t>("65535", "65536");
    expect_decimal_table<std::uint32_t>("4294967295", "4294967296");
    expect_decimal_table<std::uint64_t>("18446744073709551615", "18446744073709551616");
}

TEST(CliValueParsers, PermissionMode) {
    // The expected bits are written in decimal: 644 in octal is 6*64 + 4*8 + 4 = 420. A fourth
    // leading digit and blanks around the text are accepted.
    for (const auto& [text, bits] : std::initializer_list<std::pair<const char*, std::uint32_t>>{
             {"644", 420}, {"0644", 420}, {" 0644 ", 420}, {"755", 493}, {"7777", 4095}, {"000", 0}}) {
        EXPECT_EQ(parse_permission_mode(text), PermissionMode{bits}) << text;
    }
    // Two digits are too few and five too many, 8 is no octal digit, and the last text uses
    // full-width digits, which are not ASCII.
    for (const char* bad : {"64", "06444", "0648", "+644", "", "   ", "0x644", "６４４"}) {
        EXPECT_EQ(parse_permission_mode(bad).error(), "permission mode must be 3 or 4 octal digits, such as 0644")
            << bad;
    }
}

TEST(CliValueParsers, EnvironmentAssignment) {
    const auto ok = [](const char* text) { return parse_environment_assignment(text).value(); };
    EXPECT_EQ(ok("TERM=xterm-256color"), (EnvironmentVariable{"TERM", "xterm-256color"}));
    // The first equals sign ends the name; later ones belong to the value.
    EXPECT_EQ(ok("A=b=c"), (EnvironmentVariable{"A", "b=c"}));
    // Blanks are trimmed around the name only; the next case keeps them in the value.
    EXPECT_EQ(ok(" PATH =x"), (EnvironmentVariable{"PATH", "x"}));
    EXPECT_EQ(ok("A= x "), (EnvironmentVariable{"A", " x "}));
    EXPECT_EQ(ok("A="), (EnvironmentVariable{"A", ""}));
    EXPECT_EQ(parse_environment_assignment("TERM").error(), "environment variables must use NAME=value");
    for (const char* bad : {"1A=x", "=x", "A-B=x", "A=\x1b[31m"}) {
        EXPECT_EQ(parse_environment_assignment(bad).error(),
                  "environment variable names must use [A-Za-z_][A-Za-z0-9_]{0,63} and values must not contain "
                  "controls or exceed 4096 bytes")
            << bad;
    }
    // The limit counts the value alone: 4096 bytes pass although the whole text, with "A=", is
    // 4098 long.
    EXPECT_FALSE(parse_environment_assignment("A=" + std::string(4097, 'x')).has_value());
    EXPECT_TRUE(parse_environment_assignment("A=" + std::string(4096, 'x')).has_value());
}

TEST(CliValueParsers, SnippetAssignment) {
    EXPECT_EQ(parse_snippet_assignment("_x=1").value(), (SnippetAssignment{"_x", "1"}));
    EXPECT_EQ(parse_snippet_assignment("x=").value(), (SnippetAssignment{"x", ""}));
    EXPECT_EQ(parse_snippet_assignment("x=a=b").value(), (SnippetAssignment{"x", "a=b"}));
    EXPECT_EQ(parse_snippet_assignment("x= a ").value(), (SnippetAssignment{"x", " a "}));
    EXPECT_EQ(parse_snippet_assignment("x").error(), "snippet variables must use name=value");
    // Unlike an environment name, a snippet name is not trimmed, so the leading blank is refused.
    for (const char* bad : {"na-me=x", "=x", "9x=1", " x=1"}) {
        EXPECT_EQ(parse_snippet_assignment(bad).error(), "snippet variable names use letters, digits, and underscores")
            << bad;
    }
}

TEST(CliValueParsers, ChoiceVariable) {
    EXPECT_EQ(parse_choice_variable("size=small,large").value(), (ChoiceVariable{"size", {"small", "large"}}));
    // Options are trimmed and blank ones dropped, so the doubled and trailing commas add nothing.
    EXPECT_EQ(parse_choice_variable("size= small ,, large ,").value(), (ChoiceVariable{"size", {"small", "large"}}));
    EXPECT_EQ(parse_choice_variable("size=one").value(), (ChoiceVariable{"size", {"one"}}));
    for (const char* bad : {"size=", "size= , ,"}) {
        EXPECT_EQ(parse_choice_variable(bad).error(), "choice variables require name=option1,option2") << bad;
    }
    // Faults in the assignment itself give the snippet parser's messages, not the one about
    // options.
    EXPECT_EQ(parse_choice_variable("size").error(), "snippet variables must use name=value");
    EXPECT_EQ(parse_choice_variable("9size=a").error(), "snippet variable names use letters, digits, and underscores");
}

TEST(CliValueParsers, WordListsInDeclaredOrder) {
    EXPECT_EQ(parse_cli_word<CliAuthMethod>("keyboard-interactive"), CliAuthMethod::KeyboardInteractive);
    EXPECT_EQ(parse_cli_word<HostTerminalTheme>("high-contrast"), HostTerminalTheme::HighContrast);
    EXPECT_EQ(parse_cli_word<SshAgentBackend>("open-ssh"), SshAgentBackend::OpenSsh);
    EXPECT_EQ(parse_cli_word<CliLocalShell>("posix"), CliLocalShell::Posix);
    // Matching is case-sensitive, and an unknown word gives an empty result instead of a default.
    EXPECT_EQ(parse_cli_word<CliAuthMethod>("Password"), std::nullopt);
    EXPECT_EQ(parse_cli_word<SshAgentBackend>("openSsh"), std::nullopt);
    // The opposite direction: from the enumerator to its hyphenated word.
    EXPECT_EQ(cli_word(WorkspaceStartupShell::PowerShell), "power-shell");
    EXPECT_EQ(cli_word(ProxyKind::HttpConnect), "http-connect");
}

}  // namespace
}  // namespace vorlinth_cli
