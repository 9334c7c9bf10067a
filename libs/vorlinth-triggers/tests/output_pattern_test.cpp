/*
 * Compiles rule patterns and checks which output lines they match, as plain text and as RE2
 * regular expressions, with and without letter case. A pattern that fails to compile carries an
 * error and matches nothing. Matching takes the line and a callback for its lower-case form, so
 * the cost of lowering is paid just when the pattern needs it. The last test counts those
 * callbacks.
 */
#include "vorlinth_triggers/output_pattern.hpp"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <string>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_triggers/rule_store.hpp"

namespace vorlinth_triggers {
namespace {

// Lowers the line up front for simplicity. The callback returns a reference to this local, which
// stays alive for the whole match.
bool pattern_finds(const CompiledPattern& pattern, std::string_view line) {
    const std::string lowered = vorlinth_domain::unicode_lower(line);
    return output_pattern_matches(pattern, line, [&]() -> const std::string& { return lowered; });
}

TEST(CompileOutputPattern, BlankPatternsAreTheErrorEmpty) {
    // The ideographic space U+3000 counts as blank as well as ASCII spaces and tabs.
    for (const bool regex : {false, true})
        for (const std::string_view blank : {"", "   ", "\t \u3000"}) {
            const CompiledPattern pattern = compile_output_pattern(blank, regex, false);
            ASSERT_TRUE(pattern.error()) << blank;
            EXPECT_EQ(pattern.error()->message, "empty");
            // The line is three spaces on purpose: the blank pattern "   " would be found in it if
            // it were searched for as text.
            EXPECT_FALSE(pattern_finds(pattern, "   ")) << "an error never matches";
        }
}

TEST(CompileOutputPattern, APatternOverTheSizeLimitIsRefused) {
    // The limit concerns the compiled size, not the length of the text: these few characters
    // repeat the whole Unicode letter class a hundred times.
    const CompiledPattern pattern = compile_output_pattern(R"(\pL{100})", true, true);
    ASSERT_TRUE(pattern.error());
    EXPECT_NE(pattern.error()->message.find("too large"), std::string::npos) << pattern.error()->message;
    // A tenth of it fits.
    EXPECT_FALSE(compile_output_pattern(R"(\pL{10})", true, true).error());
}

TEST(CompileOutputPattern, AnOpenParenthesisIsAnErrorOnlyAsARegularExpression) {
    const CompiledPattern regex = compile_output_pattern("(", true, false);
    ASSERT_TRUE(regex.error());
    // Compared in full, so a change in the wording of the regular expression error shows up here.
    EXPECT_EQ(regex.error()->message, "missing ): (");
    const CompiledPattern plain = compile_output_pattern("(", false, false);
    EXPECT_FALSE(plain.error());
    EXPECT_TRUE(pattern_finds(plain, "f(x)"));
    EXPECT_FALSE(pattern_finds(plain, "fx"));
}

TEST(CompileOutputPattern, MatchesAsTheRuleSays) {
    // "terrorize" contains "error" but is refused, so the built-in pattern looks for whole words.
    // The spaces around "  spaced  " are part of the pattern and are not trimmed, though a pattern
    // of spaces alone is an error. Hangul letters are not word characters to RE2, so "오류 발생" has
    // no boundary anywhere and the last pattern cannot match it.
    const struct {
        std::string_view pattern;
        bool regex;
        bool case_sensitive;
        std::string_view line;
        bool matches;
    } cases[] = {
        // The built-in error-output rule.
        {kErrorOutputPattern, true, false, "ERROR: x", true},
        {kErrorOutputPattern, true, false, "terrorize", false},
        {kErrorOutputPattern, true, false, "kernel panic - not syncing", true},
        {kErrorOutputPattern, true, true, "ERROR: x", false},
        // Not anchored.
        {"fail(ed)?$", true, false, "build FAILED", true},
        {"ERROR", true, false, "an error here", true},
        {"ERROR", true, true, "an error here", false},
        // Plain text: a substring, letter case folded beyond ASCII.
        {"Done", false, true, "All done", false},
        {"Done", false, false, "All DONE", true},
        {"ΣΟΦΙΑ", false, false, "σοφια says", true},
        {"ÉCHEC", false, false, "échec total", true},
        {"  spaced  ", false, true, "a  spaced  b", true},
        {"  spaced  ", false, true, "a spaced b", false},
        {".*", false, true, "anything", false},
        // RE2's \b is ASCII-only: a Hangul letter next to an ASCII one is a boundary.
        {R"(\berror\b)", true, false, "오류error", true},
        {R"(\b오류\b)", true, false, "오류 발생", false},
    };
    for (const auto& c : cases) {
        const CompiledPattern pattern = compile_output_pattern(c.pattern, c.regex, c.case_sensitive);
        // Needed before the match: a pattern with an error matches nothing, so rows expecting
        // false would pass without testing anything.
        ASSERT_FALSE(pattern.error()) << c.pattern;
        EXPECT_EQ(pattern_finds(pattern, c.line), c.matches) << c.pattern << " in " << c.line;
    }
}

TEST(CompileOutputPattern, ALowerCaseLineIsMadeOnlyForACaseInsensitivePlainPattern) {
    int lowered = 0;
    const std::string line = "Build OK";
    // The returned reference must outlive the callback, hence the static string. Its content is
    // "Build OK" lowered by hand.
    const auto lower = [&]() -> const std::string& {
        ++lowered;
        static const std::string kLowered = "build ok";
        return kLowered;
    };
    EXPECT_TRUE(output_pattern_matches(compile_output_pattern("OK", false, true), line, lower));
    EXPECT_TRUE(output_pattern_matches(compile_output_pattern("ok", true, false), line, lower));
    // Neither a case-sensitive plain pattern nor a case-insensitive regular expression asked for
    // the lower-case line.
    EXPECT_EQ(lowered, 0);
    // "BUILD" is found in "build ok", so the pattern itself is folded too, and the line is lowered
    // once.
    EXPECT_TRUE(output_pattern_matches(compile_output_pattern("BUILD", false, false), line, lower));
    EXPECT_EQ(lowered, 1);
}

}  // namespace
}  // namespace vorlinth_triggers
