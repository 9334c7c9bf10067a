#pragma once

#include <optional>
#include <string>

#include "ui_toolkit/context.hpp"
#include "ui_toolkit/id.hpp"
#include "vorlinth_terminal/search.hpp"
#include "vorlinth_terminal/selection.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"
#include "vorlinth_terminal_view/terminal_commands.hpp"

namespace vorlinth_terminal_view {

// Keys of a terminal widget's memory, each combined with the widget's id.
inline constexpr std::string_view kSelectionKey = "selection";
inline constexpr std::string_view kSearchKey = "search";
inline constexpr std::string_view kCommandKey = "command";

// Leaves a command for the widget to carry out on its next frame (replacing
// one still pending) and asks for that frame.
void send_terminal_command(ui_toolkit::Context& context, ui_toolkit::Id widget, TerminalCommand command);

// The pending command, removed.
std::optional<TerminalCommand> take_terminal_command(ui_toolkit::Context& context, ui_toolkit::Id widget);

// Whether the widget's stored selection holds a range.
bool terminal_has_selection(ui_toolkit::Context& context, ui_toolkit::Id widget);

// What carrying out a command asks of the widget beyond the state it changed.
struct TerminalCommandEffects {
    std::optional<std::string> clipboard;
    std::optional<std::string> snippet_text;
    bool request_paste = false;
    bool request_focus = false;
};

TerminalCommandEffects run_terminal_command(TerminalCommand command, bool interactive,
                                            vorlinth_terminal::TerminalSelection& selection,
                                            vorlinth_terminal::TerminalScreen& screen,
                                            vorlinth_terminal::TerminalSearchState& search);

}  // namespace vorlinth_terminal_view
