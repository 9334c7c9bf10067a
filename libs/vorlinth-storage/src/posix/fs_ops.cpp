#include "posix/fs_ops.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <cerrno>
#include <random>
#include <string>

#include "storage_errors.hpp"

namespace vorlinth_storage::detail {
namespace {

constexpr int kMaxTempAttempts = 65536;
constexpr std::string_view kTempAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string random_temp_name() {
    thread_local std::mt19937_64 engine{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kTempAlphabet.size() - 1);
    std::string name = ".tmp";
    for (int i = 0; i < 6; ++i)
        name += kTempAlphabet[pick(engine)];
    return name;
}

}  // namespace

std::expected<void, StorageError> create_folders(const std::filesystem::path& folder) {
    if (folder.empty()) return {};
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return {};
        return std::unexpected(io_error(ENOTDIR));
    }
    if (errno != ENOENT) return std::unexpected(io_error(errno));
    std::filesystem::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder) {
        if (auto made = create_folders(parent); !made) return made;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(io_error(errno));
    return {};
}

std::expected<void, StorageError> sync_folder(const std::filesystem::path& folder) {
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) return std::unexpected(io_error(errno));
    if (::fsync(fd.get()) != 0 && errno != EINVAL) return std::unexpected(io_error(errno));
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

std::expected<TempFile, StorageError> TempFile::create(const std::filesystem::path& folder) {
    for (int attempt = 0; attempt < kMaxTempAttempts; ++attempt) {
        std::filesystem::path candidate = folder / random_temp_name();
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) return TempFile(UniqueFd(fd), std::move(candidate));
        if (errno != EEXIST) return std::unexpected(io_error(errno));
    }
    return std::unexpected(io_error_text("too many temporary files exist"));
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
    if (::fsync(fd_.get()) != 0) return std::unexpected(io_error(errno));
    if (::close(fd_.release()) != 0) return std::unexpected(io_error(errno));
    const int renamed = replace == Replace::Existing ? ::rename(path_.c_str(), target.c_str())
                                                     : rename_no_replace(path_.c_str(), target.c_str());
    if (renamed != 0) return std::unexpected(io_error(errno));
    committed_ = true;
    return sync_folder(path_.parent_path());
}

}  // namespace vorlinth_storage::detail
