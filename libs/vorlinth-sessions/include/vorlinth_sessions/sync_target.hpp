#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "vorlinth_domain/uuid.hpp"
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

// A sync file the machine reaches as a path (a shared folder).
struct File {
    vorlinth_vault_service::VaultService sync_vault;
    std::filesystem::path remote_path;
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

// Where the data sync goes, or none while the settings name no usable
// target (no host or blank path, no data file, no sync vault). An SFTP
// target after the runtime's shutdown is RuntimeStopped.
std::expected<std::optional<SyncTarget>, SessionsError> build_sync_target(
    const SyncTargetSettings& settings, const std::optional<vorlinth_vault_service::VaultService>& sync_vault,
    const SessionRuntimeContext& context);

}  // namespace vorlinth_sessions
