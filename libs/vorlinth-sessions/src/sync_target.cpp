/*
 * Turns sync settings into a target, either a file or an SFTP host, and turns that target into the
 * context the exchange code syncs with. build_sync_target checks the settings and puts the vault
 * and the state file path into the target, so the later steps need no settings. An empty optional
 * means there is nothing to sync with yet, while an error comes only from taking the runtime.
 */
#include "vorlinth_sessions/sync_target.hpp"

#include "vorlinth_domain/text.hpp"
#include "vorlinth_exchange/sync_state.hpp"
#include "vorlinth_sessions/credentials.hpp"

namespace vorlinth_sessions {

std::filesystem::path sync_state_file(const vorlinth_vault_service::VaultService& sync_vault) {
    return vorlinth_exchange::sync_state_path(sync_vault.vault_path());
}

// The reference points into the target, so it is good only while the target lives unchanged. The
// lambda spells out its return type because a deduced one would return a copy and leave the
// reference dangling.
const std::filesystem::path& sync_target_state_file(const SyncTarget& target) {
    return std::visit([](const auto& chosen) -> const std::filesystem::path& { return chosen.state_file; }, target);
}

vorlinth_exchange::SyncContext file_sync_context(const sync_targets::File& target) {
    auto context = vorlinth_exchange::with_sync_state_path(target.sync_vault, target.remote_path);
    // The path stored in the target has the last word over whatever the helper set.
    context.state_path = target.state_file;
    return context;
}

vorlinth_exchange::SftpSyncContext sftp_sync_context(const sync_targets::Sftp& target) {
    vorlinth_exchange::SftpSyncConnection connection;
    connection.runtime = target.context.ssh_runtime.get();
    // The runtime and the stores stay alive with the resolver.
    connection.resolve_targets = [runtime = target.context.ssh_runtime, vault = target.context.vault,
                                  secrets = target.context.secrets](const vorlinth_domain::Uuid& host)
        -> std::expected<std::vector<vorlinth_ssh::SshConnectOptions>, std::string> {
        (void)runtime;
        // Checked on each call, so a target without stores yields an error text instead of a null
        // dereference.
        if (!vault || !secrets) return std::unexpected(missing_data_folder_text());
        return resolve_connect_targets(*vault, *secrets, host, PromptedSecrets{});
    };
    connection.known_hosts = target.context.known_hosts;
    connection.remote_path = target.remote_path;
    connection.host_id = target.host_id;
    return {std::move(connection), target.sync_vault, target.state_file};
}

std::expected<std::optional<SyncTarget>, SessionsError> build_sync_target(
    const SyncTargetSettings& settings, const std::optional<vorlinth_vault_service::VaultService>& sync_vault,
    const SessionRuntimeContext& context) {
    if (!sync_vault) return std::nullopt;
    if (settings.use_sftp) {
        const auto path = vorlinth_domain::trim_ws(settings.sftp_path);
        if (!settings.sftp_host || path.empty()) return std::nullopt;
        // Comes before the vault check, so a runtime error is reported even when the vault is
        // missing too.
        if (auto runtime = context.take_runtime(); !runtime) return std::unexpected(runtime.error());
        if (!context.vault) return std::nullopt;
        return SyncTarget(sync_targets::Sftp{
            .context = context,
            .remote_path = std::string(path),
            .host_id = *settings.sftp_host,
            .sync_vault = *sync_vault,
            .state_file = sync_state_file(*sync_vault)});
    }
    const auto remote = vorlinth_domain::trim_ws(settings.remote_path);
    if (remote.empty()) return std::nullopt;
    return SyncTarget(sync_targets::File{
        .sync_vault = *sync_vault, .remote_path = std::string(remote), .state_file = sync_state_file(*sync_vault)});
}

}  // namespace vorlinth_sessions
