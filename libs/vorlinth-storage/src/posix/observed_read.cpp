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
#include "vorlinth_domain/unique_fd.hpp"

namespace vorlinth_storage::detail {
namespace {

constexpr std::size_t kMaxUpFrontReserve = 1024 * 1024;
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

// Opens a file for reading. A stored file is looked at before it is opened
// (a socket does not open at all) and again once open, without waiting on the
// way (a pipe, a device), and must be a regular file both times.
std::expected<vorlinth_domain::UniqueFd, StorageError> open_for_reading(const std::filesystem::path& path,
                                                                        Accept accept, struct stat& st) {
    const bool stored = accept == Accept::RegularFile;
    if (stored && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return std::unexpected(not_regular_file(st.st_mode, path));
    vorlinth_domain::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | (stored ? O_NONBLOCK | O_NOCTTY : 0)));
    if (!fd.valid()) return std::unexpected(io_error(errno, path));
    if (::fstat(fd.get(), &st) != 0) return std::unexpected(io_error(errno, path));
    if (stored && !S_ISREG(st.st_mode)) return std::unexpected(not_regular_file(st.st_mode, path));
    return fd;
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
                                                             std::string_view entity, Accept accept) {
    struct stat st {};
    auto opened = open_for_reading(path, accept, st);
    if (!opened) return std::unexpected(std::move(opened.error()));
    const vorlinth_domain::UniqueFd fd = std::move(*opened);
    const auto length = static_cast<std::uint64_t>(st.st_size);
    if (length > limit) return std::unexpected(too_large(entity, length, limit, path));
    const std::optional<timespec> started = coarse_now();

    // Never more than limit + 1 bytes, so a file that grows meanwhile is caught.
    const std::uint64_t cap = limit == std::numeric_limits<std::uint64_t>::max() ? limit : limit + 1;
    ObservedRead read;
    PageBuffer& bytes = read.bytes;
    // A regular file's size is known: read it straight into place, and reserve
    // no more than a little for anything else.
    const bool regular = S_ISREG(st.st_mode);
    const auto up_front =
        static_cast<std::size_t>(regular ? length + 1 : std::min<std::uint64_t>(length, kMaxUpFrontReserve));
    if (!bytes.reserve(std::max<std::size_t>(up_front, 1))) return std::unexpected(io_error(ENOMEM, path));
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
    // Without waiting: only a regular file is read here.
    vorlinth_domain::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.valid()) return std::unexpected(io_error(errno, path));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return std::unexpected(io_error(errno, path));
    ObservedPieces seen;
    if (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) != expected_size) {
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
