#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/file_dialog.hpp"
#include "vorlinth_desktop/settings/settings_pages.hpp"
#include "vorlinth_desktop_prefs/prefs_error.hpp"
#include "vorlinth_desktop_prefs/settings_export.hpp"
#include "vorlinth_i18n/languages.hpp"

// Carrying the settings to another installation: the display page's export
// and import buttons, the file dialogs (out of process; their answers are
// taken in a later frame, the window never waits for them), the import's
// confirmation and what confirming applies.
namespace vorlinth_desktop {

class DesktopApp;

struct SettingsFileDialogs {
    std::optional<vorlinth_app_widgets::FileDialog> export_dialog;
    std::optional<vorlinth_app_widgets::FileDialog> import_dialog;
    // The icon package section's open dialog; its own, as the section
    // waits only for it.
    std::optional<vorlinth_app_widgets::FileDialog> icon_package_dialog;
    // Tests: how the dialogs are shown (none: the system's, waking the window).
    std::optional<vorlinth_app_widgets::FileDialogOptions> options;
    bool open() const { return export_dialog || import_dialog; }
};

inline constexpr std::string_view kSettingsFileExtension = "kestrune-settings";
// The export toast's "파일 위치 열기": the frame reveals the last settings file.
inline constexpr std::uint8_t kSettingsFileRevealAction = 2;

// Every white-space character and each of " * / : < > ? \ | becomes "-";
// everything else, other control characters too, stays.
std::string sanitize_file_name(std::string_view text);
// "VORLINTH-" + the word for "설정" made safe + "-" + the date + ".kestrune-settings".
std::string default_settings_file_name(vorlinth_i18n::UiLanguage language, std::chrono::year_month_day date);
// Where the dialogs start from the last settings file: that path when it is
// an existing folder, else its parent when that is one, else nowhere.
std::optional<std::filesystem::path> settings_dialog_start_folder(const std::optional<std::filesystem::path>& last);

// The two filters: the settings file ("kestrune-settings", "json"), all files.
vorlinth_app_widgets::FileDialogRequest settings_file_filter(vorlinth_app_widgets::FileDialogRequest request);
// The save dialog, proposing the default name in the start folder.
vorlinth_app_widgets::FileDialogRequest export_settings_file(const std::optional<std::filesystem::path>& start,
                                                             std::chrono::year_month_day today);
// The open dialog, in the start folder.
vorlinth_app_widgets::FileDialogRequest import_settings_file(const std::optional<std::filesystem::path>& start);

// The local calendar date now.
std::chrono::year_month_day local_today();

// "설정 내보내기…" and "설정 가져오기…", 34 high, 8 apart; a click starts
// its dialog. Both wait while a dialog is open.
void settings_file_buttons(ui_toolkit::Ui& ui, DesktopApp& app, SettingsUiState& state);
// Takes the dialogs' answers: an export writes the file, an import reads it
// and parks it in `state` for the confirmation. A cancelled one does nothing.
void poll_settings_file_dialogs(DesktopApp& app, SettingsUiState& state);
// Writes the settings to `path`, with its toast; the last settings file on success.
void export_settings_to(DesktopApp& app, const std::filesystem::path& path);
// Reads and checks `path`; a file that passes replaces the pending import and
// asks for the confirmation, a refused one leaves the state alone and says why.
void import_settings_from(DesktopApp& app, SettingsUiState& state, const std::filesystem::path& path);

// The refusal's text in the current language.
std::string settings_import_error_text(const vorlinth_desktop_prefs::PrefsError& error);

struct SettingsImportChoice {
    bool closed = false;
    bool apply = false;
};
// The confirmation, one frame.
SettingsImportChoice settings_import_confirm_dialog(ui_toolkit::Ui& ui, const std::filesystem::path& path,
                                                    const vorlinth_desktop_prefs::SettingsImport& import);
// What confirming does: the preferences merged and applied and saved, the
// update switches the file carries, the error-report settings, the toast.
void apply_settings_file_import(DesktopApp& app, ui_toolkit::Ui& ui, const PendingSettingsImport& pending);
// The settings window's service of `ImportSettings`: the dialog while an
// import waits, the confirmation withdrawn without one.
void serve_settings_import(DesktopApp& app, ui_toolkit::Ui& ui, SettingsUiState& state);

}  // namespace vorlinth_desktop
