#include "keys/key_file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_ssh/keys/managed_key_files.hpp"

namespace vorlinth_ssh {
namespace {

ManagedKeyError last_io_error() {
    return ManagedKeyError::io_failure(IoError::last_os_error());
}

}  // namespace

namespace key_files {

std::expected<std::string, ManagedKeyError> read_key_file(const std::filesystem::path& path, std::uint64_t limit) {
    // Non-blocking, so that a named pipe cannot stall the open; it is refused
    // below as not being a regular file.
    vorlinth_domain::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file.valid()) return std::unexpected(last_io_error());
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return std::unexpected(last_io_error());
    if (!S_ISREG(info.st_mode)) return std::unexpected(ManagedKeyError::not_regular_file(path));
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > limit) return std::unexpected(ManagedKeyError::too_large(size, limit));

    std::string content;
    content.reserve(static_cast<std::size_t>(size));
    const std::uint64_t most = limit + 1;
    char buffer[16384];
    while (content.size() < most) {
        std::size_t want = std::min<std::uint64_t>(sizeof buffer, most - content.size());
        ssize_t got = ::read(file.get(), buffer, want);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got < 0) {
            auto error = last_io_error();
            wipe(content);
            return std::unexpected(error);
        }
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    std::fill(std::begin(buffer), std::end(buffer), '\0');
    if (content.size() >= most) {
        auto read = content.size();
        wipe(content);
        return std::unexpected(ManagedKeyError::too_large(read, limit));
    }
    return content;
}

bool entry_exists(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::expected<void, ManagedKeyError> create_private_folders(const std::filesystem::path& folder) {
    std::filesystem::path prefix;
    for (const auto& part : folder) {
        prefix /= part;
        if (part == prefix.root_path() || part == prefix.root_name() || part == prefix.root_directory()) continue;
        if (::mkdir(prefix.c_str(), 0700) == 0) continue;
        int error = errno;
        struct stat info {};
        if (error == EEXIST && ::stat(prefix.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
        return std::unexpected(ManagedKeyError::io_failure(IoError::from_errno(error == EEXIST ? ENOTDIR : error)));
    }
    return {};
}

}  // namespace key_files

std::expected<void, ManagedKeyError> write_new_key_file(const std::filesystem::path& path, std::string_view bytes,
                                                        KeyFileAccess access) {
    const mode_t mode = access == KeyFileAccess::OwnerOnly ? 0600 : 0644;
    // O_EXCL also refuses a symbolic link at the path, even a dangling one.
    vorlinth_domain::UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!file.valid()) {
        if (errno == EEXIST) return std::unexpected(ManagedKeyError::destination_exists(path));
        return std::unexpected(last_io_error());
    }
    auto fail = [&](int error) -> std::expected<void, ManagedKeyError> {
        file.close();
        ::unlink(path.c_str());
        return std::unexpected(ManagedKeyError::io_failure(IoError::from_errno(error)));
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(file.get(), bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return fail(errno);
        done += static_cast<std::size_t>(written);
    }
    if (::fsync(file.get()) != 0) return fail(errno);
    if (file.close() != 0) return fail(errno);
    return {};
}

std::expected<void, ManagedKeyError> remove_key_file(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
    return std::unexpected(last_io_error());
}

}  // namespace vorlinth_ssh
