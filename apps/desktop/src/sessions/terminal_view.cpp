// One session's terminal with its connection card.
#include "vorlinth_desktop/sessions/terminal_view.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "kestrune_ui_kit/system/sounds.hpp"
#include "vorlinth_app_widgets/font_controls.hpp"
#include "vorlinth_app_widgets/gui_memory.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/menus/app_commands.hpp"
#include "vorlinth_desktop/sessions/connection_overlay.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/sessions/session_confirm.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_desktop/sessions/session_look.hpp"
#include "vorlinth_desktop/sessions/session_view.hpp"
#include "vorlinth_desktop/triggers/trigger_frame.hpp"
#include "vorlinth_desktop/workspace/canvas_pieces.hpp"
#include "vorlinth_desktop/workspace/terminal_workspace.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/session_lookup.hpp"
#include "vorlinth_terminal_view/deferred_rows.hpp"
#include "vorlinth_terminal_view/terminal_fonts.hpp"
#include "vorlinth_terminal_view/terminal_widget.hpp"

namespace vorlinth_desktop {
namespace {

// Runs one session's terminal: draws the widget, lays the connection card over it while there is
// no connection, and sends typed bytes to the sessions that should get them. Each frame
// terminal_view builds a widget configuration, shows the terminal, then handles what the widget
// reports: focus, paste, snippet text, zoom and input. Sessions are addressed by their index in
// the registry's list, so the functions taking an index from outside check it first, and it is
// checked again once the card's outcome has been applied. Typed input fans out through
// terminal_input_targets, which joins the registry's selection mode with the workspace's own
// broadcast.
bool view_broadcasting(const DesktopApp& app, const vorlinth_sessions::TerminalSession& session) {
    const auto& registry = app.session_registry;
    return session.status == vorlinth_sessions::SessionState::Connected && registry.selection_mode &&
           std::ranges::find(registry.selected_sessions, session.session_id) != registry.selected_sessions.end();
}

// Returns the text to show the user when the connection refuses the bytes, and nullopt otherwise.
// A session without a connection also gives nullopt, so callers see no failure for it.
std::optional<std::string> send_view_bytes(DesktopApp& app, vorlinth_sessions::TerminalSession& session,
                                           const std::string& bytes) {
    if (!session.connection) return std::nullopt;
    const auto* data = reinterpret_cast<const std::byte*>(bytes.data());
    auto sent = vorlinth_sessions::send_session_input(*session.connection,
                                                      vorlinth_sessions::InputChunk(data, data + bytes.size()));
    // Returning here keeps refused bytes away from the prompt capture below, which only sees input
    // the connection accepted.
    if (!sent) return sent.error().user_text();
    // Enter at a shell prompt: the command it starts, for the rules on
    // finished commands.
    capture_session_prompt_command(app, session, std::as_bytes(std::span(bytes.data(), bytes.size())));
    return std::nullopt;
}

// Zooms the font this view is really using, following the same precedence as view_config: a host
// with its own entry in host_fonts changes that entry and saves the preferences, and any other
// session changes the shared terminal size.
void apply_zoom(DesktopApp& app, const vorlinth_sessions::TerminalSession& session, float delta) {
    auto& terminal = app.session_registry.terminal;
    if (session.host_id) {
        if (auto found = terminal.host_fonts.find(*session.host_id); found != terminal.host_fonts.end()) {
            // The stored size goes through host_terminal_font_size first, so stepping starts from
            // the size on screen. A stored 30 is shown as 22, and zooming out steps down from 22.
            found->second.size = zoomed_terminal_font_size(delta, host_terminal_font_size(found->second.size));
            app.save_prefs();
            return;
        }
    }
    terminal.font_size = zoomed_terminal_font_size(delta, terminal.font_size);
}

}  // namespace

// Carries out what the user chose on the card. One outcome may hold several choices, so the order
// matters: the log opens first, closing then ends the handling, and stopping the countdown comes
// before a possible reconnect.
void apply_connection_overlay_outcome(ui_toolkit::Ui& ui, DesktopApp& app, std::size_t index,
                                      const OverlayOutcome& outcome) {
    if (index >= app.session_registry.sessions.size()) return;
    auto& session = app.session_registry.sessions[index];
    if (outcome.open_log && session.host_id)
        if (const auto log = newest_host_log(app, *session.host_id))
            app.log_viewer = dialogs::LogViewerState{.log = app.vault_view.session_logs[*log],
                                                     .comment = app.vault_view.session_logs[*log].comment};
    // Closing only records the session's id as pending; the list is untouched here. The return
    // lets closing win over a reconnect in the same outcome.
    if (outcome.close_tab) {
        app.pending_close_session = session.session_id;
        return;
    }
    if (outcome.stop_countdown) session.reconnect.reconnect_at.reset();
    if (outcome.reconnect == OverlayReconnect::None) return;
    // A live connection under the same id asks first (the reconnect action
    // does); an ended one starts again with its retries reset.
    reconnect_session_action(app, ui, index, outcome.reconnect == OverlayReconnect::TrustAndRetry);
}

namespace {

// Gathers the card's input from the session, draws the card over the terminal's area and applies
// the result. The input's failure points into the session itself, so the outcome, which may change
// the session, is applied only after the card has been drawn.
void show_view_overlay(ui_toolkit::Ui& ui, DesktopApp& app, std::size_t index, ui_toolkit::Rect rect,
                       ui_toolkit::Id widget) {
    const auto& session = app.session_registry.sessions[index];
    bool focused = false;
    // An open confirmation leaves the card unfocused. Otherwise real focus decides: if another
    // widget holds it, the card is unfocused even on the current tab. The current tab counts only
    // when nothing has focus.
    if (!session_confirm_open(app)) {
        if (const auto focus = ui.focused())
            focused = *focus == widget;
        else if (const auto* tab = std::get_if<DesktopTab::Session>(&app.current_tab.value))
            focused = tab->index == index;
    }
    const bool log_available = session.host_id && newest_host_log(app, *session.host_id).has_value();
    // The status line names the session; a failure's explanation follows
    // below it once, wrapped.
    const OverlayInput input{
        .status = session.subtitle,
        .reconnect_at = session.reconnect.reconnect_at,
        .session_id = session.session_id,
        .failure = session.status == vorlinth_sessions::SessionState::Failed && session.last_failure
                       ? &*session.last_failure
                       : nullptr,
        .log_available = log_available,
        .focused = focused,
        .key_decision = session.needs_decision,
        .state = session.status};
    const auto outcome = connection_overlay(ui, rect, input, OverlayClock::now());
    apply_connection_overlay_outcome(ui, app, index, outcome);
}

// Merges shared preferences, the host's own font and this view's placement into the widget's
// settings. The host's entry overrides the shared size, and its family is set only when terminal
// fonts are available; otherwise the family stays empty.
vorlinth_terminal_view::TerminalWidgetConfig view_config(ui_toolkit::Ui& ui, DesktopApp& app, std::size_t index,
                                                         TerminalViewPlace place, bool broadcasting) {
    const auto& session = app.session_registry.sessions[index];
    const auto& terminal = app.session_registry.terminal;
    std::optional<std::string> family;
    float size = terminal.font_size;
    if (session.host_id)
        if (auto found = terminal.host_fonts.find(*session.host_id); found != terminal.host_fonts.end()) {
            size = host_terminal_font_size(found->second.size);
            if (app.intake.terminal_fonts)
                family = app.intake.terminal_fonts->load_host_fonts(ui, found->second.family);
        }
    const bool dark = theme_is_dark(static_cast<std::uint8_t>(app.theme), ui.viewport().system_theme);
    const bool effect = terminal.effect != vorlinth_desktop_prefs::TermEffectPref::Off;
    // An active effect replaces the session's own colours. Scroll buttons in a split view appear
    // only once the screen is scrolled back, while an unsplit view follows the preference alone.
    return {.font_family = family,
            .colors = effect ? effect_terminal_colors() : session_terminal_colors(app, index, dark),
            .font_size = size,
            .cursor_shape = static_cast<vorlinth_terminal_view::CursorShape>(terminal.cursor),
            .effect = static_cast<vorlinth_terminal_view::TerminalEffect>(terminal.effect),
            .bright_bold = terminal.bright_bold,
            .copy_on_select = terminal.copy_on_select,
            .scroll_buttons = terminal.scroll_buttons && (!place.split || session.screen.scroll_offset() != 0),
            .keyword_highlight = terminal.keyword_highlight,
            .focus_on_show = place.focus,
            .broadcasting = broadcasting,
            .confirm_multiline_paste = terminal.confirm_multiline_paste,
            .command_copy = terminal.command_copy,
            .deferred_rows = vorlinth_terminal_view::DeferredRows::active(ui)};
}

}  // namespace

// Built from the session's id and not its index, so the widget keeps its identity when the list is
// reordered or an earlier session closes.
ui_toolkit::Id session_terminal_id(const vorlinth_domain::Uuid& session) {
    return ui_toolkit::Id::from("terminal").with(session.simple());
}

// Clamps the current size into the allowed range, then takes one stepper step per whole unit of
// the rounded delta. A delta of 0.4 rounds to 0 and takes no step, -2.5 rounds to -3 and takes
// three steps down, and 40 is cut to 26 steps.
float zoomed_terminal_font_size(float delta, float current) {
    float size =
        std::clamp(current, vorlinth_app_widgets::kTerminalFontSizeMin, vorlinth_app_widgets::kTerminalFontSizeMax);
    // Whole steps of the stepper's own; at most as many as the range holds.
    const float bounded = std::clamp(std::round(delta), -26.0f, 26.0f);
    for (int step = 0; step < static_cast<int>(std::abs(bounded)); ++step)
        size = vorlinth_app_widgets::font_size_step(size, bounded > 0);
    return size;
}

// Makes a stored size usable: 30 becomes 22, 4 becomes 9, and NaN or infinity becomes 12.5. The
// finite test has to come first, because clamping would let NaN through.
float host_terminal_font_size(float stored) {
    return std::isfinite(stored) ? std::clamp(stored, 9.0f, 22.0f) : 12.5f;
}

namespace {

// The workspace whose areas hold the session: the current one or one of
// its extra windows.
const TerminalWorkspace* workspace_holding(const TerminalWorkspace& workspace, const vorlinth_domain::Uuid& session) {
    // Slots are optional, so the id is wrapped to compare with them and an empty slot never
    // matches. This workspace's own slots are checked before its windows are searched depth first;
    // nullptr means no area holds the session.
    if (std::ranges::find(workspace.slots, std::optional(session)) != workspace.slots.end()) return &workspace;
    for (const WorkspaceWindow& window : workspace.windows)
        if (const TerminalWorkspace* found = workspace_holding(window.workspace, session)) return found;
    return nullptr;
}

}  // namespace

// Collects the ids that should receive what is typed into one session. With A, B and C connected,
// A and C selected and selection mode on, typing into A yields A and C, while typing into B yields
// only B, unless a workspace broadcast adds more.
std::vector<vorlinth_domain::Uuid> terminal_input_targets(const DesktopApp& app, std::size_t index) {
    const auto& sessions = app.session_registry.sessions;
    std::vector<vorlinth_domain::Uuid> out;
    if (index >= sessions.size()) return out;
    const auto& typed_into = sessions[index];
    std::unordered_set<vorlinth_domain::Uuid> wanted;
    if (typed_into.connection) wanted.insert(typed_into.session_id);
    if (view_broadcasting(app, typed_into))
        wanted.insert(app.session_registry.selected_sessions.begin(), app.session_registry.selected_sessions.end());
    const TerminalWorkspace* workspace = workspace_holding(app.workspace, typed_into.session_id);
    // The workspace broadcast applies only if the typed-into session is itself a target; typing
    // into a session outside the group stays with that session.
    if (workspace && workspace->broadcast && workspace->broadcast_targets.contains(typed_into.session_id))
        wanted.insert(workspace->broadcast_targets.begin(), workspace->broadcast_targets.end());
    // In list order, each once, and only where a worker takes input.
    for (const auto& session : sessions) {
        // The typed-into session needs only a connection, while the others must also pass
        // session_connected. A session still being set up can therefore take its own keys but gets
        // no broadcast ones.
        if (!wanted.contains(session.session_id) || !session.connection) continue;
        const bool self = session.session_id == typed_into.session_id;
        if (self || session_connected(session)) out.push_back(session.session_id);
    }
    return out;
}

// Sends one frame's input, dropping it while any modal is open. Link input goes first and only to
// the session it came from, even during a broadcast; ordinary input goes to every target. One
// refusal doesn't stop the remaining sends, and the last failure is the one shown.
void deliver_terminal_input(DesktopApp& app, std::size_t index, std::string input, std::string link_input) {
    auto& sessions = app.session_registry.sessions;
    if (index >= sessions.size() || app.any_modal_open()) return;
    std::optional<std::string> failure;
    if (!link_input.empty() && session_connected(sessions[index]))
        if (auto refused = send_view_bytes(app, sessions[index], link_input)) failure = std::move(refused);
    if (!input.empty()) {
        const auto& terminal = app.session_registry.terminal;
        if (terminal.effect != vorlinth_desktop_prefs::TermEffectPref::Off && terminal.effect_sound)
            kestrune_ui_kit::play_sound(0);
        for (const auto& id : terminal_input_targets(app, index))
            if (auto* session = vorlinth_sessions::find_session(sessions, id))
                if (auto refused = send_view_bytes(app, *session, input)) failure = std::move(refused);
    }
    if (failure) app.set_status(std::move(*failure), true);
}

// Finds the index of the host's latest log, or nullopt if it has none. On equal start times the
// later entry wins: starts of 5, 9 and 9 give index 2.
std::optional<std::size_t> newest_host_log(const DesktopApp& app, const vorlinth_domain::Uuid& host) {
    const auto& logs = app.vault_view.session_logs;
    std::optional<std::size_t> newest;
    for (std::size_t i = 0; i < logs.size(); ++i)
        if (logs[i].host_id == host && (!newest || logs[i].started_at_ms >= logs[*newest].started_at_ms)) newest = i;
    return newest;
}

void terminal_view(ui_toolkit::Ui& ui, DesktopApp& app, std::size_t index, TerminalViewPlace place) {
    auto& sessions = app.session_registry.sessions;
    if (index >= sessions.size()) return;
    const ui_toolkit::Rect rect = ui.available();
    // A press on the view itself: one on a menu or popup above it is theirs.
    if (ui.pressed_within(ui.clip_rect())) app.snippet_targets.current = sessions[index].session_id;
    dismiss_session_notices(app.toasts(), sessions[index].session_id);
    const bool broadcasting = !place.hosted && view_broadcasting(app, sessions[index]);
    // A session shown in two areas takes keys only in its focused one.
    const bool accepts_input = !place.in_workspace || session_accepts_input(app.workspace, sessions[index].session_id);
    // Must happen before view_config, which copies place.focus into the widget's focus_on_show.
    if (!accepts_input) place.focus = false;
    const auto config = view_config(ui, app, index, place, broadcasting);
    auto& session = sessions[index];
    const ui_toolkit::Id id = session_terminal_id(session.session_id);
    auto output =
        vorlinth_terminal_view::TerminalWidget::show(ui, id, session.screen, session.connection.has_value(), config);
    vorlinth_app_widgets::set_terminal_focus_key(ui.ctx(), session.session_id, output.id);
    if (ui.has_focus(output.id)) app.active_session = session.session_id;
    if (!session.connection) show_view_overlay(ui, app, index, rect, output.id);
    // Applying the card's outcome may have changed the session list, so the index is checked
    // again, and the code below reads sessions[index] afresh instead of using the earlier
    // reference.
    if (index >= sessions.size()) return;
    if (broadcasting)
        ui.painter().rect(rect, 0, ui_toolkit::Color::transparent(),
                          {2, ui_toolkit::Color::rgb(0xF5, 0x9E, 0x0B), ui_toolkit::StrokeKind::Inside});
    if (output.paste_to_confirm) request_paste_confirm(app, output.id, std::move(*output.paste_to_confirm));
    if (output.snippet_text)
        queue_app_command(app, {.command = AppCommand::SnippetFromText,
                                .subject = SnippetTexts{.script = std::move(*output.snippet_text)}});
    if (output.tab_blocked)
        app.set_status(std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(),
                                                            "브로드캐스트 중에는 자동완성이 제한됩니다")),
                       false);
    if (output.zoom_delta != 0) apply_zoom(app, sessions[index], output.zoom_delta);
    // The worker's terminal follows the widget's grid, told once per change.
    publish_terminal_size(sessions[index]);
    // An area that doesn't accept input has still had its paste, snippet and zoom requests handled
    // above; only its typed and link input is dropped.
    if (!accepts_input) return;
    deliver_terminal_input(app, index, std::move(output.input), std::move(output.link_input));
}

}  // namespace vorlinth_desktop
