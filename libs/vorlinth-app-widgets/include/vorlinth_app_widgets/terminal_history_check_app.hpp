#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"
#include "vorlinth_terminal_view/terminal_fonts.hpp"

namespace vorlinth_app_widgets {

// The terminal-history self-check window's application: a terminal screen
// that the window fills with a synthetic history once, and what its copy and
// clipboard round trip showed.
struct TerminalHistoryCheckApp {
    std::unique_ptr<vorlinth_terminal_view::TerminalFonts> fonts;
    vorlinth_terminal::TerminalScreen screen;
    std::string status;
    std::string last_copied;          // shown after "Copy dispatched: "
    std::string last_clipboard_read;  // shown after "Clipboard read: "
    std::uint64_t outgoing_bytes = 0;
    bool history_written = false;
    bool dark = true;
    bool error_overlay = false;
};

inline constexpr std::uint16_t history_check_rows = 36;
inline constexpr std::uint16_t history_check_cols = 100;
inline constexpr std::size_t history_check_scrollback = 5000;

// Installs the default terminal font and the dark style on the window's
// context, then builds the application around a fresh 36 x 100 screen with
// 5000 lines of scrollback. Runs in the check window's first frame, where
// the font installation has the frame it needs.
std::unique_ptr<TerminalHistoryCheckApp> create_terminal_history_check_app(ui_toolkit::Ui& ui);

}  // namespace vorlinth_app_widgets
