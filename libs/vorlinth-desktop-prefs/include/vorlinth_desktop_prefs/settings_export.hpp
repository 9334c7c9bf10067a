#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_desktop_prefs/nested_records.hpp"
#include "vorlinth_desktop_prefs/prefs_error.hpp"
#include "vorlinth_desktop_prefs/ui_prefs.hpp"
#include "vorlinth_diagnostics/records.hpp"

// The settings file that carries display, terminal and sync preferences to
// another machine: 26 keys of the preference record, two update switches and
// the error-report settings. Nothing in it is a secret.
namespace vorlinth_desktop_prefs {

inline constexpr std::string_view kSettingsExportFormat = "kestrune-ssh-settings";
inline constexpr std::string_view kSettingsExportProduct = "VORLINTH";
inline constexpr std::uint64_t kSettingsExportSizeLimit = 1024 * 1024;

// One of the 26 keys that travel (22 display and terminal keys, 4 sync keys).
bool is_exported_setting_key(std::string_view key);

// The file's text: pretty JSON with the keys of every object in ascending
// byte order and no line break at the end. An endpoint that is empty or the
// built-in report address is written as "". Fails only for text that is not
// UTF-8 outside the preferences (whose keys are then left out).
std::expected<std::string, PrefsError> build_settings_export(const UiPrefs& prefs, bool update_auto,
                                                             bool update_announcements,
                                                             const vorlinth_diagnostics::TelemetrySettings& reporting,
                                                             std::chrono::year_month_day date);

// The error-report settings as a settings file carries them.
struct ImportedErrorReporting {
    bool enabled = false;
    bool automatic = false;
    std::optional<std::string> endpoint;  // none: the built-in address
};

struct SettingsImport {
    // Only members whose keys pass is_exported_setting_key.
    nlohmann::json settings = nlohmann::json::object();
    std::optional<bool> update_auto;
    std::optional<bool> update_announcements;
    std::optional<ImportedErrorReporting> error_reporting;
    std::string product{kSettingsExportProduct};
    std::string app_version;
    std::string created;
};

// Reads a settings file: `TooLarge` above 1 MiB (before reading a byte when
// the size is known), `Damaged` when it cannot be read or is no settings
// file, `OtherProduct` for another product's file.
std::expected<SettingsImport, PrefsError> parse_settings_export(const std::filesystem::path& path);
// The same for the file's bytes.
std::expected<SettingsImport, PrefsError> parse_settings_export_text(std::string_view bytes);

// The display and terminal settings of the file (the figure the confirmation shows).
std::size_t count_importable_settings(const SettingsImport& import);
bool has_sync_settings(const SettingsImport& import);

// The current record with the file's settings put in one key at a time, in
// ascending key order; a value its key does not read skips that key only.
UiPrefs apply_settings_import(const SettingsImport& import, const UiPrefs& current);

// Sets the update switches the file carries; true when one of them changed
// (and "update.json" is to be written).
bool apply_update_import(const SettingsImport& import, UpdateSettings& settings);

// The error-report settings after an import of a file that carries them:
// automatic sending only with reporting on, the built-in address for none.
std::optional<vorlinth_diagnostics::TelemetrySettings> imported_telemetry_settings(const SettingsImport& import);

}  // namespace vorlinth_desktop_prefs
