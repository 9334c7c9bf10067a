/*
 * Builds validation errors and renders them as text, as a sentence through message() and as a
 * structured form through debug(). An error holds its kind and up to two details, field_ and
 * name_, which the factories fill to suit the kind. Both renderers switch on the kind and read
 * just the details its factory has set, so a factory and its cases in the two switches must agree.
 * Kinds without details need no factory and are built from the kind alone.
 */
#include "vorlinth_domain/validation_error.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "vorlinth_domain/debug_form.hpp"
#include "vorlinth_domain/limits.hpp"

namespace vorlinth_domain {
namespace {

using Kind = ValidationError::Kind;

// kind_name() uses the number of a Kind as the index here, so the names must stand in the order of
// the enumerators. A new kind needs its name at the same position: too many names stop the build,
// but with too few the last entries are silently empty, and two swapped names make debug() print
// the wrong one.
constexpr std::array<std::string_view, ValidationError::kKindCount> kKindNames{
    "Empty",
    "InvalidPort",
    "InvalidTmuxSessionName",
    "InvalidForwardTarget",
    "InvalidSnippetName",
    "InvalidSnippetDescription",
    "InvalidSnippetScript",
    "InvalidSnippetVariable",
    "InvalidSnippetVariableDefinitions",
    "InvalidSnippetVariableValue",
    "MissingSnippetVariable",
    "InvalidSessionLogRetention",
    "InvalidSessionLogLimit",
    "InvalidSessionLogHostName",
    "InvalidSessionLogTimestamps",
    "InvalidSessionLogComment",
    "InvalidAgentFingerprint",
    "InvalidKeyFingerprint",
    "InvalidIdentityProfile",
    "InvalidJumpChain",
    "InvalidGroupProxy",
    "InvalidEnvironmentProfile",
    "InvalidEnvironmentVariable",
    "InvalidTagName",
    "InvalidVaultName",
    "InvalidTeamMemberEmail",
    "InvalidTeamVaultOwner",
    "PersonalVaultHasMembers",
    "TooManyTags",
    "InvalidSftpStartPath",
    "InvalidUtf8",
    "DuplicateRecordId",
    "UnsafeHostText",
    "AddressWithPort",
    "InvalidHostAddress",
};

}  // namespace

// The label opens the sentence of message(), so it should read as its subject: "label" gives
// "label must not be empty".
ValidationError ValidationError::empty(std::string_view label) {
    ValidationError error(Kind::Empty);
    error.field_ = label;
    return error;
}

ValidationError ValidationError::invalid_utf8(std::string_view label) {
    ValidationError error(Kind::InvalidUtf8);
    error.field_ = label;
    return error;
}

// What is passed here lands in the middle of "snippet variable ... is invalid". The placeholder
// parser also uses it to carry a short reason where there is no name to give.
ValidationError ValidationError::invalid_snippet_variable(std::string name) {
    ValidationError error(Kind::InvalidSnippetVariable);
    error.name_ = std::move(name);
    return error;
}

// Differs from invalid_snippet_variable in what is wrong: there the definition, here the value
// given for it.
ValidationError ValidationError::invalid_snippet_variable_value(std::string name) {
    ValidationError error(Kind::InvalidSnippetVariableValue);
    error.name_ = std::move(name);
    return error;
}

ValidationError ValidationError::missing_snippet_variable(std::string name) {
    ValidationError error(Kind::MissingSnippetVariable);
    error.name_ = std::move(name);
    return error;
}

// The one factory that sets both details: the sort of record goes to field_, the repeated id to
// name_. Here kind is a word for the message, not a ValidationError::Kind.
ValidationError ValidationError::duplicate_record_id(std::string_view kind, std::string id) {
    ValidationError error(Kind::DuplicateRecordId);
    error.field_ = kind;
    error.name_ = std::move(id);
    return error;
}

ValidationError ValidationError::unsafe_host_text(std::string_view label) {
    ValidationError error(Kind::UnsafeHostText);
    error.field_ = label;
    return error;
}

// Keeps the port that was split off the address in name_, so the message can quote it: for
// "example:22" it speaks of ":22".
ValidationError ValidationError::address_with_port(std::string port) {
    ValidationError error(Kind::AddressWithPort);
    error.name_ = std::move(port);
    return error;
}

// at() checks the index, so a value outside the table throws std::out_of_range instead of reading
// past its end.
std::string_view ValidationError::kind_name(Kind kind) {
    return kKindNames.at(static_cast<std::size_t>(kind));
}

// Some bounds come from limits, while others are written into the sentences, such as 1 to 64, 80
// and 500. When one of the latter changes, its sentence has to be changed by hand.
std::string ValidationError::message() const {
    using namespace limits;
    // There is no default case, which lets a compiler with switch warnings on point out a kind
    // that has no sentence yet.
    switch (kind_) {
        case Kind::Empty:
            return fmt::format("{} must not be empty", field_);
        case Kind::InvalidPort:
            return "SSH port must be greater than zero";
        case Kind::InvalidTmuxSessionName:
            return "tmux session name must contain 1 to 64 ASCII letters, digits, underscores or hyphens";
        case Kind::InvalidForwardTarget:
            return "forward target host and port are required for local and remote rules";
        case Kind::InvalidSnippetName:
            return "snippet name must contain 1 to 80 characters";
        case Kind::InvalidSnippetDescription:
            return "snippet description must not exceed 500 characters";
        case Kind::InvalidSnippetScript:
            return fmt::format("snippet script must contain 1 to {} bytes", kSnippetScriptMaxBytes);
        case Kind::InvalidSnippetVariable:
            return fmt::format("snippet variable {} is invalid", name_);
        case Kind::InvalidSnippetVariableDefinitions:
            return "snippet variable definitions do not match the script placeholders";
        case Kind::InvalidSnippetVariableValue:
            return fmt::format("snippet variable {} has an invalid value", name_);
        case Kind::MissingSnippetVariable:
            return fmt::format("snippet variable {} has no value", name_);
        case Kind::InvalidSessionLogRetention:
            return fmt::format("session log retention must be between 1 and {} days", kSessionLogRetentionMaxDays);
        case Kind::InvalidSessionLogLimit:
            return fmt::format("session log limit must be between 1 and {} entries", kSessionLogMaxEntries);
        case Kind::InvalidSessionLogHostName:
            return "session log host name must contain 1 to 80 characters";
        case Kind::InvalidSessionLogTimestamps:
            return "session log timestamps are invalid";
        case Kind::InvalidSessionLogComment:
            return fmt::format("session log comment must not exceed {} characters or contain unsafe controls",
                               kSessionLogCommentMaxChars);
        case Kind::InvalidAgentFingerprint:
            return "SSH agent fingerprint must use the SHA256:<base64> format";
        case Kind::InvalidKeyFingerprint:
            return "SSH key fingerprint must use the SHA256:<base64> format";
        case Kind::InvalidIdentityProfile:
            return "reusable Identity metadata is invalid for its authentication type";
        case Kind::InvalidJumpChain:
            return "stored Jump Host Chain is invalid, duplicated, or crosses a Vault boundary";
        case Kind::InvalidGroupProxy:
            return "stored Group proxy mode and proxy metadata are inconsistent";
        case Kind::InvalidEnvironmentProfile:
            return fmt::format("environment profiles support at most {} unique NAME=value entries",
                               kEnvironmentMaxEntries);
        case Kind::InvalidEnvironmentVariable:
            // The doubled braces are fmt's escape and print as "{0,63}"; single ones would be
            // taken for a replacement field. The one real field is the byte limit at the end.
            return fmt::format(
                "environment variable names must use [A-Za-z_][A-Za-z0-9_]{{0,63}} and values must not contain "
                "controls or exceed {} bytes",
                kEnvironmentValueMaxBytes);
        case Kind::InvalidTagName:
            return fmt::format("tag name must contain 1 to {} characters", kTagNameMaxChars);
        case Kind::InvalidVaultName:
            return fmt::format("vault name must contain 1 to {} characters without control characters",
                               kVaultNameMaxChars);
        case Kind::InvalidTeamMemberEmail:
            return "team vault member email is invalid";
        case Kind::InvalidTeamVaultOwner:
            return "a team vault must have exactly one active owner";
        case Kind::PersonalVaultHasMembers:
            return "personal vaults cannot contain team members";
        case Kind::TooManyTags:
            return fmt::format("an entity cannot contain more than {} tags", kMaxTagsPerEntity);
        case Kind::InvalidSftpStartPath:
            return fmt::format("SFTP start path must not contain control characters or exceed {} bytes",
                               kSftpStartPathMaxBytes);
        case Kind::InvalidUtf8:
            return fmt::format("{} must be valid UTF-8 text", field_);
        case Kind::DuplicateRecordId:
            return fmt::format("more than one {} has the id {}", field_, name_);
        case Kind::UnsafeHostText:
            return fmt::format("{} must not contain white space or control characters", field_);
        case Kind::AddressWithPort:
            return fmt::format("host address must not end in a port (\":{}\"); give the port on its own", name_);
        case Kind::InvalidHostAddress:
            return "host address is neither a host name nor an IPv4 or IPv6 address";
    }
    // Reached just when kind_ holds a value that matches no case; the message is then empty.
    return {};
}

// The shape follows the details of the kind: named fields for a label, a bare value for a name,
// both named for a repeated id. The alternate flag is handed on to the form builders and makes no
// difference to a kind without details.
std::string ValidationError::debug(bool alternate) const {
    const std::string_view name = kind_name(kind_);
    switch (kind_) {
        case Kind::Empty:
        case Kind::InvalidUtf8:
        case Kind::UnsafeHostText:
            return debug_form::Struct(name, alternate).field("field", field_).finish();
        case Kind::InvalidSnippetVariable:
        case Kind::InvalidSnippetVariableValue:
        case Kind::MissingSnippetVariable:
        case Kind::AddressWithPort:
            return debug_form::Tuple(name, alternate).field(name_).finish();
        case Kind::DuplicateRecordId:
            return debug_form::Struct(name, alternate).field("kind", field_).field("id", name_).finish();
        // A new kind that carries a detail needs its own case above, or it ends up here and the
        // detail is missing from the output.
        default:
            return std::string(name);
    }
}

}  // namespace vorlinth_domain
