/*
 * Fixes what a ValidationError shows and when two of them are equal. One test walks through all
 * kinds by number and checks rules common to their messages; the others compare exact texts. A
 * message carries the datum as it stands, while the debug form quotes and escapes it, so both are
 * written out side by side.
 */
#include "vorlinth_domain/validation_error.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <vector>

#include "test_support/error_texts.hpp"

namespace vorlinth_domain {
namespace {

using Kind = ValidationError::Kind;

// Every case follows the house rules of messages: a text without a final
// full stop that starts in lower case unless it starts with SSH or SFTP; no
// case has a cause.
TEST(ValidationErrorTest, EveryCaseHasALowerCaseTextWithoutAFullStop) {
    std::vector<ValidationError> one_of_each;
    // Relies on the enumerators running without gaps from 0 to kKindCount - 1, since each number
    // is cast straight to a Kind. The errors are built from the kind alone, without a datum.
    for (std::size_t i = 0; i < ValidationError::kKindCount; ++i)
        one_of_each.emplace_back(static_cast<Kind>(i));
    test_support::expect_every_case_has_a_text(one_of_each, ValidationError::kKindCount);
    for (const ValidationError& error : one_of_each) {
        const std::string message = error.message();
        SCOPED_TRACE(message);
        const bool capital = message.starts_with("SSH") || message.starts_with("SFTP");
        // Comparing the two flags checks both directions: a capital needs one of the two prefixes,
        // and a text with such a prefix starts with a capital. The cast is needed because
        // std::isupper is undefined for a negative char.
        EXPECT_EQ(std::isupper(static_cast<unsigned char>(message.front())) != 0, capital);
        EXPECT_FALSE(error.cause().has_value());
    }
}

TEST(ValidationErrorTest, TheDataCasesShowTheirDatumAndTheLimitsComeFromTheirConstants) {
    // An entry gives the error, its message and its one-line debug form, and in some cases the
    // indented form as well. Limits such as 61440 bytes or 32 tags are spelled out, so a message
    // with another number fails. The datum a"b plus a line feed appears raw in the message and as
    // \" and \n in the debug form.
    test_support::expect_error_texts<ValidationError>({
        {ValidationError::empty("host name"), "host name must not be empty", R"(Empty { field: "host name" })",
         "Empty {\n    field: \"host name\",\n}"},
        {Kind::InvalidPort, "SSH port must be greater than zero", "InvalidPort", "InvalidPort"},
        {Kind::InvalidSnippetScript, "snippet script must contain 1 to 61440 bytes", "InvalidSnippetScript"},
        {ValidationError::invalid_snippet_variable("a\"b\n"), "snippet variable a\"b\n is invalid",
         R"(InvalidSnippetVariable("a\"b\n"))", "InvalidSnippetVariable(\n    \"a\\\"b\\n\",\n)"},
        {ValidationError::invalid_snippet_variable_value("port"), "snippet variable port has an invalid value",
         R"(InvalidSnippetVariableValue("port"))"},
        // The name goes in unchanged: spaces and braces, no quotes.
        {ValidationError::missing_snippet_variable("my {x} var"), "snippet variable my {x} var has no value",
         R"(MissingSnippetVariable("my {x} var"))"},
        {Kind::InvalidEnvironmentVariable,
         "environment variable names must use [A-Za-z_][A-Za-z0-9_]{0,63} and values must not contain controls or "
         "exceed 4096 bytes",
         "InvalidEnvironmentVariable"},
        {Kind::TooManyTags, "an entity cannot contain more than 32 tags", "TooManyTags"},
        {Kind::InvalidSftpStartPath, "SFTP start path must not contain control characters or exceed 4096 bytes",
         "InvalidSftpStartPath"},
        {ValidationError::invalid_utf8("host address"), "host address must be valid UTF-8 text",
         R"(InvalidUtf8 { field: "host address" })", "InvalidUtf8 {\n    field: \"host address\",\n}"},
        {ValidationError::duplicate_record_id("forward rule", "67e55044-10b1-426f-9247-bb680e5fe0c8"),
         "more than one forward rule has the id 67e55044-10b1-426f-9247-bb680e5fe0c8",
         R"(DuplicateRecordId { kind: "forward rule", id: "67e55044-10b1-426f-9247-bb680e5fe0c8" })",
         "DuplicateRecordId {\n    kind: \"forward rule\",\n    id: \"67e55044-10b1-426f-9247-bb680e5fe0c8\",\n}"},
    });
}

TEST(ValidationErrorTest, DebugFormEscapesControlsInTheName) {
    const auto error = ValidationError::invalid_snippet_variable("t\tb\\\x1b\u0085'é");
    EXPECT_EQ(error.debug(), R"(InvalidSnippetVariable("t\tb\\\u{1b}\u{85}'é"))");
}

// The first pair builds the same field name from a literal and from a std::string, so content
// decides. The others differ in one part at a time; for a duplicate id, the record kind and the id
// each suffice to make two errors unequal.
TEST(ValidationErrorTest, EqualityComparesKindAndDatum) {
    EXPECT_EQ(ValidationError::empty("host name"), ValidationError::empty(std::string("host name")));
    EXPECT_NE(ValidationError::empty("host name"), ValidationError::empty("username"));
    EXPECT_NE(ValidationError::empty("host name"), ValidationError::invalid_utf8("host name"));
    EXPECT_NE(ValidationError::invalid_snippet_variable("a"), ValidationError::missing_snippet_variable("a"));
    EXPECT_NE(ValidationError::invalid_snippet_variable("a"), ValidationError::invalid_snippet_variable("b"));
    EXPECT_NE(ValidationError::duplicate_record_id("host", "a"), ValidationError::duplicate_record_id("group", "a"));
    EXPECT_NE(ValidationError::duplicate_record_id("host", "a"), ValidationError::duplicate_record_id("host", "b"));
    EXPECT_EQ(ValidationError(Kind::InvalidPort), ValidationError(Kind::InvalidPort));
}

}  // namespace
}  // namespace vorlinth_domain
