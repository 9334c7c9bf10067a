// The main window's keyboard shortcuts and the interface zoom.
#include "vorlinth_desktop/menus/app_shortcuts.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "kestrune_ui_kit/widgets/focus.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/serial/serial_panel.hpp"
#include "vorlinth_desktop/sessions/tab_strip.hpp"
#include "vorlinth_desktop/settings/app_lock_rows.hpp"
#include "vorlinth_desktop/workspace/workspace_commands.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_terminal_view/shortcut_chord.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Key;
using ui_toolkit::Modifiers;

constexpr Modifiers kCtrl{.ctrl = true};
constexpr Modifiers kCtrlShift{.shift = true, .ctrl = true};
constexpr Modifiers kCtrlAlt{.ctrl = true, .alt = true};

float rounded_zoom(float zoom) {
    const float z = std::round(zoom * 100.0f) / 100.0f;
    return std::clamp(z, kZoomMinimum, kZoomMaximum);
}

bool text_field_focused(ui_toolkit::Ui& ui) {
    const auto focused = ui.focused();
    return focused && kestrune_ui_kit::focus::is_text_editor(ui.ctx(), *focused);
}

void toggle_palette(DesktopApp& app) {
    app.palette_open = !app.palette_open;
}

// Ctrl+B and Ctrl+Alt+B: the side panels dock in wide windows and open as
// overlays in narrow ones; the hosts page's drawer docks only when wide.
void run_panel_shortcuts(DesktopApp& app, ui_toolkit::Ui& ui) {
    if (consume_chord(ui, {Key::B, kCtrlAlt})) {
        app.run_app_command(ui, AppCommand::DetailsDrawer, 0);
    } else if (consume_chord(ui, {Key::B, kCtrl})) {
        app.run_app_command(ui, AppCommand::Sidebar, 0);
    }
}

void run_zoom_shortcuts(DesktopApp& app, ui_toolkit::Ui& ui) {
    if (consume_chord(ui, {Key::Equals, kCtrl}) || consume_chord(ui, {Key::Plus, kCtrl})) {
        app.run_app_command(ui, AppCommand::ZoomIn, 0);
    } else if (consume_chord(ui, {Key::Minus, kCtrl})) {
        app.run_app_command(ui, AppCommand::ZoomOut, 0);
    } else if (consume_chord(ui, {Key::Num0, kCtrl})) {
        app.run_app_command(ui, AppCommand::ZoomReset, 0);
    }
}

void run_tab_number_shortcuts(DesktopApp& app, ui_toolkit::Ui& ui) {
    static constexpr std::array<Key, 9> digits{Key::Num1, Key::Num2, Key::Num3, Key::Num4, Key::Num5,
                                               Key::Num6, Key::Num7, Key::Num8, Key::Num9};
    for (std::size_t n = 0; n < digits.size(); ++n) {
        if (!consume_chord(ui, {digits[n], kCtrl})) continue;
        const auto tabs = visible_tabs(app);
        if (n < tabs.size()) app.current_tab = tabs[n];
    }
}

// The shortcuts that act whether or not the palette is open.
void run_common_shortcuts(DesktopApp& app, ui_toolkit::Ui& ui) {
    if (consume_chord(ui, {Key::N, kCtrl})) app.run_app_command(ui, AppCommand::NewHost, 0);
    if (consume_chord(ui, {Key::T, kCtrl})) app.run_app_command(ui, AppCommand::NewTab, 0);
    if (consume_chord(ui, {Key::W, kCtrl})) app.run_app_command(ui, AppCommand::CloseTab, 0);
    if (consume_chord(ui, {Key::Comma, kCtrl})) app.run_app_command(ui, AppCommand::Settings, 0);
    // On a terminal F1 is the terminal's; the open help, a modal layer,
    // takes it before this (above).
    if (!terminal_tab_current(app) && consume_chord(ui, {Key::F1, {}, true})) app.help_open = true;
    if (consume_chord(ui, {Key::Q, kCtrl})) app.run_app_command(ui, AppCommand::Quit, 0);
    run_zoom_shortcuts(app, ui);
    run_tab_number_shortcuts(app, ui);
}

}  // namespace

void show_zoom_toast(DesktopApp& app) {
    const int percent = static_cast<int>(std::lround(app.panels.zoom * 100.0f));
    app.toasts().push(kestrune_ui_kit::ToastLevel::Info,
                      vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "화면 배율 {0}%", percent), "");
}

float zoom_in_from(float zoom) {
    return rounded_zoom(std::min(zoom + kZoomStep, kZoomMaximum));
}

float zoom_out_from(float zoom) {
    return rounded_zoom(std::max(zoom - kZoomStep, kZoomMinimum));
}

bool chord_matches(const AppChord& chord, const ui_toolkit::KeyEvent& event) {
    if (!event.pressed || event.key != chord.key) return false;
    const Modifiers held = event.modifiers;
    const Modifiers want = chord.modifiers;
    if (chord.exact) return held == want;
    if (held.ctrl != want.ctrl || held.meta != want.meta) return false;
    return (!want.shift || held.shift) && (!want.alt || held.alt);
}

bool consume_chord(ui_toolkit::Ui& ui, const AppChord& chord) {
    bool taken = false;
    ui.input().walk([&](const ui_toolkit::Event& event) {
        const auto* key = std::get_if<ui_toolkit::KeyEvent>(&event);
        if (taken || !key || !chord_matches(chord, *key)) return ui_toolkit::EventUse::Keep;
        taken = true;
        return ui_toolkit::EventUse::Consume;
    });
    return taken;
}

bool terminal_tab_current(const DesktopApp& app) {
    return app.current_tab.is<DesktopTab::Workspace>() || app.current_tab.is<DesktopTab::Serial>() ||
           app.current_tab.is<DesktopTab::Session>();
}

void cycle_tab(DesktopApp& app, bool previous) {
    const auto tabs = visible_tabs(app);
    if (tabs.empty()) return;
    const auto at =
        std::find_if(tabs.begin(), tabs.end(), [&](const DesktopTab& tab) { return same_tab(tab, app.current_tab); });
    const std::size_t index = at == tabs.end() ? 0 : static_cast<std::size_t>(at - tabs.begin());
    const std::size_t next = previous ? (index + tabs.size() - 1) % tabs.size() : (index + 1) % tabs.size();
    app.current_tab = tabs[next];
}

void close_current_tab(DesktopApp& app) {
    auto& tab = app.current_tab.value;
    if (const auto* monitor = std::get_if<DesktopTab::HostMonitor>(&tab)) {
        app.close_host_monitor_tab(monitor->host);
    } else if (std::holds_alternative<DesktopTab::Sftp>(tab)) {
        app.close_sftp_tab();
        app.current_tab = DesktopTab{};
    } else if (std::holds_alternative<DesktopTab::Serial>(tab)) {
        close_serial_view(app);
        app.current_tab = DesktopTab{};
    } else if (const auto* session = std::get_if<DesktopTab::Session>(&tab)) {
        const auto& sessions = app.session_registry.sessions;
        if (session->index < sessions.size()) app.pending_close_session = sessions[session->index].session_id;
    } else if (std::holds_alternative<DesktopTab::NewTab>(tab)) {
        app.new_tab_open = false;
        app.current_tab = DesktopTab{};
    }
}

bool take_lock_shortcut(DesktopApp& app, ui_toolkit::Ui& ui) {
    // A text that is no chord turns the hot key off, silently. A chord the
    // capture would refuse now but took before (Ctrl+Shift+F9) still works.
    const auto chord = vorlinth_terminal_view::parse_shortcut_chord(app.session_registry.terminal.lock_shortcut);
    return chord && consume_chord(ui, {chord->key, chord->modifiers()});
}

void run_app_shortcuts(DesktopApp& app, ui_toolkit::Ui& ui) {
    // The terminal workspace's own key bindings go first (never while a
    // capture runs: the settings window that holds it is modal). The lock
    // hot key works on every tab, a terminal's too; the app lock takes the
    // request.
    run_workspace_shortcuts(app, ui);
    // A new lock chord being captured takes its key first: no shortcut and
    // no dialog (the settings window's Escape) sees it.
    if (app.app_lock.capturing_shortcut) {
        take_lock_shortcut_capture(app, ui);
    } else if (take_lock_shortcut(app, ui)) {
        app.lock_requested = true;
    }
    // A modal layer (a dialog, a prompt, the scene market, the help) keeps
    // the keys: no shortcut opens anything over it or acts behind it. Only
    // F1 still closes the shortcut help it opened.
    if (app.any_modal_open()) {
        if (app.help_open && consume_chord(ui, {Key::F1, {}, true})) app.help_open = false;
        return;
    }
    // Ctrl+K belongs to a terminal or a text field while the palette is
    // closed; Ctrl+Shift+P opens it from anywhere.
    bool palette = consume_chord(ui, {Key::P, kCtrlShift});
    if (!palette && (app.palette_open || !(terminal_tab_current(app) || text_field_focused(ui))))
        palette = consume_chord(ui, {Key::K, kCtrl});
    if (palette) toggle_palette(app);
    if (!app.palette_open) {
        if (consume_chord(ui, {Key::M, kCtrlShift})) app.run_app_command(ui, AppCommand::ScreenSaver, 0);
        if (consume_chord(ui, {Key::Tab, kCtrlShift})) {
            app.run_app_command(ui, AppCommand::PreviousTab, 0);
        } else if (consume_chord(ui, {Key::Tab, kCtrl})) {
            app.run_app_command(ui, AppCommand::NextTab, 0);
        }
        if (!terminal_tab_current(app) && !text_field_focused(ui)) run_panel_shortcuts(app, ui);
    }
    run_common_shortcuts(app, ui);
}

void apply_zoom(DesktopApp& app, ui_toolkit::Ui& ui) {
    if (app.applied_zoom == app.panels.zoom) return;
    ui.ctx().set_zoom(app.panels.zoom);
    app.applied_zoom = app.panels.zoom;
}

}  // namespace vorlinth_desktop
