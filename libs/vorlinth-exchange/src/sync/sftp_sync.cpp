/*
 * Keeps the encrypted sync envelope on an SFTP host. SftpRemote adapts the functions here to the
 * SyncRemote interface, and the shared pull, push, status and state code drives it. Each remote
 * operation goes through remote_step, which opens a connection of its own, runs a coroutine body
 * on the connection's runtime and blocks the caller until it is done. Nothing but the lock folder
 * on the host therefore links the steps of one push. A write uploads to a second name and then
 * renames it over the envelope.
 */
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <cerrno>
#include <system_error>

#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_exchange/sync_sftp.hpp"
#include "vorlinth_sftp/root_session.hpp"
#include "vorlinth_ssh/chain/connect_chain.hpp"
#include "vorlinth_storage/file_safety.hpp"

namespace vorlinth_exchange {
namespace {

using vorlinth_domain::IoError;

SyncError io_error(std::string text) {
    return SyncError(IoError::custom(std::errc::io_error, std::move(text)));
}

// Members are destroyed in reverse order, so the SFTP session goes before the SSH session it was
// opened on. remote_step closes them in that order too.
struct Connected {
    vorlinth_ssh::SshSession ssh;
    vorlinth_sftp::SftpRootSession sftp;
};

template <class T>
using Step = asio::awaitable<SyncResult<T>>;

constexpr ::mode_t kOwnerOnlyFileMode = 0600;
// The folders a push makes on the way to the envelope file, and its lock
// folder: no other account on the host lists them.
constexpr std::uint32_t kOwnerOnlyFolderMode = 0700;

// Only the permissions are set; the other attributes stay at their defaults.
vorlinth_sftp::protocol::FileAttributes owner_only_folder() {
    vorlinth_sftp::protocol::FileAttributes attributes;
    attributes.permissions = kOwnerOnlyFolderMode;
    return attributes;
}

Step<Connected> connect_sync_sftp(const SftpSyncConnection& connection) {
    if (!connection.runtime || !connection.resolve_targets)
        co_return std::unexpected(io_error("the SFTP sync target is not configured"));
    // Called for each connection, so every remote step works with freshly resolved targets.
    auto targets = connection.resolve_targets(connection.host_id);
    if (!targets) co_return std::unexpected(io_error(std::move(targets.error())));
    // The strict policy goes with the known hosts of the connection; a failure to connect comes
    // back as an I/O error with its message.
    auto ssh = co_await vorlinth_ssh::connect_chain(
        *connection.runtime, std::move(*targets), connection.connect_timeout, connection.known_hosts,
        vorlinth_ssh::CancellationToken{}, vorlinth_ssh::HostKeyPolicy::Strict);
    if (!ssh) co_return std::unexpected(io_error(ssh.error().message()));
    auto sftp = co_await vorlinth_sftp::SftpRootSession::open(*ssh);
    if (!sftp) {
        // The caller gets no Connected on this path and so cannot close the chain itself.
        co_await vorlinth_ssh::close_connection_chain(*ssh);
        co_return std::unexpected(io_error(sftp.error().message()));
    }
    co_return Connected{std::move(*ssh), std::move(*sftp)};
}

// One remote step: connect, run `body`, close (whatever the close says, the
// step's own result stands), on the connection's runtime while this thread waits.
template <class T, class Body>
SyncResult<T> remote_step(const SftpSyncConnection& connection, Body body) {
    // Captures by reference, which holds because the get() below keeps this frame alive until the
    // coroutine has ended. The calling thread must not be one that the runtime needs to run the
    // step, or both would wait for each other.
    auto step = [&]() -> Step<T> {
        auto connected = co_await connect_sync_sftp(connection);
        if (!connected) co_return std::unexpected(std::move(connected.error()));
        auto result = co_await body(*connected);
        // Reached when the body returned an error as well, so a failed step does not leave its
        // connection open.
        co_await connected->sftp.close();
        co_await vorlinth_ssh::close_connection_chain(connected->ssh);
        co_return result;
    };
    // Has to be tested before the runtime is used in the next line; the same test in
    // connect_sync_sftp runs only once the coroutine has started.
    if (!connection.runtime) return std::unexpected(io_error("the SFTP sync target is not configured"));
    return asio::co_spawn(connection.runtime->io(), step, asio::use_future).get();
}

// A file of this machine's temporary folder for one transfer, removed when
// it goes away (a failure to remove it is ignored).
class LocalTransferFile {
public:
    // Only picks a path with a random name. The file comes into being through write_local or a
    // download, and removing one that was never made does no harm.
    LocalTransferFile()
        : path_(std::filesystem::temp_directory_path() /
                fmt::format("vorlinth-sync-{}.tmp", vorlinth_domain::Uuid::new_v4().hyphenated())) {}
    ~LocalTransferFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    // A copy would remove the same path a second time, possibly while the other object still uses
    // it.
    LocalTransferFile(const LocalTransferFile&) = delete;
    LocalTransferFile& operator=(const LocalTransferFile&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The upload gives the remote file this file's mode: owner-only, as the
// file target's envelope is.
SyncResult<void> write_local(const std::filesystem::path& path, std::string_view bytes) {
    // O_EXCL makes the open fail if anything, even a link, already has that name, so the bytes
    // never go into an existing file.
    const vorlinth_domain::UniqueFd fd(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kOwnerOnlyFileMode));
    if (fd.get() < 0) return std::unexpected(SyncError(IoError::last_os_error()));
    while (!bytes.empty()) {
        // A write may take only part of the bytes: if 4 of 10 are written, the loop goes on with
        // the remaining 6. An interrupted call is repeated with nothing removed.
        const auto written = ::write(fd.get(), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return std::unexpected(SyncError(IoError::last_os_error()));
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

SyncResult<std::string> read_local(const std::filesystem::path& path) {
    // The size is limited again here, since the size the server listed may be missing or out of
    // date by the time of the download.
    auto bytes = vorlinth_storage::read_file_limited(path, kEnvelopeSizeLimit, "remote sync data");
    if (bytes) return std::move(*bytes);
    // An error of any kind other than Io is reported as RemoteTooLarge.
    if (const auto* io = bytes.error().get_if<vorlinth_storage::StorageError::Io>())
        return std::unexpected(SyncError(io->error));
    return std::unexpected(SyncError::Kind::RemoteTooLarge);
}

// Lies next to the envelope file, so the folders leading to the envelope have to exist before the
// lock can be made.
std::string lock_folder(const SftpSyncConnection& connection) {
    return connection.remote_path + std::string(kLockFolderSuffix);
}

std::string lock_message(const std::string& folder) {
    return fmt::format(
        "Could not acquire the remote lock. Another device may be syncing, or an old lock remains: {} (if it is a "
        "leftover lock, delete that folder on the remote)",
        folder);
}

// The folders leading to the envelope file's folder, outermost first: none
// for "." and "/".
std::vector<std::string> folders_on_the_way(const std::string& folder) {
    // For example "/srv/x" gives "/srv" and "/srv/x", and "a//b" gives "a" and "a/b", because
    // empty pieces are dropped.
    std::vector<std::string> prefixes;
    if (folder == "." || folder == "/") return prefixes;
    // An absolute path keeps its leading slash here; the test below then avoids adding a second
    // one after it.
    std::string prefix = folder.starts_with('/') ? "/" : "";
    std::size_t start = 0;
    while (start <= folder.size()) {
        const std::size_t slash = std::min(folder.find('/', start), folder.size());
        const std::string piece = folder.substr(start, slash - start);
        if (!piece.empty()) {
            if (!prefix.empty() && prefix != "/") prefix += '/';
            prefix += piece;
            prefixes.push_back(prefix);
        }
        start = slash + 1;
    }
    return prefixes;
}

// The SFTP core's operations on a confined path: the path is resolved inside
// the login folder first (its last component not followed).
template <class Operation>
asio::awaitable<bool> on_destination(const Connected& connected, std::string path, Operation operation) {
    // False stands for a path that did not resolve as well as for a refused operation; the reason
    // is dropped, so callers can tell only whether it worked.
    auto resolved = co_await connected.sftp.resolve_destination(std::move(path));
    if (!resolved) co_return false;
    auto done = co_await operation(connected.sftp.client(), *resolved);
    co_return done.has_value();
}

// Keeps a reference, so the connection must outlive the object. The functions at the end create
// one as a temporary for a single call.
class SftpRemote final : public SyncRemote {
public:
    explicit SftpRemote(const SftpSyncConnection& connection) : connection_(connection) {}
    SyncResult<std::string> identity() const override { return sftp_remote_identity(connection_); }
    SyncResult<std::optional<EncryptedEnvelope>> read_envelope() const override {
        return read_remote_envelope_sftp(connection_);
    }
    SyncResult<std::unique_ptr<Lock>> lock() const override {
        auto held = VL_TRY(acquire_sftp_sync_lock(connection_));
        return std::unique_ptr<Lock>(std::move(held));
    }
    SyncResult<void> write_envelope(const EncryptedEnvelope& envelope, const Lock& held) const override {
        // The cast relies on the lock having come from lock() of this class, which returns an
        // SftpSyncLock.
        return write_remote_envelope_sftp(connection_, static_cast<const SftpSyncLock&>(held), envelope);
    }

private:
    const SftpSyncConnection& connection_;
};

}  // namespace

// The format is read back by parse_sftp_remote_identity, so the two have to change together.
std::string sftp_remote_identity(const SftpSyncConnection& connection) {
    return fmt::format("sftp:{}:{}", connection.host_id.hyphenated(), connection.remote_path);
}

std::optional<SftpRemoteIdentity> parse_sftp_remote_identity(std::string_view identity) {
    constexpr std::string_view kPrefix = "sftp:";
    constexpr std::size_t kUuidLength = 36;
    if (!identity.starts_with(kPrefix)) return std::nullopt;
    identity.remove_prefix(kPrefix.size());
    // The size test makes the index valid. The UUID has a fixed length, so the path is everything
    // after the colon at position 36 and may contain colons itself.
    if (identity.size() <= kUuidLength || identity[kUuidLength] != ':') return std::nullopt;
    const auto host = vorlinth_domain::Uuid::parse(identity.substr(0, kUuidLength));
    if (!host) return std::nullopt;
    return SftpRemoteIdentity{*host, std::string(identity.substr(kUuidLength + 1))};
}

// "e" gives "." and "e", "/e" gives "/" and "e", and "a/b/e" gives "a/b" and "e". The root needs
// its own case, or its folder would come out empty.
std::pair<std::string, std::string> split_remote_path(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {".", std::string(path)};
    if (slash == 0) return {"/", std::string(path.substr(1))};
    return {std::string(path.substr(0, slash)), std::string(path.substr(slash + 1))};
}

// Dropping the lock opens a new connection and blocks until the folder has been dealt with.
SftpSyncLock::~SftpSyncLock() {
    release_sftp_sync_lock(connection_);
}

// Making the folder is the lock: mkdir fails if it is already there, so only one device succeeds.
// The folder outlasts the connection, so a process that dies while holding the lock leaves it
// behind.
SyncResult<std::unique_ptr<SftpSyncLock>> acquire_sftp_sync_lock(const SftpSyncConnection& connection) {
    const std::string folder = lock_folder(connection);
    VL_TRY_VOID(remote_step<void>(connection, [&](Connected& connected) -> Step<void> {
        const auto make_folder = [](auto& client, const std::string& path) {
            return client.mkdir(path, owner_only_folder());
        };
        // Outermost first, since a folder needs its parent. The results are ignored because a
        // folder that already exists fails too; if one is really missing, the mkdir of the lock
        // folder below fails.
        for (const std::string& prefix : folders_on_the_way(split_remote_path(connection.remote_path).first))
            co_await on_destination(connected, prefix, make_folder);
        const bool made = co_await on_destination(connected, folder, make_folder);
        if (!made) co_return std::unexpected(io_error(lock_message(folder)));
        co_return SyncResult<void>{};
    }));
    // Built only after the folder was made. A refused attempt creates no object whose destructor
    // would remove another device's lock.
    return std::make_unique<SftpSyncLock>(connection);
}

void release_sftp_sync_lock(const SftpSyncConnection& connection) {
    const std::string folder = lock_folder(connection);
    // The result is dropped because the destructor has nobody to report it to. If the removal
    // fails, the folder stays and the next attempt to lock gets the message about a leftover lock.
    [[maybe_unused]] const auto released = remote_step<void>(connection, [&](Connected& connected) -> Step<void> {
        co_await on_destination(connected, folder,
                                [](auto& client, const std::string& path) { return client.rmdir(path); });
        co_return SyncResult<void>{};
    });
}

SyncResult<std::optional<std::string>> read_remote_file_sftp(const SftpSyncConnection& connection) {
    using Read = std::optional<std::string>;
    return remote_step<Read>(connection, [&](Connected& connected) -> Step<Read> {
        const auto [folder, name] = split_remote_path(connection.remote_path);
        // A folder that cannot be listed holds no envelope, as far as a sync can tell.
        auto entries = co_await connected.sftp.list_directory(folder, true);
        if (!entries) co_return Read{};
        // An entry of that name which is not a plain file counts as no envelope.
        const auto entry = std::find_if(entries->begin(), entries->end(), [&](const vorlinth_sftp::RemoteEntry& e) {
            return e.name == name && e.kind == vorlinth_sftp::RemoteEntryKind::File;
        });
        if (entry == entries->end()) co_return Read{};
        // Saves downloading a file that is known to be too large. A size the server did not give
        // counts as 0 and passes; read_local then applies the limit to the downloaded file.
        if (entry->attributes.size.value_or(0) > kEnvelopeSizeLimit)
            co_return std::unexpected(SyncError::Kind::RemoteTooLarge);
        // Removed when the body ends, on the error paths too; by then the bytes have been copied
        // into memory.
        const LocalTransferFile local;
        auto downloaded = co_await connected.sftp.download_file(
            connection.remote_path, local.path(), vorlinth_sftp::ConflictPolicy::Overwrite, std::nullopt, {});
        if (!downloaded) co_return std::unexpected(io_error(downloaded.error().message()));
        auto bytes = read_local(local.path());
        if (!bytes) co_return std::unexpected(std::move(bytes.error()));
        co_return Read(std::move(*bytes));
    });
}

SyncResult<std::optional<EncryptedEnvelope>> read_remote_envelope_sftp(const SftpSyncConnection& connection) {
    const auto bytes = VL_TRY(read_remote_file_sftp(connection));
    // No envelope is a normal result and differs from an error: data that does not parse or has
    // another schema is reported, not treated as absent.
    if (!bytes) return std::nullopt;
    EncryptedEnvelope envelope = VL_TRY(EncryptedEnvelope::deserialize(*bytes));
    if (envelope.schema != kEnvelopeSchema) return std::unexpected(SyncError::unsupported_envelope(envelope.schema));
    return envelope;
}

// The lock parameter is not used in the body. It makes callers show that they hold a lock before
// they write.
SyncResult<void> write_remote_file_sftp(const SftpSyncConnection& connection, const SftpSyncLock&,
                                        std::string_view bytes) {
    return remote_step<void>(connection, [&](Connected& connected) -> Step<void> {
        // The upload goes to a name beside the envelope, so a transfer that breaks off leaves the
        // current envelope untouched.
        const std::string fresh = connection.remote_path + std::string(kNewFileSuffix);
        {
            // The inner scope removes the local copy as soon as the upload is over, before the
            // rename starts.
            const LocalTransferFile local;
            auto written = write_local(local.path(), bytes);
            if (!written) co_return std::unexpected(std::move(written.error()));
            // Overwrite: a new file that an earlier failed push left is replaced.
            auto uploaded = co_await connected.sftp.upload_file(
                local.path(), fresh, vorlinth_sftp::ConflictPolicy::Overwrite, std::nullopt, {});
            if (!uploaded) co_return std::unexpected(io_error(uploaded.error().message()));
        }
        // The renames below go straight to the client, so both names are first resolved inside the
        // login folder, as on_destination does for the lock.
        auto from = co_await connected.sftp.resolve_destination(fresh);
        if (!from) co_return std::unexpected(io_error(from.error().message()));
        auto to = co_await connected.sftp.resolve_destination(connection.remote_path);
        if (!to) co_return std::unexpected(io_error(to.error().message()));
        auto& client = connected.sftp.client();
        // Where the server can replace a file in one step, the envelope is
        // never absent: a reader sees the old one or the new one, and a failed
        // rename leaves the old one in place.
        if (client.extensions().posix_rename) {
            auto replaced = co_await client.posix_rename(*from, *to);
            if (!replaced)
                co_return std::unexpected(io_error(vorlinth_sftp::sftp_protocol_error(replaced.error()).message()));
            co_return SyncResult<void>{};
        }
        // The plain rename refuses an existing target. A missing envelope
        // file is the usual first push; every failure here is ignored.
        (void)co_await client.remove(*to);
        // Until this succeeds a reader finds no envelope. If it fails, the new bytes are still on
        // the host under the fresh name.
        auto renamed = co_await client.rename(*from, *to);
        if (!renamed)
            co_return std::unexpected(io_error(vorlinth_sftp::sftp_protocol_error(renamed.error()).message()));
        co_return SyncResult<void>{};
    });
}

SyncResult<void> write_remote_envelope_sftp(const SftpSyncConnection& connection, const SftpSyncLock& held,
                                            const EncryptedEnvelope& envelope) {
    // Serialized before any connection is opened, so an envelope that cannot be serialized never
    // reaches the host.
    const std::string bytes = VL_TRY(envelope.serialize());
    return write_remote_file_sftp(connection, held, bytes);
}

SyncResult<SyncState> load_or_init_sftp_sync_state(const SftpSyncContext& context) {
    // The temporary remote lives until the call returns, which is long enough because its
    // operations block. The three functions below rely on the same.
    return load_or_init_sync_state(SftpRemote(context.connection), context.store, context.state_path);
}

SyncResult<SyncState> pull_sync_sftp(const SftpSyncContext& context, std::string_view passphrase, bool force) {
    return pull_sync(SftpRemote(context.connection), context.store, context.state_path, passphrase, force);
}

SyncResult<SyncState> push_sync_sftp(const SftpSyncContext& context, std::string_view passphrase,
                                     PushOverrides overrides) {
    return push_sync(SftpRemote(context.connection), context.store, context.state_path, passphrase, overrides);
}

SyncResult<SyncStatus> sftp_sync_status(const SftpSyncContext& context) {
    return sync_status(SftpRemote(context.connection), context.store, context.state_path);
}

}  // namespace vorlinth_exchange
