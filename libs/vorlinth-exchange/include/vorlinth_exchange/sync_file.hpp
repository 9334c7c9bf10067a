#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "vorlinth_exchange/sync_state.hpp"

// The file target of the sync: the envelope in a file at any path (a folder
// that a cloud drive mirrors, a shared folder).
namespace vorlinth_exchange {

struct SyncContext {
    vorlinth_vault_service::VaultService vault;
    std::filesystem::path remote;  // the envelope file as configured
    std::filesystem::path state_path;
    // Taken by a push, so that two pushes of this computer run one after the
    // other; a push gives up after waiting 5 s for it.
    std::filesystem::path lock_path;
};

// The names both programs use, so that one data file has one state and two
// programs pushing to one remote take one lock: the state
// `sync_state_path` of the data file, the lock "<remote>.sync.lock" beside
// the remote file ("sync.sync.lock" for "sync.json").
SyncContext with_sync_state_path(vorlinth_vault_service::VaultService vault, std::filesystem::path remote);

// Absolute against the current folder when relative; nothing else changes.
SyncResult<std::string> normalize_sync_remote(const std::filesystem::path& remote);

// None when the file does not exist; `RemoteTooLarge` above 64 MiB, from its
// size before reading.
SyncResult<std::optional<std::string>> read_remote_file(const std::filesystem::path& path);

// Binds the data file to the remote without touching the remote.
SyncResult<SyncState> init_sync_state(const SyncContext& context);
SyncResult<SyncState> push_sync_file(const SyncContext& context, std::string_view passphrase, PushOverrides overrides);
SyncResult<SyncState> pull_sync_file(const SyncContext& context, std::string_view passphrase, bool force);
SyncResult<SyncStatus> sync_file_status(const SyncContext& context);

}  // namespace vorlinth_exchange
