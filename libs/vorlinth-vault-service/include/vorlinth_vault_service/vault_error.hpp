#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "vorlinth_domain/error_cause.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_domain/validation_error.hpp"
#include "vorlinth_domain/workspace_error.hpp"
#include "vorlinth_storage/storage_error.hpp"
#include "vorlinth_vault_service/domain_names.hpp"

namespace vorlinth_vault_service {

using vorlinth_storage::StorageError;

namespace limits {
inline constexpr std::size_t kGroupMaxDepth = 16;
inline constexpr std::size_t kHostSearchMaxChars = 256;
}  // namespace limits

// The error of the vault service: a lower-layer error carried unchanged
// (Validation, Workspace, Storage, Io), or an entity rule it refused.
class VaultError {
public:
    // Declaration order fixes the debug names and any numbering taken from it.
    enum class Kind : std::uint8_t {
        Validation,
        Workspace,
        Storage,
        Io,
        SessionLogExportExists,
        VaultNotFound,
        DuplicateVault,
        LastVault,
        VaultMemberNotFound,
        VaultMemberPermissionDenied,
        DuplicateVaultMember,
        VaultOwnerMutationDenied,
        TeamVaultRequired,
        TooManyJumpHosts,
        SelfJumpHost,
        DuplicateJumpHost,
        CrossVaultJumpHost,
        CrossVaultSnippetPackage,
        DuplicateSnippetPackage,
        DuplicateSnippet,
        DuplicateIdentity,
        CrossVaultIdentity,
        GroupNotFound,
        CrossVaultGroup,
        GroupCycle,
        GroupDepthExceeded,
        DuplicateGroup,
        DuplicateTag,
        UnknownTag,
        TooManyGroupHosts,
        EmptyHostWorkspace,
        DuplicateWorkspaceHost,
        CrossVaultWorkspaceHosts,
        TooManyWorkspaceHosts,
        DuplicateHostReviewRequired,
        HostSearchTooLong,
    };
    static constexpr std::size_t kKindCount = 36;

    // A count found against the maximum allowed.
    struct Counts {
        std::size_t found = 0;
        std::size_t maximum = 0;
        friend bool operator==(const Counts&, const Counts&) = default;
    };

    // The wrappers: each lower-layer error converts into its variant unchanged.
    VaultError(ValidationError error)  // NOLINT(google-explicit-constructor)
        : kind_(Kind::Validation), data_(std::move(error)) {}
    VaultError(WorkspaceError error) : kind_(Kind::Workspace), data_(error) {}  // NOLINT(google-explicit-constructor)
    VaultError(StorageError error)                                              // NOLINT(google-explicit-constructor)
        : kind_(Kind::Storage), data_(std::move(error)) {}
    VaultError(IoError error) : kind_(Kind::Io), data_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

    // A rule variant without data. Kinds that carry data are built with the
    // factories below; passing one here leaves its data empty.
    VaultError(Kind kind) : kind_(kind) {}  // NOLINT(google-explicit-constructor)

    static VaultError duplicate_vault(std::string name) { return {Kind::DuplicateVault, std::move(name)}; }
    static VaultError duplicate_vault_member(std::string member) {
        return {Kind::DuplicateVaultMember, std::move(member)};
    }
    static VaultError too_many_jump_hosts(std::size_t found, std::size_t maximum) {
        return {Kind::TooManyJumpHosts, Counts{found, maximum}};
    }
    static VaultError duplicate_jump_host(std::string host) { return {Kind::DuplicateJumpHost, std::move(host)}; }
    static VaultError cross_vault_jump_host(std::string host) { return {Kind::CrossVaultJumpHost, std::move(host)}; }
    static VaultError duplicate_snippet_package(std::string name) {
        return {Kind::DuplicateSnippetPackage, std::move(name)};
    }
    static VaultError duplicate_snippet(std::string name) { return {Kind::DuplicateSnippet, std::move(name)}; }
    static VaultError duplicate_identity(std::string name) { return {Kind::DuplicateIdentity, std::move(name)}; }
    static VaultError duplicate_group(std::string name) { return {Kind::DuplicateGroup, std::move(name)}; }
    static VaultError duplicate_tag(std::string name) { return {Kind::DuplicateTag, std::move(name)}; }
    static VaultError unknown_tag(std::string name) { return {Kind::UnknownTag, std::move(name)}; }
    static VaultError too_many_group_hosts(std::size_t found, std::size_t maximum) {
        return {Kind::TooManyGroupHosts, Counts{found, maximum}};
    }
    static VaultError duplicate_workspace_host(Uuid host) { return {Kind::DuplicateWorkspaceHost, host}; }
    static VaultError too_many_workspace_hosts(std::size_t found, std::size_t maximum) {
        return {Kind::TooManyWorkspaceHosts, Counts{found, maximum}};
    }
    static VaultError duplicate_host_review_required(std::size_t found) {
        return {Kind::DuplicateHostReviewRequired, Counts{found, 0}};
    }

    Kind kind() const { return kind_; }

    // The wrapped error, when this is that wrapper; null otherwise.
    const ValidationError* validation() const { return std::get_if<ValidationError>(&data_); }
    const WorkspaceError* workspace() const { return std::get_if<WorkspaceError>(&data_); }
    const StorageError* storage() const { return std::get_if<StorageError>(&data_); }
    const IoError* io() const { return std::get_if<IoError>(&data_); }
    // The name or member text of the variants that carry one; empty otherwise.
    std::string_view name() const;
    // `found` of TooManyJumpHosts, TooManyGroupHosts, TooManyWorkspaceHosts and
    // DuplicateHostReviewRequired; `maximum` of the first three. 0 otherwise.
    std::size_t found() const;
    std::size_t maximum() const;
    // The host of DuplicateWorkspaceHost.
    std::optional<Uuid> host_id() const;

    // The English display text; a wrapper shows the inner message unchanged.
    std::string message() const;
    std::string debug(bool alternate = false) const;
    // Storage and Io report the cause of the error they hold; every other
    // variant, Validation and Workspace included, reports none.
    std::optional<ErrorCause> cause() const;

    static std::string_view kind_name(Kind kind);

    friend bool operator==(const VaultError&, const VaultError&) = default;

private:
    using Data =
        std::variant<std::monostate, ValidationError, WorkspaceError, StorageError, IoError, std::string, Counts, Uuid>;

    VaultError(Kind kind, Data data) : kind_(kind), data_(std::move(data)) {}

    Kind kind_;
    Data data_;
};

}  // namespace vorlinth_vault_service
