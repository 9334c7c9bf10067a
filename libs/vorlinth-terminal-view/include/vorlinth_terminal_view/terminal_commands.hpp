#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_terminal_view/terminal_hooks.hpp"

namespace vorlinth_terminal_view {

// What the context menu and the app's command handling ask a terminal to
// do; the values are the codes they pass around.
enum class TerminalCommand : std::uint8_t {
    Copy = 0,
    Paste = 1,
    SelectAll = 2,
    Find = 3,
    FindSelection = 4,
    SaveAsSnippet = 5,
    ScrollToBottom = 6,
};

struct TerminalMenuEntry {
    std::string_view label;     // the Korean source text, translated when drawn
    std::string_view shortcut;  // shown as it is; empty for most
    TerminalIcon icon;
    TerminalCommand command;

    friend bool operator==(const TerminalMenuEntry&, const TerminalMenuEntry&) = default;
};

// The context menu's entries in menu order: the selection's entries only
// with a selection, the jump to the live screen only while scrolled back.
std::vector<TerminalMenuEntry> terminal_context_menu_entries(bool has_selection, bool scrolled_back);

// The search query "search for the selection" takes: the selection's first
// line (a carriage return before its line feed dropped), trimmed; none when
// that is empty.
std::optional<std::string> selection_search_query(std::string_view selection_text);

// The snippet "save as snippet" makes: the selection trimmed; none when empty.
std::optional<std::string> selection_snippet_text(std::string_view selection_text);

}  // namespace vorlinth_terminal_view
