/*
 * Finds the preferences file and loads or saves it through the storage library's backup-aware
 * calls. Loading never reports a failure and falls back to default preferences, while saving
 * returns the stage that failed. Both directions hand parse_ui_prefs to the storage library as the
 * parser.
 */
#include "vorlinth_desktop_prefs/prefs_file.hpp"

#include <cstdlib>

#include "kestrune_paths/app_dirs.hpp"
#include "vorlinth_storage/companion_paths.hpp"
#include "vorlinth_storage/settings_file.hpp"

namespace vorlinth_desktop_prefs {

std::optional<std::filesystem::path> ui_prefs_path() {
    // The environment variable wins over the shared app directories, which are then not consulted.
    // The std::string supplies the terminating null that getenv needs.
    if (const char* dir = std::getenv(std::string(kConfigDirVariable).c_str()))
        return std::filesystem::path(dir) / kestrune_paths::file_names::kUiPrefs;
    const kestrune_paths::AppDirs* dirs = kestrune_paths::shared_app_dirs();
    if (dirs == nullptr) return std::nullopt;
    return dirs->file_path(kestrune_paths::file_names::kUiPrefs);
}

std::optional<std::filesystem::path> config_dir() {
    auto path = ui_prefs_path();
    if (!path) return std::nullopt;
    return vorlinth_storage::containing_folder(*path);
}

UiPrefs load_ui_prefs() {
    const auto path = ui_prefs_path();
    if (!path) return UiPrefs{};
    // Kept as read, whoever could have written it: the preferences choose
    // looks, places and switches, and name nothing that runs.
    auto loaded = vorlinth_storage::load_settings_with_backup<UiPrefs>(*path, parse_ui_prefs, {});
    // A failed load and an empty result both end as defaults, so the caller cannot tell them
    // apart.
    if (!loaded || !*loaded) return UiPrefs{};
    return std::move((*loaded)->value);
}

std::expected<void, PrefsError> save_ui_prefs(const UiPrefs& prefs) {
    const auto path = ui_prefs_path();
    if (!path) return std::unexpected(PrefsError::PathUnavailable{});
    return save_ui_prefs_at(*path, prefs);
}

std::expected<void, PrefsError> save_ui_prefs_at(const std::filesystem::path& path, const UiPrefs& prefs) {
    auto text = prefs.serialize();
    // The text is made before storage is touched, so a record that cannot be serialized leaves the
    // file as it was.
    if (!text) return std::unexpected(PrefsError::Serialize{std::move(text.error())});
    auto saved = vorlinth_storage::save_settings_with_backup<UiPrefs>(path, *text, parse_ui_prefs);
    if (!saved) return std::unexpected(PrefsError::Storage{std::move(saved.error())});
    return {};
}

// The same save as save_ui_prefs, with the error flattened to the text of message() instead of the
// wording from prefs_error_user_text.
std::expected<void, std::string> save_settings_with_rollback(const UiPrefs& prefs) {
    auto saved = save_ui_prefs(prefs);
    if (!saved) return std::unexpected(saved.error().message());
    return {};
}

}  // namespace vorlinth_desktop_prefs
