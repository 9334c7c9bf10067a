/*
 * Writes files so that a reader finds them whole, and reads files back within a limit.
 * write_file_atomic builds a temporary name in the caller's buffer, writes and flushes that file,
 * renames it over the target and then flushes the folder. The writing side keeps to system calls
 * and the caller's buffers, while read_regular_file allocates its result.
 */
#include "posix/raw_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fixed_text.hpp"

namespace kestrune_crash_report::raw_files {
namespace {

int raw_write_all(int fd, std::string_view bytes) {
    // One write may take only a part, and a signal may interrupt it; both cases go on with what is
    // left.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// The rename is durable only once the folder's entry is; a folder that
// cannot be flushed leaves the file in place all the same.
void raw_flush_folder(char* path, long folder_length) {
    const char saved = path[folder_length];
    path[folder_length] = '\0';
    const int fd = ::open(folder_length == 0 ? "/" : path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    path[folder_length] = saved;
    if (fd < 0) return;
    (void)::fsync(fd);
    (void)::close(fd);
}

}  // namespace

long parent_length(const char* path) {
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) return -1;
    return slash == path ? 1 : static_cast<long>(slash - path);
}

int make_folders(char* path) {
    const std::size_t length = std::strlen(path);
    // Starts at 1 to pass a leading slash: "/a/b" is cut at 2 and ends at 4, which makes "/a" and
    // then "/a/b".
    for (std::size_t at = 1; at <= length; ++at) {
        if (at != length && path[at] != '/') continue;
        const char saved = path[at];
        path[at] = '\0';
        const int made = ::mkdir(path, 0700);
        const int error = made == 0 ? 0 : errno;
        path[at] = saved;
        if (error != 0 && error != EEXIST) return error;
    }
    // EEXIST above can also mean a plain file, so the end result is checked.
    struct stat info {};
    if (::stat(path, &info) != 0) return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

int write_file_atomic(const char* target, std::string_view bytes, char* temp, std::size_t temp_capacity) {
    const long folder = parent_length(target);
    if (folder < 0) return EINVAL;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    FixedText name(temp, temp_capacity - 1);
    name.append(std::string_view(target, static_cast<std::size_t>(folder)));
    // The root already ends in a slash: "/x" gives "/.crash-", while "a/x", also with a folder
    // length of 1, gives "a/.crash-".
    if (folder > 1 || target[0] != '/') name.push('/');
    name.append(".crash-");
    name.append_decimal(static_cast<std::uint64_t>(::getpid()));
    name.push('-');
    name.append_decimal(now.tv_sec < 0 ? 0 : static_cast<std::uint64_t>(now.tv_nsec));
    name.append(".tmp");
    if (name.logical_size() != name.view().size()) return ENAMETOOLONG;
    temp[name.view().size()] = '\0';

    // O_EXCL refuses a name that exists already; this call did not create that file, so the return
    // here does not unlink it.
    const int fd = ::open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    int error = raw_write_all(fd, bytes);
    // The data is flushed before the rename, so that the target's name does not reach the disk
    // ahead of its content.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    // POSIX rename replaces the target in one step, so the old file stays
    // whole until the new one is complete.
    if (error == 0 && ::rename(temp, target) != 0) error = errno;
    if (error != 0) {
        (void)::unlink(temp);
        return error;
    }
    // `temp` still begins with the folder's path and, unlike `target`, may be changed.
    raw_flush_folder(temp, folder);
    return 0;
}

}  // namespace kestrune_crash_report::raw_files

namespace kestrune_crash_report::bounded_read {

int read_regular_file(const std::string& path, std::size_t limit, bool follow_links, ReadBack& out) {
    out = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow_links ? 0 : O_NOFOLLOW));
    if (fd < 0) return errno;
    struct stat info {};
    // Checked on the open descriptor, so another file cannot take the path's place between check
    // and read.
    int error = ::fstat(fd, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : EINVAL;
    if (error == 0) {
        out.bytes.resize(limit);
        std::size_t filled = 0;
        while (filled < limit) {
            const ssize_t got = ::read(fd, out.bytes.data() + filled, limit - filled);
            if (got < 0) {
                if (errno == EINTR) continue;
                error = errno;
                break;
            }
            if (got == 0) break;
            filled += static_cast<std::size_t>(got);
        }
        out.bytes.resize(filled);
        // With a limit of 10, a file of 25 bytes leaves 15 unread. If 10 bytes were read but the
        // size says no more than 10, one more byte is tried, and it counts as 1.
        if (error == 0 && filled == limit) {
            // The size tells how much was left; a file that grows meanwhile
            // is counted as it was.
            const std::uint64_t size = info.st_size < 0 ? 0 : static_cast<std::uint64_t>(info.st_size);
            char probe = 0;
            if (size > filled) {
                out.unread = size - filled;
            } else if (::read(fd, &probe, 1) == 1) {
                out.unread = 1;
            }
        }
    }
    (void)::close(fd);
    if (error != 0) out = {};
    return error;
}

}  // namespace kestrune_crash_report::bounded_read
