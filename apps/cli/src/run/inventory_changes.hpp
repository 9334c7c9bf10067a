#pragma once

#include <expected>

#include "run/run_context.hpp"
#include "vorlinth_cli/records/hosts.hpp"
#include "vorlinth_cli/records/inventory.hpp"
#include "vorlinth_storage/vault_lock.hpp"

// The subcommands that change vaults, tags, groups and hosts. Each prints one
// line built from the record as stored afterwards; none has a JSON form
// except `host-upsert`.
namespace vorlinth_cli {

// vault_tag_runners.cpp
CommandResult run_inventory_change(const RunContext& context, const VaultAdd& command);
CommandResult run_inventory_change(const RunContext& context, const VaultEdit& command);
CommandResult run_inventory_change(const RunContext& context, const VaultRemove& command);
CommandResult run_inventory_change(const RunContext& context, const TagEdit& command);
CommandResult run_inventory_change(const RunContext& context, const TagRemove& command);

// group_runners.cpp
CommandResult run_inventory_change(const RunContext& context, const GroupAdd& command);
CommandResult run_inventory_change(const RunContext& context, const GroupEdit& command);
CommandResult run_inventory_change(const RunContext& context, const GroupRemove& command);
CommandResult run_inventory_change(const RunContext& context, const GroupStartup& command);
CommandResult run_inventory_change(const RunContext& context, const GroupSftpPath& command);
CommandResult run_inventory_change(const RunContext& context, const GroupIdentity& command);
CommandResult run_inventory_change(const RunContext& context, const GroupChain& command);
CommandResult run_inventory_change(const RunContext& context, const GroupProxy& command);
CommandResult run_inventory_change(const RunContext& context, const GroupTerminalDefaults& command);

// host_record_runners.cpp
CommandResult run_inventory_change(const RunContext& context, const HostAdd& command);
CommandResult run_inventory_change(const RunContext& context, const HostRemove& command);
CommandResult run_inventory_change(const RunContext& context, const HostUpsert& command);
CommandResult run_inventory_change(const RunContext& context, const HostEdit& command);
CommandResult run_inventory_change(const RunContext& context, const HostAppearance& command);

// host_settings_runners.cpp
CommandResult run_inventory_change(const RunContext& context, const HostTerminalDefaults& command);
CommandResult run_inventory_change(const RunContext& context, const HostStartup& command);
CommandResult run_inventory_change(const RunContext& context, const HostSftpPath& command);
CommandResult run_inventory_change(const RunContext& context, const HostOrganize& command);
CommandResult run_inventory_change(const RunContext& context, const HostChain& command);
CommandResult run_inventory_change(const RunContext& context, const HostProxy& command);
CommandResult run_inventory_change(const RunContext& context, const HostAuth& command);

// The data file's change lock, held by a subcommand that reads a record and
// then writes values it worked out from it: the vault service's own calls
// take the lock again at once (it is re-entrant per thread), so the read and
// the write see the same data and no other program's change in between is
// lost.
std::expected<vorlinth_storage::VaultLockGuard, CommandError> hold_change_lock(const RunContext& context);

// The group that "--clear-group" (`clear`) or a group reference choose, by
// its id; `kept` when neither is given.
std::expected<std::optional<Uuid>, CommandError> chosen_group(const RunContext& context, bool clear,
                                                              const std::optional<std::string>& reference,
                                                              std::optional<Uuid> kept = std::nullopt);

// The proxy of "--kind", "--address", "--port" and "--username"; the
// required options are checked in that order.
template <typename Command>
std::expected<vorlinth_domain::ProxyConfig, CommandError> proxy_from_options(const Command& command) {
    if (!command.kind) return std::unexpected(CommandError("--kind is required"));
    if (!command.address) return std::unexpected(CommandError("--address is required"));
    if (!command.port) return std::unexpected(CommandError("--port is required"));
    auto proxy = vorlinth_domain::ProxyConfig::create(*command.kind, *command.address, *command.port, command.username);
    if (!proxy) return std::unexpected(CommandError(proxy.error().message()));
    return std::move(*proxy);
}

// The start-up action of "--shell", "--directory" and "--command"; none with
// "--clear".
inline std::optional<vorlinth_domain::WorkspaceStartup> startup_from_options(
    bool clear, vorlinth_domain::WorkspaceStartupShell shell, const std::optional<std::string>& directory,
    const std::optional<std::string>& command) {
    if (clear) return std::nullopt;
    return vorlinth_domain::WorkspaceStartup{shell, directory, command};
}

}  // namespace vorlinth_cli
