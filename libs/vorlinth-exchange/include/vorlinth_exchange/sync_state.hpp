#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "vorlinth_domain/records.hpp"
#include "vorlinth_exchange/sync_envelope.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// The sync between the data file and one remote envelope file: the state
// file that binds the data file to its remote and remembers the last
// exchange, and push, pull and status over any remote that can read, lock
// and write an envelope.
namespace vorlinth_exchange {

// One per data file. Written with the keys "remote", "remoteRevision" and
// "localDigest"; absent values as null.
struct SyncState {
    std::string remote;
    std::optional<vorlinth_domain::Uuid> remote_revision;
    std::optional<std::string> local_digest;  // of the stripped data after the last push or pull
    friend bool operator==(const SyncState&, const SyncState&) = default;
};

struct SyncStatus {
    bool has_state = false;
    bool remote_exists = false;
    std::optional<vorlinth_domain::Uuid> remote_revision;
    bool local_changed = false;
    bool remote_changed = false;
    friend bool operator==(const SyncStatus&, const SyncStatus&) = default;
};

// None when the file does not exist (or its metadata cannot be read).
SyncResult<std::optional<SyncState>> load_sync_state(const std::filesystem::path& path);
SyncResult<void> save_sync_state(const std::filesystem::path& path, const SyncState& state);
// The state file's text: keys in any order, unknown keys ignored, a repeated
// key refused; written with two-space indentation.
SyncResult<SyncState> parse_sync_state(std::string_view text);
SyncResult<std::string> serialize_sync_state(const SyncState& state);

// Replaces `path` as a whole (missing folders made); a reader sees the old or
// the new content, never a part.
SyncResult<void> write_sync_file(const std::filesystem::path& path, std::string_view bytes);

// The path with the file name's extension (after its last dot, unless that
// dot starts the name) replaced by `extension`, or `extension` appended with
// a dot when there is none: "vault.json" gives "vault.sync-state.json".
std::filesystem::path with_sync_extension(const std::filesystem::path& path, std::string_view extension);

// The state file of a data file, for every target and both programs:
// "<data file>.sync-state.json" beside it ("vault.sync-state.json").
std::filesystem::path sync_state_path(const std::filesystem::path& data_file);
// Where the console program kept the state before both programs shared one:
// "sync-state.json" in the data file's folder. Read while the data file has
// no state of its own; the first push, pull or init moves it to
// `sync_state_path`.
std::filesystem::path legacy_sync_state_path(const std::filesystem::path& data_file);
// Whether the old name holds a regular file (a link is not followed) that is
// not the data file itself.
bool legacy_sync_state_applies(const std::filesystem::path& data_file);
// Removes the data file's state under both names; false when there was none.
// Neither the remote nor the credential store is touched.
SyncResult<bool> remove_sync_state(const std::filesystem::path& data_file);

// What the generic operations need of a remote. The lock is released when
// the returned object goes away; a write is only ever made while holding it.
class SyncRemote {
public:
    class Lock {
    public:
        virtual ~Lock() = default;
    };
    virtual ~SyncRemote() = default;
    // The text the state binds to.
    virtual SyncResult<std::string> identity() const = 0;
    // None when the remote holds no envelope; the schema is checked.
    virtual SyncResult<std::optional<EncryptedEnvelope>> read_envelope() const = 0;
    virtual SyncResult<std::unique_ptr<Lock>> lock() const = 0;
    virtual SyncResult<void> write_envelope(const EncryptedEnvelope& envelope, const Lock& held) const = 0;
};

// The state bound to the remote: created and saved at once when there is
// none (a state under the console program's old name is moved to
// `state_path` instead); `DifferentRemote` when it is bound to another remote.
SyncResult<SyncState> load_or_init_sync_state(const SyncRemote& remote,
                                              const vorlinth_vault_service::VaultService& store,
                                              const std::filesystem::path& state_path);

// What a push may replace once the user has said so; by default neither.
struct PushOverrides {
    // A remote that is not at the recorded revision, or holds an envelope
    // where none was recorded (else `RemoteConflict`).
    bool remote_changed = false;
    // An envelope that the passphrase does not open (else
    // `PassphraseMismatch`): the push seals the data under this passphrase,
    // and every device that knows only the old one loses access.
    bool other_passphrase = false;
};

// The state is saved only after the remote was written.
SyncResult<SyncState> push_sync(const SyncRemote& remote, const vorlinth_vault_service::VaultService& store,
                                const std::filesystem::path& state_path, std::string_view passphrase,
                                PushOverrides overrides);
// Without `force`, local data changed since the last exchange is
// `LocalConflict`, and a first pull over local records is
// `InitialPullRequiresConfirmation`; both are decided before the remote is
// read. Nothing local changes before the envelope has been opened.
SyncResult<SyncState> pull_sync(const SyncRemote& remote, const vorlinth_vault_service::VaultService& store,
                                const std::filesystem::path& state_path, std::string_view passphrase, bool force);
// Reads only; creates no state file (a state under the old name is read
// where it lies).
SyncResult<SyncStatus> sync_status(const SyncRemote& remote, const vorlinth_vault_service::VaultService& store,
                                   const std::filesystem::path& state_path);

}  // namespace vorlinth_exchange
