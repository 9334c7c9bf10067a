/*
 * Blocking file system steps for the local side of a transfer, each turning a failed system call
 * into an SftpError instead of throwing it. A download can be built from create_partial or
 * open_kept_partial, then write_all_at, finish_local_file and one of the two renames; an upload
 * from open_local_source and the positioned reads. Reads and writes carry their own offset, so
 * they neither use nor move the descriptor's file position. The functions share no state but the
 * thread pool, which other code posts its blocking work to.
 */
#include "../local_files.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>

#include "../../resize_for_overwrite.hpp"
#include "vorlinth_domain/file_read.hpp"

namespace vorlinth_sftp::detail {

// Built on the first call and shared by the whole process. Its two threads mean that a third
// blocking job waits until one of the others ends.
asio::thread_pool& local_file_pool() {
    static asio::thread_pool pool(2);
    return pool;
}

// Reads errno, so it must run directly after the failed call, before anything else can change it.
SftpError io_error_now() {
    return SftpError::from_io(vorlinth_domain::IoError::last_os_error());
}

// Follows symbolic links, so a link whose target is missing counts as absent. Any failure but
// ENOENT, such as a folder that may not be searched, is an error and not a "no".
Local<bool> local_exists(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return true;
    if (errno == ENOENT) return false;
    return std::unexpected(io_error_now());
}

Local<void> rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // The kernel checks and renames in one step: an existing target fails with EEXIST, and no
    // other process can create it in between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
        return std::unexpected(io_error_now());
    return {};
}

// An existing file at the target is replaced atomically: whoever opens the name finds the old file
// or the new one, never a gap.
Local<void> rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return std::unexpected(io_error_now());
    return {};
}

Local<void> remove_if_present(const std::filesystem::path& path) {
    // A name that is already gone counts as success, so cleanup can be repeated.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return std::unexpected(io_error_now());
    return {};
}

Local<LocalSource> open_local_source(const std::filesystem::path& path, const std::string& display) {
    // The shared opener: a FIFO at the name cannot hold the open, and only a
    // regular file is sent.
    auto opened = vorlinth_domain::open_regular_file(path);
    if (!opened) {
        if (opened.error().not_regular_kind())
            return std::unexpected(SftpError::of(SftpErrorKind::SourceNotFile, display));
        return std::unexpected(SftpError::from_io(opened.error().io_error(), display));
    }
    LocalSource source;
    // Size, time and mode come from the status delivered with the open descriptor, so no second
    // lookup by name can describe a different file.
    source.fd = std::move(opened->fd);
    const struct stat& info = opened->status;
    source.size = static_cast<std::uint64_t>(info.st_size);
    source.mtime_seconds = info.st_mtim.tv_sec;
    source.mode = info.st_mode;
    return source;
}

Local<vorlinth_domain::UniqueFd> create_partial(const std::filesystem::path& path) {
    // O_EXCL makes an existing name, even a dangling link, an error, so the partial is always a
    // new file. Mode 0600 keeps the unfinished content to its owner until finish_local_file sets
    // the final mode.
    vorlinth_domain::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.valid()) return std::unexpected(io_error_now());
    return fd;
}

// Opens what an earlier attempt left, without truncating it. A missing file is a success with no
// valid descriptor; a link, a folder, another non-regular file or one longer than `limit` is
// InvalidResumePartial. A size equal to `limit` is accepted.
Local<KeptPartial> open_kept_partial(const std::filesystem::path& path, std::uint64_t limit) {
    const auto refused = [&] {
        return std::unexpected(SftpError::of(SftpErrorKind::InvalidResumePartial, path.string()));
    };
    KeptPartial kept;
    // O_NONBLOCK keeps a FIFO without a reader from hanging the open; a special file that does
    // open is turned away by the S_ISREG check.
    kept.fd = vorlinth_domain::UniqueFd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!kept.fd.valid()) {
        if (errno == ENOENT) return kept;
        if (errno == ELOOP || errno == EISDIR) return refused();
        return std::unexpected(io_error_now());
    }
    struct stat info {};
    if (::fstat(kept.fd.get(), &info) != 0) return std::unexpected(io_error_now());
    if (!S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) > limit) return refused();
    kept.present = true;
    kept.size = static_cast<std::uint64_t>(info.st_size);
    return kept;
}

Local<void> write_all_at(int fd, std::string_view data, std::uint64_t offset) {
    while (!data.empty()) {
        const ssize_t put = ::pwrite(fd, data.data(), data.size(), static_cast<off_t>(offset));
        if (put < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(io_error_now());
        }
        // pwrite may take only part of the data. After 3 of 10 bytes, the next turn writes the
        // remaining 7 at offset + 3.
        data.remove_prefix(static_cast<std::size_t>(put));
        offset += static_cast<std::uint64_t>(put);
    }
    return {};
}

// Returns `room` bytes left for the caller to fill, followed by up to `length` bytes of the file.
// With room 10 and length 100 at a place 40 bytes before the end, the result has 50 bytes. `into`
// only lends its memory.
Local<std::string> read_at(int fd, std::uint64_t offset, std::size_t length, std::size_t room, std::string into) {
    std::string data = std::move(into);
    data.clear();
    int failure = 0;
    // Filled by pread directly: no zeroing of bytes about to be overwritten.
    const std::size_t size = room + length;
    resize_for_overwrite(data, size);
    std::size_t got = room;
    while (got < size) {
        // `got` counts the room as well, so it is taken off again to get the place in the file.
        const ssize_t n = ::pread(fd, data.data() + got, size - got, static_cast<off_t>(offset + got - room));
        if (n < 0 && errno == EINTR) continue;
        // Kept aside because the resize below could change errno before the error is built.
        if (n < 0) failure = errno;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    data.resize(got);
    if (failure != 0) return std::unexpected(SftpError::from_io(vorlinth_domain::IoError::from_errno(failure)));
    return data;
}

// Splits one large read into request-sized pieces: length 10 with chunk 4 asks for 4, 4 and 2
// bytes. No pieces at all means that the file ends at `offset`. An error drops the pieces already
// read.
Local<std::vector<std::string>> read_chunks_at(int fd, std::uint64_t offset, std::size_t length, std::size_t chunk,
                                               std::size_t room, std::vector<std::string> spares) {
    std::vector<std::string> pieces;
    for (std::size_t got = 0; got < length;) {
        const std::size_t want = std::min(chunk, length - got);
        std::string spare;
        if (!spares.empty()) {
            spare = std::move(spares.back());
            spares.pop_back();
        }
        auto piece = read_at(fd, offset + got, want, room, std::move(spare));
        if (!piece) return std::unexpected(piece.error());
        const std::size_t size = piece->size() - room;
        if (size == 0) break;
        got += size;
        // A short piece is the end of the file for now.
        const bool at_end = size < want;
        pieces.push_back(std::move(*piece));
        if (at_end) break;
    }
    return pieces;
}

Local<void> sync_file(int fd) {
    if (::fsync(fd) != 0) return std::unexpected(io_error_now());
    return {};
}

Local<void> set_mode(int fd, std::uint32_t mode) {
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) return std::unexpected(io_error_now());
    return {};
}

Local<void> finish_local_file(int fd, std::uint32_t mode) {
    // The mode goes first so that the fsync covers it together with the content.
    auto moded = set_mode(fd, mode);
    if (!moded) return moded;
    return sync_file(fd);
}

}  // namespace vorlinth_sftp::detail
