#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "kestrune_paths/app_dirs.hpp"
#include "vorlinth_desktop_prefs/nested_records.hpp"
#include "vorlinth_domain/guarded_open.hpp"
#include "vorlinth_storage/storage_error.hpp"

// "update.json": the update and announcement settings, kept beside "ui.json".
namespace vorlinth_desktop_prefs {

// VORLINTH_CONFIG_DIR's "update.json" when that is set (whatever its value);
// else, with the application folders, the legacy place while a migration
// keeps the legacy folders in use, or the configuration folder's; none
// without them.
std::optional<std::filesystem::path> update_settings_path();
std::optional<std::filesystem::path> update_settings_path_for(const std::optional<std::string>& config_dir,
                                                              const kestrune_paths::AppDirs* dirs);

struct LoadedUpdateSettings {
    UpdateSettings settings;
    // Neither the file nor its backup could be used, or there is no place for
    // it: both switches are off so that nothing is fetched on settings the
    // user never chose, and the app says so once at start
    // (`update_settings_lost_text`).
    bool failed = false;
    // The file that could not be used, and why; none where there is no
    // place for it.
    std::optional<std::filesystem::path> failed_file;
    std::optional<vorlinth_storage::StorageError> failure;
    // Why someone other than this user and root could have written the file
    // (or the backup that stood in): both switches are then off, in the
    // settings and in the file a restore writes, and the app says so once
    // at start (`kUpdateSettingsUntrustedNotice`).
    std::optional<vorlinth_domain::TrustProblem> untrusted;
    friend bool operator==(const LoadedUpdateSettings&, const LoadedUpdateSettings&) = default;
};

// The settings as the program starts with them; never fails. No file (and no
// backup): the defaults. A damaged file is repaired from a good backup first,
// as "ui.json" is. A file someone else could have written leaves both
// switches off (`LoadedUpdateSettings::untrusted`).
LoadedUpdateSettings load_update_settings();

// The notice the app shows at start when the load failed: without a place
// for the file; with the file {0} and why {1}.
inline constexpr std::string_view kUpdateSettingsLostNotice =
    "업데이트 설정을 복구하지 못해 자동 확인과 공지를 껐습니다. 설정 › 정보에서 원본과 백업을 보관한 뒤 설정을 "
    "확인하세요.";
inline constexpr std::string_view kUpdateSettingsFileLostNotice =
    "업데이트 설정 파일 {0} 을(를) 복구하지 못해 자동 확인과 공지를 껐습니다: {1}. 설정 › 정보에서 원본과 백업을 "
    "보관한 뒤 설정을 확인하세요.";

// That notice for `loaded` (which failed), in the current UI language.
std::string update_settings_lost_text(const LoadedUpdateSettings& loaded);

// The notice the app shows at start when the file was not trusted; {0} says
// why.
inline constexpr std::string_view kUpdateSettingsUntrustedNotice =
    "다른 사용자가 바꿀 수 있는 업데이트 설정 파일이라 자동 확인과 공지를 껐습니다: {0}";

// Writes the whole record, the readable file before it kept as the backup.
// A failure is the sentence to show, in the current interface language.
std::expected<void, std::string> save_update_settings(const UpdateSettings& settings);

}  // namespace vorlinth_desktop_prefs
