#include "vorlinth_desktop/workspace/workspace_commands.hpp"

#include <algorithm>
#include <optional>

#include "vorlinth_app_widgets/gui_memory.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/workspace_window.hpp"
#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"
#include "vorlinth_terminal_view/shortcut_chord.hpp"

namespace vorlinth_desktop {
namespace {

using workspace_records::WorkspaceCommand;

enum class KeyFocus : std::uint8_t { Free, Terminal, Elsewhere };

KeyFocus workspace_key_focus(DesktopApp& app, ui_toolkit::Ui& ui) {
    const auto focused = ui.focused();
    if (!focused) return KeyFocus::Free;
    for (const auto& session : app.session_registry.sessions)
        if (vorlinth_app_widgets::terminal_focus_key(ui.ctx(), session.session_id) == *focused)
            return KeyFocus::Terminal;
    return KeyFocus::Elsewhere;
}

// Takes a fresh press of exactly the chord; a held chord's repeats are
// left alone, so holding it runs its command once.
bool take_fresh_press(ui_toolkit::Ui& ui, const vorlinth_terminal_view::KeyChord& chord) {
    bool taken = false;
    const ui_toolkit::Modifiers modifiers = chord.modifiers();
    ui.input().walk([&](const ui_toolkit::Event& event) {
        const auto* key = std::get_if<ui_toolkit::KeyEvent>(&event);
        if (taken || !key || !key->pressed || key->repeat || key->key != chord.key || key->modifiers != modifiers)
            return ui_toolkit::EventUse::Keep;
        taken = true;
        return ui_toolkit::EventUse::Consume;
    });
    return taken;
}

void show_workspace_tab(DesktopApp& app) {
    app.current_tab = DesktopTab{DesktopTab::Workspace{}};
}

}  // namespace

std::vector<std::string_view> binding_chords(std::span<const workspace_records::Binding> bindings) {
    std::vector<std::string_view> out;
    out.reserve(bindings.size());
    for (const auto& binding : bindings)
        out.push_back(binding.chord);
    return out;
}

void run_workspace_command(DesktopApp& app, ui_toolkit::Ui& ui, const WorkspaceCommand& command) {
    TerminalWorkspace& workspace = app.workspace;
    switch (command.kind) {
        case WorkspaceCommand::Kind::Open:
            show_workspace_tab(app);
            break;
        case WorkspaceCommand::Kind::Settings:
            show_workspace_tab(app);
            workspace.tool_panel_open = !workspace.tool_panel_open;
            break;
        case WorkspaceCommand::Kind::Pause:
            *workspace.pause_all = !*workspace.pause_all;
            break;
        case WorkspaceCommand::Kind::NextPane: {
            const std::size_t visible = workspace_records::area_count(workspace.settings.current.arrangement);
            workspace.focused_area =
                static_cast<std::uint8_t>((workspace.focused_area + 1) % std::max<std::size_t>(visible, 1));
            workspace.focus_request = true;
            break;
        }
        case WorkspaceCommand::Kind::Zoom:
            if (workspace.zoomed_area) {
                workspace.zoomed_area.reset();
            } else {
                workspace.zoomed_area = workspace.focused_area;
            }
            break;
        case WorkspaceCommand::Kind::Apply: {
            const auto& saved = workspace.settings.saved;
            if (std::ranges::find(saved, command.id, &workspace_records::SavedLayout::id) == saved.end()) return;
            apply_saved_configuration(app, ui, command.id);
            show_workspace_tab(app);
            break;
        }
    }
    ui.request_repaint();
}

void run_workspace_shortcuts(DesktopApp& app, ui_toolkit::Ui& ui) {
    // Key presses reach only the window that holds the keyboard, so they
    // tell which window has it; the window's active flag does not (an X
    // server without a window manager, or one whose focus follows the
    // pointer, types into a window Qt never reports active).
    if (app.any_modal_open() || app.palette_open) return;
    if (workspace_key_focus(app, ui) == KeyFocus::Elsewhere) return;
    // A copy: the command may change the list (a configuration applied).
    const std::vector<workspace_records::Binding> bindings = app.workspace.shared->bindings;
    for (const auto& binding : bindings) {
        const auto chord = vorlinth_terminal_view::parse_shortcut_chord(binding.chord);
        if (!chord || vorlinth_terminal_view::shortcut_error(binding.chord)) continue;
        if (!take_fresh_press(ui, *chord)) continue;
        run_workspace_command(app, ui, binding.command);
        return;
    }
}

}  // namespace vorlinth_desktop
