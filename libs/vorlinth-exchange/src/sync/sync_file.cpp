#include "vorlinth_exchange/sync_file.hpp"

#include <system_error>

#include "posix/sync_file_lock.hpp"
#include "vorlinth_storage/file_safety.hpp"

namespace vorlinth_exchange {
namespace {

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

    SyncResult<void> write_envelope(const EncryptedEnvelope& envelope, const Lock&) const override {
        const std::string bytes = VL_TRY(envelope.serialize());
        return write_sync_file(context_.remote, bytes);
    }

private:
    const SyncContext& context_;
};

}  // namespace

SyncContext with_sync_state_path(vorlinth_vault_service::VaultService vault, std::filesystem::path remote) {
    auto state = sync_state_path(vault.vault_path());
    auto lock = with_sync_extension(remote, "sync.lock");
    return {std::move(vault), std::move(remote), std::move(state), std::move(lock)};
}

SyncResult<std::string> normalize_sync_remote(const std::filesystem::path& remote) {
    if (remote.is_absolute()) return remote.string();
    std::error_code error;
    const auto current = std::filesystem::current_path(error);
    if (error) return std::unexpected(SyncError(vorlinth_domain::IoError::from_code(error)));
    return (current / remote).string();
}

SyncResult<std::optional<std::string>> read_remote_file(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return std::nullopt;
    auto bytes = vorlinth_storage::read_file_limited(path, kEnvelopeSizeLimit, "remote sync data");
    if (bytes) return std::move(*bytes);
    if (bytes.error().kind() == vorlinth_storage::StorageError::Kind::FileTooLarge)
        return std::unexpected(SyncError::Kind::RemoteTooLarge);
    if (const auto* io = bytes.error().get_if<vorlinth_storage::StorageError::Io>()) {
        if (io->error.is_not_found()) return std::nullopt;
        return std::unexpected(SyncError(io->error));
    }
    return std::unexpected(SyncError(std::move(bytes).error()));
}

SyncResult<SyncState> init_sync_state(const SyncContext& context) {
    return load_or_init_sync_state(FileRemote(context), context.vault, context.state_path);
}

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
