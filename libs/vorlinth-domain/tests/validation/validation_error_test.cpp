#include "vorlinth_domain/validation_error.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <vector>

namespace vorlinth_domain {
namespace {

using Kind = ValidationError::Kind;

struct Case {
    ValidationError error;
    std::string message;
    std::string debug;
    std::string alternate;
};

std::vector<Case> all_cases() {
    return {
        {ValidationError::empty("host name"), "host name must not be empty", R"(Empty { field: "host name" })",
         "Empty {\n    field: \"host name\",\n}"},
        {Kind::InvalidPort, "SSH port must be greater than zero", "InvalidPort", "InvalidPort"},
        {Kind::InvalidTmuxSessionName,
         "tmux session name must contain 1 to 64 ASCII letters, digits, underscores or hyphens",
         "InvalidTmuxSessionName", "InvalidTmuxSessionName"},
        {Kind::InvalidForwardTarget, "forward target host and port are required for local and remote rules",
         "InvalidForwardTarget", "InvalidForwardTarget"},
        {Kind::InvalidSnippetName, "snippet name must contain 1 to 80 characters", "InvalidSnippetName",
         "InvalidSnippetName"},
        {Kind::InvalidSnippetDescription, "snippet description must not exceed 500 characters",
         "InvalidSnippetDescription", "InvalidSnippetDescription"},
        {Kind::InvalidSnippetScript, "snippet script must contain 1 to 61440 bytes", "InvalidSnippetScript",
         "InvalidSnippetScript"},
        {ValidationError::invalid_snippet_variable("a\"b\n"), "snippet variable a\"b\n is invalid",
         R"(InvalidSnippetVariable("a\"b\n"))", "InvalidSnippetVariable(\n    \"a\\\"b\\n\",\n)"},
        {Kind::InvalidSnippetVariableDefinitions, "snippet variable definitions do not match the script placeholders",
         "InvalidSnippetVariableDefinitions", "InvalidSnippetVariableDefinitions"},
        {ValidationError::invalid_snippet_variable_value("port"), "snippet variable port has an invalid value",
         R"(InvalidSnippetVariableValue("port"))", "InvalidSnippetVariableValue(\n    \"port\",\n)"},
        // The name goes in unchanged: spaces and braces, no quotes.
        {ValidationError::missing_snippet_variable("my {x} var"), "snippet variable my {x} var has no value",
         R"(MissingSnippetVariable("my {x} var"))", "MissingSnippetVariable(\n    \"my {x} var\",\n)"},
        {Kind::InvalidSessionLogRetention, "session log retention must be between 1 and 365 days",
         "InvalidSessionLogRetention", "InvalidSessionLogRetention"},
        {Kind::InvalidSessionLogLimit, "session log limit must be between 1 and 500 entries", "InvalidSessionLogLimit",
         "InvalidSessionLogLimit"},
        {Kind::InvalidSessionLogHostName, "session log host name must contain 1 to 80 characters",
         "InvalidSessionLogHostName", "InvalidSessionLogHostName"},
        {Kind::InvalidSessionLogTimestamps, "session log timestamps are invalid", "InvalidSessionLogTimestamps",
         "InvalidSessionLogTimestamps"},
        {Kind::InvalidSessionLogComment,
         "session log comment must not exceed 2000 characters or contain unsafe controls", "InvalidSessionLogComment",
         "InvalidSessionLogComment"},
        {Kind::InvalidAgentFingerprint, "SSH agent fingerprint must use the SHA256:<base64> format",
         "InvalidAgentFingerprint", "InvalidAgentFingerprint"},
        {Kind::InvalidKeyFingerprint, "SSH key fingerprint must use the SHA256:<base64> format",
         "InvalidKeyFingerprint", "InvalidKeyFingerprint"},
        {Kind::InvalidIdentityProfile, "reusable Identity metadata is invalid for its authentication type",
         "InvalidIdentityProfile", "InvalidIdentityProfile"},
        {Kind::InvalidJumpChain, "stored Jump Host Chain is invalid, duplicated, or crosses a Vault boundary",
         "InvalidJumpChain", "InvalidJumpChain"},
        {Kind::InvalidGroupProxy, "stored Group proxy mode and proxy metadata are inconsistent", "InvalidGroupProxy",
         "InvalidGroupProxy"},
        {Kind::InvalidEnvironmentProfile, "environment profiles support at most 64 unique NAME=value entries",
         "InvalidEnvironmentProfile", "InvalidEnvironmentProfile"},
        {Kind::InvalidEnvironmentVariable,
         "environment variable names must use [A-Za-z_][A-Za-z0-9_]{0,63} and values must not contain controls or "
         "exceed 4096 bytes",
         "InvalidEnvironmentVariable", "InvalidEnvironmentVariable"},
        {Kind::InvalidTagName, "tag name must contain 1 to 40 characters", "InvalidTagName", "InvalidTagName"},
        {Kind::InvalidVaultName, "vault name must contain 1 to 80 characters without control characters",
         "InvalidVaultName", "InvalidVaultName"},
        {Kind::InvalidTeamMemberEmail, "team vault member email is invalid", "InvalidTeamMemberEmail",
         "InvalidTeamMemberEmail"},
        {Kind::InvalidTeamVaultOwner, "a team vault must have exactly one active owner", "InvalidTeamVaultOwner",
         "InvalidTeamVaultOwner"},
        {Kind::PersonalVaultHasMembers, "personal vaults cannot contain team members", "PersonalVaultHasMembers",
         "PersonalVaultHasMembers"},
        {Kind::TooManyTags, "an entity cannot contain more than 32 tags", "TooManyTags", "TooManyTags"},
        {Kind::InvalidSftpStartPath, "SFTP start path must not contain control characters or exceed 4096 bytes",
         "InvalidSftpStartPath", "InvalidSftpStartPath"},
        {ValidationError::invalid_utf8("host address"), "host address must be valid UTF-8 text",
         R"(InvalidUtf8 { field: "host address" })", "InvalidUtf8 {\n    field: \"host address\",\n}"},
    };
}

TEST(ValidationErrorTest, EveryVariantHasItsMessageAndDebugForms) {
    const auto cases = all_cases();
    std::set<Kind> seen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.debug);
        seen.insert(c.error.kind());
        EXPECT_EQ(c.error.message(), c.message);
        EXPECT_EQ(c.error.debug(), c.debug);
        EXPECT_EQ(c.error.debug(true), c.alternate);
        EXPECT_FALSE(c.error.cause().has_value());
        EXPECT_NE(c.message.back(), '.');
        const bool capital = c.message.starts_with("SSH") || c.message.starts_with("SFTP");
        EXPECT_EQ(std::isupper(static_cast<unsigned char>(c.message.front())) != 0, capital);
    }
    EXPECT_EQ(seen.size(), ValidationError::kKindCount);
}

TEST(ValidationErrorTest, DebugFormEscapesControlsInTheName) {
    const auto error = ValidationError::invalid_snippet_variable("t\tb\\\x1b\u0085'é");
    EXPECT_EQ(error.debug(), R"(InvalidSnippetVariable("t\tb\\\u{1b}\u{85}'é"))");
}

TEST(ValidationErrorTest, EqualityComparesKindAndDatum) {
    EXPECT_EQ(ValidationError::empty("host name"), ValidationError::empty(std::string("host name")));
    EXPECT_NE(ValidationError::empty("host name"), ValidationError::empty("username"));
    EXPECT_NE(ValidationError::empty("host name"), ValidationError::invalid_utf8("host name"));
    EXPECT_NE(ValidationError::invalid_snippet_variable("a"), ValidationError::missing_snippet_variable("a"));
    EXPECT_NE(ValidationError::invalid_snippet_variable("a"), ValidationError::invalid_snippet_variable("b"));
    EXPECT_EQ(ValidationError(Kind::InvalidPort), ValidationError(Kind::InvalidPort));
}

}  // namespace
}  // namespace vorlinth_domain
