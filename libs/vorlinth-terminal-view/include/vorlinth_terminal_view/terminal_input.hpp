#pragma once

#include <optional>
#include <string>

#include "ui_toolkit/input.hpp"
#include "vorlinth_terminal/input_encoding.hpp"

namespace vorlinth_terminal_view {

// What the terminal's input handling reads besides the events: the screen's
// modes, the widget's settings and whether a selection exists.
struct TerminalInputFlags {
    bool application_cursor = false;
    bool new_line = false;  // LNM: Return sends CR LF
    bool bracketed_paste = false;
    bool alternate_screen = false;
    bool copy_on_select = false;
    bool confirm_multiline_paste = false;
    bool command_copy = false;
    bool broadcasting = false;
    bool has_selection = false;
    // Shift or the command key held, or Insert down, when the frame began:
    // the copy shortcut then copies and never sends Ctrl+C.
    bool explicit_copy = false;
};

// What the events asked of the widget besides bytes.
struct TerminalInputRequests {
    bool copy_selection = false;
    bool clear_selection = false;
    bool copy_command = false;
    // Open the search bar, focus its field and clear its end mark.
    bool open_search = false;
    // Tab was swallowed because input goes to several sessions.
    bool tab_blocked = false;

    friend bool operator==(const TerminalInputRequests&, const TerminalInputRequests&) = default;
};

// One frame of input: bytes for the session, the input method's pre-edit
// (kept between frames), a paste held for confirmation and the requests.
struct TerminalInputFrame {
    std::string input;
    std::string preedit;
    std::optional<std::string> paste_to_confirm;
    TerminalInputRequests requests;
};

bool is_explicit_copy(ui_toolkit::Modifiers held, bool insert_down);

vorlinth_terminal::TerminalKey terminal_key_of(ui_toolkit::Key key);

// Handles one event of the frame, in order: whether it stays in the list for
// other widgets (Keep) or was used here (Consume).
ui_toolkit::EventUse handle_terminal_input_event(const ui_toolkit::Event& event, const TerminalInputFlags& flags,
                                                 TerminalInputFrame& frame);

}  // namespace vorlinth_terminal_view
