#include "vorlinth_sessions/sync_target.hpp"

#include "vorlinth_domain/text.hpp"
#include "vorlinth_exchange/sync_state.hpp"

namespace vorlinth_sessions {

std::expected<std::optional<SyncTarget>, SessionsError> build_sync_target(
    const SyncTargetSettings& settings, const std::optional<vorlinth_vault_service::VaultService>& sync_vault,
    const SessionRuntimeContext& context) {
    if (!sync_vault) return std::nullopt;
    if (settings.use_sftp) {
        const auto path = vorlinth_domain::trim_ws(settings.sftp_path);
        if (!settings.sftp_host || path.empty()) return std::nullopt;
        if (auto runtime = context.take_runtime(); !runtime) return std::unexpected(runtime.error());
        if (!context.vault) return std::nullopt;
        return SyncTarget(sync_targets::Sftp{
            .context = context,
            .remote_path = std::string(path),
            .host_id = *settings.sftp_host,
            .sync_vault = *sync_vault,
            .state_file = vorlinth_exchange::with_sync_extension(sync_vault->vault_path(), "sync-state.json")});
    }
    const auto remote = vorlinth_domain::trim_ws(settings.remote_path);
    if (remote.empty()) return std::nullopt;
    return SyncTarget(sync_targets::File{.sync_vault = *sync_vault, .remote_path = std::string(remote)});
}

}  // namespace vorlinth_sessions
