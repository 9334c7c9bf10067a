/*
 * Applies an import to copies or records the caller holds, without saving anything. Preferences go
 * in one key at a time through their JSON form, so a value the record refuses is skipped and the
 * others still take effect.
 */
#include "vorlinth_desktop_prefs/settings_export.hpp"

namespace vorlinth_desktop_prefs {

UiPrefs apply_settings_import(const SettingsImport& import, const UiPrefs& current) {
    UiPrefs working = current;
    // The settings object keeps its keys in ascending byte order.
    for (auto it = import.settings.begin(); it != import.settings.end(); ++it) {
        if (!is_exported_setting_key(it.key())) continue;
        auto value = working.to_value();
        // Without a JSON form no further key can be set, so the keys applied so far are returned.
        if (!value || !value->is_object()) return working;
        (*value)[it.key()] = it.value();
        if (auto read = UiPrefs::deserialize(*value)) working = std::move(*read);
    }
    return working;
}

// Absent switches change nothing. The result is true only if a value really differs, so importing
// the current values gives false.
bool apply_update_import(const SettingsImport& import, UpdateSettings& settings) {
    const UpdateSettings before = settings;
    if (import.update_auto) settings.auto_check = *import.update_auto;
    if (import.update_announcements) settings.announcements = *import.update_announcements;
    return settings != before;
}

}  // namespace vorlinth_desktop_prefs
