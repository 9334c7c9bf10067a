/*
 * Reads files up to a size limit and writes them by way of a temporary file, so that the target
 * path is not written to piece by piece. The write functions share `write_through_temp` and differ
 * in whether an existing file may be replaced and in the permissions set. `copy_file_atomic`
 * follows the same steps but streams its source. `quarantine_corrupt_file` builds on both to set a
 * damaged file aside and put a replacement at its path.
 */
#include "vorlinth_storage/file_safety.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <vector>

#include "posix/fs_ops.hpp"
#include "posix/observed_read.hpp"
#include "storage_errors.hpp"
#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_storage/companion_paths.hpp"

namespace vorlinth_storage {
namespace {

constexpr std::size_t kCopyChunk = 1024 * 1024;

}  // namespace

std::expected<std::string, StorageError> read_file_limited(const std::filesystem::path& path, std::uint64_t limit,
                                                           std::string_view entity) {
    auto read = vorlinth_domain::read_regular_file(path, limit);
    if (!read) return std::unexpected(detail::read_refusal(read.error(), path, entity));
    return std::move(*read);
}

std::expected<JudgedFile, StorageError> read_file_judged(const std::filesystem::path& path, std::uint64_t limit,
                                                         std::string_view entity) {
    auto read = vorlinth_domain::read_regular_file_judged(path, limit);
    if (!read) return std::unexpected(detail::read_refusal(read.error(), path, entity));
    return JudgedFile{.bytes = std::move(read->bytes), .trust = std::move(read->trust)};
}

namespace {

// The temporary file is made in the target's own folder, which is created first if needed. Any
// failure before `commit` returns with `path` itself untouched.
std::expected<void, StorageError> write_through_temp(const std::filesystem::path& path, std::string_view bytes,
                                                     detail::Replace replace,
                                                     std::optional<mode_t> mode = std::nullopt) {
    const std::filesystem::path folder = containing_folder(path);
    if (auto made = detail::create_folders(folder); !made) return made;
    auto temp = detail::TempFile::create(folder);
    if (!temp) return std::unexpected(temp.error());
    // Set on the open descriptor before any byte is written, so the content never stands under
    // other permissions. Unlike a mode given at creation, `fchmod` is not narrowed by the umask.
    if (mode && ::fchmod(temp->fd(), *mode) != 0) return std::unexpected(detail::io_error(errno, path));
    if (!detail::write_all(temp->fd(), bytes.data(), bytes.size()))
        return std::unexpected(detail::io_error(errno, path));
    return temp->commit(path, replace);
}

}  // namespace

std::expected<void, StorageError> write_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
    return write_through_temp(path, bytes, detail::Replace::Existing);
}

std::expected<void, StorageError> write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                                                    unsigned mode) {
    return write_through_temp(path, bytes, detail::Replace::Existing, static_cast<mode_t>(mode));
}

std::expected<void, StorageError> write_new_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
    return write_through_temp(path, bytes, detail::Replace::Never);
}

std::expected<void, StorageError> copy_file_atomic(const std::filesystem::path& source,
                                                   const std::filesystem::path& destination) {
    // The source is opened before the destination's folder is made, so a source that cannot be
    // opened leaves no new folder behind.
    auto opened = vorlinth_domain::open_regular_file(source);
    if (!opened) return std::unexpected(detail::read_refusal(opened.error(), source));
    const vorlinth_domain::UniqueFd in = std::move(opened->fd);
    const std::filesystem::path folder = containing_folder(destination);
    if (auto made = detail::create_folders(folder); !made) return made;
    auto temp = detail::TempFile::create(folder);
    if (!temp) return std::unexpected(temp.error());
    // One buffer serves the whole copy, so memory use does not grow with the file. A file of 2.5
    // MiB typically takes reads of 1, 1 and 0.5 MiB, then one that gives 0 and ends the loop.
    std::vector<char> chunk(kCopyChunk);
    for (;;) {
        ssize_t n = ::read(in.get(), chunk.data(), chunk.size());
        if (n < 0) {
            // A signal interrupted the read before it gave any data; the same read is tried again.
            if (errno == EINTR) continue;
            return std::unexpected(detail::io_error(errno, source));
        }
        if (n == 0) break;
        // Only the `n` bytes just read are written, as the rest of the buffer may hold an earlier
        // chunk.
        if (!detail::write_all(temp->fd(), chunk.data(), static_cast<std::size_t>(n))) {
            return std::unexpected(detail::io_error(errno, destination));
        }
    }
    return temp->commit(destination);
}

std::expected<BackupRecovery, StorageError> quarantine_corrupt_file(const std::filesystem::path& damaged,
                                                                    const std::filesystem::path& backup,
                                                                    std::string_view replacement) {
    // A fresh id in the name keeps files set aside earlier from being in the way.
    const std::filesystem::path corrupt = quarantine_path(damaged, detail::new_uuid_text());
    // Keep the damaged bytes under their new name before the old path changes,
    // so that a crash at any moment leaves the data path holding a whole file.
    if (::link(damaged.c_str(), corrupt.c_str()) != 0) {
        // Saved at once, because later calls may overwrite errno.
        const int link_errno = errno;
        // Folders without hard links (some network and FAT mounts) get a copy.
        if (link_errno != EPERM && link_errno != EXDEV && link_errno != ENOTSUP && link_errno != EMLINK) {
            return std::unexpected(detail::io_error(link_errno, corrupt));
        }
        if (auto copied = copy_file_atomic(damaged, corrupt); !copied) return std::unexpected(copied.error());
    } else if (auto synced = detail::sync_folder(containing_folder(corrupt)); !synced) {
        ::unlink(corrupt.c_str());
        return std::unexpected(synced.error());
    }
    // After a hard link both names share one file, so the replacement must go into a separate
    // file, as `write_file_atomic` does. Writing in place would change the quarantined bytes too.
    if (auto written = write_file_atomic(damaged, replacement); !written) {
        ::unlink(corrupt.c_str());
        return std::unexpected(written.error());
    }
    // `backup` is neither read nor written here; it is passed on for the caller's report.
    return BackupRecovery{damaged, backup, corrupt};
}

}  // namespace vorlinth_storage
