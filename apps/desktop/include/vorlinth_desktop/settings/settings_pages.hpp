#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "ui_toolkit/context.hpp"
#include "ui_toolkit/id.hpp"
#include "vorlinth_desktop_prefs/settings_export.hpp"

// The settings window's pages and the state it keeps between frames: what a
// page posted for the window to serve after drawing.
namespace vorlinth_desktop {

// The pages in navigation order; the value is the navigation index (and
// `DesktopApp::settings_page`).
enum class SettingsPage : std::uint8_t {
    Display,
    Window,
    AppLock,
    Terminal,
    Shortcuts,
    Sync,
    Update,
    ErrorReport,
    About,
};

// A page of the window: its label (also its key in the search), the id its
// body is drawn under, and what its footer offers.
struct SettingsPageRow {
    std::string_view label;
    std::string_view id;
    bool restore = false;
    bool footer_note = true;
};
inline constexpr std::array<SettingsPageRow, 9> kSettingsPages{{
    {"표시", "show_display_page", true, true},
    {"윈도우", "show_window_page", true, true},
    // Its own Save carries the changes: "applies immediately" would be untrue.
    {"앱 잠금", "app_lock_settings_page", false, false},
    {"터미널", "terminal_settings_page", true, true},
    {"단축키", "show_shortcuts_page", false, true},
    {"동기화", "show_sync_settings_page", false, true},
    {"업데이트", "update_settings_page", false, true},
    {"오류 보고", "error_report_settings_page", false, true},
    {"정보", "show_about_page", false, true},
}};
// The navigation list breaks before this page.
inline constexpr std::size_t kSettingsUpdatePage = static_cast<std::size_t>(SettingsPage::Update);

// The page at a navigation index; none outside the list.
std::optional<SettingsPage> settings_page_at(std::size_t index);

// A question a page asks over the window.
enum class SettingsConfirm : std::uint8_t { ReportPreview, ClearReportQueue, ImportSettings };

// The settings file chosen for import, waiting for its confirmation.
struct PendingSettingsImport {
    std::filesystem::path path;
    vorlinth_desktop_prefs::SettingsImport import;
};

// The window's transient state, kept in the GUI context's temporary memory
// for the run and never saved.
struct SettingsUiState {
    std::optional<PendingSettingsImport> pending_import;
    bool error_report_advanced_open = false;
    bool about_notices_open = false;
    std::optional<SettingsConfirm> pending_confirm;
};

ui_toolkit::Id settings_ui_state_id();
// A copy of the stored state; the default when none is stored.
SettingsUiState get_settings_ui_state(ui_toolkit::Context& ctx);
void set_settings_ui_state(ui_toolkit::Context& ctx, SettingsUiState state);

}  // namespace vorlinth_desktop
