/*
 * Reads a settings export from disk under the size limit and passes its bytes to the text parser.
 * An oversized file is told apart, while any other read failure, a missing file included, counts
 * as damaged.
 */
#include "vorlinth_desktop_prefs/settings_export.hpp"
#include "vorlinth_storage/file_safety.hpp"

namespace vorlinth_desktop_prefs {

std::expected<SettingsImport, PrefsError> parse_settings_export(const std::filesystem::path& path) {
    auto bytes = vorlinth_storage::read_file_limited(path, kSettingsExportSizeLimit, "settings export");
    if (!bytes) {
        if (bytes.error().kind() == vorlinth_storage::StorageError::Kind::FileTooLarge)
            return std::unexpected(PrefsError::TooLarge{});
        return std::unexpected(PrefsError::Damaged{});
    }
    return parse_settings_export_text(*bytes);
}

}  // namespace vorlinth_desktop_prefs
