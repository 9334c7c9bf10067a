#include "vorlinth_desktop_prefs/update_settings_file.hpp"

#include "kestrune_paths/data_home.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_storage/settings_file.hpp"

namespace vorlinth_desktop_prefs {

std::optional<std::filesystem::path> update_settings_path() {
    auto folder = config_dir();
    if (!folder) return std::nullopt;
    return *folder / kestrune_paths::file_names::kUpdateSettings;
}

UpdateSettings load_update_settings() {
    const auto path = update_settings_path();
    if (!path) return UpdateSettings{};
    auto loaded = vorlinth_storage::load_settings_with_backup<UpdateSettings>(*path, read_update_settings);
    if (!loaded || !*loaded) return UpdateSettings{};
    return std::move(**loaded);
}

std::expected<void, PrefsError> save_update_settings(const UpdateSettings& settings) {
    const auto path = update_settings_path();
    if (!path) return std::unexpected(PrefsError::PathUnavailable{});
    auto text = write_update_settings(settings);
    if (!text) return std::unexpected(PrefsError::Serialize{std::move(text.error())});
    auto saved = vorlinth_storage::save_settings_with_backup<UpdateSettings>(*path, *text, read_update_settings);
    if (!saved) return std::unexpected(PrefsError::Storage{std::move(saved.error())});
    return {};
}

}  // namespace vorlinth_desktop_prefs
