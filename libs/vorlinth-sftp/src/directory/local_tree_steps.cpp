#include "local_tree_files.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_sftp/directory_transfer.hpp"
#include "vorlinth_sftp/partial_names.hpp"

namespace vorlinth_sftp {

namespace fs = std::filesystem;
using detail::Local;
using detail::run_blocking;

namespace {

bool is_file_exists(const SftpError& error) {
    return error.io && error.io->code == std::errc::file_exists;
}

// Overwrite: the destination goes aside, the partial takes its name, and the
// old tree is removed last. A restore that fails too leaves the old tree
// under the backup name.
Local<std::optional<std::string>> replace_local_destination(const fs::path& partial, const fs::path& destination) {
    auto backup = local_partial_path(destination, "directory-backup");
    if (!backup) return std::unexpected(backup.error());
    if (auto aside = detail::rename_no_replace(destination, *backup); !aside) return std::unexpected(aside.error());
    if (auto placed = detail::rename_no_replace(partial, destination); !placed) {
        auto restored = detail::rename_no_replace(*backup, destination);
        if (!restored)
            return std::unexpected(SftpError::cleanup_failed(placed.error().message(), restored.error().message()));
        return std::unexpected(placed.error());
    }
    // The new tree is in place: a backup left behind is the caller's to
    // mention, not a failed transfer.
    if (!detail::remove_local_entry(*backup)) return detail::display_local_path(*backup);
    return std::optional<std::string>();
}

}  // namespace

DirectoryResult<void> ensure_local_partial_directory(fs::path path) {
    auto job = [path = std::move(path)]() -> Local<void> {
        auto found = detail::look_at_local(path);
        if (!found) return std::unexpected(found.error());
        if (!*found) return detail::make_private_folder(path);
        // A folder someone else made under the expected name (in a shared
        // folder, say) is not ours to fill.
        if ((*found)->folder && (*found)->owned) return {};
        return std::unexpected(SftpError::of(SftpErrorKind::InvalidResumePartial, detail::display_local_path(path)));
    };
    co_return co_await run_blocking(std::move(job));
}

namespace detail {

Local<void> local_source_unchanged(const fs::path& path, const TreeFile& file) {
    auto found = look_at_local(path);
    if (!found) return std::unexpected(found.error());
    if (!*found) {
        errno = ENOENT;
        return std::unexpected(io_error_now());
    }
    const auto& entry = **found;
    if (!entry.regular || entry.size != file.size || (file.modified && entry.modified != file.modified))
        return std::unexpected(SftpError::of(SftpErrorKind::DirectorySourceChanged, detail::display_local_path(path)));
    return {};
}

}  // namespace detail

DirectoryResult<void> ensure_local_source_unchanged(fs::path path, TreeFile file) {
    auto job = [path = std::move(path), file = std::move(file)] { return detail::local_source_unchanged(path, file); };
    co_return co_await run_blocking(std::move(job));
}

DirectoryResult<void> remove_local_tree(fs::path path) {
    auto job = [path = std::move(path)] { return detail::remove_local_entry(path); };
    co_return co_await run_blocking(std::move(job));
}

DirectoryResult<std::optional<std::string>> install_local_partial_directory(fs::path partial, fs::path destination,
                                                                            ConflictPolicy policy) {
    auto job = [partial = std::move(partial), destination = std::move(destination),
                policy]() -> Local<std::optional<std::string>> {
        // Never replacing: whatever took the name meanwhile stays.
        auto placed = detail::rename_no_replace(partial, destination);
        if (placed) return std::optional<std::string>();
        if (!is_file_exists(placed.error()) && placed.error().io->code != std::errc::directory_not_empty)
            return std::unexpected(placed.error());
        if (policy == ConflictPolicy::Overwrite) return replace_local_destination(partial, destination);
        return std::unexpected(
            SftpError::of(SftpErrorKind::DestinationExists, detail::display_local_path(destination)));
    };
    co_return co_await run_blocking(std::move(job));
}

}  // namespace vorlinth_sftp
