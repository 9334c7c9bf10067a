// The header of one workspace area.
#include "vorlinth_desktop/workspace/area_view.hpp"

#include <algorithm>
#include <string_view>

#include "kestrune_ui_kit/menus/context_menu.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/host_look.hpp"
#include "vorlinth_app_widgets/os_logo.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/forms/host_fields.hpp"
#include "vorlinth_desktop/menus/top_menu.hpp"
#include "vorlinth_desktop/shell/status_strip.hpp"
#include "vorlinth_desktop/workspace/area_menu.hpp"
#include "vorlinth_desktop/workspace/canvas_pieces.hpp"
#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/session_lookup.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_desktop_prefs::workspace::Pane;
using vorlinth_sessions::SessionState;

const vorlinth_sessions::TerminalSession* area_session(const DesktopApp& app, std::uint8_t area) {
    const auto& slot = app.workspace.slots[area];
    if (!slot) return nullptr;
    return vorlinth_sessions::find_session(app.session_registry.sessions, *slot);
}

const vorlinth_domain::Host* area_host(const DesktopApp& app, const std::optional<vorlinth_domain::Uuid>& id) {
    if (!id) return nullptr;
    const auto& hosts = app.vault_view.hosts;
    const auto found = std::ranges::find(hosts, *id, &vorlinth_domain::Host::id);
    return found == hosts.end() ? nullptr : &*found;
}

// The status dot's hover text.
std::string_view area_state_text(SessionState state) {
    switch (state) {
        case SessionState::Connecting:
            return "연결 중";
        case SessionState::Connected:
            return "연결됨";
        case SessionState::Closed:
            return "닫힘";
        case SessionState::Failed:
            return "실패";
    }
    return "닫힘";
}

void area_hover_text(ui_toolkit::Ui& ui, ui_toolkit::Rect rect, ui_toolkit::Id id, std::string_view text,
                     const kestrune_ui_kit::Palette& palette) {
    const ui_toolkit::Response r = ui.interact(rect, id, ui_toolkit::Sense::hover_only());
    kestrune_ui_kit::hover_tooltip(ui, r, kestrune_ui_kit::widget_theme(palette), text);
}

// The menu's frame and items, for the popup `popup`.
void area_menu_frame(DesktopApp& app, ui_toolkit::Ui& menu, ui_toolkit::Id popup, std::uint8_t area,
                     AreaMenuRequests& requests) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(menu.ctx()));
    if (auto last = menu.last_area_rect(popup)) menu.painter().rect(*last, 8, theme.surface, {1, theme.border});
    kestrune_ui_kit::menu::popup_body(
        menu, popup, [&](ui_toolkit::Ui& body) { area_menu(app, body, area, app.workspace.slots[area], requests); });
}

// The zoom button and the menu button, right to left from 4 points inside
// the area's right edge.
void area_tools(DesktopApp& app, ui_toolkit::Ui& ui, std::uint8_t area, ui_toolkit::Rect header, ui_toolkit::Id menu_id,
                AreaMenuRequests& requests) {
    const float y = header.center().y - 11;
    const ui_toolkit::Rect menu_rect{{header.max.x - 26, y}, {header.max.x - 4, y + 22}};
    const ui_toolkit::Rect zoom_rect{{menu_rect.min.x - 24, y}, {menu_rect.min.x - 2, y + 22}};
    ui.child(menu_rect, ui.make_id("menu"), [&](ui_toolkit::Ui& inner) {
        const ui_toolkit::Response r = area_menu_button(inner, inner.is_popup_open(menu_id));
        if (r.clicked) inner.open_popup(menu_id);
        inner.popup(menu_id, {r.rect.min.x, r.rect.max.y},
                    [&](ui_toolkit::Ui& menu) { area_menu_frame(app, menu, menu_id, area, requests); });
    });
    ui.child(zoom_rect, ui.make_id("zoom"), [&](ui_toolkit::Ui& inner) {
        const bool zoomed = app.workspace.zoomed_area == area;
        const ui_toolkit::Response r = vorlinth_app_widgets::app_icon_button(
            inner, zoomed ? vorlinth_app_widgets::AppIcon::PaneRestore : vorlinth_app_widgets::AppIcon::PaneExpand,
            vorlinth_i18n::translate_current("영역 확대·복원"), true, 22, false);
        if (r.clicked) app.workspace.zoomed_area = zoomed ? std::nullopt : std::optional(area);
    });
}

}  // namespace

std::string workspace_area_title(const DesktopApp& app, std::uint8_t area) {
    const auto& layout = app.workspace.settings.current;
    const Pane& pane = layout.panes[area];
    switch (pane.kind) {
        case Pane::Kind::Fleet:
            return vorlinth_i18n::translate_current("서버 모니터링");
        case Pane::Kind::Monitor: {
            const vorlinth_domain::Host* host = area_host(app, pane.id);
            return vorlinth_i18n::translate_current("모니터링") + " · " +
                   (host ? host->name : vorlinth_i18n::translate_current("호스트를 찾을 수 없습니다"));
        }
        case Pane::Kind::Hacker:
            return vorlinth_i18n::translate_current(scene_name(static_cast<std::size_t>(layout.scenes[area])));
        default:
            break;
    }
    if (const auto* session = area_session(app, area)) {
        if (!session->subtitle.empty() && session->subtitle != session->title)
            return session->title + " · " + session->subtitle;
        return session->title;
    }
    if (const vorlinth_domain::Host* host = area_host(app, layout.hosts[area])) return host->name;
    return vorlinth_i18n::translate_current("빈 영역");
}

bool area_header_draggable(const DesktopApp& app, std::uint8_t area) {
    return app.workspace.settings.current.panes[area].kind != Pane::Kind::Empty || area_session(app, area) != nullptr;
}

AreaViewResult area_focus_result(const DesktopApp& app, std::uint8_t area) {
    const auto& workspace = app.workspace;
    const bool grid = workspace.settings.current.arrangement != vorlinth_desktop_prefs::workspace::Arrangement::Single;
    return workspace.focused_area == area && grid && !workspace.zoomed_area ? AreaViewResult::Highlight
                                                                            : AreaViewResult::None;
}

AreaViewResult workspace_area_view(DesktopApp& app, ui_toolkit::Ui& ui, std::uint8_t area, ui_toolkit::Rect rect,
                                   bool overlay) {
    AreaViewResult result = area_focus_result(app, area);
    AreaMenuRequests requests;
    const ui_toolkit::Id pane_id = ui_toolkit::Id::from("terminal-workspace-pane").with(area);
    ui.child(rect, pane_id, [&](ui_toolkit::Ui& pane) {
        const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(pane.ctx());
        const auto* session = area_session(app, area);
        const ui_toolkit::Rect header{rect.min, {rect.max.x, rect.min.y + kAreaHeaderHeight}};
        const auto pointer = pane.input().pointer();
        const bool hovered = pointer && header.contains(*pointer) && pane.clip_rect().contains(*pointer);
        auto painter = pane.painter();
        const ui_toolkit::Color panel = palette.bg_panel;
        if (!overlay) {
            painter.rect(header, 0, panel);
            painter.line({header.min.x, header.max.y - 0.5f}, {header.max.x, header.max.y - 0.5f}, {1, palette.border});
        } else if (hovered) {
            painter.rect(header, 0, panel.faded(0.92f));
        } else {
            painter.rect({{header.max.x - 54, header.min.y}, header.max}, 0, panel.faded(0.4f));
        }

        // The tools first: the first widget under a press takes it, and the
        // header below them must not.
        const float tools_opacity = overlay && !hovered ? 0.5f : 1.0f;
        pane.child({{rect.max.x - 52, header.min.y}, {rect.max.x - 4, header.max.y}}, pane.make_id("pane-tools"),
                   [&](ui_toolkit::Ui& tools) {
                       tools.set_opacity(tools_opacity);
                       area_tools(app, tools, area, header, pane.make_id("pane-menu"), requests);
                   });
        const ui_toolkit::Response r =
            pane.interact(header, pane.make_id("pane-header"), ui_toolkit::Sense::click_and_drag());
        if (r.drag_started && area_header_draggable(app, area)) app.workspace.area_move = area;
        kestrune_ui_kit::menu::context_menu(pane, r, [&](ui_toolkit::Ui& menu) {
            area_menu_frame(app, menu, r.id.with("context_menu"), area, requests);
        });
        if (overlay && !hovered) return;

        const float cy = header.center().y;
        float left = rect.min.x + 8;
        const vorlinth_domain::Host* host = session ? area_host(app, session->host_id) : nullptr;
        if (host) {
            painter.rect({{left, cy - 7}, {left + 3, cy + 7}}, 2,
                         vorlinth_app_widgets::host_colour(host->appearance.color));
            left += 3 + 9;
        }
        if (session) {
            const std::string_view text = area_state_text(session->status);
            const ui_toolkit::Vec2 dot{left + 3, cy};
            painter.circle(dot, 3, palette.*session_state_colour_role(session->status));
            area_hover_text(pane, {{dot.x - 4.5f, cy - 4.5f}, {dot.x + 4.5f, cy + 4.5f}}, pane.make_id("pane-status"),
                            vorlinth_i18n::translate_current(text), palette);
            left += 12;
        }
        if (session && session->host_id) {
            const auto& systems = app.session_registry.terminal.host_os;
            if (const auto os = systems.find(*session->host_id); os != systems.end()) {
                if (const auto logo = vorlinth_app_widgets::os_logo_from_key(os->second)) {
                    const ui_toolkit::Rect square{{left, cy - 7}, {left + 14, cy + 7}};
                    vorlinth_app_widgets::paint_os_logo(pane.ctx(), painter, square, static_cast<std::uint8_t>(*logo));
                    area_hover_text(pane, square, pane.make_id("pane-os"), vorlinth_app_widgets::os_logo_label(*logo),
                                    palette);
                    left += 20;
                }
            }
        }
        float right = rect.max.x - 58;
        const auto& workspace = app.workspace;
        if (session && workspace.broadcast && workspace.broadcast_targets.contains(session->session_id) &&
            header.width() >= kAreaBadgeMinWidth) {
            auto badge = pane.layout(ui_toolkit::TextJob::simple(vorlinth_i18n::translate_current("브로드캐스트"),
                                                                 {.size = 11, .color = palette.warning}));
            const float width = badge->size.x + 10;
            const ui_toolkit::Rect chip{{right - width, cy - 9}, {right, cy + 9}};
            painter.rect(chip, 4, palette.warning.faded(0.15f));
            painter.text({chip.min.x + 5, cy - badge->size.y / 2}, badge);
            pane.describe(pane.make_id("pane-broadcast"), ui_toolkit::AccessRole::Label,
                          vorlinth_i18n::translate_current("브로드캐스트"), chip);
            right -= width + 6;
        }
        const bool empty = !session && workspace.settings.current.panes[area].kind == Pane::Kind::Empty;
        std::string text = workspace_area_title(app, area);
        pane.describe(pane.make_id("pane-title"), ui_toolkit::AccessRole::Label, text,
                      {{left, header.min.y}, {std::max(right, left + 1), header.max.y}});
        auto job = ui_toolkit::TextJob::simple(
            std::move(text), {.size = 13,
                              .weight = result == AreaViewResult::Highlight ? ui_toolkit::FontWeight::Bold
                                                                            : ui_toolkit::FontWeight::Regular,
                              .color = empty ? palette.text_muted : palette.text});
        job.wrap_width = std::max(right - left, 1.0f);
        job.max_rows = 1;
        job.wrap = false;
        auto title = pane.layout(std::move(job));
        painter.text({left, cy - title->size.y / 2}, title);
    });
    // The requests move a session out of this workspace: nothing more is drawn.
    if (carry_out_area_requests(app, requests)) result = AreaViewResult::LayoutChanged;
    return result;
}

}  // namespace vorlinth_desktop
