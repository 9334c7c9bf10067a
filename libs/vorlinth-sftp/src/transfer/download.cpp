#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/use_awaitable.hpp>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "local_files.hpp"
#include "transfer_pipe.hpp"
#include "vorlinth_sftp/partial_names.hpp"
#include "vorlinth_sftp/root_session.hpp"
#include "vorlinth_sftp/transfer_steps.hpp"

namespace vorlinth_sftp {

using namespace asio::experimental::awaitable_operators;

namespace {

constexpr std::size_t READ_GROUP = 8;

// The download's copy loop: up to REQUESTS_IN_FLIGHT READs travel while the
// bytes that arrived in order are written to the partial one batch at a
// time on the blocking pool. Only bytes in order reach the disk, so the
// partial is always a prefix of the source. A short reply is followed by a
// READ for the rest of its range.
struct DownloadPipe : detail::PipeBase<DownloadPipe> {
    using PipeBase::PipeBase;

    std::shared_ptr<protocol::SftpClient> client;
    std::string handle;
    int fd = -1;
    std::uint32_t chunk = 0;
    std::uint64_t next_request = 0;
    // The size the source had when it was opened: READs up to it (and one
    // past it, to see the end) travel together; beyond it the file grew, and
    // one READ at a time follows it, so a small file costs two READs, not a
    // whole window of them answered with "end of file". A READ stops at this
    // size, so the one that sees the end goes out with it, not after it.
    std::uint64_t expected_size = 0;
    std::deque<std::pair<std::uint64_t, std::uint32_t>> refills;
    std::size_t in_flight = 0;
    std::optional<detail::RequestWindow> window;
    std::map<std::uint64_t, std::string> arrived;
    std::uint64_t received = 0;
    std::vector<std::string> pending;  // in order, from `written` on
    std::size_t pending_bytes = 0;
    std::uint64_t written = 0;
    bool writing = false;
    std::optional<std::uint64_t> end;
    std::function<void(std::uint64_t)> progressed;
    // The mode the finished partial gets. The batch that holds the end of
    // the data also sets it and syncs the file, in the same blocking job.
    std::uint32_t final_mode = 0;
    bool finished = false;

    bool received_all() const { return end && received >= *end; }

    void take(std::uint64_t offset, std::uint32_t asked, std::string data) {
        if (data.size() < asked) refills.emplace_back(offset + data.size(), asked - data.size());
        arrived.emplace(offset, std::move(data));
        for (auto next = arrived.find(received); next != arrived.end(); next = arrived.find(received)) {
            received += next->second.size();
            pending_bytes += next->second.size();
            pending.push_back(std::move(next->second));
            arrived.erase(next);
        }
    }

    // A READ's outcome, on the strand straight from its reply.
    void answered(std::uint64_t offset, std::uint32_t length, std::chrono::steady_clock::time_point sent,
                  std::expected<std::optional<std::string>, protocol::SftpClientError> data) {
        --in_flight;
        window->answered(std::chrono::steady_clock::now() - sent);
        if (!data)
            fail(sftp_protocol_error(data.error()));
        else if (!*data)
            end = std::min(end.value_or(offset), offset);
        else
            take(offset, length, std::move(**data));
        poke();
    }

    static asio::awaitable<void> write_batch(std::shared_ptr<DownloadPipe> self) {
        auto batch = std::make_shared<std::vector<std::string>>(std::move(self->pending));
        self->pending.clear();
        const auto size = std::exchange(self->pending_bytes, 0);
        const bool last = self->received_all();
        auto job = [fd = self->fd, batch, at = self->written, last, mode = self->final_mode]() -> detail::Local<void> {
            auto offset = at;
            for (const auto& piece : *batch) {
                auto stored = detail::write_all_at(fd, piece, offset);
                if (!stored) return stored;
                offset += piece.size();
            }
            if (last) return detail::finish_local_file(fd, mode);
            return {};
        };
        auto stored = co_await detail::run_blocking(std::move(job));
        for (auto& piece : *batch)
            self->client->recycle(std::move(piece));
        self->writing = false;
        if (stored) {
            self->finished = last;
            self->written += size;
            self->progressed(self->written);
        } else {
            self->fail(std::move(stored.error()));
        }
        self->poke();
    }

    void request_more() {
        // Once the window is full, READs go out again in groups, so that
        // several share one write to the server.
        const std::size_t limit = window->size();
        if (in_flight + std::clamp<std::size_t>(limit / 8, 1, READ_GROUP) > limit) return;
        while (in_flight < limit) {
            std::pair<std::uint64_t, std::uint32_t> range;
            if (!refills.empty()) {
                range = refills.front();
                refills.pop_front();
            } else if ((!end || next_request < *end) &&
                       next_request < written + detail::REQUESTS_IN_FLIGHT * chunk + 2 * detail::LOCAL_BATCH &&
                       (next_request <= expected_size || in_flight == 0)) {
                std::uint32_t length = chunk;
                if (next_request < expected_size)
                    length = static_cast<std::uint32_t>(std::min<std::uint64_t>(chunk, expected_size - next_request));
                range = {next_request, length};
                next_request += length;
            } else {
                return;
            }
            ++in_flight;
            client->start_read(handle, range.first, range.second,
                               [pipe = shared(), range, sent = std::chrono::steady_clock::now()](auto data) {
                                   pipe->answered(range.first, range.second, sent, std::move(data));
                               });
        }
    }

    // One turn of the copy: more READs, the next local write. True once the
    // copy is over: every byte up to the end on disk, a failure or the flag.
    bool step() {
        if (stopped()) return true;
        request_more();
        if (!writing && !pending.empty() && (pending_bytes >= detail::LOCAL_BATCH || received_all())) {
            writing = true;
            asio::co_spawn(strand, write_batch(shared()), asio::detached);
        }
        return received_all() && pending.empty() && !writing;
    }

    // On the strand until every byte up to the end is on disk, or a failure
    // or the flag; READs still travelling are left to finish on their own,
    // a local write is always awaited.
    static asio::awaitable<void> run(std::shared_ptr<DownloadPipe> pipe) {
        while (!pipe->step())
            co_await pipe->wake.wait();
        while (pipe->writing)
            co_await pipe->wake.wait();
        pipe->over = true;
    }
};

struct LocalPartial {
    vorlinth_domain::UniqueFd fd;
    std::uint64_t offset = 0;
};

// Continues a kept partial or creates a new one.
asio::awaitable<std::expected<LocalPartial, SftpError>> open_local_partial(std::filesystem::path partial,
                                                                           bool resumable, std::uint64_t size) {
    auto job = [partial = std::move(partial), resumable, size]() -> detail::Local<LocalPartial> {
        if (resumable) {
            auto kept = detail::open_kept_partial(partial, size);
            if (!kept) return std::unexpected(kept.error());
            if (kept->present) return LocalPartial{std::move(kept->fd), kept->size};
        }
        auto created = detail::create_partial(partial);
        if (!created) return std::unexpected(created.error());
        return LocalPartial{std::move(*created), 0};
    };
    co_return co_await detail::run_blocking(std::move(job));
}

}  // namespace

SftpRootSession::Result<TransferSummary> SftpRootSession::run_download(
    std::string source, std::filesystem::path destination, ConflictPolicy policy,
    std::optional<ProgressSender> progress, CancelFlag cancel, std::optional<ResumeToken> resume,
    std::optional<Result<void>> first) const {
    std::expected<void, SftpError> first_outcome;
    auto checked = check_path_text(source);
    if (!checked) {
        if (first) first_outcome = co_await std::move(*first);
        if (!first_outcome) co_return std::unexpected(first_outcome.error());
        co_return std::unexpected(checked.error());
    }
    // A path in its plain form names, for STAT, the file its REALPATH names,
    // so the STAT goes out with the REALPATH; its answer counts only once the
    // path proved to lie inside the root. Other paths are stated once resolved.
    std::optional<std::expected<protocol::FileAttributes, protocol::SftpClientError>> stated;
    std::expected<std::string, SftpError> resolved;
    if (auto plain = normalize_remote_path(source); plain && *plain == source) {
        if (first) {
            auto [outcome, inside, attributes] =
                co_await (std::move(*first) && resolve_inside(source) && client_->stat(source));
            first_outcome = std::move(outcome);
            resolved = std::move(inside);
            stated = std::move(attributes);
        } else {
            auto [inside, attributes] = co_await (resolve_inside(source) && client_->stat(source));
            resolved = std::move(inside);
            stated = std::move(attributes);
        }
    } else if (first) {
        auto [outcome, inside] = co_await (std::move(*first) && resolve_inside(std::move(source)));
        first_outcome = std::move(outcome);
        resolved = std::move(inside);
    } else {
        resolved = co_await resolve_inside(std::move(source));
    }
    if (!first_outcome) co_return std::unexpected(first_outcome.error());
    if (!resolved) co_return std::unexpected(resolved.error());
    const std::string source_text = std::move(*resolved);
    auto valid = require_valid_path(destination);
    if (!valid) co_return std::unexpected(valid.error());
    if (policy == ConflictPolicy::KeepBoth) {
        auto free = co_await find_keep_both_local_path(destination);
        if (!free) co_return std::unexpected(free.error());
        destination = std::move(*free);
    } else if (policy == ConflictPolicy::FailIfExists) {
        auto job = [destination] { return detail::local_exists(destination); };
        auto exists = co_await detail::run_blocking(std::move(job));
        if (!exists) co_return std::unexpected(exists.error());
        if (*exists) co_return std::unexpected(SftpError::of(SftpErrorKind::DestinationExists, destination.string()));
    }
    const std::string destination_text = destination.string();
    if (!stated) stated = co_await client_->stat(source_text);
    auto attributes = std::move(*stated);
    if (!attributes) co_return std::unexpected(sftp_protocol_error(std::move(attributes.error()), source_text));
    if (!attributes->permissions || (*attributes->permissions & 0170000) != 0100000)
        co_return std::unexpected(SftpError::of(SftpErrorKind::SourceNotFile, source_text));
    const std::uint64_t size = attributes->size.value_or(0);
    std::expected<std::filesystem::path, SftpError> partial;
    if (resume) {
        auto mtime = remote_resume_mtime(attributes->mtime, source_text);
        if (!mtime) co_return std::unexpected(mtime.error());
        partial = local_resumable_partial_path(destination, "download", *resume, size, *mtime);
    } else {
        partial = local_partial_path(destination, "download");
    }
    if (!partial) co_return std::unexpected(partial.error());

    auto remote = co_await client_->open(source_text, protocol::OPEN_READ);
    if (!remote) co_return std::unexpected(sftp_protocol_error(std::move(remote.error()), source_text));
    auto local = co_await open_local_partial(*partial, resume.has_value(), size);
    if (!local) co_return std::unexpected(naming_path(std::move(local.error()), destination_text));
    const std::uint64_t offset = local->offset;
    const ProgressSender* sender = progress ? &*progress : nullptr;
    publish_transfer_state(sender, TransferKind::Download, source_text, destination_text, offset, size);

    auto pipe = std::make_shared<DownloadPipe>(client_->strand(), cancel);
    pipe->client = client_;
    pipe->handle = remote->bytes();
    pipe->fd = local->fd.get();
    pipe->chunk = static_cast<std::uint32_t>(detail::request_size(client_->max_read_length()));
    pipe->next_request = pipe->received = pipe->written = offset;
    pipe->expected_size = size;
    pipe->final_mode = *attributes->permissions & 0777;
    pipe->window.emplace(client_->request_timeout());
    pipe->progressed = [sender, &source_text, &destination_text, size](std::uint64_t done) {
        publish_transfer_state(sender, TransferKind::Download, source_text, destination_text, done, size);
    };
    {
        auto registration = cancel.on_cancel([pipe] { pipe->wake.raise(); });
        co_await asio::co_spawn(pipe->strand, DownloadPipe::run(pipe), asio::use_awaitable);
    }
    pipe->progressed = nullptr;

    std::optional<SftpError> failure = pipe->failure;
    if (!failure && pipe->finished) {
        auto closed = co_await client_->close(std::move(*remote));
        if (!closed) failure = sftp_protocol_error(closed.error());
    } else if (!failure) {
        // The remote CLOSE travels while the local file is made durable.
        auto job = [fd = local->fd.get(), mode = pipe->final_mode] { return detail::finish_local_file(fd, mode); };
        auto [synced, closed] = co_await (detail::run_blocking(std::move(job)) && client_->close(std::move(*remote)));
        if (!synced)
            failure = std::move(synced.error());
        else if (!closed)
            failure = sftp_protocol_error(closed.error());
    }
    local->fd.reset();
    if (!failure) {
        auto installed = co_await install_local_partial(*partial, destination, policy);
        if (!installed) failure = std::move(installed.error());
    }
    if (failure) {
        if (resume) co_return std::unexpected(std::move(*failure));
        co_return std::unexpected(co_await remove_local_partial_file(std::move(*failure), *partial));
    }
    TransferSummary summary;
    summary.source = source_text;
    summary.destination = destination_text;
    summary.bytes = pipe->written;
    summary.resumed_from = offset;
    summary.files = 1;
    summary.kind = TransferKind::Download;
    co_return summary;
}

SftpRootSession::Result<TransferSummary> SftpRootSession::download_file(std::string source,
                                                                        std::filesystem::path destination,
                                                                        ConflictPolicy policy,
                                                                        std::optional<ProgressSender> progress,
                                                                        CancelFlag cancel) const {
    co_return co_await run_download(std::move(source), std::move(destination), policy, std::move(progress),
                                    std::move(cancel), std::nullopt);
}

}  // namespace vorlinth_sftp
