#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/terminal_history_check_app.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"

// The terminal-history self-check's frame: one terminal widget on made-up
// output, with nothing behind it. What the widget would send is counted and
// dropped.
namespace vorlinth_desktop {

inline constexpr int kHistoryCheckRecords = 120;

// `text` with every "\n" replaced by `replacement`.
std::string replace_line_breaks(std::string_view text, std::string_view replacement);

// The made-up session written into the terminal once: a login line, 120
// numbered records and a prompt on a reserved test domain.
std::string synthetic_history_output();

// Reads the whole history page by page (each page overlapping the last by a
// row), puts the scroll offset back, and says how much of the synthetic
// output it found: "Records: n/120 | LOGIN: … | END: … | grid: … | offset:
// now/max | outgoing bytes: n".
std::string history_check_result(vorlinth_terminal::TerminalScreen& screen, std::uint64_t outgoing_bytes);

// The "Dark" and "Error overlay" check boxes and the "Read copied text"
// button; a change of dark styles the window anew.
void terminal_check_strip(ui_toolkit::Ui& ui, bool& dark, bool& error_overlay);

// The connection card over `terminal`, with a long made-up failure.
void connection_overlay_demo(ui_toolkit::Rect terminal, ui_toolkit::Ui& ui);

// One frame of the check window.
void terminal_history_check_frame(ui_toolkit::Ui& ui, vorlinth_app_widgets::TerminalHistoryCheckApp& app);

}  // namespace vorlinth_desktop
