#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <vector>

#include "vorlinth_desktop/app/app_state.hpp"
#include "vorlinth_desktop_prefs/ui_prefs.hpp"
#include "vorlinth_serial/serial_error.hpp"

// The initial state of each screen from the preferences, within the limits
// the preferences may not exceed. None of them fails: an odd value gives
// the nearest allowed one or the default.
namespace vorlinth_desktop {

inline constexpr float kMinTerminalFontSize = 9;
inline constexpr float kMaxTerminalFontSize = 22;
inline constexpr std::uint32_t kMaxScrollbackLines = 100'000;

// Panel sizes and the zoom factor as the window uses them.
struct PanelSizes {
    float zoom = 1;
    float sidebar_width = 200;
    float aux_width = 360;
    float sftp_split = 0.5f;
};
PanelSizes panel_sizes(const vorlinth_desktop_prefs::UiPrefs& prefs);

// The one set of limits for a preference record entering the app, at
// start-up and later (settings import, cloud merge): zoom 0.7 to 2.0, font
// size 9 to 22, at most 100000 scrollback lines; a value that is no number
// gives the default.
float clamp_zoom(float zoom);
float clamp_terminal_font_size(float size);
std::uint32_t clamp_scrollback(std::uint32_t lines);

TerminalSettings terminal_settings_state(const vorlinth_desktop_prefs::UiPrefs& prefs);
HostsPageSettings hosts_view_state(const vorlinth_desktop_prefs::UiPrefs& prefs);
SyncSettingsState sync_state(const vorlinth_desktop_prefs::UiPrefs& prefs);
KeptScreenPrefs kept_screen_prefs(const vorlinth_desktop_prefs::UiPrefs& prefs);

// The newest error-report settings saved in `settings_folder` (reporting
// off when there are none or no folder is known) and their own address,
// else the maker's service.
DiagnosticsState diagnostics_view_state(const std::optional<std::filesystem::path>& settings_folder);

using SerialPortLister =
    std::function<std::expected<std::vector<vorlinth_serial::SerialPortInfo>, vorlinth_serial::SerialError>()>;

// The serial console: the listed ports (none when listing fails; the error
// is dropped), the first of them chosen, baud "115200", a 36 x 120 screen
// with the capped scrollback.
SerialViewState serial_view_state(const vorlinth_desktop_prefs::UiPrefs& prefs, const SerialPortLister& list_ports);

}  // namespace vorlinth_desktop
