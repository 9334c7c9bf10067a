/*
 * Changes the settings that hosts can inherit from their group, one call per setting, and turns
 * jump host references into ids. The service methods hand a closure to one shared routine that
 * locks the vault, loads it, finds the group, runs the closure on a copy of that group and saves
 * the copy. An error at any step returns before the save, so the stored group stays as it was.
 * Proxy, startup and environment values are checked before the lock, while checks against other
 * records run inside the closure.
 */
#include <utility>

#include "group_rules.hpp"
#include "service_support.hpp"
#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/limits.hpp"
#include "vorlinth_storage/entity_writers.hpp"
#include "vorlinth_vault_service/field_checks.hpp"
#include "vorlinth_vault_service/host_resolution.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// The setters of one group default at a time. Each replaces its fields with
// exactly the values given (absent clears) and checks them on the data read
// under the lock that its write holds.
namespace vorlinth_vault_service {
using namespace vorlinth_domain;

namespace {

namespace support = service_support;

using service_support::checked;

// Loads under the caller's lock, finds the group, lets `change` set its
// fields on that data, and stores it.
template <typename Change>
VaultResult<Group> change_group(const vorlinth_storage::VaultHandle& handle, std::string_view reference,
                                Change change) {
    // Held until the function returns, so the load, the checks and the save see one state of the
    // vault.
    const auto lock = VL_TRY(support::lock(handle));
    AppData data = VL_TRY(support::load(handle));
    Group group = VL_TRY(group_rules::find_group_ref(data, reference));
    // The group is a copy and the data still holds the old one here, so a check that needs the new
    // values must put them in place itself, as check_inheriting_chains does.
    VL_TRY_VOID(change(data, group));
    VL_TRY_VOID(support::save_change(handle, std::move(data), vorlinth_storage::changes::update_group, group));
    return group;
}

// Every host of the vault that inherits its chain must still have a sound
// one with `changed` in place.
VaultResult<void> check_inheriting_chains(const AppData& data, const Group& changed) {
    const AppData after = group_rules::with_group_replaced(data, changed);
    for (const Host& host : after.hosts) {
        // Hosts with a chain of their own are unaffected by the group and are skipped. The rest of
        // the vault is checked, not just direct members, because groups nest.
        if (host.vault_id != changed.vault_id || !host.inherit_jump_chain) {
            continue;
        }
        const Host effective = VL_TRY(resolve_effective_host(after, host));
        VL_TRY_VOID(validate_jump_hosts(after, host.vault_id, host.id, effective.jump_host_ids));
    }
    return {};
}

}  // namespace

VaultResult<std::vector<Uuid>> resolve_jump_host_references(const AppData& data, const Uuid& vault_id,
                                                            const std::optional<Uuid>& host_id,
                                                            const std::vector<std::string>& references) {
    // The count is refused before any lookup, so an oversized list costs no searches.
    if (references.size() > vorlinth_domain::limits::kMaxJumpHosts) {
        return std::unexpected(
            VaultError::too_many_jump_hosts(references.size(), vorlinth_domain::limits::kMaxJumpHosts));
    }
    std::vector<Uuid> ids;
    for (const std::string& reference : references) {
        const Host* hop = support::find_by_reference(data.hosts, reference);
        if (hop == nullptr) {
            return std::unexpected(support::not_found("jump host"));
        }
        // The ids keep the order of the references, which is the order of the hops.
        ids.push_back(hop->id);
    }
    VL_TRY_VOID(validate_jump_hosts(data, vault_id, host_id, ids));
    return ids;
}

VaultResult<Group> VaultService::set_group_proxy(std::string_view reference, GroupProxyMode mode,
                                                 std::optional<ProxyConfig> proxy) const {
    // The mode says "proxy" exactly when a proxy is given.
    if ((mode == GroupProxyMode::Proxy) != proxy.has_value()) {
        // Both mismatches end here: mode Proxy without a proxy compares true with false, and any
        // other mode with a proxy compares false with true.
        return std::unexpected(VaultError(ValidationError(ValidationError::Kind::InvalidGroupProxy)));
    }
    if (proxy) {
        VL_TRY_VOID(checked(validate_proxy_config(*proxy)));
    }
    return change_group(handle_, reference, [&](const AppData&, Group& group) -> VaultResult<void> {
        group.proxy_mode = mode;
        group.proxy = std::move(proxy);
        return {};
    });
}

VaultResult<Group> VaultService::set_group_startup(std::string_view reference,
                                                   std::optional<WorkspaceStartup> startup) const {
    if (startup) {
        VL_TRY_VOID(checked(validate_workspace_startup(*startup)));
    }
    return change_group(handle_, reference, [&](const AppData&, Group& group) -> VaultResult<void> {
        group.startup = std::move(startup);
        return {};
    });
}

VaultResult<Group> VaultService::set_group_identity(std::string_view reference, std::optional<Uuid> identity_id) const {
    return change_group(handle_, reference, [&](const AppData& data, Group& group) -> VaultResult<void> {
        // An absent id skips the lookup and clears the group's identity. A given one must exist in
        // the data loaded under this lock and belong to the group's vault.
        if (identity_id) {
            const Identity* identity = support::find_by_id(data.identities, *identity_id);
            if (identity == nullptr) {
                return std::unexpected(support::not_found("identity"));
            }
            if (identity->vault_id != group.vault_id) {
                return std::unexpected(VaultError(VaultError::Kind::CrossVaultIdentity));
            }
        }
        group.identity_id = identity_id;
        return {};
    });
}

VaultResult<Group> VaultService::set_group_jump_chain(std::string_view reference,
                                                      std::optional<std::vector<std::string>> jump_hosts) const {
    return change_group(handle_, reference, [&](const AppData& data, Group& group) -> VaultResult<void> {
        // Absent and empty differ: absent leaves the field unset, while an empty list goes through
        // the resolver and, if accepted, is stored as a chain that is present but has no hops.
        group.jump_host_ids.reset();
        if (jump_hosts) {
            group.jump_host_ids = VL_TRY(resolve_jump_host_references(data, group.vault_id, std::nullopt, *jump_hosts));
        }
        // Runs after clearing as well, since the hosts that inherited the old chain then resolve
        // to something else.
        return check_inheriting_chains(data, group);
    });
}

VaultResult<Group> VaultService::set_group_terminal_settings(
    std::string_view reference, std::optional<HostTerminalProtocol> protocol,
    std::optional<std::vector<EnvironmentVariable>> environment,
    std::optional<HostTerminalTheme> terminal_theme) const {
    if (environment) {
        VL_TRY_VOID(checked(validate_environment(*environment)));
    }
    return change_group(handle_, reference, [&](const AppData&, Group& group) -> VaultResult<void> {
        // All three fields are overwritten together, so a caller that changes one must pass the
        // current values of the others.
        group.default_protocol = protocol;
        group.environment = std::move(environment);
        group.terminal_theme = terminal_theme;
        return {};
    });
}

VaultResult<Group> VaultService::set_group_sftp_start_path(std::string_view reference,
                                                           std::optional<std::string> path) const {
    return change_group(handle_, reference, [&](const AppData&, Group& group) -> VaultResult<void> {
        // The path is normalized inside the closure, so an unknown group is reported before a bad
        // path.
        group.sftp_start_path = VL_TRY(checked(normalize_sftp_start_path(std::move(path))));
        return {};
    });
}

}  // namespace vorlinth_vault_service
