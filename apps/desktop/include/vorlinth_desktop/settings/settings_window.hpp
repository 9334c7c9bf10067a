#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "ui_toolkit/ui.hpp"

// The settings surface: the kit's settings window with the program's nine
// pages, or instead of it the software-update or the about dialog that
// share its open flag.
namespace vorlinth_desktop {

class DesktopApp;

// A page of the window, in navigation order: its label and the id its body
// is drawn under (pages not built yet show a placeholder with the id).
struct SettingsPageRow {
    std::string_view label;
    std::string_view id;
};
inline constexpr std::array<SettingsPageRow, 9> kSettingsPages{{
    {"표시", "show_display_page"},
    {"윈도우", "show_window_page"},
    {"앱 잠금", "app_lock_settings_page"},
    {"터미널", "terminal_settings_page"},
    {"단축키", "show_shortcuts_page"},
    {"동기화", "show_sync_settings_page"},
    {"업데이트", "update_settings_page"},
    {"오류 보고", "error_report_settings_page"},
    {"정보", "show_about_page"},
}};
// The navigation list breaks before this page.
inline constexpr std::size_t kSettingsUpdatePage = 6;

// One frame while `settings_open` is set: the update dialog, else the about
// dialog, else the window. The window stays open until the user closes it
// (its close button, "닫기" or Escape), which saves the preferences; a click
// in its navigation shows that page from the next frame on.
void show_settings_window(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
