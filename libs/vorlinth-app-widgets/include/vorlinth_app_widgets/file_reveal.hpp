#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui_toolkit/context.hpp"
#include "vorlinth_i18n/languages.hpp"

namespace vorlinth_app_widgets {

// The settings file the settings page last exported to or imported from:
// one slot for the whole process, written by those flows.
void remember_settings_file(std::filesystem::path path);
std::optional<std::filesystem::path> last_settings_file();
// Empties the slot, as it is when the program starts.
void forget_settings_file();

// Shows the file selected in the user's file manager. Returns at once: a
// short thread asks the desktop's file-manager service over D-Bus and, when
// none answers, opens the file's folder with `xdg-open`. Failures are silent.
void reveal_in_file_manager(std::filesystem::path path);
// Reveals the last settings file; nothing when there is none.
void reveal_in_explorer();

namespace reveal {

// A "file://" address of an absolute path, every byte outside the unreserved
// set and "/" percent-encoded, so spaces and non-ASCII names survive.
std::string file_uri(const std::filesystem::path& path);
// Asks org.freedesktop.FileManager1 to show the item; true when it answered
// without an error within `timeout`.
bool show_items_over_dbus(const std::filesystem::path& path, std::chrono::milliseconds timeout);
// Starts `program` with the folder as its one argument (argv only), not
// waited for; true when it started.
bool open_folder_with(const std::string& program, const std::filesystem::path& folder);
// What the reveal thread does, in the calling thread.
void reveal_now(const std::filesystem::path& path);

}  // namespace reveal

// The update indicator's state: kind 1 means downloading, `progress` 0..1.
struct UpdateProgress {
    std::int32_t kind = 0;
    float progress = 0;
};

// The percentage shown while downloading: clamped, rounded to a whole number.
std::uint32_t update_percent(float progress);
// The update indicator's text on one 12-point line, in the painter's colour.
std::shared_ptr<const ui_toolkit::Galley> update_progress_label(ui_toolkit::Context& ctx,
                                                                vorlinth_i18n::UiLanguage language,
                                                                std::string_view version,
                                                                const UpdateProgress& state);

}  // namespace vorlinth_app_widgets
