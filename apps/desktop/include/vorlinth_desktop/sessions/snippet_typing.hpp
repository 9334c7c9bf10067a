#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vorlinth_desktop/sessions/session_view_state.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

// Typing snippet text into the target terminals, and what a snippet card
// asks for.
namespace vorlinth_desktop {

class DesktopApp;

// The ids of the sessions a snippet goes to, only connected sessions with a
// live handle: all of them, else the explicit list's (in its order), else
// the current terminal.
std::vector<vorlinth_domain::Uuid> snippet_target_sessions(
    const SnippetTargetState& targets, const std::vector<vorlinth_sessions::TerminalSession>& sessions);

// Types `bytes` into every target (none while a confirmation waits); each
// one typed into goes back to its live screen. A refusing target does not
// stop the others: the last refusal's text becomes the status error.
void type_into_target_terminals(DesktopApp& app, std::string bytes);

namespace snippet_card {
struct ToggleExpanded {
    std::string snippet_id;
};
struct TypeText {
    std::string text;
};
struct RunText {
    std::string text;
};
struct NewFromTexts {
    std::array<std::string, 3> texts;
};
struct EditSnippet {
    vorlinth_domain::Uuid snippet_id;
};
}  // namespace snippet_card

using SnippetCardAction = std::variant<snippet_card::ToggleExpanded, snippet_card::TypeText, snippet_card::RunText,
                                       snippet_card::NewFromTexts, snippet_card::EditSnippet>;

// Carries out one card's action. From the rail, a valid rail session
// becomes the current terminal first, so the action reaches it.
void run_snippet_action(DesktopApp& app, bool from_rail, std::size_t rail_index,
                        std::optional<SnippetCardAction> action);

}  // namespace vorlinth_desktop
