// The workspace broadcast's targets, kept honest every frame, and its
// button with the popup that picks them; the app's session broadcast
// switch beside it.
#include "vorlinth_desktop/workspace/broadcast.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/workspace/workspace_window.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/session_lookup.hpp"

namespace vorlinth_desktop {
namespace {

constexpr float kBroadcastPopupWidth = 260;
constexpr std::string_view kBroadcastRule = "이 작업 공간에서 선택한 터미널에만 같은 입력을 전송합니다.";

// A row of the popup, `height` high across the room: widgets laid out in
// it left to right are centred in that height, not in the rest of the popup.
ui_toolkit::Rect broadcast_row(ui_toolkit::Ui& ui, ui_toolkit::Id id, float height,
                               const std::function<void(ui_toolkit::Ui&)>& body) {
    const ui_toolkit::Rect free = ui.available();
    ui_toolkit::Vec2 at = free.min;
    // Inside a row the widget stands centred in the row's height.
    if (ui.horizontal() && std::isfinite(free.height()) && free.height() > height)
        at.y += (free.height() - height) / 2;
    const ui_toolkit::Rect room = ui_toolkit::Rect::from_min_size(at, {std::max(free.width(), 1.0f), height});
    const ui_toolkit::Rect used = ui.child(room, id, [&](ui_toolkit::Ui& row) {
        row.set_horizontal(true);
        body(row);
    });
    ui.allocate({used.width(), height});
    return used;
}

bool broadcast_slot_holds(const workspace_records::TabSlots& slots, const Uuid& session) {
    return std::ranges::find(slots, std::optional(session)) != slots.end();
}

bool broadcast_session_connected(const std::vector<vorlinth_sessions::TerminalSession>& sessions, const Uuid& id) {
    const auto* found = vorlinth_sessions::find_session(sessions, id);
    return found != nullptr && found->status == vorlinth_sessions::SessionState::Connected;
}

void broadcast_label(ui_toolkit::Ui& ui, std::string_view korean, float size, ui_toolkit::Color color, bool bold) {
    ui_toolkit::TextFormat format{.size = size, .color = color};
    if (bold && ui.ctx().text().fonts().families.contains("bold")) format.family = "bold";
    auto job = ui_toolkit::TextJob::simple(vorlinth_i18n::translate_current(korean), format);
    job.wrap_width = std::max(ui.available().width(), 1.0f);
    auto galley = ui.layout(std::move(job));
    const ui_toolkit::Rect rect = ui.allocate(galley->size);
    ui.painter().text(rect.min, galley);
    ui.describe(ui.make_id(korean), ui_toolkit::AccessRole::Label, vorlinth_i18n::translate_current(korean), rect);
}

}  // namespace

void prune_broadcast_targets(TerminalWorkspace& workspace,
                             const std::vector<vorlinth_sessions::TerminalSession>& sessions) {
    std::erase_if(workspace.broadcast_targets, [&](const Uuid& id) {
        return !broadcast_slot_holds(workspace.slots, id) || !broadcast_session_connected(sessions, id);
    });
    if (workspace.broadcast_targets.empty()) workspace.broadcast = false;
    for (WorkspaceWindow& window : workspace.windows) prune_broadcast_targets(window.workspace, sessions);
}

void prune_workspace_broadcasts(DesktopApp& app) {
    const auto& sessions = app.session_registry.sessions;
    prune_broadcast_targets(app.workspace, sessions);
    for (auto& [space, parked] : app.parked_workspaces) prune_broadcast_targets(parked, sessions);
}

ui_toolkit::Response broadcast_switch_row(ui_toolkit::Ui& ui, bool enabled, bool& broadcast) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    ui_toolkit::Response r;
    broadcast_row(ui, ui.make_id("broadcast-switch"), 22, [&](ui_toolkit::Ui& row) {
        row.set_spacing(8);
        row.set_enabled(enabled && row.enabled());
        r = kestrune_ui_kit::choice::toggle_switch(row, theme, broadcast, vorlinth_i18n::translate_current("활성"));
        if (!row.enabled()) row.mark_access_disabled(r.id);
        broadcast_label(row, "활성", 13, row.enabled() ? theme.text : theme.text_subtle, false);
    });
    return r;
}

void broadcast_switch_scope(ui_toolkit::Ui& ui, bool& broadcast, const std::unordered_set<Uuid>& targets) {
    broadcast_row(ui, ui.make_id("broadcast-switch-scope"), 22, [&](ui_toolkit::Ui& scope) {
        (void)broadcast_switch_row(scope, !targets.empty(), broadcast);
    });
}

void broadcast_popup_header(ui_toolkit::Ui& ui, bool& broadcast, const std::unordered_set<Uuid>& targets) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    broadcast_row(ui, ui.make_id("broadcast-header"), 26, [&](ui_toolkit::Ui& row) {
        row.set_spacing(12);
        broadcast_label(row, "브로드캐스트", 13, theme.text, true);
        broadcast_switch_scope(row, broadcast, targets);
    });
}

void broadcast_target_popup(ui_toolkit::Ui& ui, const std::vector<vorlinth_sessions::TerminalSession>& sessions,
                            bool& broadcast, std::unordered_set<Uuid>& targets,
                            const workspace_records::TabSlots& slots) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    ui.set_spacing(6);
    broadcast_popup_header(ui, broadcast, targets);
    broadcast_label(ui, kBroadcastRule, 12, theme.text_muted, false);
    for (const auto& session : sessions) {
        if (!broadcast_slot_holds(slots, session.session_id) ||
            session.status != vorlinth_sessions::SessionState::Connected)
            continue;
        bool ticked = targets.contains(session.session_id);
        ui_toolkit::Response r;
        const ui_toolkit::Rect used = ui.child(
            ui.available(), ui.make_id("broadcast-target").with(session.session_id.simple()),
            [&](ui_toolkit::Ui& row) { r = kestrune_ui_kit::choice::checkbox(row, theme, ticked, session.title); });
        ui.allocate(used.size());
        if (!r.changed) continue;
        if (ticked)
            targets.insert(session.session_id);
        else
            targets.erase(session.session_id);
    }
}

ui_toolkit::Response broadcast_toggle(DesktopApp& app, ui_toolkit::Ui& ui) {
    TerminalWorkspace& workspace = app.workspace;
    prune_broadcast_targets(workspace, app.session_registry.sessions);
    const std::string hover = vorlinth_i18n::translate_current("브로드캐스트") + "\n" +
                              vorlinth_i18n::translate_current(kBroadcastRule);
    const ui_toolkit::Id popup = ui.make_id("workspace-broadcast-menu");
    const ui_toolkit::Response r = vorlinth_app_widgets::app_icon_button(
        ui, vorlinth_app_widgets::AppIcon::Broadcast, hover, true, 32, workspace.broadcast, !ui.is_popup_open(popup));
    ui.describe_selectable(ui.make_id("broadcast"), ui_toolkit::AccessRole::Button,
                           vorlinth_i18n::translate_current("브로드캐스트"), workspace.broadcast, r.rect);
    if (r.clicked) {
        if (ui.is_popup_open(popup))
            ui.close_popup(popup);
        else
            ui.open_popup(popup);
    }
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    // Below the button, or above it where the window ends too soon.
    ui_toolkit::Vec2 at{r.rect.min.x, r.rect.max.y + 2};
    if (const auto last = ui.last_area_rect(popup); last && at.y + last->height() > ui.screen_rect().max.y)
        at.y = r.rect.min.y - 2 - last->height();
    ui.popup(popup, at, [&](ui_toolkit::Ui& inner) {
        if (auto last = inner.last_area_rect(popup)) inner.painter().rect(*last, 8, theme.surface, {1, theme.border});
        const ui_toolkit::Vec2 origin = inner.available().min;
        const ui_toolkit::Rect room =
            ui_toolkit::Rect::from_min_size(origin + ui_toolkit::Vec2{10, 8}, {kBroadcastPopupWidth - 20, 600});
        const ui_toolkit::Rect used = inner.child(room, inner.make_id("broadcast-popup-body"), [&](ui_toolkit::Ui& body) {
            broadcast_target_popup(body, app.session_registry.sessions, workspace.broadcast, workspace.broadcast_targets,
                                   workspace.slots);
        });
        inner.mark_used({origin, {std::max(used.max.x, origin.x + kBroadcastPopupWidth - 10) + 10, used.max.y + 8}});
    });
    return r;
}

void DesktopApp::toggle_broadcast() {
    auto& registry = session_registry;
    if (registry.selection_mode) {
        registry.selection_mode = false;
        registry.selected_sessions.clear();
        return;
    }
    std::vector<Uuid> connected;
    for (const auto& s : registry.sessions)
        if (session_connected(s)) connected.push_back(s.session_id);
    if (connected.size() >= 2 && !any_modal_open())
        pending_session_action = PendingSessionAction{PendingSessionAction::Broadcast{std::move(connected)}};
}

}  // namespace vorlinth_desktop
