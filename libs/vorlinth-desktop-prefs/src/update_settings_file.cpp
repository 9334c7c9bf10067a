/*
 * Finds, loads and saves the update settings, and builds the notice shown when they cannot be
 * read. Loading and saving resolve the path through the same lookup, so both use one file while
 * the environment and the shared folders stay the same. The storage calls get this library's
 * reader, and loading also hands over a callback that turns the network switches off in settings
 * that cannot be relied on. Failed loads come back as an ordinary result with a flag set, while
 * failed saves come back as translated text.
 */
#include "vorlinth_desktop_prefs/update_settings_file.hpp"

#include <cstdlib>
#include <system_error>

#include "kestrune_paths/app_dirs.hpp"
#include "kestrune_paths/data_home.hpp"
#include "vorlinth_desktop_prefs/prefs_error.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_storage/settings_file.hpp"

namespace vorlinth_desktop_prefs {

namespace {

// Both switches are turned off explicitly, because settings without any keys would leave the
// automatic check on. The flag separates this result from a load that simply found nothing stored.
LoadedUpdateSettings update_settings_lost() {
    LoadedUpdateSettings lost;
    lost.settings.auto_check = false;
    lost.settings.announcements = false;
    lost.failed = true;
    return lost;
}

// Settings someone else could have written fetch nothing the user did not
// choose: an "{}" of theirs would switch the automatic check on. The lists of
// announcements read and put aside only hide notices, and stay.
std::expected<std::string, vorlinth_domain::JsonError> distrust_update_settings(UpdateSettings& settings) {
    settings.auto_check = false;
    settings.announcements = false;
    // Serialised after the switches change, so the returned text matches the struct the caller now
    // holds.
    return write_update_settings(settings);
}

}  // namespace

// A given config directory wins and the app folders are then not consulted. With neither there is
// no path, which callers must handle.
std::optional<std::filesystem::path> update_settings_path_for(const std::optional<std::string>& config_dir,
                                                              const kestrune_paths::AppDirs* dirs) {
    const std::filesystem::path name(kestrune_paths::file_names::kUpdateSettings);
    if (config_dir) return std::filesystem::path(*config_dir) / name;
    if (dirs == nullptr) return std::nullopt;
    // The data folder's place of the name, or its legacy place while the
    // legacy folders stay in use.
    return dirs->file_path(name);
}

std::optional<std::filesystem::path> update_settings_path() {
    // The variable is tested for presence, so once it is set the shared folders are never asked
    // for.
    if (const char* dir = std::getenv(std::string(kConfigDirVariable).c_str()))
        return update_settings_path_for(std::string(dir), nullptr);
    return update_settings_path_for(std::nullopt, kestrune_paths::shared_app_dirs());
}

LoadedUpdateSettings load_update_settings() {
    const auto path = update_settings_path();
    // No file name is recorded here, which makes update_settings_lost_text choose its general
    // notice.
    if (!path) return update_settings_lost();
    auto loaded = vorlinth_storage::load_settings_with_backup<UpdateSettings>(*path, read_update_settings,
                                                                              distrust_update_settings);
    if (!loaded) {
        LoadedUpdateSettings lost = update_settings_lost();
        lost.failed_file = *path;
        lost.failure = std::move(loaded.error());
        return lost;
    }
    // The load worked but held no settings. This gives the plain defaults, not the switched-off
    // settings of a failed load.
    if (!*loaded) return LoadedUpdateSettings{};
    LoadedUpdateSettings read;
    read.settings = std::move((*loaded)->value);
    // Passed on so that the caller can learn that the settings were put through the distrust step.
    read.untrusted = std::move((*loaded)->untrusted);
    return read;
}

std::string update_settings_lost_text(const LoadedUpdateSettings& loaded) {
    const auto language = vorlinth_i18n::current_language();
    // The detailed notice needs both the file and the reason; if either is missing, the general
    // one is used.
    if (!loaded.failed_file || !loaded.failure)
        return std::string(vorlinth_i18n::translate(language, kUpdateSettingsLostNotice));
    return vorlinth_i18n::translate_fmt(language, kUpdateSettingsFileLostNotice,
                                        vorlinth_domain::lossy_utf8(loaded.failed_file->native()),
                                        vorlinth_i18n::user_error_text(*loaded.failure));
}

std::expected<void, std::string> save_update_settings(const UpdateSettings& settings) {
    const auto language = vorlinth_i18n::current_language();
    const auto path = update_settings_path();
    if (!path) return std::unexpected(std::string(vorlinth_i18n::translate(language, "설정 폴더를 찾지 못했습니다.")));
    // A bare file name has no parent, so there is no folder to create.
    if (path->has_parent_path()) {
        // With an error code the call reports failure without throwing, and a folder that already
        // exists is not an error.
        std::error_code failed;
        std::filesystem::create_directories(path->parent_path(), failed);
        if (failed)
            return std::unexpected(
                vorlinth_i18n::translate_fmt(language, "설정 폴더를 만들지 못했습니다: {0}", failed.message()));
    }
    // The text is made before the file is touched, so settings that cannot be serialised leave the
    // stored ones as they were.
    auto text = write_update_settings(settings);
    if (!text)
        return std::unexpected(vorlinth_i18n::translate_fmt(language, "업데이트 설정을 만들지 못했습니다: {0}",
                                                            PrefsError(PrefsError::Serialize{text.error()}).message()));
    auto saved = vorlinth_storage::save_settings_with_backup<UpdateSettings>(*path, *text, read_update_settings);
    if (!saved)
        return std::unexpected(
            vorlinth_i18n::translate_fmt(language, "업데이트 설정을 저장하지 못했습니다: {0}",
                                         prefs_error_user_text(PrefsError::Storage{std::move(saved.error())})));
    return {};
}

}  // namespace vorlinth_desktop_prefs
