#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <map>
#include <vector>

#include "local_files.hpp"
#include "transfer_pipe.hpp"
#include "vorlinth_sftp/partial_names.hpp"
#include "vorlinth_sftp/root_session.hpp"
#include "vorlinth_sftp/transfer_steps.hpp"

namespace vorlinth_sftp {

using protocol::FileAttributes;
using protocol::StatusCode;
using namespace asio::experimental::awaitable_operators;

namespace {

// The upload's copy loop: local reads of LOCAL_BATCH bytes run one at a
// time on the blocking pool while up to REQUESTS_IN_FLIGHT WRITEs travel.
// Progress and the resume point are the highest offset below which every
// WRITE was acknowledged, so they rise in order and never cover a hole.
struct UploadPipe : detail::PipeBase<UploadPipe> {
    using PipeBase::PipeBase;

    std::shared_ptr<protocol::SftpClient> client;
    std::string handle;
    int fd = -1;
    std::uint64_t read_offset = 0;
    std::uint64_t send_offset = 0;
    std::vector<std::string> pending;  // chunks being sent
    std::size_t pending_used = 0;
    std::optional<std::vector<std::string>> ready;  // read, sent once `pending` is
    bool reading = false;
    bool local_end = false;
    std::size_t in_flight = 0;
    std::optional<detail::RequestWindow> window;
    std::map<std::uint64_t, std::uint64_t> acked;  // start -> end, above `contiguous`
    std::uint64_t contiguous = 0;
    std::function<void(std::uint64_t)> progressed;
    std::size_t chunk = TRANSFER_CHUNK_SIZE;
    // Each chunk is read behind the room its WRITE's fields take, so it is
    // sent where it was read.
    std::size_t room = 0;

    void acknowledge(std::uint64_t start, std::uint64_t end) {
        acked.emplace(start, end);
        const auto before = contiguous;
        for (auto next = acked.find(contiguous); next != acked.end(); next = acked.find(contiguous)) {
            contiguous = next->second;
            acked.erase(next);
        }
        if (contiguous != before) progressed(contiguous);
    }

    // Sends one chunk; its acknowledgement comes back on the strand straight
    // from the reply.
    void send(std::uint64_t offset, std::string framed) {
        const auto end = offset + framed.size() - room;
        ++in_flight;
        client->start_write_framed(
            handle, offset, std::move(framed),
            [pipe = shared(), offset, end, sent = std::chrono::steady_clock::now()](auto written) {
                --pipe->in_flight;
                pipe->window->answered(std::chrono::steady_clock::now() - sent);
                if (written)
                    pipe->acknowledge(offset, end);
                else
                    pipe->fail(sftp_protocol_error(written.error()));
                pipe->poke();
            });
    }

    struct Batch {
        std::vector<std::string> pieces;
        bool at_end = false;
    };

    static asio::awaitable<void> read_batch(std::shared_ptr<UploadPipe> self) {
        // Whole requests per batch, so no short WRITE is sent midway.
        const std::size_t pieces = std::max(detail::LOCAL_BATCH / self->chunk, std::size_t(1));
        std::vector<std::string> spares;
        for (std::size_t i = 0; i < pieces; ++i)
            spares.push_back(self->client->spare_buffer());
        auto job = [fd = self->fd, offset = self->read_offset, chunk = self->chunk, room = self->room, pieces,
                    spares = std::move(spares)]() mutable -> detail::Local<Batch> {
            const std::size_t want = pieces * chunk;
            auto read = detail::read_chunks_at(fd, offset, want, chunk, room, std::move(spares));
            if (!read) return std::unexpected(read.error());
            Batch batch{std::move(*read), false};
            std::uint64_t got = 0;
            for (const auto& piece : batch.pieces)
                got += piece.size() - room;
            if (got == want) return batch;
            // A short batch met the end of the file: the read that finds
            // nothing more runs in the same job, not in a job of its own.
            auto more = detail::read_at(fd, offset + got, 1, room);
            if (!more) return std::unexpected(more.error());
            batch.at_end = more->size() == room;
            if (!batch.at_end) batch.pieces.push_back(std::move(*more));
            return batch;
        };
        auto data = co_await detail::run_blocking(std::move(job));
        self->reading = false;
        if (!data) {
            self->fail(std::move(data.error()));
        } else {
            self->local_end = data->at_end;
            for (const auto& piece : data->pieces)
                self->read_offset += piece.size() - self->room;
            if (!data->pieces.empty()) self->ready = std::move(data->pieces);
        }
        self->poke();
    }

    // One turn of the copy: WRITEs up to the window, the next local read.
    // True once the copy is over: the source ended and every WRITE was
    // answered, or a failure or the flag.
    bool step() {
        if (stopped()) return true;
        if (pending_used == pending.size() && ready) {
            pending = std::move(*ready);
            ready.reset();
            pending_used = 0;
        }
        while (in_flight < window->size() && pending_used < pending.size()) {
            auto& piece = pending[pending_used++];
            const auto n = piece.size() - room;
            send(send_offset, std::move(piece));
            send_offset += n;
        }
        if (!reading && !local_end && !ready) {
            reading = true;
            asio::co_spawn(strand, read_batch(shared()), asio::detached);
        }
        return local_end && !reading && !ready && pending_used == pending.size() && in_flight == 0;
    }

    // Runs on the strand until the copy is over; then waits for what is
    // still travelling, so the partial stays still once this returns.
    static asio::awaitable<void> run(std::shared_ptr<UploadPipe> self) {
        while (!self->step())
            co_await self->wake.wait();
        while (self->in_flight > 0 || self->reading)
            co_await self->wake.wait();
        self->over = true;
    }
};

bool is_link(const FileAttributes& attributes) {
    return attributes.permissions && (*attributes.permissions & 0170000) == 0120000;
}
bool is_regular(const FileAttributes& attributes) {
    return attributes.permissions && (*attributes.permissions & 0170000) == 0100000;
}

struct OpenedPartial {
    protocol::RemoteHandle handle;
    std::uint64_t offset = 0;
};

// Continues a kept partial, or creates a new one (0600, never over an
// existing file).
asio::awaitable<std::expected<OpenedPartial, SftpError>> open_remote_partial(protocol::SftpClient& client,
                                                                             const std::string& partial, bool resumable,
                                                                             std::uint64_t size) {
    if (resumable) {
        auto found = co_await client.lstat(partial);
        if (found) {
            const auto kept = found->size.value_or(0);
            if (is_link(*found) || !is_regular(*found) || kept > size)
                co_return std::unexpected(SftpError::of(SftpErrorKind::InvalidResumePartial, partial));
            auto opened = co_await client.open(partial, protocol::OPEN_WRITE);
            if (!opened) co_return std::unexpected(sftp_protocol_error(std::move(opened.error()), partial));
            co_return OpenedPartial{std::move(*opened), kept};
        }
        if (!found.error().is_status(StatusCode::NoSuchFile))
            co_return std::unexpected(sftp_protocol_error(std::move(found.error()), partial));
    }
    FileAttributes private_file;
    private_file.permissions = 0600;
    auto created = co_await client.open(
        partial, protocol::OPEN_WRITE | protocol::OPEN_CREATE | protocol::OPEN_EXCLUSIVE, private_file);
    if (!created) co_return std::unexpected(sftp_protocol_error(std::move(created.error()), partial));
    co_return OpenedPartial{std::move(*created), 0};
}

// After a failure of a resumable upload: the partial is cut back to what
// was acknowledged without a gap, so a later run never continues past a
// hole, then closed.
asio::awaitable<std::optional<SftpError>> keep_partial(protocol::SftpClient& client, protocol::RemoteHandle handle,
                                                       std::uint64_t contiguous) {
    FileAttributes cut;
    cut.size = contiguous;
    auto truncated = co_await client.fsetstat(handle, cut);
    auto closed = co_await client.close(std::move(handle));
    if (!truncated) co_return sftp_protocol_error(truncated.error());
    if (!closed) co_return sftp_protocol_error(closed.error());
    co_return std::nullopt;
}

// Gives a fully written partial the source's mode and, where the server
// can, makes it durable. Both requests go out together: the server takes
// them in order, so the FSYNC still follows the mode change.
asio::awaitable<std::optional<SftpError>> finish_partial(protocol::SftpClient& client,
                                                         const protocol::RemoteHandle& handle, std::uint32_t mode) {
    FileAttributes installed_mode;
    installed_mode.permissions = mode;
    if (!client.extensions().fsync) {
        auto moded = co_await client.fsetstat(handle, installed_mode);
        if (!moded) co_return sftp_protocol_error(moded.error());
        co_return std::nullopt;
    }
    auto [moded, synced] = co_await (client.fsetstat(handle, installed_mode) && client.fsync(handle));
    if (!moded) co_return sftp_protocol_error(moded.error());
    if (!synced) co_return sftp_protocol_error(synced.error());
    co_return std::nullopt;
}

using FirstCheck = std::function<std::expected<void, SftpError>()>;

// A failure that comes before the source is opened: a caller's check that
// fails as well is reported instead, as it would have been, run first.
asio::awaitable<SftpError> after_first(FirstCheck first, SftpError failure) {
    if (!first) co_return failure;
    auto checked = co_await detail::run_blocking(std::move(first));
    if (!checked) co_return std::move(checked.error());
    co_return failure;
}

}  // namespace

SftpRootSession::Result<TransferSummary> SftpRootSession::run_upload(std::filesystem::path source,
                                                                     std::string destination, ConflictPolicy policy,
                                                                     std::optional<ResumeToken> resume,
                                                                     std::optional<ProgressSender> progress,
                                                                     CancelFlag cancel, FirstCheck first) const {
    auto valid = require_valid_path(source);
    if (!valid) co_return std::unexpected(valid.error());
    const std::string source_text = source.string();
    // A destination in its plain form is, once resolved, the path it names,
    // so the STAT that refuses an existing one goes out with the REALPATH of
    // its folder; its answer counts only when the resolved path is that path.
    std::optional<std::expected<bool, SftpError>> exists_early;
    std::expected<std::string, SftpError> resolved;
    if (auto plain = normalize_remote_path(destination);
        policy == ConflictPolicy::FailIfExists && plain && *plain == destination) {
        std::string asked = destination;
        auto [inside, exists] = co_await (resolve_destination(std::move(destination)) && remote_exists(asked));
        resolved = std::move(inside);
        if (resolved && *resolved == asked) exists_early = std::move(exists);
    } else {
        resolved = co_await resolve_destination(std::move(destination));
    }
    if (!resolved) co_return std::unexpected(co_await after_first(std::move(first), std::move(resolved.error())));
    auto not_root = vorlinth_sftp::ensure_not_session_root(*this, *resolved);
    if (!not_root) co_return std::unexpected(co_await after_first(std::move(first), std::move(not_root.error())));
    std::string target = std::move(*resolved);
    if (policy == ConflictPolicy::KeepBoth) {
        auto free = co_await find_keep_both_remote_path(target);
        if (!free) co_return std::unexpected(co_await after_first(std::move(first), std::move(free.error())));
        target = std::move(*free);
    }
    auto job = [source, source_text, first = std::move(first)]() -> detail::Local<detail::LocalSource> {
        if (first) {
            if (auto same = first(); !same) return std::unexpected(same.error());
        }
        return detail::open_local_source(source, source_text);
    };
    auto local = co_await detail::run_blocking(std::move(job));
    if (!local) co_return std::unexpected(local.error());
    if (policy == ConflictPolicy::FailIfExists) {
        if (!exists_early) exists_early = co_await remote_exists(target);
        if (!*exists_early) co_return std::unexpected(exists_early->error());
        if (**exists_early) co_return std::unexpected(SftpError::of(SftpErrorKind::DestinationExists, target));
    }
    std::string partial;
    if (resume) {
        auto mtime = local_resume_mtime(local->mtime_seconds, source);
        if (!mtime) co_return std::unexpected(mtime.error());
        partial = resumable_partial_file_name(target, "upload", *resume, local->size, *mtime);
    } else {
        partial = partial_file_name(target, "upload");
    }
    auto opened = co_await open_remote_partial(*client_, partial, resume.has_value(), local->size);
    if (!opened) co_return std::unexpected(opened.error());
    const std::uint64_t offset = opened->offset;
    const ProgressSender* sender = progress ? &*progress : nullptr;
    publish_transfer_state(sender, TransferKind::Upload, source_text, target, offset, local->size);

    auto pipe = std::make_shared<UploadPipe>(client_->strand(), cancel);
    pipe->client = client_;
    pipe->handle = opened->handle.bytes();
    pipe->room = protocol::SftpClient::write_room(pipe->handle);
    pipe->window.emplace(client_->request_timeout());
    pipe->fd = local->fd.get();
    pipe->read_offset = pipe->send_offset = pipe->contiguous = offset;
    pipe->progressed = [sender, &source_text, &target, total = local->size](std::uint64_t done) {
        publish_transfer_state(sender, TransferKind::Upload, source_text, target, done, total);
    };
    {
        auto registration = cancel.on_cancel([pipe] { pipe->wake.raise(); });
        pipe->chunk = detail::request_size(client_->max_write_length());
        co_await asio::co_spawn(pipe->strand, UploadPipe::run(pipe), asio::use_awaitable);
    }
    pipe->progressed = nullptr;

    std::optional<SftpError> failure = pipe->failure;
    if (!failure) {
        // On a strand of its own, so its two requests leave in the order written.
        failure =
            co_await asio::co_spawn(asio::make_strand(co_await asio::this_coro::executor),
                                    finish_partial(*client_, opened->handle, local->mode & 0777), asio::use_awaitable);
    }
    if (failure) {
        if (resume) {
            auto kept = co_await keep_partial(*client_, std::move(opened->handle), pipe->contiguous);
            if (kept && failure->kind == SftpErrorKind::Cancelled) failure = std::move(kept);
            co_return std::unexpected(std::move(*failure));
        }
        opened->handle = {};
        co_return std::unexpected(co_await remove_remote_partial_file(*this, partial, std::move(*failure)));
    }
    // The installation asks whether the destination exists; the question
    // travels with the CLOSE rather than one round trip after it.
    std::optional<bool> destination_exists;
    std::expected<void, protocol::SftpClientError> closed;
    if (policy == ConflictPolicy::KeepBoth) {
        closed = co_await client_->close(std::move(opened->handle));
    } else {
        auto [closing, exists] = co_await (client_->close(std::move(opened->handle)) && remote_exists(target));
        closed = std::move(closing);
        if (exists) destination_exists = *exists;
    }
    std::expected<std::optional<std::string>, SftpError> installed;
    if (!closed) installed = std::unexpected(sftp_protocol_error(closed.error()));
    if (auto live = check_cancelled(cancel); installed && !live) installed = std::unexpected(live.error());
    if (installed) installed = co_await install_remote_partial(partial, target, policy, destination_exists);
    if (!installed) {
        if (resume) co_return std::unexpected(installed.error());
        co_return std::unexpected(co_await remove_remote_partial_file(*this, partial, std::move(installed.error())));
    }
    TransferSummary summary;
    summary.source = source_text;
    summary.destination = std::move(target);
    summary.leftover = std::move(*installed);
    summary.bytes = pipe->contiguous;
    summary.resumed_from = offset;
    summary.files = 1;
    summary.kind = TransferKind::Upload;
    co_return summary;
}

SftpRootSession::Result<TransferSummary> SftpRootSession::upload_file(std::filesystem::path source,
                                                                      std::string destination, ConflictPolicy policy,
                                                                      std::optional<ProgressSender> progress,
                                                                      CancelFlag cancel) const {
    co_return co_await run_upload(std::move(source), std::move(destination), policy, std::nullopt, std::move(progress),
                                  std::move(cancel));
}

}  // namespace vorlinth_sftp
