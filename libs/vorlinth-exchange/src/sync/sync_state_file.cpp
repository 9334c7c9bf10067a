/*
 * Loads, saves, locates and deletes the sync state that belongs to a data file. Loading keeps a
 * missing file apart from a failed read: the first is an empty optional, the second an error. The
 * state can lie under a name derived from the data file or under one fixed name in the same
 * folder, and deletion covers both.
 */
#include <system_error>
#include <vector>

#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_exchange/sync_state.hpp"
#include "vorlinth_storage/file_safety.hpp"

namespace vorlinth_exchange {

SyncResult<std::optional<SyncState>> load_sync_state(const std::filesystem::path& path) {
    // The state file is small; the envelope cap bounds what is read.
    auto bytes = vorlinth_domain::read_regular_file_if_present(path, kEnvelopeSizeLimit);
    if (!bytes) {
        if (bytes.error().too_large_size())
            return std::unexpected(SyncError(vorlinth_storage::StorageError::file_too_large(
                "sync state file", *bytes.error().too_large_size(), kEnvelopeSizeLimit)));
        return std::unexpected(SyncError(bytes.error().io_error_naming(path)));
    }
    if (!*bytes) return std::nullopt;
    return VL_TRY(parse_sync_state(**bytes));
}

SyncResult<void> write_sync_file(const std::filesystem::path& path, std::string_view bytes) {
    auto written = vorlinth_storage::write_file_atomic(path, bytes);
    if (written) return {};
    // A plain I/O failure is taken out of its storage wrapper, so callers meet it as the same kind
    // of SyncError as a failed read.
    if (const auto* io = written.error().get_if<vorlinth_storage::StorageError::Io>())
        return std::unexpected(SyncError(io->error));
    return std::unexpected(SyncError(std::move(written).error()));
}

SyncResult<void> save_sync_state(const std::filesystem::path& path, const SyncState& state) {
    const std::string text = VL_TRY(serialize_sync_state(state));
    return write_sync_file(path, text);
}

std::filesystem::path sync_state_path(const std::filesystem::path& data_file) {
    return with_sync_extension(data_file, "sync-state.json");
}

std::filesystem::path legacy_sync_state_path(const std::filesystem::path& data_file) {
    return data_file.parent_path() / "sync-state.json";
}

bool legacy_sync_state_applies(const std::filesystem::path& data_file) {
    const auto legacy = legacy_sync_state_path(data_file);
    // A data file that is itself named "sync-state.json" has no old state.
    if (legacy.lexically_normal() == data_file.lexically_normal()) return false;
    std::error_code error;
    // symlink_status does not follow links, so a link or folder under the old name does not count.
    // A failed lookup gives another type and so answers false.
    return std::filesystem::symlink_status(legacy, error).type() == std::filesystem::file_type::regular;
}

SyncResult<bool> remove_sync_state(const std::filesystem::path& data_file) {
    bool removed = false;
    std::vector<std::filesystem::path> names{sync_state_path(data_file)};
    if (legacy_sync_state_applies(data_file)) names.push_back(legacy_sync_state_path(data_file));
    for (const auto& name : names) {
        std::error_code error;
        // The remove call stands left of the || so that it still runs once removed is true. A
        // missing file returns false without an error.
        removed = std::filesystem::remove(name, error) || removed;
        if (error) return std::unexpected(SyncError(vorlinth_domain::IoError::from_code(error)));
    }
    return removed;
}

std::filesystem::path with_sync_extension(const std::filesystem::path& path, std::string_view extension) {
    const std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    // "vault.json" becomes "vault.sync-state.json", while "vault" and ".vault" have no extension
    // to replace and get the new one appended.
    std::string renamed = (dot == std::string::npos || dot == 0) ? name + "." : name.substr(0, dot + 1);
    renamed += extension;
    return path.parent_path() / renamed;
}

}  // namespace vorlinth_exchange
