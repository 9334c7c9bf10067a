#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/settings/settings_item.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/app/app_state.hpp"
#include "vorlinth_desktop_prefs/fleet_console.hpp"
#include "vorlinth_desktop_prefs/pref_enums.hpp"
#include "vorlinth_monitoring/monitoring_state.hpp"

// The terminal page of the settings window and its rows. Every control
// writes a field of the app state at once; the window saves the
// preferences when it closes.
namespace vorlinth_desktop {

class DesktopApp;

namespace kit_rows = kestrune_ui_kit::settings;

// The keepalive policy the page states; fixed, not a preference.
inline constexpr int kTerminalKeepaliveSeconds = 30;
inline constexpr int kTerminalKeepaliveMisses = 3;
// The scrollback field's range.
inline constexpr double kTerminalScrollbackFieldMax = 100000;

// Monitoring, behaviour, appearance, font and session sections, top to
// bottom.
void terminal_settings_page(DesktopApp& app, ui_toolkit::Ui& ui);

// The "서버 모니터링" section: thresholds, the 24-hour history switch (off
// also leaves the dashboard's stored-history view) and its clearing.
void monitoring_settings_section(ui_toolkit::Ui& ui, vorlinth_monitoring::MonitoringState& monitoring);
// The three threshold fields in a row; each value is kept within 1..100.
void monitoring_threshold_fields(ui_toolkit::Ui& ui, std::uint8_t& cpu, std::uint8_t& memory, std::uint8_t& disk);
// A threshold as the page keeps it: 0 becomes 1, above 100 becomes 100.
std::uint8_t normalised_threshold(std::uint8_t percent);
// A typed threshold written back into its byte, saturating at 0 and 255.
std::uint8_t threshold_from_field(double value);
// A typed scrollback rounded to whole lines within 0..2^32-1.
std::uint32_t scrollback_from_field(double value);

// "열기" asks the app shell for one elevated local terminal; the flag is
// only ever set here, the shell clears it when it serves it.
kit_rows::ItemResponse settings_item_admin_terminal(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                    std::string_view title, std::string_view description,
                                                    bool& requested);
kit_rows::ItemResponse settings_item_term_cursor(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                 std::string_view title, std::string_view description,
                                                 vorlinth_desktop_prefs::TermCursorPref& cursor);
kit_rows::ItemResponse settings_item_term_effect(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                 std::string_view title, std::string_view description,
                                                 vorlinth_desktop_prefs::TermEffectPref& effect);
// The family picker; a changed family is installed as the terminal font.
kit_rows::ItemResponse settings_item_term_font(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                               std::string_view title, DesktopApp& app);
kit_rows::ItemResponse settings_item_term_font_size(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                    std::string_view title, float& size);
kit_rows::ItemResponse settings_item_term_scrollback(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                     std::string_view title, std::string_view description,
                                                     std::uint32_t& scrollback);
// A row with no control: the fixed terminal type, or a description only.
kit_rows::ItemResponse settings_item_term_type(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                               std::string_view title);
kit_rows::ItemResponse settings_item_keepalive(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                               std::string_view title, std::string_view description);
// "지우기" empties the stored 24-hour history.
kit_rows::ItemResponse settings_item_monitor_history(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                     std::string_view title, std::string_view description,
                                                     vorlinth_monitoring::HistoryStore& history);

// Serves a raised administrator-terminal request: clears it and opens one
// elevated local terminal as the current tab.
void serve_admin_terminal_request(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
