#pragma once

#include <expected>
#include <filesystem>
#include <optional>

#include "vorlinth_desktop_prefs/nested_records.hpp"
#include "vorlinth_desktop_prefs/prefs_error.hpp"

// "update.json": the update and announcement settings, kept beside "ui.json".
namespace vorlinth_desktop_prefs {

// "update.json" in the folder of "ui.json"; none when that has no place.
std::optional<std::filesystem::path> update_settings_path();

// The settings as the program starts with them; never fails. A missing or
// unreadable file gives the defaults (a damaged one is repaired from its
// backup first, as "ui.json" is).
UpdateSettings load_update_settings();

// Writes the whole record, the readable file before it kept as the backup.
std::expected<void, PrefsError> save_update_settings(const UpdateSettings& settings);

}  // namespace vorlinth_desktop_prefs
