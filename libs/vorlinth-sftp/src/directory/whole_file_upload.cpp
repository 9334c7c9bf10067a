#include <deque>
#include <span>
#include <utility>
#include <vector>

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
using protocol::StatusCode;
using Reply = RequestBatch::Reply;

// The local side of one file, in one job on the pool: the check that it is
// still as listed, then the whole file read.
struct WholeSource {
    Checked unchanged;
    Local<std::string> bytes = std::string();
    std::uint32_t mode = 0;
};

Local<WholeSource> read_whole_source(const fs::path& path, const TreeFile& file) {
    const std::string display = vorlinth_domain::lossy_utf8(path.native());
    WholeSource source;
    source.unchanged = local_source_unchanged(path, file);
    if (!source.unchanged) return source;
    auto opened = open_local_source(path, display);
    if (!opened) {
        source.bytes = std::unexpected(std::move(opened.error()));
        return source;
    }
    source.mode = opened->mode;
    // One byte past the listed size shows a file that grew since the check.
    source.bytes = read_at(opened->fd.get(), 0, file.size + 1);
    if (source.bytes && source.bytes->size() != file.size)
        source.bytes = std::unexpected(SftpError::of(SftpErrorKind::DirectorySourceChanged, display));
    return source;
}

// A STAT's answer: whether the path exists.
std::expected<bool, SftpError> exists_by(Reply& reply) {
    auto attributes = decoded(reply, [](const protocol::Packet& packet) { return protocol::decode_attrs(packet); });
    if (attributes) return true;
    if (attributes.error().is_status(StatusCode::NoSuchFile)) return false;
    return std::unexpected(sftp_protocol_error(std::move(attributes.error())));
}

std::expected<void, protocol::SftpClientError> status_of(Reply& reply) {
    return decoded(reply, [](const protocol::Packet& packet) { return protocol::decode_status_ok(packet); });
}

// A RENAME's answer; a refusal is Protocol, as the install has it.
Checked renamed_by(Reply& reply) {
    if (auto ok = status_of(reply); !ok) return std::unexpected(sftp_protocol_error(std::move(ok.error())));
    return {};
}

// The answer to a request of the data's stream (WRITE, the mode, the sync,
// CLOSE): a refusal is I/O of the stream, as the streaming upload has it.
Checked streamed(Reply& reply) {
    if (auto ok = status_of(reply); !ok) return std::unexpected(sftp_protocol_error(ok.error()));
    return {};
}

// Where the first step's replies are in its batch.
struct UploadOpening {
    std::size_t folder = 0;
    std::size_t existing = 0;
    std::size_t created = 0;
};

// The destination's folder resolved, the destination looked for and the
// partial created (0600, never over anything).
UploadOpening queue_upload_opening(RequestBatch& batch, const RemoteParent& split, const std::string& remote,
                                   const std::string& partial) {
    UploadOpening at;
    at.folder = batch.add(PacketType::Realpath, protocol::path_request(split.parent));
    at.existing = batch.add(PacketType::Stat, protocol::path_request(remote));
    protocol::FileAttributes private_file;
    private_file.permissions = 0600;
    constexpr std::uint32_t create = protocol::OPEN_WRITE | protocol::OPEN_CREATE | protocol::OPEN_EXCLUSIVE;
    at.created = batch.add(PacketType::Open, protocol::open_request(partial, create, private_file));
    return at;
}

// Judges the first step in the order upload_file checks: the file still as
// listed, the destination's folder inside the root, the source read, the
// destination free. The destination as resolved.
std::expected<std::string, SftpError> judge_opening(const SftpRootSession& session, const RemoteParent& split,
                                                    WholeSource& source, RequestBatch& batch,
                                                    const UploadOpening& at) {
    if (!source.unchanged) return std::unexpected(std::move(source.unchanged.error()));
    auto parent = judge_resolved(session, split.parent, decoded(batch.reply(at.folder), [](const protocol::Packet& p) {
                                     return protocol::decode_single_name(p);
                                 }));
    if (!parent) return std::unexpected(std::move(parent.error()));
    std::string target = join_remote_entry_path(*parent, split.name);
    if (auto inside = ensure_inside_root(session, target); !inside) return std::unexpected(inside.error());
    if (auto not_root = ensure_not_session_root(session, target); !not_root) return std::unexpected(not_root.error());
    if (!source.bytes) return std::unexpected(std::move(source.bytes.error()));
    auto exists = exists_by(batch.reply(at.existing));
    if (!exists) return std::unexpected(std::move(exists.error()));
    if (*exists) return std::unexpected(SftpError::of(SftpErrorKind::DestinationExists, target));
    return target;
}

struct Writing {
    std::vector<std::size_t> streamed;  // WRITEs, the mode, the sync, CLOSE
    std::size_t taken = 0;              // STAT of the destination
    std::optional<std::size_t> renamed;
};

// The data, the mode, the sync, the CLOSE and the question the install asks
// go out together: the server takes them in order. The handle is closed
// here, whatever the answers.
Writing queue_writing(RequestBatch& batch, protocol::SftpClient& client, const std::string& handle,
                      const WholeSource& source, const std::string& partial, const std::string& target,
                      bool rename_at_once) {
    Writing writing;
    const std::string_view bytes = *source.bytes;
    const std::size_t piece = std::max<std::size_t>(1, client.max_write_length());
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        writing.streamed.push_back(
            batch.add(PacketType::Write, protocol::write_request(handle, at, bytes.substr(at, piece))));
    // The source's permission bits, without setuid and setgid.
    protocol::FileAttributes mode;
    mode.permissions = source.mode & 0777;
    writing.streamed.push_back(batch.add(PacketType::Fsetstat, protocol::attributes_request(handle, mode)));
    if (client.extensions().fsync)
        writing.streamed.push_back(
            batch.add(PacketType::Extended, protocol::extended_request("fsync@openssh.com", handle)));
    writing.streamed.push_back(batch.add(PacketType::Close, protocol::path_request(handle)));
    writing.taken = batch.add(PacketType::Stat, protocol::path_request(target));
    if (rename_at_once)
        writing.renamed = batch.add(PacketType::Rename, protocol::two_paths_request(partial, target));
    return writing;
}

// How many files, and how many of their bytes, one job on the pool reads at
// most (always at least the file due next).
constexpr std::size_t READ_AHEAD_FILES = 16;
constexpr std::uint64_t READ_AHEAD_BYTES = 1024 * 1024;

}  // namespace

// The local side of the files to come, read several files to a job on the
// pool: a hand-off to the pool and back costs more processor time than
// reading a small file. A run starts with the file whose read is due and
// takes the small files listed after it; each file is still checked against
// its listing right before it is read. Reads of files that stream after
// all are dropped.
class WholeFileUploads::SourceReads {
public:
    // Starts reading `local` and the files of `after` that follow it, unless
    // `local` is read or being read already.
    asio::awaitable<void> start(const fs::path& local, const TreeFile& file, std::span<const TreeFile> after,
                                const fs::path& source) {
        if (held(local) || running_holds(local)) co_return;
        // What was read before this file is not needed any more; a run
        // still going is waited for, so that no job of this tree outlives
        // the next.
        done_.clear();
        if (running_) co_await collect();
        done_.clear();
        std::vector<Wanted> wanted;
        wanted.push_back({local, file.size, file.modified});
        std::uint64_t bytes = file.size;
        for (const TreeFile& more : after) {
            if (wanted.size() == READ_AHEAD_FILES || more.size > WHOLE_FILE_LIMIT ||
                bytes + more.size > READ_AHEAD_BYTES)
                break;
            bytes += more.size;
            wanted.push_back({source / more.relative_path, more.size, more.modified});
        }
        running_paths_.clear();
        for (const auto& one : wanted)
            running_paths_.push_back(one.path.native());
        auto job = [wanted = std::move(wanted)]() -> Local<std::vector<Local<WholeSource>>> {
            std::vector<Local<WholeSource>> reads;
            reads.reserve(wanted.size());
            for (const auto& one : wanted) {
                TreeFile listed;
                listed.size = one.size;
                listed.modified = one.modified;
                reads.push_back(read_whole_source(one.path, listed));
            }
            return reads;
        };
        running_ = start_pool_job(std::move(job));
    }

    // The read of `local`, which start() began.
    asio::awaitable<Local<WholeSource>> take(const fs::path& local) {
        if (!held(local) && running_holds(local)) co_await collect();
        while (!done_.empty()) {
            auto [path, read] = std::move(done_.front());
            done_.pop_front();
            if (path == local.native()) co_return std::move(read);
        }
        // Not reached: start() began every read taken.
        co_return std::unexpected(SftpError::of(SftpErrorKind::Cancelled));
    }

private:
    struct Wanted {
        fs::path path;
        std::uint64_t size = 0;
        std::optional<std::uint64_t> modified;
    };
    using Run = PoolJob<Local<std::vector<Local<WholeSource>>>>;

    bool held(const fs::path& local) const {
        for (const auto& [path, read] : done_)
            if (path == local.native()) return true;
        return false;
    }
    bool running_holds(const fs::path& local) const {
        if (!running_) return false;
        for (const auto& path : running_paths_)
            if (path == local.native()) return true;
        return false;
    }
    asio::awaitable<void> collect() {
        auto reads = co_await Run::collect(std::move(running_));
        running_.reset();
        for (std::size_t i = 0; i < running_paths_.size(); ++i) {
            Local<WholeSource> read =
                reads ? std::move((*reads)[i]) : Local<WholeSource>(std::unexpected(reads.error()));
            done_.emplace_back(std::move(running_paths_[i]), std::move(read));
        }
        running_paths_.clear();
    }

    std::shared_ptr<Run> running_;
    std::vector<fs::path::string_type> running_paths_;
    std::deque<std::pair<fs::path::string_type, Local<WholeSource>>> done_;
};

struct WholeFileUploads::Opening {
    std::string remote;
    RemoteParent split;
    std::string partial;
    // Shared with the step of the file before when it travelled with it.
    std::shared_ptr<RequestBatch> batch;
    UploadOpening at;
    // The file read on the pool while the step travelled.
    Local<WholeSource> read = WholeSource{};
    std::expected<protocol::RemoteHandle, SftpError> handle;
};

WholeFileUploads::WholeFileUploads(const SftpRootSession& session, CancelFlag cancel, bool rename_at_once,
                                   fs::path source)
    : session_(session),
      cancel_(std::move(cancel)),
      rename_at_once_(rename_at_once),
      source_(std::move(source)),
      reads_(std::make_unique<SourceReads>()) {}

WholeFileUploads::~WholeFileUploads() = default;

Awaited<std::optional<std::uint64_t>> WholeFileUploads::transfer(fs::path local, std::string remote,
                                                                 const TreeFile& file,
                                                                 std::optional<NextWholeFile> next,
                                                                 std::span<const TreeFile> after) {
    auto& client = session_.client();
    std::unique_ptr<Opening> opening = std::move(ahead_);
    if (opening && opening->remote != remote) {
        // Sent for another file: its partial goes (a failure to remove it
        // fails the tree, whose partial folder then goes whole).
        opening->handle = {};
        auto removed = co_await client.remove(opening->partial);
        if (!removed && !removed.error().is_status(StatusCode::NoSuchFile))
            co_return std::unexpected(sftp_protocol_error(std::move(removed.error())));
        opening.reset();
    }
    if (file.size > WHOLE_FILE_LIMIT) co_return std::nullopt;
    if (!opening) {
        auto split = split_remote_parent(remote);
        if (!split) co_return std::unexpected(split.error());
        opening = std::make_unique<Opening>();
        opening->remote = remote;
        opening->split = std::move(*split);
        opening->partial = partial_file_name(remote, "upload");
        opening->batch = std::make_shared<RequestBatch>(client, cancel_);
        opening->at = queue_upload_opening(*opening->batch, opening->split, remote, opening->partial);
        // The pool reads the file while the step travels.
        co_await reads_->start(local, file, after, source_);
        const bool answered = co_await opening->batch->send();
        auto read = co_await reads_->take(local);
        if (!read || !answered) {
            // A partial the OPEN made, or may still make, goes too.
            SftpError failure = read ? SftpError::of(SftpErrorKind::Cancelled) : std::move(read.error());
            auto removed = co_await remove_remote_partial_file(session_, opening->partial, std::move(failure));
            co_return std::unexpected(std::move(removed));
        }
        opening->read = std::move(read);
        opening->handle = handle_from(client, opening->batch->reply(opening->at.created), opening->partial);
    }
    const std::string partial = opening->partial;
    if (!opening->read) {
        auto removed = co_await remove_remote_partial_file(session_, partial, std::move(opening->read.error()));
        co_return std::unexpected(std::move(removed));
    }
    auto& handle = opening->handle;
    auto target = judge_opening(session_, opening->split, *opening->read, *opening->batch, opening->at);
    if (!target || *target != remote) {
        if (!handle) co_return std::unexpected(target ? std::move(handle.error()) : std::move(target.error()));
        *handle = {};
        auto failure = target ? SftpError::of(SftpErrorKind::Cancelled) : std::move(target.error());
        auto reported = co_await remove_remote_partial_file(session_, partial, std::move(failure));
        // A folder that resolved elsewhere: the streaming upload resolves
        // first and starts over there.
        if (target) co_return std::nullopt;
        co_return std::unexpected(std::move(reported));
    }
    if (!handle) co_return std::unexpected(std::move(handle.error()));

    // This file's data and installation, and the next one's first step
    // behind it while the pool reads the next file.
    auto batch = std::make_shared<RequestBatch>(client, cancel_);
    const WholeSource& source = *opening->read;
    const Writing writing =
        queue_writing(*batch, client, handle->release(), source, partial, *target, rename_at_once_);
    std::unique_ptr<Opening> following;
    if (next && rename_at_once_) {
        if (auto split = split_remote_parent(next->remote)) {
            following = std::make_unique<Opening>();
            following->remote = std::move(next->remote);
            following->split = std::move(*split);
            following->partial = partial_file_name(following->remote, "upload");
            following->batch = batch;
            following->at = queue_upload_opening(*batch, following->split, following->remote, following->partial);
        }
    }
    if (following) {
        // The files after the next one (no class temporaries inside co_await: g++ 12).
        const std::span<const TreeFile> beyond = after.empty() ? after : after.subspan(1);
        co_await reads_->start(next->local, *next->file, beyond, source_);
    }
    const bool written = co_await batch->send();
    if (following) {
        following->read = co_await reads_->take(next->local);
        if (written)
            following->handle = handle_from(client, batch->reply(following->at.created), following->partial);
    }
    std::expected<std::optional<std::string>, SftpError> installed;
    if (!written) installed = std::unexpected(SftpError::of(SftpErrorKind::Cancelled));
    for (auto index : writing.streamed) {
        if (!installed) break;
        if (auto done = streamed(batch->reply(index)); !done) installed = std::unexpected(std::move(done.error()));
    }
    std::expected<bool, SftpError> exists;
    if (installed) exists = exists_by(batch->reply(writing.taken));
    if (installed && !exists) installed = std::unexpected(std::move(exists.error()));
    if (installed && *exists) installed = std::unexpected(SftpError::of(SftpErrorKind::DestinationExists, *target));
    if (installed && writing.renamed) {
        if (auto placed = renamed_by(batch->reply(*writing.renamed)); !placed)
            installed = std::unexpected(std::move(placed.error()));
    } else if (installed) {
        installed = co_await session_.install_remote_partial(partial, *target, ConflictPolicy::FailIfExists, *exists);
    }
    if (!installed)
        co_return std::unexpected(co_await remove_remote_partial_file(session_, partial, std::move(installed.error())));
    ahead_ = std::move(following);
    co_return source.bytes->size();
}

}  // namespace vorlinth_sftp::detail
