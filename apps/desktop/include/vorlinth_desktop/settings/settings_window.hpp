#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/settings/settings_blocks.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/cloud_settings/cloud_sync_panel.hpp"
#include "vorlinth_desktop/settings/settings_pages.hpp"

// The settings surface: the kit's settings window with the program's nine
// pages, or instead of it the software-update or the about dialog that
// share its open flag.
namespace vorlinth_desktop {

class DesktopApp;

// One frame. With `settings_open` false it only clears the update flag and
// the about request. Else the update dialog, else the about dialog, else the
// window; after the window it carries out what the window and its pages
// asked for: a page change, a confirmed reset of the page, closing (which
// saves the preferences and resets the window's state) or a confirmation a
// page posted, and the cloud panel's action.
void show_settings_window(DesktopApp& app, ui_toolkit::Ui& ui);

// The window's colours from the palette's roles, for the window and the
// rows its pages draw.
kestrune_ui_kit::settings::SettingsColors settings_window_colors(ui_toolkit::Context& ctx);

// What the page column's callback draws with.
struct SettingsPageEnv {
    DesktopApp& app;
    SettingsUiState& state;
    ui_toolkit::Context& ctx;
};
// The current page's body (a page number outside the list: the display
// page).
void settings_page_body(SettingsPageEnv& env, ui_toolkit::Ui& ui);

// Puts the page's preferences back to a fresh record's values (only
// Display, Window and Terminal have any). Display and Window save at once;
// Terminal's values reach the file when the window closes.
void restore_settings_page_defaults(DesktopApp& app, ui_toolkit::Ui& ui, SettingsPage page);

// Turns the manual report's waiting notice into a toast: its first line the
// message, the rest its detail; an error when the notice says so.
void take_manual_report_notice(DesktopApp& app);

// The cloud panel's content callback: an action the panel returns replaces
// whatever it asked for earlier in the frame; `None` replaces nothing.
struct CloudPanelEnv {
    CloudSyncAction& action;
    bool terminals_open = false;
};
void cloud_sync_panel_callback(CloudPanelEnv& env, ui_toolkit::Ui& ui);

// Carries out the panel's action after the window is drawn. Save builds the
// configuration from the data file and posts it to the account service;
// Apply merges the payload into the data file and the preferences under the
// data file's lock and stores the outcome text under the status id.
void run_cloud_sync_action(DesktopApp& app, ui_toolkit::Ui& ui, CloudSyncAction action);

}  // namespace vorlinth_desktop
