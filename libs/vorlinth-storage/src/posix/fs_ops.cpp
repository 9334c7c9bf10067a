#include "posix/fs_ops.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

#include "storage_errors.hpp"
#include "vorlinth_storage/companion_paths.hpp"

namespace vorlinth_storage::detail {
namespace {

constexpr int kMaxTempAttempts = 65536;
constexpr std::string_view kTempPrefix = ".tmp";
constexpr std::size_t kTempRandomChars = 6;
constexpr std::string_view kTempAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string random_temp_name() {
    thread_local std::mt19937_64 engine{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kTempAlphabet.size() - 1);
    std::string name(kTempPrefix);
    for (std::size_t i = 0; i < kTempRandomChars; ++i)
        name += kTempAlphabet[pick(engine)];
    return name;
}

// Locks a file just created, unless the clean-up of abandoned files got to it
// first (it holds the lock, or has already removed the name). A file system
// without flock leaves the file unlocked; its age still protects it.
bool claim(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

}  // namespace

bool is_temp_file_name(std::string_view name) {
    if (name.size() != kTempPrefix.size() + kTempRandomChars || !name.starts_with(kTempPrefix)) return false;
    return name.substr(kTempPrefix.size()).find_first_not_of(kTempAlphabet) == std::string_view::npos;
}

std::expected<void, StorageError> create_folders(const std::filesystem::path& folder) {
    if (folder.empty()) return {};
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return {};
        return std::unexpected(io_error(ENOTDIR, folder));
    }
    if (errno != ENOENT) return std::unexpected(io_error(errno, folder));
    std::filesystem::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder) {
        if (auto made = create_folders(parent); !made) return made;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(io_error(errno, folder));
    return {};
}

std::expected<void, StorageError> sync_folder(const std::filesystem::path& folder) {
    vorlinth_domain::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) return std::unexpected(io_error(errno, folder));
    if (::fsync(fd.get()) != 0 && errno != EINVAL) return std::unexpected(io_error(errno, folder));
    return {};
}

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::expected<bool, StorageError> link_atomic(const std::filesystem::path& source,
                                              const std::filesystem::path& destination) {
    // The content must be on the device before a second name relies on it:
    // the file may come from a program that never flushed it.
    // Without waiting, should a pipe have taken the file's place.
    vorlinth_domain::UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!in.valid()) return std::unexpected(io_error(errno, source));
    if (::fsync(in.get()) != 0 && errno != EINVAL) return std::unexpected(io_error(errno, source));
    // Renaming a link over another name of the same file would leave both.
    struct stat from {};
    struct stat to {};
    if (::fstat(in.get(), &from) == 0 && ::stat(destination.c_str(), &to) == 0 && from.st_dev == to.st_dev &&
        from.st_ino == to.st_ino) {
        return true;
    }
    // A bare file name lies in the current folder, not in "".
    const std::filesystem::path folder = containing_folder(destination);
    for (int attempt = 0; attempt < kMaxTempAttempts; ++attempt) {
        // A temporary file's name: a crash before the rename leaves a link
        // that the clean-up of abandoned temporary files removes.
        const std::filesystem::path temp = folder / random_temp_name();
        if (::link(source.c_str(), temp.c_str()) != 0) {
            if (errno == EEXIST) continue;
            if (errno == EPERM || errno == EXDEV || errno == ENOTSUP || errno == EMLINK) return false;
            return std::unexpected(io_error(errno, destination));
        }
        if (::rename(temp.c_str(), destination.c_str()) != 0) {
            const int rename_errno = errno;
            ::unlink(temp.c_str());
            return std::unexpected(io_error(rename_errno, destination));
        }
        if (auto synced = sync_folder(folder); !synced) return std::unexpected(synced.error());
        return true;
    }
    return std::unexpected(io_error_text("too many temporary files exist", folder));
}

std::expected<void, StorageError> keep_owner(int fd, const struct stat& previous, const std::filesystem::path& target) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return std::unexpected(io_error(errno, target));
    if (now.st_uid == previous.st_uid && now.st_gid == previous.st_gid) return {};
    if (::fchown(fd, previous.st_uid, previous.st_gid) == 0) return {};
    if (errno != EPERM) return std::unexpected(io_error(errno, target));
    // Only the group differs: the file is private to its owner, so the group
    // grants nothing, and the owner is the one who saves.
    if (now.st_uid == previous.st_uid) return {};
    return std::unexpected(
        StorageError(vorlinth_domain::IoError::custom(
                         std::errc::operation_not_permitted,
                         fmt::format("owned by user {}, and this program, running as user {}, cannot give its "
                                     "replacement that owner; save it as that user",
                                     previous.st_uid, ::geteuid())))
            .with_file(target));
}

std::expected<TempFile, StorageError> TempFile::create(const std::filesystem::path& folder) {
    for (int attempt = 0; attempt < kMaxTempAttempts; ++attempt) {
        std::filesystem::path candidate = folder / random_temp_name();
        vorlinth_domain::UniqueFd fd(
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!fd.valid()) {
            if (errno != EEXIST) return std::unexpected(io_error(errno, folder));
            continue;
        }
        if (claim(fd.get())) return TempFile(std::move(fd), std::move(candidate));
    }
    return std::unexpected(io_error_text("too many temporary files exist", folder));
}

TempFile::TempFile(TempFile&& other) noexcept
    : fd_(std::move(other.fd_)), path_(std::move(other.path_)), committed_(other.committed_) {
    other.committed_ = true;  // the moved-from object owns no file any more
}

TempFile::~TempFile() {
    fd_.reset();
    if (!committed_) ::unlink(path_.c_str());
}

namespace {

// Renames without replacing an existing target (EEXIST then). File systems
// without renameat2 flags get link + unlink, which refuses a target too.
int rename_no_replace(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    if (::link(from, to) != 0) return -1;
    ::unlink(from);
    return 0;
}

}  // namespace

std::expected<void, StorageError> TempFile::commit(const std::filesystem::path& target, Replace replace) {
    if (replace == Replace::Existing) {
        // The file replaced keeps its owner: a save by root (or another
        // user) must not take a user's file away from them.
        struct stat previous {};
        if (::lstat(target.c_str(), &previous) == 0 && S_ISREG(previous.st_mode)) {
            if (auto kept = keep_owner(fd_.get(), previous, target); !kept) return kept;
        }
    }
    if (::fsync(fd_.get()) != 0) return std::unexpected(io_error(errno, target));
    // Still open, so still locked, until the name is gone.
    const int renamed = replace == Replace::Existing ? ::rename(path_.c_str(), target.c_str())
                                                     : rename_no_replace(path_.c_str(), target.c_str());
    if (renamed != 0) return std::unexpected(io_error(errno, target));
    committed_ = true;
    fd_.reset();
    return sync_folder(path_.parent_path());
}

}  // namespace vorlinth_storage::detail
