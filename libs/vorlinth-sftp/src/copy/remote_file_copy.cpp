/*
 * Copies one remote file to another remote path by reading chunks from one session and writing
 * them to the other through a window of parallel WRITEs. The bytes go to a partial file, which
 * takes the destination name once the stream is complete, closed and of the expected length.
 * copy_remote_file checks the paths and the source, run_remote_copy turns byte counts into
 * transfer states, and run_remote_copy_reporting owns the handles and the cleanup around
 * stream_into_partial. The folder copy enters at run_remote_copy_reporting with its own progress
 * callback, and shares resolve_copy_paths.
 */
#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <limits>

#include "../file_type_bits.hpp"
#include "../transfer/transfer_pipe.hpp"
#include "copy_steps.hpp"
#include "until_cancelled.hpp"
#include "vorlinth_sftp/partial_names.hpp"
#include "vorlinth_sftp/protocol/write_window.hpp"
#include "vorlinth_sftp/remote_copy.hpp"
#include "vorlinth_sftp/transfer_steps.hpp"

namespace vorlinth_sftp {

using protocol::FileAttributes;

namespace {

// WRITEs of one copy travelling at once.
constexpr std::size_t WRITES_IN_FLIGHT = 16;

// One WRITE through the window; the window lives as long as the write, which
// a cancelled copy leaves to finish on its own.
asio::awaitable<std::expected<void, protocol::SftpClientError>> write_through(
    std::shared_ptr<protocol::WriteWindow> window, std::uint64_t offset, std::string data) {
    // The data is a by-value parameter too, so a write left behind after a cancel does not reach
    // into the reading loop's buffers.
    co_return co_await window->write(offset, std::move(data));
}

// Owned by run_remote_copy_reporting and lent to stream_into_partial. On success each handle is
// moved into its close; on failure what is left stays here for the owner to drop.
struct CopyHandles {
    protocol::RemoteHandle source;
    protocol::RemoteHandle partial;
};

// Steps 4 to 8 of the copy on open handles: stream, flush, give the partial
// the source's permission bits, close both. The byte count, or the failure.
Awaited<std::uint64_t> stream_into_partial(const SftpRootSession& source_session,
                                           const SftpRootSession& destination_session, CopyHandles& handles,
                                           std::uint32_t permissions, const detail::CopyProgress& progressed,
                                           const CancelFlag& cancel) {
    auto& reader = source_session.client();
    auto& writer = destination_session.client();
    progressed(0);
    auto window =
        std::make_shared<protocol::WriteWindow>(destination_session.shared_client(), handles.partial, WRITES_IN_FLIGHT);
    // The smaller of the two limits wins, so a READ does not ask for more than the source server's
    // maximum length.
    const std::uint32_t chunk =
        std::min<std::uint32_t>(static_cast<std::uint32_t>(TRANSFER_CHUNK_SIZE), reader.max_read_length());
    // At least 1, because a step of 0 would keep the splitting loop below at the same offset for
    // ever.
    const std::size_t piece = std::max<std::size_t>(1, writer.max_write_length());
    std::uint64_t done = 0;
    for (;;) {
        if (auto go = check_cancelled(cancel); !go) co_return std::unexpected(go.error());
        // The result has three layers: an empty outer optional means the flag won, an error inside
        // means the READ failed, and an empty inner optional means the end of the file.
        auto read = co_await detail::until_cancelled(reader.read(handles.source, done, chunk), cancel);
        if (!read) co_return std::unexpected(SftpError::of(SftpErrorKind::Cancelled));
        if (!*read) co_return std::unexpected(sftp_protocol_error(read->error()));
        // An empty block ends the loop as well, since it would not move done forward and the same
        // READ would repeat.
        if (!**read || (**read)->empty()) break;
        // A short read needs no special case: the next READ starts at done plus the bytes that
        // really came.
        std::string data = std::move(***read);
        const std::uint64_t n = data.size();
        // Cuts the block to what the destination takes in one WRITE. With 100000 bytes and a piece
        // of 32768 the offsets are 0, 32768, 65536 and 98304, and substr ends the last piece at
        // 1696 bytes.
        for (std::size_t at = 0; at < data.size(); at += piece) {
            auto written =
                co_await detail::until_cancelled(write_through(window, done + at, data.substr(at, piece)), cancel);
            if (!written) co_return std::unexpected(SftpError::of(SftpErrorKind::Cancelled));
            if (!*written) co_return std::unexpected(sftp_protocol_error(written->error()));
        }
        // Checked before the addition, so the offset for the next READ and WRITE cannot wrap back
        // to the start of the file.
        if (n > std::numeric_limits<std::uint64_t>::max() - done)
            co_return std::unexpected(SftpError::of(SftpErrorKind::DirectorySizeOverflow));
        done += n;
        progressed(done);
        // Goes back through the executor's queue after each block, so other work waiting there
        // gets a turn during a long copy.
        co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
    }
    // WRITEs may still be under way when the last READ returns. They have to be settled before the
    // sync, the mode and the close, or a late write error could be missed and a short file
    // installed.
    auto flushed = co_await window->flush();
    if (!flushed) co_return std::unexpected(sftp_protocol_error(flushed.error()));
    // fsync is an SFTP extension, so a server that does not offer it gets a copy without this
    // step.
    if (writer.extensions().fsync) {
        auto synced = co_await writer.fsync(handles.partial);
        if (!synced) co_return std::unexpected(sftp_protocol_error(synced.error()));
    }
    FileAttributes mode;
    mode.permissions = permissions & 0777;
    // Set through the open handle rather than the path, and after the data, so the partial keeps
    // its private mode while it fills. A source mode of 0104755 becomes 0755.
    auto moded = co_await writer.fsetstat(handles.partial, mode);
    if (!moded) co_return std::unexpected(sftp_protocol_error(moded.error()));
    // The partial is closed first and the reply is checked, since a close error there concerns the
    // written data. Both handles are closed before the caller moves the partial into place.
    auto closed = co_await writer.close(std::move(handles.partial));
    if (!closed) co_return std::unexpected(sftp_protocol_error(closed.error()));
    closed = co_await reader.close(std::move(handles.source));
    if (!closed) co_return std::unexpected(sftp_protocol_error(closed.error()));
    co_return done;
}

}  // namespace

// Expects resolved paths and the size seen earlier by the caller. Until the partial is created a
// failure just returns; after that every failure goes through the removal at the end.
Awaited<TransferSummary> detail::run_remote_copy_reporting(const SftpRootSession& source_session, std::string source,
                                                           const SftpRootSession& destination_session,
                                                           std::string destination, std::uint64_t expected_size,
                                                           ConflictPolicy policy, const CopyProgress& progressed,
                                                           const CancelFlag& cancel) {
    const std::string partial = partial_file_name(destination, "remote-copy");
    CopyHandles handles;
    auto opened = co_await source_session.client().open(source, protocol::OPEN_READ);
    if (!opened) co_return std::unexpected(sftp_protocol_error(std::move(opened.error())));
    handles.source = std::move(*opened);
    // The source's permission bits go to the copy, without setuid and setgid.
    auto attributes = co_await source_session.client().fstat(handles.source);
    if (!attributes) co_return std::unexpected(sftp_protocol_error(std::move(attributes.error())));
    FileAttributes private_file;
    private_file.permissions = 0600;
    // Exclusive creation fails when the name is taken, so an existing file is not overwritten, and
    // the later removal concerns a file this call made. The 0600 mode keeps others out while it
    // fills.
    auto created = co_await destination_session.client().open(
        partial, protocol::OPEN_WRITE | protocol::OPEN_CREATE | protocol::OPEN_EXCLUSIVE, private_file);
    if (!created) co_return std::unexpected(sftp_protocol_error(std::move(created.error())));
    handles.partial = std::move(*created);

    auto copied = co_await stream_into_partial(source_session, destination_session, handles,
                                               attributes->permissions.value_or(0600), progressed, cancel);
    // Starts out as success with no leftover. A failed stream or a wrong byte count turns it into
    // an error, and the install below runs only if neither did: 900 bytes copied of an expected
    // 1000 end as SourceChanged.
    std::expected<std::optional<std::string>, SftpError> installed;
    if (!copied)
        installed = std::unexpected(std::move(copied.error()));
    else if (*copied != expected_size)
        installed = std::unexpected(SftpError::of(SftpErrorKind::SourceChanged, source));
    if (installed) installed = co_await destination_session.install_remote_partial(partial, destination, policy);
    if (!installed) {
        // Dropping the handles sends their CLOSEs before the REMOVE goes out.
        handles = {};
        co_return std::unexpected(
            co_await remove_remote_partial_file(destination_session, partial, std::move(installed.error())));
    }
    TransferSummary summary;
    summary.source = std::move(source);
    summary.destination = std::move(destination);
    summary.leftover = std::move(*installed);
    summary.bytes = *copied;
    summary.files = 1;
    summary.kind = TransferKind::RemoteCopy;
    co_return summary;
}

Awaited<TransferSummary> run_remote_copy(const SftpRootSession& source_session, std::string source,
                                         const SftpRootSession& destination_session, std::string destination,
                                         std::uint64_t expected_size, ConflictPolicy policy,
                                         std::optional<ProgressSender> progress, CancelFlag cancel) {
    const ProgressSender* sender = progress ? &*progress : nullptr;
    // Holds source, destination and sender by reference, so it is valid only while this
    // coroutine's frame is alive.
    const detail::CopyProgress progressed = [&](std::uint64_t done) {
        publish_transfer_state(sender, TransferKind::RemoteCopy, source, destination, done, expected_size);
    };
    // The paths are passed as copies, not moved, because the callback above still reads them
    // during the copy.
    co_return co_await detail::run_remote_copy_reporting(source_session, source, destination_session, destination,
                                                         expected_size, policy, progressed, cancel);
}

Awaited<detail::CopyPaths> detail::resolve_copy_paths(const SftpRootSession& source_session, std::string source,
                                                      const SftpRootSession& destination_session,
                                                      std::string destination, ConflictPolicy policy) {
    // Order matters: the source must exist before the destination is worked out, and the root
    // check needs the resolved destination.
    auto from = co_await source_session.resolve_existing(std::move(source));
    if (!from) co_return std::unexpected(from.error());
    auto to = co_await destination_session.resolve_destination(std::move(destination));
    if (!to) co_return std::unexpected(to.error());
    if (auto allowed = ensure_not_session_root(destination_session, *to); !allowed)
        co_return std::unexpected(allowed.error());
    // The free name replaces the wished one before the callers compare paths. Copying a file onto
    // itself with KeepBoth therefore passes the same-file test, since the two paths then differ.
    if (policy == ConflictPolicy::KeepBoth) {
        auto free = co_await destination_session.find_keep_both_remote_path(*to);
        if (!free) co_return std::unexpected(free.error());
        to = std::move(*free);
    }
    co_return CopyPaths{std::move(*from), std::move(*to)};
}

Awaited<TransferSummary> copy_remote_file(const SftpRootSession& source_session, std::string source,
                                          const SftpRootSession& destination_session, std::string destination,
                                          ConflictPolicy policy, std::optional<ProgressSender> progress,
                                          CancelFlag cancel) {
    auto paths = co_await detail::resolve_copy_paths(source_session, std::move(source), destination_session,
                                                     std::move(destination), policy);
    if (!paths) co_return std::unexpected(paths.error());
    auto& [from, to] = *paths;
    // Equal paths mean the same file only within one session; on two sessions the same text may
    // name different files.
    if (detail::same_session(source_session, destination_session) && from == to)
        co_return std::unexpected(SftpError::invalid_path(std::move(to), PathRule::SameFile));
    // LSTAT describes a link itself, so a link as source is refused as not a file instead of being
    // followed.
    auto attributes = co_await source_session.client().lstat(from);
    if (!attributes) co_return std::unexpected(sftp_protocol_error(std::move(attributes.error())));
    if (!attributes->permissions || (*attributes->permissions & kFileTypeBits) != kRegularFileType)
        co_return std::unexpected(SftpError::of(SftpErrorKind::SourceNotFile, std::move(from)));
    auto refused = co_await destination_session.refuse_existing_destination(to, policy != ConflictPolicy::FailIfExists);
    if (!refused) co_return std::unexpected(refused.error());
    // The size from the LSTAT becomes the expected byte count. A missing size counts as 0, so the
    // copy then succeeds only for an empty file.
    co_return co_await run_remote_copy(source_session, std::move(from), destination_session, std::move(to),
                                       attributes->size.value_or(0), policy, std::move(progress), std::move(cancel));
}

}  // namespace vorlinth_sftp
