#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop_prefs/pref_enums.hpp"
#include "vorlinth_terminal/theme_catalogue.hpp"

// The terminal colours of the sessions and the serial console's terminal.
namespace vorlinth_desktop {

class DesktopApp;

// The built-in terminal colours of a theme preference; System follows
// `dark`.
vorlinth_terminal::TerminalColors builtin_terminal_colors(vorlinth_desktop_prefs::TermThemePref theme, bool dark);

// The green-on-black colours of the terminal effects.
vorlinth_terminal::TerminalColors effect_terminal_colors();

// The session's colours: its host's catalogue theme, the session's own
// choice (1 Midnight, 2 Light, 3 Contrast, 4 Dark or Light by `dark`), else
// the application's catalogue theme or theme preference. A stale index
// takes the application's.
vorlinth_terminal::TerminalColors session_terminal_colors(const DesktopApp& app, std::size_t index, bool dark);

// The serial console's frame: its events onto its screen, a failure's text
// to the status line. Whether events were left for another frame.
bool run_serial_poll(DesktopApp& app);

// The serial console's terminal in the region's available rectangle, its
// keys sent to the port; nothing before a console was opened.
void show_serial_terminal(ui_toolkit::Ui& ui, DesktopApp& app);

}  // namespace vorlinth_desktop
