/*
 * Gives an error of the vault service its readable forms: a message, a debug text and an
 * underlying cause. An error is a kind plus one variant payload, and the kind decides which
 * payload accessor the switches read. The accessors answer with an empty value, zero or nullopt
 * when the variant holds another type, so a mismatch yields thinner text instead of an exception.
 * The name table feeds the debug text and is the fallback of the message.
 */
#include "vorlinth_vault_service/vault_error.hpp"

#include <fmt/format.h>

#include <array>

#include "vorlinth_domain/debug_form.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;
namespace {

// kind_name uses the numeric value of a Kind as the index here, so the entries must stand in the
// order of the enum. A new kind goes at the same place in both: surplus names do not compile, but
// a missing one shifts the names after the gap and leaves an empty string at the end.
constexpr std::array<std::string_view, VaultError::kKindCount> kNames = {
    "Validation",
    "Workspace",
    "Storage",
    "Io",
    "SessionLogExportExists",
    "VaultNotFound",
    "DuplicateVault",
    "LastVault",
    "VaultMemberNotFound",
    "VaultMemberPermissionDenied",
    "DuplicateVaultMember",
    "VaultOwnerMutationDenied",
    "TeamVaultRequired",
    "TooManyJumpHosts",
    "SelfJumpHost",
    "DuplicateJumpHost",
    "CrossVaultJumpHost",
    "CrossVaultSnippetPackage",
    "DuplicateSnippetPackage",
    "DuplicateSnippet",
    "DuplicateIdentity",
    "CrossVaultIdentity",
    "GroupNotFound",
    "CrossVaultGroup",
    "GroupCycle",
    "GroupDepthExceeded",
    "DuplicateGroup",
    "DuplicateTag",
    "UnknownTag",
    "TooManyGroupHosts",
    "EmptyHostWorkspace",
    "DuplicateWorkspaceHost",
    "CrossVaultWorkspaceHosts",
    "TooManyWorkspaceHosts",
    "DuplicateHostReviewRequired",
    "HostSearchTooLong",
};

}  // namespace

std::string_view VaultError::kind_name(Kind kind) {
    // A value cast from outside the enum must not read past the table.
    const auto index = static_cast<std::size_t>(kind);
    return index < kNames.size() ? kNames[index] : std::string_view{};
}

// The view points into this error's own payload, so it must not outlive the error. An empty result
// means the payload is no string, or an empty one.
std::string_view VaultError::name() const {
    if (const auto* text = std::get_if<std::string>(&data_)) return *text;
    return {};
}

// Zero stands both for a stored count of zero and for a payload that is not Counts.
std::size_t VaultError::found() const {
    if (const auto* counts = std::get_if<Counts>(&data_)) return counts->found;
    return 0;
}

std::size_t VaultError::maximum() const {
    if (const auto* counts = std::get_if<Counts>(&data_)) return counts->maximum;
    return 0;
}

std::optional<Uuid> VaultError::host_id() const {
    if (const auto* id = std::get_if<Uuid>(&data_)) return *id;
    return std::nullopt;
}

std::string VaultError::message() const {
    using K = Kind;
    // There is no default label, so compilers that warn about unhandled enum values can point out
    // a kind added without a message.
    switch (kind_) {
        case K::Validation:
            // These four kinds carry an inner error and pass on its message; the pointer is null
            // when the payload is of another type, which gives empty text.
            return validation() ? validation()->message() : std::string();
        case K::Workspace:
            return workspace() ? workspace()->message() : std::string();
        case K::Storage:
            return storage() ? storage()->message() : std::string();
        case K::Io:
            return io() ? io()->message() : std::string();
        case K::SessionLogExportExists:
            return "session log export destination already exists";
        case K::VaultNotFound:
            return "vault was not found";
        case K::DuplicateVault:
            return fmt::format("a vault named {} already exists", name());
        case K::LastVault:
            return "the last vault cannot be removed";
        case K::VaultMemberNotFound:
            return "team vault member was not found";
        case K::VaultMemberPermissionDenied:
            return "only the active team vault owner can manage members";
        case K::DuplicateVaultMember:
            return fmt::format("team vault already contains member {}", name());
        case K::VaultOwnerMutationDenied:
            return "the team vault owner cannot be removed or reassigned";
        case K::TeamVaultRequired:
            return "this operation requires a team vault";
        case K::TooManyJumpHosts:
            // With found 9 and maximum 8 this reads: jump chain has 9 hosts; the maximum is 8.
            return fmt::format("jump chain has {} hosts; the maximum is {}", found(), maximum());
        case K::SelfJumpHost:
            return "host cannot use itself as a jump host";
        case K::DuplicateJumpHost:
            return fmt::format("jump host {} appears more than once", name());
        case K::CrossVaultJumpHost:
            return fmt::format("jump host {} belongs to a different vault", name());
        case K::CrossVaultSnippetPackage:
            return "snippet package belongs to a different vault";
        case K::DuplicateSnippetPackage:
            return fmt::format("a snippet package named {} already exists", name());
        case K::DuplicateSnippet:
            return fmt::format("a snippet named {} already exists", name());
        case K::DuplicateIdentity:
            return fmt::format("an identity named {} already exists", name());
        case K::CrossVaultIdentity:
            return "identity belongs to a different vault";
        case K::GroupNotFound:
            return "group was not found";
        case K::CrossVaultGroup:
            return "group belongs to a different vault";
        case K::GroupCycle:
            return "group hierarchy contains a cycle";
        case K::GroupDepthExceeded:
            // The limit is read from the domain constant, not from the payload, so the text
            // follows a change of the constant.
            return fmt::format("group hierarchy exceeds {} levels", limits::kGroupMaxDepth);
        case K::DuplicateGroup:
            return fmt::format("a group named {} already exists under the same parent", name());
        case K::DuplicateTag:
            return fmt::format("a tag named {} already exists", name());
        case K::UnknownTag:
            return fmt::format("tag {} is not registered in this vault", name());
        case K::TooManyGroupHosts:
            return fmt::format("group contains {} hosts; a workspace supports at most {} tabs", found(), maximum());
        case K::EmptyHostWorkspace:
            return "a multi-host workspace requires at least one host";
        case K::DuplicateWorkspaceHost:
            return fmt::format("host {} appears more than once in the multi-host workspace",
                               host_id().value_or(Uuid{}).hyphenated());
        case K::CrossVaultWorkspaceHosts:
            return "all hosts in a multi-host workspace must belong to the same vault";
        case K::TooManyWorkspaceHosts:
            return fmt::format("workspace selection contains {} hosts; the maximum is {}", found(), maximum());
        case K::DuplicateHostReviewRequired:
            return fmt::format("host creation requires explicit review of {} possible duplicate(s)", found());
        case K::HostSearchTooLong:
            return fmt::format("host search must not exceed {} characters", limits::kHostSearchMaxChars);
    }
    // Reached only by a value that matches no label above; past the end of the name table the
    // result is an empty string.
    return std::string(kind_name(kind_));
}

// Writes the kind's name followed by its payload: the bare value in tuple form, labelled fields in
// struct form, and the name alone for kinds that have no case of their own. The alternate flag is
// handed on to the debug_form builders.
std::string VaultError::debug(bool alternate) const {
    using debug_form::Struct;
    using debug_form::Tuple;
    const std::string_view kind = kind_name(kind_);
    switch (kind_) {
        case Kind::Validation:
        case Kind::Workspace:
        case Kind::Storage:
        case Kind::Io: {
            Tuple tuple(kind, alternate);
            std::visit(
                [&](const auto& inner) {
                    using T = std::decay_t<decltype(inner)>;
                    // The lambda is compiled for every type the variant can hold, so the filter
                    // keeps payloads such as Counts away from this call of field. If one of them
                    // is held here, the tuple is finished without a field.
                    if constexpr (std::is_same_v<T, ValidationError> || std::is_same_v<T, WorkspaceError> ||
                                  std::is_same_v<T, StorageError> || std::is_same_v<T, IoError>) {
                        tuple.field(inner);
                    }
                },
                data_);
            return tuple.finish();
        }
        case Kind::DuplicateVault:
        case Kind::DuplicateVaultMember:
        case Kind::DuplicateSnippetPackage:
        case Kind::DuplicateSnippet:
        case Kind::DuplicateIdentity:
        case Kind::DuplicateGroup:
        case Kind::DuplicateTag:
        case Kind::UnknownTag:
            return Tuple(kind, alternate).field(name()).finish();
        case Kind::DuplicateJumpHost:
        case Kind::CrossVaultJumpHost:
            return Struct(kind, alternate).field("host", name()).finish();
        case Kind::TooManyJumpHosts:
        case Kind::TooManyGroupHosts:
        case Kind::TooManyWorkspaceHosts:
            return Struct(kind, alternate).field("found", found()).field("maximum", maximum()).finish();
        case Kind::DuplicateHostReviewRequired:
            return Struct(kind, alternate).field("found", found()).finish();
        case Kind::DuplicateWorkspaceHost:
            return Struct(kind, alternate).field("host", host_id().value_or(Uuid{})).finish();
        // Kinds listed nowhere above print their name only. A new kind with a payload lands here
        // too, and its details stay out of the debug text until it gets a case.
        default:
            return std::string(kind);
    }
}

// Only storage and I/O errors can lead to a deeper cause. Validation and workspace errors yield
// nullopt although they too wrap an inner error.
std::optional<ErrorCause> VaultError::cause() const {
    if (const StorageError* inner = storage()) return inner->cause();
    if (const IoError* inner = io()) return inner->cause();
    return std::nullopt;
}

}  // namespace vorlinth_vault_service
