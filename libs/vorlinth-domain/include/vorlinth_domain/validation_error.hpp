#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_domain/error_cause.hpp"

namespace vorlinth_domain {

// The error of every field rule, record constructor and whole-data check.
// A kind plus its data: the static label of an empty field, the name of a
// snippet variable, or a record's kind and id.
class ValidationError {
public:
    // Declaration order fixes the debug names and any numbering taken from it.
    enum class Kind : std::uint8_t {
        Empty,
        InvalidPort,
        InvalidTmuxSessionName,
        InvalidForwardTarget,
        InvalidSnippetName,
        InvalidSnippetDescription,
        InvalidSnippetScript,
        InvalidSnippetVariable,
        InvalidSnippetVariableDefinitions,
        InvalidSnippetVariableValue,
        MissingSnippetVariable,
        InvalidSessionLogRetention,
        InvalidSessionLogLimit,
        InvalidSessionLogHostName,
        InvalidSessionLogTimestamps,
        InvalidSessionLogComment,
        InvalidAgentFingerprint,
        InvalidKeyFingerprint,
        InvalidIdentityProfile,
        InvalidJumpChain,
        InvalidGroupProxy,
        InvalidEnvironmentProfile,
        InvalidEnvironmentVariable,
        InvalidTagName,
        InvalidVaultName,
        InvalidTeamMemberEmail,
        InvalidTeamVaultOwner,
        PersonalVaultHasMembers,
        TooManyTags,
        InvalidSftpStartPath,
        // A required text whose bytes are not UTF-8: such a record could be
        // written but never read back.
        InvalidUtf8,
        // Two records of one kind under one id: every reference, change and
        // removal would take either, or both.
        DuplicateRecordId,
        // A host's address or user name typed with white space or a control
        // character inside: no connection can use it.
        UnsafeHostText,
        // A host address typed with its port after it ("host:22").
        AddressWithPort,
        // A host address that is neither a host name nor an IP address.
        InvalidHostAddress,
    };
    static constexpr std::size_t kKindCount = 35;

    // A variant without data. Kinds that carry a datum are built with the
    // named factories below; passing one here leaves its datum empty.
    constexpr ValidationError(Kind kind) : kind_(kind) {}  // NOLINT(google-explicit-constructor)

    // `label` must outlive every copy of the error: pass a string literal.
    static ValidationError empty(std::string_view label);
    static ValidationError invalid_utf8(std::string_view label);
    static ValidationError invalid_snippet_variable(std::string name);
    static ValidationError invalid_snippet_variable_value(std::string name);
    static ValidationError missing_snippet_variable(std::string name);
    // `kind` ("host", "group", ...) as `label` above; `id` hyphenated.
    static ValidationError duplicate_record_id(std::string_view kind, std::string id);
    // `label` as for `empty`.
    static ValidationError unsafe_host_text(std::string_view label);
    // `port` as typed after the address.
    static ValidationError address_with_port(std::string port);

    Kind kind() const { return kind_; }
    // The label of `Empty`, `InvalidUtf8` and `UnsafeHostText`, the record
    // kind of `DuplicateRecordId`; empty for every other kind.
    std::string_view field() const { return field_; }
    // The variable name of the snippet-variable kinds, the record id of
    // `DuplicateRecordId`, the port of `AddressWithPort`; empty for every
    // other kind.
    const std::string& name() const { return name_; }

    // The English display text.
    std::string message() const;
    // `Empty { field: "host name" }`, `InvalidSnippetVariable("x")` or the bare
    // kind name; the alternate form spreads the fields over indented lines.
    std::string debug(bool alternate = false) const;
    // A broken rule has no underlying error.
    std::optional<ErrorCause> cause() const { return std::nullopt; }

    // The name of a kind as the debug form writes it.
    static std::string_view kind_name(Kind kind);

    friend bool operator==(const ValidationError& a, const ValidationError& b) {
        return a.kind_ == b.kind_ && a.field_ == b.field_ && a.name_ == b.name_;
    }

private:
    Kind kind_;
    std::string_view field_;
    std::string name_;
};

}  // namespace vorlinth_domain
