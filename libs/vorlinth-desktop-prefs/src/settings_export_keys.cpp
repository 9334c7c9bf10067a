/*
 * Decides by exact, case-sensitive match whether a preference key travels in a settings file, and
 * whether it belongs to the sync group within it.
 */
#include "settings_export_keys.hpp"

#include <algorithm>
#include <array>

#include "vorlinth_desktop_prefs/settings_export.hpp"

namespace vorlinth_desktop_prefs {

bool is_exported_setting_key(std::string_view key) {
    return std::ranges::find(kDisplaySettingKeys, key) != kDisplaySettingKeys.end() || is_sync_setting_key(key);
}

bool is_sync_setting_key(std::string_view key) {
    return std::ranges::find(kSyncSettingKeys, key) != kSyncSettingKeys.end();
}

}  // namespace vorlinth_desktop_prefs
