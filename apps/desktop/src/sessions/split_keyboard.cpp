// The pane of the session split that last held the keyboard.
#include "vorlinth_desktop/sessions/split_keyboard.hpp"

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/terminal_view.hpp"
#include "vorlinth_desktop/shell/content_route.hpp"

namespace vorlinth_desktop {
namespace {

// Under the split's two sessions: the tabs of both show the same page, so
// the record follows the pair when tabs move, and a new pair starts anew.
ui_toolkit::Id split_keyboard_key(const DesktopApp& app) {
    const auto& sessions = app.session_registry.sessions;
    return ui_toolkit::Id::from("split-keyboard-pane")
        .with(sessions[app.terminal_split.left].session_id.simple())
        .with(sessions[app.terminal_split.right].session_id.simple());
}

}  // namespace

std::size_t split_keyboard_pane(ui_toolkit::Context& ctx, const DesktopApp& app, std::size_t current) {
    const auto& sessions = app.session_registry.sessions;
    const TerminalSplit& split = app.terminal_split;
    if (!shows_terminal_split(split, current, sessions.size())) return current;
    const auto* kept = ctx.memory().get<vorlinth_domain::Uuid>(split_keyboard_key(app));
    if (!kept) return current;
    for (const std::size_t pane : {split.left, split.right})
        if (sessions[pane].session_id == *kept) return pane;
    return current;
}

void remember_split_keyboard(ui_toolkit::Ui& ui, const DesktopApp& app, std::size_t current) {
    const auto& sessions = app.session_registry.sessions;
    const TerminalSplit& split = app.terminal_split;
    const auto focused = ui.focused();
    if (!focused || !shows_terminal_split(split, current, sessions.size())) return;
    for (const std::size_t pane : {split.left, split.right}) {
        if (session_terminal_id(sessions[pane].session_id) != *focused) continue;
        ui.memory().insert(split_keyboard_key(app), sessions[pane].session_id);
        return;
    }
}

}  // namespace vorlinth_desktop
