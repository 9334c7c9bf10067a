/*
 * Sets up a ready-to-show app: it puts the terminal font and theme style on the given ui, then
 * returns an app that owns the fonts object and a fresh screen of the history check's fixed size.
 */
#include "vorlinth_app_widgets/terminal_history_check_app.hpp"

#include "kestrune_ui_kit/themes/theme_style.hpp"

namespace vorlinth_app_widgets {

std::unique_ptr<TerminalHistoryCheckApp> create_terminal_history_check_app(ui_toolkit::Ui& ui) {
    auto fonts = std::make_unique<vorlinth_terminal_view::TerminalFonts>();
    fonts->install_terminal_font(ui, std::nullopt);
    kestrune_ui_kit::apply_theme_style(ui, true);
    // make_unique cannot forward designated initialisers, so a temporary is built and moved into
    // the heap object; the local fonts pointer is null afterwards.
    return std::make_unique<TerminalHistoryCheckApp>(TerminalHistoryCheckApp{
        .fonts = std::move(fonts),
        .screen = vorlinth_terminal::TerminalScreen(history_check_rows, history_check_cols, history_check_scrollback),
        .status = {},
        .last_copied = {},
        .last_clipboard_read = {},
        .outgoing_bytes = 0,
        .history_written = false,
        .dark = true,
        .error_overlay = false});
}

}  // namespace vorlinth_app_widgets
