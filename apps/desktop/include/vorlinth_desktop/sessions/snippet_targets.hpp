#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/sessions/session_view_state.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

// Choosing the terminals a snippet goes to, and bringing the first of them
// into view after a send.
namespace vorlinth_desktop {

class DesktopApp;

// The exact bytes a snippet sends. Typed, the text as stored; run, every
// line ending (CR LF, CR or LF) becomes one CR and the text ends in CR, so
// the shell runs each line once.
std::string normalize_snippet_text(std::string_view text, bool run);

// Every connected session with a handle, in list order: its id and
// "title · detail".
std::vector<std::pair<vorlinth_domain::Uuid, std::string>> connected_session_labels(
    const std::vector<vorlinth_sessions::TerminalSession>& sessions);

// Checks or unchecks one session: the current targets less that id, with it
// appended when checked and connected, become the explicit list.
void toggle_snippet_target(SnippetTargetState& targets, const std::vector<vorlinth_sessions::TerminalSession>& sessions,
                           const vorlinth_domain::Uuid& id, bool checked);
void toggle_snippet_target(DesktopApp& app, const vorlinth_domain::Uuid& id, bool checked);

struct SnippetTargetLabel {
    std::string text;
    // No explicit list and not every terminal: the current terminal's mode.
    bool current_mode = false;
};
// What the selector names: "전체 (n)", "현재 터미널 · title", one target's
// "title · detail", or "대상 터미널 (n)" (translated).
SnippetTargetLabel snippet_target_label(const SnippetTargetState& targets,
                                        const std::vector<vorlinth_sessions::TerminalSession>& sessions);

// The drop-down that chooses the targets, full width or (compact) as wide
// as "대상: …"; whether any target exists after this frame's choice. A
// session's terminal page on screen becomes the current terminal first.
bool snippet_target_selector(DesktopApp& app, ui_toolkit::Ui& ui, bool compact);
// The width the compact box takes for its whole text.
float snippet_target_compact_width(const DesktopApp& app, ui_toolkit::Ui& ui);
// The drop-down's content: "현재 터미널", "전체" and one box per session.
void snippet_target_menu(DesktopApp& app, ui_toolkit::Ui& ui, bool current_mode);

// After a send from a page that is no terminal: the first target's terminal
// page comes into view (its own window, when it has one, is asked to take
// the focus). From a terminal page or the workspace nothing changes.
void reveal_snippet_target(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
