/*
 * Pins the exact text of the debug forms built by `quote`, `Tuple` and `Struct`. The tests start
 * with the escaping of single texts, go on to one-line forms and end with the alternate form,
 * which spreads the fields over indented lines. `Inner` serves the last two as a nested value.
 */
#include "vorlinth_domain/debug_form.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "vorlinth_domain/uuid.hpp"

namespace vorlinth_domain::debug_form {
namespace {

// A nested value with its own debug form, as an error wrapping another.
struct Inner {
    // Passing `alternate` on lets the nested value take the same layout as its owner; both forms
    // below depend on it.
    std::string debug(bool alternate) const {
        return Struct("NotFound", alternate).field("entity", std::string_view("host")).finish();
    }
};

TEST(DebugForm, QuotesTextsWithEscapes) {
    EXPECT_EQ(quote("plain"), "\"plain\"");
    EXPECT_EQ(quote("a\"b\\c\nd"), R"("a\"b\\c\nd")");
    // The length is given because a null byte would otherwise end the text after two characters.
    EXPECT_EQ(quote(std::string("\t\r\0", 3)), R"("\t\r\0")");
    // U+0085 takes two bytes in UTF-8 but is escaped as one code point.
    EXPECT_EQ(quote("\x1b[0m\x7f\u0085"), R"("\u{1b}[0m\u{7f}\u{85}")");
    EXPECT_EQ(quote("it's \u00E9 \uD55C"), "\"it's \u00E9 \uD55C\"");
    EXPECT_EQ(quote("a\xFF"), R"("a\x{ff}")");
}

TEST(DebugForm, NormalForms) {
    // Without fields there are no parentheses, in either form.
    EXPECT_EQ(Tuple("Locked", false).finish(), "Locked");
    EXPECT_EQ(Tuple("InvalidSnippetVariable", false).field(std::string("a\"b\n")).finish(),
              R"(InvalidSnippetVariable("a\"b\n"))");
    EXPECT_EQ(Struct("UnsupportedSchema", false).field("found", 30u).field("supported", 25u).finish(),
              "UnsupportedSchema { found: 30, supported: 25 }");
    EXPECT_EQ(Tuple("Storage", false).field(Inner{}).finish(), R"(Storage(NotFound { entity: "host" }))");
    // Parsed from upper case, printed in lower case and without quotes.
    const Uuid id = *Uuid::parse("67E55044-10B1-426F-9247-BB680E5FE0C8");
    EXPECT_EQ(Tuple("Host", false).field(id).finish(), "Host(67e55044-10b1-426f-9247-bb680e5fe0c8)");
    EXPECT_EQ(Tuple("Pair", false).field(true).field(std::optional<int>{}).field(std::optional<int>{7}).finish(),
              "Pair(true, None, Some(7))");
    EXPECT_EQ(Tuple("SourceNotFile", false).field(std::filesystem::path("/tmp/a\"b")).finish(),
              R"(SourceNotFile("/tmp/a\"b"))");
}

TEST(DebugForm, AlternateFormPutsEachDatumOnItsOwnIndentedLine) {
    EXPECT_EQ(Tuple("Locked", true).finish(), "Locked");
    EXPECT_EQ(Struct("FileTooLarge", true)
                  .field("entity", std::string_view("vault"))
                  .field("found", std::uint64_t{2})
                  .field("maximum", std::uint64_t{1})
                  .finish(),
              "FileTooLarge {\n"
              "    entity: \"vault\",\n"
              "    found: 2,\n"
              "    maximum: 1,\n"
              "}");
    // Even a single field gets its own line and a trailing comma.
    EXPECT_EQ(Tuple("Validation", true).field(std::string("x")).finish(), "Validation(\n    \"x\",\n)");
    // Nested values indent with their owner.
    EXPECT_EQ(Tuple("Storage", true).field(Inner{}).finish(),
              "Storage(\n"
              "    NotFound {\n"
              "        entity: \"host\",\n"
              "    },\n"
              ")");
}

}  // namespace
}  // namespace vorlinth_domain::debug_form
