#include <vector>

#include "../file_type_bits.hpp"
#include "../transfer/request_batch.hpp"
#include "../transfer/stream_error.hpp"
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

struct Opening {
    Opening(protocol::SftpClient& client, const CancelFlag& cancel) : batch(client, cancel) {}
    RequestBatch batch;
    std::size_t listed = 0;    // LSTAT: still as listed
    std::size_t resolved = 0;  // REALPATH
    std::size_t stated = 0;    // STAT
    std::size_t opened = 0;    // OPEN for reading
};

// The source as resolved, and its permission bits.
struct Source {
    std::string path;
    std::uint32_t mode = 0;
};

// Judges the first step in the order download_file checks: the file still as
// listed, the path inside the root, a regular file.
std::expected<Source, SftpError> judge_opening(const SftpRootSession& session, const std::string& remote,
                                               const TreeFile& file, Opening& opening) {
    auto unchanged = remote_source_unchanged(remote, file, decoded(opening.batch.reply(opening.listed), attributes_of));
    if (!unchanged) return std::unexpected(std::move(unchanged.error()));
    auto path = judge_resolved(session, remote, decoded(opening.batch.reply(opening.resolved), single_name_of));
    if (!path) return std::unexpected(std::move(path.error()));
    auto attributes = decoded(opening.batch.reply(opening.stated), attributes_of);
    if (!attributes) return std::unexpected(sftp_protocol_error(std::move(attributes.error()), *path));
    if (!attributes->permissions || (*attributes->permissions & kFileTypeBits) != kRegularFileType)
        return std::unexpected(SftpError::of(SftpErrorKind::SourceNotFile, *path));
    return Source{std::move(*path), *attributes->permissions & 0777};
}

struct Reading {
    Reading(protocol::SftpClient& client, const CancelFlag& cancel) : batch(client, cancel) {}
    RequestBatch batch;
    std::vector<std::pair<std::size_t, std::uint32_t>> reads;  // index, length asked
    std::size_t end = 0;                                       // the READ past the listed size
    std::size_t closed = 0;
};

// The data as received; none when a READ was answered short, which the
// streaming download follows up on.
std::expected<std::optional<std::string>, SftpError> judge_reading(Reading& reading, const std::string& path,
                                                                   std::uint64_t size) {
    std::string data;
    data.reserve(size);
    bool whole = true;
    for (const auto& [index, asked] : reading.reads) {
        auto got = decoded(reading.batch.reply(index), [asked](protocol::Packet&& packet) {
            return protocol::decode_read(std::move(packet), asked);
        });
        if (!got) return std::unexpected(copy_io_error(got.error()));
        // The file ended before its listed size: it changed.
        if (!*got) return std::unexpected(SftpError::of(SftpErrorKind::DirectorySourceChanged, path));
        whole = whole && (*got)->size() == asked;
        data += **got;
    }
    auto past = decoded(reading.batch.reply(reading.end),
                        [](protocol::Packet&& packet) { return protocol::decode_read(std::move(packet), 1); });
    if (!past) return std::unexpected(copy_io_error(past.error()));
    auto close = decoded(reading.batch.reply(reading.closed), download_status_ok);
    if (!close) return std::unexpected(copy_io_error(close.error()));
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

Awaited<std::optional<std::uint64_t>> download_whole_file(const SftpRootSession& session, std::string remote,
                                                          fs::path local, TreeFile file, CancelFlag cancel) {
    if (file.size > WHOLE_FILE_LIMIT) co_return std::nullopt;
    auto& client = session.client();

    // The check that the file is still as listed, the resolution, the STAT
    // and the OPEN go out together; an OPEN for reading changes nothing, and
    // its handle is dropped (closed) when the others refuse the file.
    Opening opening(client, cancel);
    opening.listed = opening.batch.add(PacketType::Lstat, protocol::path_request(remote));
    opening.resolved = opening.batch.add(PacketType::Realpath, protocol::path_request(remote));
    opening.stated = opening.batch.add(PacketType::Stat, protocol::path_request(remote));
    opening.opened = opening.batch.add(PacketType::Open, protocol::open_request(remote, protocol::OPEN_READ, {}));
    if (!co_await opening.batch.send()) co_return std::unexpected(SftpError::of(SftpErrorKind::Cancelled));
    auto handle = handle_from(client, opening.batch.reply(opening.opened), remote);
    auto source = judge_opening(session, remote, file, opening);
    if (!source) co_return std::unexpected(std::move(source.error()));
    // A path that resolved elsewhere is the streaming download's to follow.
    if (source->path != remote) co_return std::nullopt;
    if (!handle) co_return std::unexpected(std::move(handle.error()));

    // Every byte up to the listed size, a READ past it that must find the
    // end, and the CLOSE.
    Reading reading(client, cancel);
    const std::string handle_bytes = handle->release();
    const std::uint32_t chunk = std::max<std::uint32_t>(1, client.max_read_length());
    for (std::uint64_t at = 0; at < file.size; at += chunk) {
        const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(chunk, file.size - at));
        reading.reads.emplace_back(
            reading.batch.add(PacketType::Read, protocol::read_request(handle_bytes, at, length)), length);
    }
    reading.end = reading.batch.add(PacketType::Read, protocol::read_request(handle_bytes, file.size, 1));
    reading.closed = reading.batch.add(PacketType::Close, protocol::path_request(handle_bytes));
    if (!co_await reading.batch.send()) co_return std::unexpected(SftpError::of(SftpErrorKind::Cancelled));
    auto data = judge_reading(reading, remote, file.size);
    if (!data) co_return std::unexpected(std::move(data.error()));
    if (!*data) co_return std::nullopt;

    auto job = [local = std::move(local), data = std::move(**data), mode = source->mode] {
        return store_whole(local, data, mode);
    };
    auto stored = co_await run_blocking(std::move(job));
    if (!stored) co_return std::unexpected(std::move(stored.error()));
    co_return file.size;
}

}  // namespace vorlinth_sftp::detail
