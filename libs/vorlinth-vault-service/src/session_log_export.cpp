/*
 * Looks up one stored session log, clears the whole list, or writes one log to a text file. An
 * export checks the destination and its folder first, then loads the log through find_session_log,
 * renders it to text and hands that text to an atomic write. Clearing holds the vault lock from
 * load to save, while lookup and export take no lock here and work on the data they loaded.
 */
#include <algorithm>
#include <cerrno>

#include "service_support.hpp"
#include "vorlinth_storage/file_safety.hpp"
#include "vorlinth_storage/vault_store.hpp"
#include "vorlinth_vault_service/session_log_rules.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

VaultResult<SessionLog> VaultService::find_session_log(const Uuid& log_id) const {
    AppData data = VL_TRY(service_support::load(handle_));
    const auto it = std::find_if(data.session_logs.begin(), data.session_logs.end(),
                                 [&](const SessionLog& log) { return log.id == log_id; });
    if (it == data.session_logs.end()) return std::unexpected(service_support::not_found("session log"));
    // `data` belongs to this call alone, so the log can be moved out instead of copied.
    return std::move(*it);
}

VaultResult<std::size_t> VaultService::clear_session_logs() const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    // Counted before the clear and reported only after a successful save, so a failed save never
    // returns a count.
    const std::size_t removed = data.session_logs.size();
    data.session_logs.clear();
    // The backup is refreshed too, so cleared logs do not live on there.
    VL_TRY_VOID(vorlinth_storage::save_vault_and_refresh_backup(handle_, std::move(data)));
    return removed;
}

VaultResult<void> VaultService::export_session_log(const Uuid& log_id, const std::filesystem::path& destination,
                                                   bool overwrite) const {
    // A destination whose lookup fails counts as absent; the final rename
    // without overwrite still never replaces anything.
    std::error_code lookup;
    // symlink_status does not follow links, so a link whose target is gone still counts as an
    // existing destination.
    const auto type = std::filesystem::symlink_status(destination, lookup).type();
    if (!overwrite && !lookup && type != std::filesystem::file_type::not_found)
        return std::unexpected(VaultError(VaultError::Kind::SessionLogExportExists));
    // The export goes into an existing folder; it never creates one.
    const auto folder = destination.has_parent_path() ? destination.parent_path() : std::filesystem::path(".");
    // status does follow links, so a link to a directory is accepted as the folder.
    const auto folder_type = std::filesystem::status(folder, lookup).type();
    if (folder_type != std::filesystem::file_type::directory) {
        // A lookup error is reported as it came. If the folder path names a regular file, the
        // lookup succeeds and the cause becomes ENOTDIR.
        const int cause = lookup                                                 ? lookup.value()
                          : folder_type == std::filesystem::file_type::not_found ? ENOENT
                                                                                 : ENOTDIR;
        return std::unexpected(VaultError(IoError::from_errno(cause)));
    }
    // Loaded only after the path checks, so a bad destination fails without reading the vault.
    const SessionLog log = VL_TRY(find_session_log(log_id));
    const std::string text = render_session_log_export(log);
    auto written = overwrite ? vorlinth_storage::write_file_atomic(destination, text)
                             : vorlinth_storage::write_new_file_atomic(destination, text);
    if (!written) return std::unexpected(VaultError(std::move(written).error()));
    return {};
}

}  // namespace vorlinth_vault_service
