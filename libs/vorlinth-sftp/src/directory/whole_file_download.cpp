#include <vector>

#include "../file_type_bits.hpp"
#include "../transfer/pool_job.hpp"
#include "../transfer/request_batch.hpp"
#include "local_tree_files.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_sftp/partial_names.hpp"
#include "vorlinth_sftp/protocol/requests.hpp"
#include "whole_files.hpp"

namespace vorlinth_sftp::detail {

namespace {

namespace fs = std::filesystem;
using protocol::PacketType;
using Reply = RequestBatch::Reply;

const auto attributes_of = [](const protocol::Packet& packet) { return protocol::decode_attrs(packet); };
const auto single_name_of = [](const protocol::Packet& packet) { return protocol::decode_single_name(packet); };
const auto download_status_ok = [](const protocol::Packet& packet) { return protocol::decode_status_ok(packet); };

// Where the first step's replies are in its batch.
struct OpeningReplies {
    std::size_t listed = 0;    // LSTAT: still as listed
    std::size_t resolved = 0;  // REALPATH
    std::size_t stated = 0;    // STAT
    std::size_t opened = 0;    // OPEN for reading
};

// The check that the file is still as listed, the resolution, the STAT and
// the OPEN; an OPEN for reading changes nothing, and its handle is dropped
// (closed) when the others refuse the file.
OpeningReplies queue_opening(RequestBatch& batch, const std::string& remote) {
    OpeningReplies at;
    at.listed = batch.add(PacketType::Lstat, protocol::path_request(remote));
    at.resolved = batch.add(PacketType::Realpath, protocol::path_request(remote));
    at.stated = batch.add(PacketType::Stat, protocol::path_request(remote));
    at.opened = batch.add(PacketType::Open, protocol::open_request(remote, protocol::OPEN_READ, {}));
    return at;
}

// The source as resolved, and its permission bits.
struct Source {
    std::string path;
    std::uint32_t mode = 0;
};

// Judges the first step in the order download_file checks: the file still as
// listed, the path inside the root, a regular file.
std::expected<Source, SftpError> judge_opening(const SftpRootSession& session, const std::string& remote,
                                               const TreeFile& file, RequestBatch& batch, const OpeningReplies& at) {
    auto unchanged = remote_source_unchanged(remote, file, decoded(batch.reply(at.listed), attributes_of));
    if (!unchanged) return std::unexpected(std::move(unchanged.error()));
    auto path = judge_resolved(session, remote, decoded(batch.reply(at.resolved), single_name_of));
    if (!path) return std::unexpected(std::move(path.error()));
    auto attributes = decoded(batch.reply(at.stated), attributes_of);
    if (!attributes) return std::unexpected(sftp_protocol_error(std::move(attributes.error()), *path));
    if (!attributes->permissions || (*attributes->permissions & kFileTypeBits) != kRegularFileType)
        return std::unexpected(SftpError::of(SftpErrorKind::SourceNotFile, *path));
    return Source{std::move(*path), *attributes->permissions & 0777};
}

struct Reading {
    std::vector<std::pair<std::size_t, std::uint32_t>> reads;  // index, length asked
    std::size_t end = 0;                                       // the READ past the listed size
    std::size_t closed = 0;
};

// Every byte up to the listed size, a READ past it that must find the end,
// and the CLOSE.
Reading queue_reading(RequestBatch& batch, const std::string& handle, std::uint64_t size, std::uint32_t chunk) {
    Reading reading;
    for (std::uint64_t at = 0; at < size; at += chunk) {
        const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(chunk, size - at));
        reading.reads.emplace_back(batch.add(PacketType::Read, protocol::read_request(handle, at, length)), length);
    }
    reading.end = batch.add(PacketType::Read, protocol::read_request(handle, size, 1));
    reading.closed = batch.add(PacketType::Close, protocol::path_request(handle));
    return reading;
}

// The data as received; none when a READ was answered short, which the
// streaming download follows up on.
std::expected<std::optional<std::string>, SftpError> judge_reading(RequestBatch& batch, const Reading& reading,
                                                                   const std::string& path, std::uint64_t size) {
    std::string data;
    data.reserve(size);
    bool whole = true;
    for (const auto& [index, asked] : reading.reads) {
        auto got = decoded(batch.reply(index), [asked](protocol::Packet&& packet) {
            return protocol::decode_read(std::move(packet), asked);
        });
        if (!got) return std::unexpected(sftp_protocol_error(got.error()));
        // The file ended before its listed size: it changed.
        if (!*got) return std::unexpected(SftpError::of(SftpErrorKind::DirectorySourceChanged, path));
        whole = whole && (*got)->size() == asked;
        data += **got;
    }
    auto past = decoded(batch.reply(reading.end),
                        [](protocol::Packet&& packet) { return protocol::decode_read(std::move(packet), 1); });
    if (!past) return std::unexpected(sftp_protocol_error(past.error()));
    auto close = decoded(batch.reply(reading.closed), download_status_ok);
    if (!close) return std::unexpected(sftp_protocol_error(close.error()));
    if (!whole) return std::nullopt;
    // More past the listed size: the file grew.
    if (*past) return std::unexpected(SftpError::of(SftpErrorKind::DirectorySourceChanged, path));
    return std::optional<std::string>(std::move(data));
}

// The local side in one job on the pool: the destination free, a partial
// made (0600, never over anything), written, given the source's mode, synced
// and moved into place without replacing anything.
Local<void> store_whole(const fs::path& destination, const std::string& data, std::uint32_t mode) {
    const std::string display = vorlinth_domain::lossy_utf8(destination.native());
    auto exists = local_exists(destination);
    if (!exists) return std::unexpected(std::move(exists.error()));
    if (*exists) return std::unexpected(SftpError::of(SftpErrorKind::DestinationExists, display));
    auto partial = local_partial_path(destination, "download");
    if (!partial) return std::unexpected(std::move(partial.error()));
    auto fd = create_partial(*partial);
    if (!fd) return std::unexpected(naming_path(std::move(fd.error()), display));
    auto stored = write_all_at(fd->get(), data, 0);
    if (stored) stored = finish_local_file(fd->get(), mode);
    fd->reset();
    if (stored) stored = rename_no_replace(*partial, destination);
    if (stored) return {};
    SftpError failure = std::move(stored.error());
    if (failure.io && failure.io->code == std::errc::file_exists)
        failure = SftpError::of(SftpErrorKind::DestinationExists, display);
    if (auto removed = remove_if_present(*partial); !removed)
        return std::unexpected(SftpError::cleanup_failed(failure.message(), removed.error().message()));
    return std::unexpected(std::move(failure));
}

}  // namespace

struct WholeFileDownloads::Opening {
    std::string remote;
    // Shared with the step of the file before when it travelled with it.
    std::shared_ptr<RequestBatch> batch;
    OpeningReplies at;
    std::expected<protocol::RemoteHandle, SftpError> handle;
};

// How many received files, and how many of their bytes, wait for one job on
// the pool at most: a hand-off to the pool and back costs more processor
// time than storing a small file.
constexpr std::size_t STORE_RUN_FILES = 16;
constexpr std::uint64_t STORE_RUN_BYTES = 1024 * 1024;

// The local side of the files received and not yet stored, run on the pool
// in listing order; the first failure ends the run.
struct WholeFileDownloads::Store {
    struct File {
        fs::path local;
        std::string data;
        std::uint32_t mode = 0;
    };
    std::vector<File> files;
    std::uint64_t bytes = 0;

    bool full() const { return files.size() >= STORE_RUN_FILES || bytes >= STORE_RUN_BYTES; }
    Local<void> operator()() const {
        for (const auto& file : files)
            if (auto stored = store_whole(file.local, file.data, file.mode); !stored) return stored;
        return {};
    }
};

WholeFileDownloads::WholeFileDownloads(const SftpRootSession& session, CancelFlag cancel)
    : session_(session), cancel_(std::move(cancel)) {}

WholeFileDownloads::~WholeFileDownloads() = default;

Awaited<void> WholeFileDownloads::settle() {
    if (!store_) co_return Checked{};
    Store job = std::move(*store_);
    store_.reset();
    co_return co_await run_blocking(std::move(job));
}

Awaited<std::optional<std::uint64_t>> WholeFileDownloads::transfer(std::string remote, fs::path local,
                                                                   const TreeFile& file,
                                                                   std::optional<NextWholeFile> next) {
    auto& client = session_.client();
    // A first step sent for another file is dropped, its handle closed.
    std::unique_ptr<Opening> opening = std::move(ahead_);
    if (opening && opening->remote != remote) opening.reset();
    if (file.size > WHOLE_FILE_LIMIT || !opening) {
        if (auto settled = co_await settle(); !settled) co_return std::unexpected(std::move(settled.error()));
    }
    if (file.size > WHOLE_FILE_LIMIT) co_return std::nullopt;
    if (!opening) {
        opening = std::make_unique<Opening>();
        opening->remote = remote;
        opening->batch = std::make_shared<RequestBatch>(client, cancel_);
        opening->at = queue_opening(*opening->batch, remote);
        if (!co_await opening->batch->send()) co_return std::unexpected(SftpError::of(SftpErrorKind::Cancelled));
        opening->handle = handle_from(client, opening->batch->reply(opening->at.opened), remote);
    }
    auto source = judge_opening(session_, remote, file, *opening->batch, opening->at);
    if (!source || source->path != remote || !opening->handle) {
        // The file before this one comes first, with its failure too.
        if (auto settled = co_await settle(); !settled) co_return std::unexpected(std::move(settled.error()));
        if (!source) co_return std::unexpected(std::move(source.error()));
        // A path that resolved elsewhere is the streaming download's to follow.
        if (source->path != remote) co_return std::nullopt;
        co_return std::unexpected(std::move(opening->handle.error()));
    }

    // This file's data, and the next one's first step behind it, while the
    // pool stores the file before.
    auto batch = std::make_shared<RequestBatch>(client, cancel_);
    const std::string handle_bytes = opening->handle->release();
    const std::uint32_t chunk = std::max<std::uint32_t>(1, client.max_read_length());
    const Reading reading = queue_reading(*batch, handle_bytes, file.size, chunk);
    std::unique_ptr<Opening> following;
    if (next) {
        following = std::make_unique<Opening>();
        following->remote = std::move(next->remote);
        following->batch = batch;
        following->at = queue_opening(*batch, following->remote);
    }
    std::shared_ptr<PoolJob<Local<void>>> storing;
    // With a token (no next file) each file is stored during the next one's
    // turn, so an interrupted run keeps all but the last file received.
    if (store_ && (store_->full() || !next)) {
        Store job = std::move(*store_);
        store_.reset();
        storing = start_pool_job(std::move(job));
    }
    const bool answered = co_await batch->send();
    // Collected whatever else happened: nothing may race with the store.
    Checked stored;
    if (storing) stored = co_await PoolJob<Local<void>>::collect(std::move(storing));
    if (following && answered)
        following->handle = handle_from(client, batch->reply(following->at.opened), following->remote);
    if (!stored) co_return std::unexpected(std::move(stored.error()));
    std::expected<std::optional<std::string>, SftpError> data =
        std::unexpected(SftpError::of(SftpErrorKind::Cancelled));
    if (answered) data = judge_reading(*batch, reading, remote, file.size);
    if (!data || !*data) {
        // The files before this one come first, with their failure too.
        if (auto settled = co_await settle(); !settled) co_return std::unexpected(std::move(settled.error()));
        if (!data) co_return std::unexpected(std::move(data.error()));
        // Streamed after all; the next file then starts afresh after it.
        co_return std::nullopt;
    }
    ahead_ = std::move(following);
    if (!store_) store_ = std::make_unique<Store>();
    store_->bytes += file.size;
    store_->files.push_back({std::move(local), std::move(**data), source->mode});
    co_return file.size;
}

}  // namespace vorlinth_sftp::detail
