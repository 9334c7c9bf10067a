#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_desktop_prefs/prefs_error.hpp"
#include "vorlinth_desktop_prefs/ui_prefs.hpp"

// "ui.json": where it lives, its lenient reading, and its backed-up save.
namespace vorlinth_desktop_prefs {

inline constexpr std::string_view kConfigDirVariable = "VORLINTH_CONFIG_DIR";

// "ui.json" in VORLINTH_CONFIG_DIR when that variable is set, to any value
// (empty: the current folder); otherwise in the data folder (or in the
// earlier version's folder while that stays in use). None without either.
std::optional<std::filesystem::path> ui_prefs_path();
// The folder of that file ("." for a bare file name).
std::optional<std::filesystem::path> config_dir();

// The preferences as the program starts with them; never fails. A missing
// "ui.json" is restored from a good backup; a damaged or oversized one is set
// aside as "ui.json.corrupt-<uuid>" and replaced by a good backup; anything
// else that goes wrong gives the defaults, and nothing is written then.
UiPrefs load_ui_prefs();

// Strictly, then key by key: when the text is a JSON object that does not
// read as a whole, every key whose value reads on its own is kept and the
// others take their defaults. Text that is no JSON object and does not read
// gives the strict reading's error.
std::expected<UiPrefs, JsonError> parse_ui_prefs(std::string_view bytes);

// Writes the whole record: the current readable file becomes "ui.json.bak",
// a damaged or oversized one is set aside first. The first failure of a run
// is for the program to show; nothing is written then.
std::expected<void, PrefsError> save_ui_prefs(const UiPrefs& prefs);
// The same at a path found before (`ui_prefs_path`), for a writer on
// another thread.
std::expected<void, PrefsError> save_ui_prefs_at(const std::filesystem::path& path, const UiPrefs& prefs);

// The same, with the failure as the text the settings page shows.
std::expected<void, std::string> save_settings_with_rollback(const UiPrefs& prefs);

}  // namespace vorlinth_desktop_prefs
