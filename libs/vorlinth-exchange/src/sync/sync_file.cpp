/*
 * Keeps the sync envelope in a file that is reached by path, such as one in a shared folder.
 * FileRemote adapts reading, locking and writing to the SyncRemote interface, and the functions at
 * the end pass a temporary one to the shared sync code along with the vault and the state path.
 * The context supplies all paths and has to outlive each call. Only the set-up of the state checks
 * beforehand what lies at the remote's path.
 */
#include "vorlinth_exchange/sync_file.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "posix/sync_file_lock.hpp"
#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_storage/file_safety.hpp"

namespace vorlinth_exchange {
namespace {

// Owns the descriptor that lock_sync_file returned and closes it when the lock object is
// destroyed.
class FileLock final : public SyncRemote::Lock {
public:
    explicit FileLock(vorlinth_domain::UniqueFd fd) : fd_(std::move(fd)) {}

private:
    vorlinth_domain::UniqueFd fd_;
};

class FileRemote final : public SyncRemote {
public:
    explicit FileRemote(const SyncContext& context) : context_(context) {}

    SyncResult<std::string> identity() const override { return normalize_sync_remote(context_.remote); }

    SyncResult<std::optional<EncryptedEnvelope>> read_envelope() const override {
        const auto bytes = VL_TRY(read_remote_file(context_.remote));
        // A file that is not there gives an empty result; unreadable data or another schema gives
        // an error.
        if (!bytes) return std::nullopt;
        EncryptedEnvelope envelope = VL_TRY(EncryptedEnvelope::deserialize(*bytes));
        if (envelope.schema != kEnvelopeSchema)
            return std::unexpected(SyncError::unsupported_envelope(envelope.schema));
        return envelope;
    }

    SyncResult<std::unique_ptr<Lock>> lock() const override {
        auto fd = VL_TRY(lock_sync_file(context_.lock_path));
        return std::make_unique<FileLock>(std::move(fd));
    }

    // The lock is not used here; the parameter obliges the caller to hold one.
    SyncResult<void> write_envelope(const EncryptedEnvelope& envelope, const Lock&) const override {
        const std::string bytes = VL_TRY(envelope.serialize());
        return write_sync_file(context_.remote, bytes);
    }

private:
    const SyncContext& context_;
};

}  // namespace

SyncContext with_sync_state_path(vorlinth_vault_service::VaultService vault, std::filesystem::path remote) {
    // The state path comes from the vault and the lock path from the remote, so both are worked
    // out before the two are moved into the result.
    auto state = sync_state_path(vault.vault_path());
    auto lock = with_sync_extension(remote, "sync.lock");
    return {std::move(vault), std::move(remote), std::move(state), std::move(lock)};
}

SyncResult<std::string> normalize_sync_remote(const std::filesystem::path& remote) {
    // With "/home/u" as the current folder, "s/data" becomes "/home/u/s/data". Dots and links are
    // not resolved, so "../x" and its direct spelling give two different identities, and a
    // relative path depends on where the command runs.
    if (remote.is_absolute()) return remote.string();
    std::error_code error;
    const auto current = std::filesystem::current_path(error);
    if (error) return std::unexpected(SyncError(vorlinth_domain::IoError::from_code(error)));
    return (current / remote).string();
}

SyncResult<std::optional<std::string>> read_remote_file(const std::filesystem::path& path) {
    // A named pipe at the remote's path would hold the command for ever.
    auto bytes = vorlinth_domain::read_regular_file_if_present(path, kEnvelopeSizeLimit);
    if (bytes) return std::move(*bytes);
    // Tested first so that a file over the limit gets its own error kind; the others become I/O
    // errors that name the path.
    if (bytes.error().too_large_size()) return std::unexpected(SyncError::Kind::RemoteTooLarge);
    return std::unexpected(SyncError(bytes.error().io_error_naming(path)));
}

namespace {

// Nothing, or a regular file, at the remote's path.
SyncResult<void> check_remote_place(const std::filesystem::path& remote) {
    // stat follows links, so a link to a regular file is accepted, and a link to nothing counts as
    // absent.
    struct stat status {};
    if (::stat(remote.c_str(), &status) != 0) {
        // Nothing there yet: the first push writes the file.
        if (errno == ENOENT) return {};
        // Any other failure, such as a folder that may not be searched, is reported and not taken
        // for a missing file.
        return std::unexpected(SyncError(vorlinth_domain::IoError::last_os_error()));
    }
    if (S_ISREG(status.st_mode)) return {};
    // Nothing was read here; the read error is built only to get its wording, with the path and
    // the kind of file found.
    const vorlinth_domain::FileReadError other{
        vorlinth_domain::FileReadError::NotRegularFile{vorlinth_domain::file_kind_of(status.st_mode)}};
    return std::unexpected(SyncError(other.io_error_naming(remote)));
}

}  // namespace

SyncResult<SyncState> init_sync_state(const SyncContext& context) {
    // Nothing is read from or written to the remote here, but a folder, a
    // named pipe or a device there is no place for sync data: refused now
    // rather than at the first push or pull.
    VL_TRY_VOID(check_remote_place(context.remote));
    return load_or_init_sync_state(FileRemote(context), context.vault, context.state_path);
}

// Takes no look at the remote's path of its own; what the read or the write reports is the answer.
SyncResult<SyncState> push_sync_file(const SyncContext& context, std::string_view passphrase, PushOverrides overrides) {
    return push_sync(FileRemote(context), context.vault, context.state_path, passphrase, overrides);
}

SyncResult<SyncState> pull_sync_file(const SyncContext& context, std::string_view passphrase, bool force) {
    return pull_sync(FileRemote(context), context.vault, context.state_path, passphrase, force);
}

SyncResult<SyncStatus> sync_file_status(const SyncContext& context) {
    return sync_status(FileRemote(context), context.vault, context.state_path);
}

}  // namespace vorlinth_exchange
