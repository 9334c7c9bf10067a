/*
 * Key files are read, created and removed here through POSIX calls, with each failure turned into
 * a ManagedKeyError. Reading keeps the secret bytes from lingering after a failure, and writing
 * creates a file that did not exist before or leaves the path's existing entry alone. Callers that
 * need the parent folders make them first, since writing does not.
 */
#include "keys/key_file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_ssh/keys/managed_key_files.hpp"

namespace vorlinth_ssh {
namespace {

// The room taken up front for a key file's bytes.
constexpr std::uint64_t kKeyReserve = 64 * 1024;

ManagedKeyError last_io_error() {
    return ManagedKeyError::io_failure(IoError::last_os_error());
}

}  // namespace

namespace key_files {

std::expected<std::string, ManagedKeyError> read_key_file(const std::filesystem::path& path, std::uint64_t limit) {
    // Room for any key up front: a buffer that grows leaves copies of the
    // key behind it.
    std::string content;
    // A limit of 16 KiB reserves 16 KiB, while a limit of 1 MiB reserves only 64 KiB.
    content.reserve(static_cast<std::size_t>(std::min(limit, kKeyReserve)));
    auto read =
        vorlinth_domain::read_regular_file_pieces(path, limit, [&](std::string_view piece) { content.append(piece); });
    if (read) return content;
    // Pieces read before the failure may already hold part of a key.
    wipe(content);
    const auto& error = read.error();
    if (error.not_regular_kind()) return std::unexpected(ManagedKeyError::not_regular_file(path));
    if (const auto size = error.too_large_size()) return std::unexpected(ManagedKeyError::too_large(*size, limit));
    return std::unexpected(ManagedKeyError::io_failure(error.io_error()));
}

// Looks at the entry itself, so a dangling symbolic link counts as existing. False covers every
// lstat failure, not just a missing entry.
bool entry_exists(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::expected<void, ManagedKeyError> create_private_folders(const std::filesystem::path& folder) {
    std::filesystem::path prefix;
    for (const auto& part : folder) {
        prefix /= part;
        // For "/a/b/" the parts are "/", "a", "b" and an empty one. The root is passed over, and
        // so is the empty part, because a POSIX root name is empty too.
        if (part == prefix.root_path() || part == prefix.root_name() || part == prefix.root_directory()) continue;
        if (::mkdir(prefix.c_str(), 0700) == 0) continue;
        int error = errno;
        struct stat info {};
        // Trying mkdir first leaves no gap between a check and the creation. An existing folder,
        // or a link to one, is accepted with its mode unchanged.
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
    // Takes the error number by value, because close and unlink may overwrite errno. Unlinking
    // removes the partial file that this call created.
    auto fail = [&](int error) -> std::expected<void, ManagedKeyError> {
        file.close();
        ::unlink(path.c_str());
        return std::unexpected(ManagedKeyError::io_failure(IoError::from_errno(error)));
    };
    std::size_t done = 0;
    // A write may take only part of the bytes, so the loop goes on from what is done.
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
    // A file already gone is success, so removal can be repeated.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
    return std::unexpected(last_io_error());
}

}  // namespace vorlinth_ssh
