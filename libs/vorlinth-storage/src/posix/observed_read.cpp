#include "posix/observed_read.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <limits>
#include <optional>
#include <vector>

#include "storage_errors.hpp"
#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/guarded_open.hpp"
#include "vorlinth_domain/unique_fd.hpp"

namespace vorlinth_storage::detail {
namespace {

constexpr std::size_t kReadChunk = 1024 * 1024;

bool before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// When the open file still looks as `st` did before `read_size` bytes were
// read from it: its identity, and whether its last change came before the
// read began (`started`, when the clock could be read).
void observe_after_read(int fd, const struct stat& st, std::uint64_t read_size, const std::optional<timespec>& started,
                        std::optional<FileIdentity>& identity, bool& settled) {
    struct stat after {};
    if (!S_ISREG(st.st_mode) || ::fstat(fd, &after) != 0) return;
    const FileIdentity first = FileIdentity::of(st);
    if (FileIdentity::of(after) == first && first.size == read_size) {
        identity = first;
        settled = started && before(st.st_ctim, *started);
    }
}

// File times come from the coarse real-time clock.
std::optional<timespec> coarse_now() {
    timespec now{};
    if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) return std::nullopt;
    return now;
}

// Opens the data file for reading through the programs' one opener (a
// regular file only, opened without waiting), by the walk that judges who
// could have changed it: it says where stored passwords and tokens go, so
// one that someone else could have written is not used (`Untrusted`). A
// refusal names the path.
std::expected<vorlinth_domain::UniqueFd, StorageError> open_for_reading(const std::filesystem::path& path,
                                                                        struct stat& st) {
    auto opened = vorlinth_domain::open_regular_file_guarded(path);
    if (!opened) return std::unexpected(read_refusal(opened.error(), path));
    if (opened->trust.problem)
        return std::unexpected(StorageError::untrusted(std::move(*opened->trust.problem)).with_file(path));
    st = opened->status;
    return std::move(opened->fd);
}

}  // namespace

FileIdentity FileIdentity::of(const struct stat& st) {
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino),
                        static_cast<std::uint64_t>(st.st_size),
                        st.st_mtim.tv_sec,
                        st.st_mtim.tv_nsec,
                        st.st_ctim.tv_sec,
                        st.st_ctim.tv_nsec};
}

std::optional<FileIdentity> current_identity(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity::of(st);
}

std::expected<ObservedRead, StorageError> read_file_observed(const std::filesystem::path& path, std::uint64_t limit,
                                                             std::string_view entity) {
    struct stat st {};
    auto opened = open_for_reading(path, st);
    if (!opened) return std::unexpected(std::move(opened.error()));
    const vorlinth_domain::UniqueFd fd = std::move(*opened);
    const auto length = static_cast<std::uint64_t>(st.st_size);
    if (length > limit) return std::unexpected(too_large(entity, length, limit, path));
    const std::optional<timespec> started = coarse_now();

    // Never more than limit + 1 bytes, so a file that grows meanwhile is caught.
    const std::uint64_t cap = limit == std::numeric_limits<std::uint64_t>::max() ? limit : limit + 1;
    ObservedRead read;
    PageBuffer& bytes = read.bytes;
    // The size is known: read the file straight into place, one byte more
    // showing its end.
    if (!bytes.reserve(static_cast<std::size_t>(length + 1))) return std::unexpected(io_error(ENOMEM, path));
    while (bytes.size() < cap) {
        if (bytes.capacity() == bytes.size() && !bytes.reserve(bytes.size() + std::max(bytes.size(), kReadChunk))) {
            return std::unexpected(io_error(ENOMEM, path));
        }
        const std::size_t room = bytes.capacity() - bytes.size();
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(room, cap - bytes.size()));
        const ssize_t n = ::read(fd.get(), bytes.data() + bytes.size(), want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(io_error(errno, path));
        }
        if (n == 0) break;
        bytes.set_size(bytes.size() + static_cast<std::size_t>(n));
    }
    if (bytes.size() > limit) return std::unexpected(too_large(entity, bytes.size(), limit, path));

    observe_after_read(fd.get(), st, bytes.size(), started, read.identity, read.settled);
    return read;
}

std::expected<ObservedPieces, StorageError> read_file_in_pieces_observed(
    const std::filesystem::path& path, std::uint64_t expected_size, const std::function<void(std::string_view)>& take) {
    struct stat st {};
    auto opened = open_for_reading(path, st);
    if (!opened) return std::unexpected(std::move(opened.error()));
    const vorlinth_domain::UniqueFd fd = std::move(*opened);
    ObservedPieces seen;
    if (static_cast<std::uint64_t>(st.st_size) != expected_size) {
        seen.size = static_cast<std::uint64_t>(st.st_size);
        return seen;
    }
    const std::optional<timespec> started = coarse_now();
    // Small enough to stay in the processor's cache between read and use.
    std::vector<char> piece(256 * 1024);
    // One byte more than expected tells a file that grew meanwhile.
    while (seen.size <= expected_size) {
        const ssize_t n = ::read(fd.get(), piece.data(), piece.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(io_error(errno, path));
        }
        if (n == 0) break;
        seen.size += static_cast<std::uint64_t>(n);
        take(std::string_view(piece.data(), static_cast<std::size_t>(n)));
    }
    observe_after_read(fd.get(), st, seen.size, started, seen.identity, seen.settled);
    return seen;
}

}  // namespace vorlinth_storage::detail
