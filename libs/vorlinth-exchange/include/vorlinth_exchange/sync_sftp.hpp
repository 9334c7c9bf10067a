#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorlinth_exchange/sync_state.hpp"
#include "vorlinth_ssh/connect_options.hpp"
#include "vorlinth_ssh/runtime.hpp"

// The SFTP target of the sync: the envelope file on a host of the vault.
// Every remote step opens its own SSH connection and SFTP session and closes
// them before it returns; nothing stays open between steps.
namespace vorlinth_exchange {

// The host's hops in chain order, the host itself last, with their logins
// resolved as for a terminal of that host; a failure is a text for the user.
using SftpTargetResolver = std::function<std::expected<std::vector<vorlinth_ssh::SshConnectOptions>, std::string>(
    const vorlinth_domain::Uuid& host)>;

// What every remote step connects with; copied freely.
struct SftpSyncConnection {
    // Drives the SSH and SFTP work; the operations below wait for it, so they
    // must not be called from one of its threads.
    vorlinth_ssh::Runtime* runtime = nullptr;
    SftpTargetResolver resolve_targets;
    std::filesystem::path known_hosts;  // host keys are checked, never asked about
    std::string remote_path;            // relative to the login folder, or absolute inside it
    vorlinth_domain::Uuid host_id;
    std::chrono::milliseconds connect_timeout{std::chrono::seconds(15)};
};

struct SftpSyncContext {
    SftpSyncConnection connection;
    vorlinth_vault_service::VaultService store;
    std::filesystem::path state_path;
};

inline constexpr std::string_view kNewFileSuffix = ".new";
inline constexpr std::string_view kLockFolderSuffix = ".sync.lock.d";

// "sftp:<host id>:<remote path>", what the state binds to.
std::string sftp_remote_identity(const SftpSyncConnection& connection);
// The host id and the remote path of such a text; none for any other text
// (a file target's path).
struct SftpRemoteIdentity {
    vorlinth_domain::Uuid host_id;
    std::string remote_path;
};
std::optional<SftpRemoteIdentity> parse_sftp_remote_identity(std::string_view identity);

// Folder and name: "." without a "/", "/" for a "/" at the start only.
std::pair<std::string, std::string> split_remote_path(std::string_view path);

// The held remote lock: the lock folder beside the envelope file. Going away
// removes the folder over a new connection; a failure there is dropped and
// the folder stays until someone removes it.
class SftpSyncLock final : public SyncRemote::Lock {
public:
    explicit SftpSyncLock(SftpSyncConnection connection) : connection_(std::move(connection)) {}
    ~SftpSyncLock() override;
    SftpSyncLock(const SftpSyncLock&) = delete;
    SftpSyncLock& operator=(const SftpSyncLock&) = delete;

private:
    SftpSyncConnection connection_;
};

// Makes the folders on the way (failures ignored), then the lock folder; a
// folder that cannot be made (held, left over, outside the login folder) is
// `Io` naming it.
SyncResult<std::unique_ptr<SftpSyncLock>> acquire_sftp_sync_lock(const SftpSyncConnection& connection);
void release_sftp_sync_lock(const SftpSyncConnection& connection);

// None when the folder cannot be listed or holds no regular file of that
// name; `RemoteTooLarge` above 64 MiB from the listing, before any transfer.
SyncResult<std::optional<std::string>> read_remote_file_sftp(const SftpSyncConnection& connection);
SyncResult<std::optional<EncryptedEnvelope>> read_remote_envelope_sftp(const SftpSyncConnection& connection);
// Uploads "<path>.new", removes the envelope file, renames the new file onto it.
SyncResult<void> write_remote_file_sftp(const SftpSyncConnection& connection, const SftpSyncLock& held,
                                        std::string_view bytes);
SyncResult<void> write_remote_envelope_sftp(const SftpSyncConnection& connection, const SftpSyncLock& held,
                                            const EncryptedEnvelope& envelope);

SyncResult<SyncState> load_or_init_sftp_sync_state(const SftpSyncContext& context);
SyncResult<SyncState> pull_sync_sftp(const SftpSyncContext& context, std::string_view passphrase, bool force);
SyncResult<SyncState> push_sync_sftp(const SftpSyncContext& context, std::string_view passphrase,
                                     PushOverrides overrides);
SyncResult<SyncStatus> sftp_sync_status(const SftpSyncContext& context);

}  // namespace vorlinth_exchange
