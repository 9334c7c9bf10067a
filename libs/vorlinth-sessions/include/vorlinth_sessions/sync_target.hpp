#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_exchange/sync_file.hpp"
#include "vorlinth_exchange/sync_sftp.hpp"
#include "vorlinth_sessions/session_runtime_context.hpp"
#include "vorlinth_sessions/sessions_error.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_sessions {

// The data sync's settings as the user left them.
struct SyncTargetSettings {
    bool use_sftp = false;
    std::optional<vorlinth_domain::Uuid> sftp_host{};
    std::string sftp_path{};
    std::string remote_path{};
};

namespace sync_targets {

// A sync file the machine reaches as a path (a shared folder); its state
// beside the data file.
struct File {
    vorlinth_vault_service::VaultService sync_vault;
    std::filesystem::path remote_path;
    std::filesystem::path state_file;
};

// A sync file on a host, reached over SFTP with the sessions' services; its
// state beside the data file.
struct Sftp {
    SessionRuntimeContext context;
    std::string remote_path;
    vorlinth_domain::Uuid host_id;
    vorlinth_vault_service::VaultService sync_vault;
    std::filesystem::path state_file;
};

}  // namespace sync_targets

using SyncTarget = std::variant<sync_targets::File, sync_targets::Sftp>;

// The state file of a data file's sync, whichever the target and whichever
// program: "<data file stem>.sync-state.json" beside the data file (the
// exchange library's `sync_state_path`).
std::filesystem::path sync_state_file(const vorlinth_vault_service::VaultService& sync_vault);
const std::filesystem::path& sync_target_state_file(const SyncTarget& target);

// What the engine works with for each target. The SFTP connection drives
// the context's SSH runtime (the caller waits, so it must not be one of that
// runtime's threads), resolves the host's chain with the stored logins
// (nothing is asked for) and checks host keys against the context's
// known_hosts without accepting a new one.
vorlinth_exchange::SyncContext file_sync_context(const sync_targets::File& target);
vorlinth_exchange::SftpSyncContext sftp_sync_context(const sync_targets::Sftp& target);

// Where the data sync goes, or none while the settings name no usable
// target (no host or blank path, no data file, no sync vault). An SFTP
// target after the runtime's shutdown is RuntimeStopped.
std::expected<std::optional<SyncTarget>, SessionsError> build_sync_target(
    const SyncTargetSettings& settings, const std::optional<vorlinth_vault_service::VaultService>& sync_vault,
    const SessionRuntimeContext& context);

}  // namespace vorlinth_sessions
