/*
 * Passes commands to a terminal widget through the context's memory and carries them out.
 * send_terminal_command stores the command under a key made from the widget's id, and
 * take_terminal_command removes it again, so it runs once. run_terminal_command then changes the
 * selection, screen or search directly, and returns as effects what the caller still has to do,
 * such as filling the clipboard or requesting a paste.
 */
#include "vorlinth_terminal_view/terminal_command_run.hpp"

#include <utility>

#include "vorlinth_terminal_view/search_view.hpp"

namespace vorlinth_terminal_view {
namespace {

using vorlinth_terminal::TerminalSelection;

// Covers the rows on screen at this moment, not the whole scrollback.
void select_visible_rows(TerminalSelection& selection, const vorlinth_terminal::TerminalScreen& screen) {
    const auto range = vorlinth_terminal::visible_screen_range(screen);
    vorlinth_terminal::selection_begin(selection, range.start.line, range.start.col, false, false);
    vorlinth_terminal::selection_extend(selection, range.end.line, range.end.col);
    selection.drag_anchor.reset();
}

}  // namespace

void send_terminal_command(ui_toolkit::Context& context, ui_toolkit::Id widget, TerminalCommand command) {
    context.memory().insert(widget.with(kCommandKey), command);
    // The command only waits in memory, so a new frame is requested to have the widget pick it up.
    context.repaint().request();
}

std::optional<TerminalCommand> take_terminal_command(ui_toolkit::Context& context, ui_toolkit::Id widget) {
    return context.memory().take<TerminalCommand>(widget.with(kCommandKey));
}

bool terminal_has_selection(ui_toolkit::Context& context, ui_toolkit::Id widget) {
    const auto* selection = context.memory().get<TerminalSelection>(widget.with(kSelectionKey));
    // A widget with no stored selection and one whose selection has no range both count as having
    // none.
    return selection && selection->range.has_value();
}

TerminalCommandEffects run_terminal_command(TerminalCommand command, bool interactive, TerminalSelection& selection,
                                            vorlinth_terminal::TerminalScreen& screen,
                                            vorlinth_terminal::TerminalSearchState& search) {
    TerminalCommandEffects effects;
    switch (command) {
        case TerminalCommand::Copy:
            // With no text the clipboard effect stays unset, so an empty copy does not wipe what
            // is there. The selection is kept, unlike in take_selection_for_copy.
            if (auto text = vorlinth_terminal::selection_text(selection, screen); text && !text->empty())
                effects.clipboard = std::move(*text);
            break;
        case TerminalCommand::Paste:
            // A terminal that is not interactive asks for neither the paste nor the focus.
            effects.request_paste = interactive;
            effects.request_focus = interactive;
            break;
        case TerminalCommand::SelectAll:
            select_visible_rows(selection, screen);
            break;
        case TerminalCommand::Find:
            open_terminal_search(search);
            break;
        case TerminalCommand::FindSelection:
            // If there is no selected text, or no query can be made from it, the search stays
            // exactly as it was and does not open.
            if (auto text = vorlinth_terminal::selection_text(selection, screen))
                if (auto query = selection_search_query(*text)) search_for_selection(search, std::move(*query));
            break;
        case TerminalCommand::SaveAsSnippet:
            if (auto text = vorlinth_terminal::selection_text(selection, screen))
                effects.snippet_text = selection_snippet_text(*text);
            break;
        case TerminalCommand::ScrollToBottom:
            // Offset 0 is the bottom, whatever the length of the scrollback.
            screen.set_scroll_offset(0);
            break;
    }
    return effects;
}

}  // namespace vorlinth_terminal_view
