// The area menu and the two requests it hands back to the area view.
#include "vorlinth_desktop/workspace/area_menu.hpp"

#include <algorithm>
#include <functional>

#include "kestrune_ui_kit/menu.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "kestrune_ui_kit/sounds.hpp"
#include "kestrune_ui_kit/widget_theme.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/session_placement.hpp"
#include "vorlinth_desktop/workspace/tool_panel.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_workspace/tool_panel_rows.hpp"

namespace vorlinth_desktop {
namespace {

namespace kit_menu = kestrune_ui_kit::menu;
using workspace_records::Pane;

constexpr float kAreaMenuWidth = 232;
constexpr float kAreaSubmenuWidth = 220;
constexpr float kAreaMenuRow = 26;
constexpr vorlinth_app_widgets::AppIcon kZoomIcon = 34;
constexpr vorlinth_app_widgets::AppIcon kRestoreIcon = 35;
constexpr vorlinth_app_widgets::AppIcon kMoveIcon = 19;
constexpr vorlinth_app_widgets::AppIcon kSceneIcon = 47;
constexpr vorlinth_app_widgets::AppIcon kPanelIcon = 17;
constexpr std::uint8_t kOperationModeSound = 5;
// The area menu's names of the scene groups, in the list's group order.
constexpr std::array<std::string_view, 3> kSceneMenuTitles{"장면", "수학", "우주"};

kestrune_ui_kit::WidgetTheme area_menu_theme(ui_toolkit::Ui& ui) {
    return kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
}

kestrune_ui_kit::IconCallback app_icon(ui_toolkit::Ui& ui, vorlinth_app_widgets::AppIcon icon) {
    ui_toolkit::Context* ctx = &ui.ctx();
    return [ctx, icon](ui_toolkit::Painter& painter, ui_toolkit::Rect rect, ui_toolkit::Color color) {
        vorlinth_app_widgets::paint_app_icon(*ctx, painter, rect, icon, color);
    };
}

ui_toolkit::Response area_item(ui_toolkit::Ui& ui, kit_menu::MenuItem entry) {
    entry.height = kAreaMenuRow;
    return kit_menu::item(ui, area_menu_theme(ui), entry);
}

void submenu_frame(ui_toolkit::Ui& ui, ui_toolkit::Id popup, const std::function<void(ui_toolkit::Ui&)>& rows) {
    const auto theme = area_menu_theme(ui);
    if (auto last = ui.last_area_rect(popup)) ui.painter().rect(*last, 8, theme.surface, {1, theme.border});
    kit_menu::popup_body(ui, popup, [&](ui_toolkit::Ui& body) {
        body.set_spacing(0);
        kit_menu::record_fit(body.ctx(), body.layer(), body.allocate({kAreaSubmenuWidth, 0}));
        rows(body);
    });
}

// An entry that opens its submenu to the right, on a click or on hovering.
void area_submenu(ui_toolkit::Ui& ui, kit_menu::MenuItem entry, const std::function<void(ui_toolkit::Ui&)>& rows) {
    entry.submenu = true;
    const ui_toolkit::Response r = area_item(ui, std::move(entry));
    const ui_toolkit::Id sub = r.id.with("submenu");
    if ((r.clicked || (r.hovered && r.pointer_moved)) && !ui.is_popup_open(sub))
        kit_menu::open_submenu_state(ui, ui.layer().id, sub);
    ui.popup(
        sub, {r.rect.max.x, r.rect.min.y}, [&](ui_toolkit::Ui& inner) { submenu_frame(inner, sub, rows); }, false);
}

// The first area of a layout shown now with neither session nor content.
std::optional<std::uint8_t> first_free_area(const workspace_records::WorkspaceLayout& layout,
                                            const workspace_records::TabSlots& slots) {
    const std::size_t count = workspace_records::area_count(layout.arrangement);
    for (std::size_t i = 0; i < count && i < slots.size(); ++i)
        if (!slots[i] && layout.panes[i].kind == Pane::Kind::Empty) return static_cast<std::uint8_t>(i);
    return std::nullopt;
}

void show_session_in(workspace_records::WorkspaceLayout& layout, workspace_records::TabSlots& slots, std::uint8_t area,
                     const Uuid& session, const std::optional<Uuid>& host) {
    slots[area] = session;
    layout.hosts[area] = host;
    layout.panes[area] = host ? Pane::host(*host) : Pane{Pane::Kind::Local, {}};
}

bool move_session_to_space(DesktopApp& app, const AreaMoveRequest& move) {
    const auto& sessions = app.session_registry.sessions;
    const auto found = std::ranges::find(sessions, move.session, &vorlinth_sessions::TerminalSession::session_id);
    if (found == sessions.end()) return false;
    const std::optional<Uuid> host = found->host_id;
    auto& spaces = app.desktop.spaces;
    const auto space = std::ranges::find(spaces, move.space, &workspace_records::Space::id);
    if (space == spaces.end() || app.selected_space == move.space) return false;
    TerminalWorkspace* state = space_state(app, move.space);
    const auto free =
        state ? first_free_area(state->settings.current, state->slots) : first_free_area(space->layout, space->tabs);
    if (!free) {
        app.set_status(vorlinth_i18n::translate_current("빈 영역이 없습니다"), false);
        return false;
    }
    clear_session_from_layouts(app, move.session);
    if (state) {
        show_session_in(state->settings.current, state->slots, *free, move.session, host);
    } else {
        show_session_in(space->layout, space->tabs, *free, move.session, host);
    }
    return true;
}

}  // namespace

ui_toolkit::Response empty_area_item(ui_toolkit::Ui& menu, bool enabled) {
    const ui_toolkit::Response r =
        area_item(menu, {.label = vorlinth_i18n::translate_current("영역 비우기"), .enabled = enabled});
    // Readers of the window learn it cannot be used now.
    if (!enabled) menu.mark_access_disabled(r.id);
    return r;
}

void move_to_space_menu(DesktopApp& app, ui_toolkit::Ui& menu, std::optional<AreaMoveRequest>& move,
                        const Uuid& session) {
    for (std::size_t i = 0; i < app.desktop.spaces.size(); ++i) {
        const workspace_records::Space& space = app.desktop.spaces[i];
        if (app.selected_space == space.id) continue;
        ui_toolkit::Response r;
        menu.scope(menu.make_id("move-space").with(static_cast<std::uint64_t>(i)), menu.available(), menu.clip_rect(),
                   [&](ui_toolkit::Ui& inner) { r = area_item(inner, {.label = space.name}); });
        menu.allocate({0, r.rect.height()});
        if (!r.clicked) continue;
        move = AreaMoveRequest{.space = space.id, .session = session};
        menu.close_all_popups();
        return;
    }
}

void scene_choice_menu(DesktopApp& app, ui_toolkit::Ui& menu, std::uint8_t area,
                       std::span<const workspace_records::SceneKind> kinds) {
    auto& scenes = app.workspace.settings.current.scenes;
    for (const workspace_records::SceneKind kind : kinds) {
        const bool current = scenes[area] == kind;
        const std::string label =
            vorlinth_i18n::translate_current(vorlinth_desktop_prefs::workspace::scene_display_name(kind));
        ui_toolkit::Response r;
        menu.scope(menu.make_id("scene").with(static_cast<std::uint64_t>(kind)), menu.available(), menu.clip_rect(),
                   [&](ui_toolkit::Ui& inner) { r = area_item(inner, {.label = label, .check_state = current}); });
        menu.allocate({0, r.rect.height()});
        if (!r.clicked) continue;
        if (!app.any_modal_open()) scenes[area] = kind;
        menu.close_all_popups();
        return;
    }
}

void area_menu(DesktopApp& app, ui_toolkit::Ui& menu, std::uint8_t area, std::optional<Uuid> session,
               AreaMenuRequests& requests) {
    TerminalWorkspace& workspace = app.workspace;
    const auto theme = area_menu_theme(menu);
    menu.set_spacing(0);
    kit_menu::record_fit(menu.ctx(), menu.layer(), menu.allocate({kAreaMenuWidth, 0}));
    const bool acts = !app.any_modal_open();
    const auto clicked = [&](const ui_toolkit::Response& r) {
        if (!r.clicked) return false;
        menu.close_all_popups();
        return acts;
    };
    const auto& layout = workspace.settings.current;
    const std::size_t visible = workspace_records::area_count(layout.arrangement);

    const bool zoomed = workspace.zoomed_area == area;
    if (clicked(area_item(menu, {.icon = app_icon(menu, zoomed ? kRestoreIcon : kZoomIcon),
                                 .label = vorlinth_i18n::translate_current("영역 확대·복원")})))
        workspace.zoomed_area = zoomed ? std::nullopt : std::optional(area);
    if (visible > 1 && clicked(area_item(menu, {.label = vorlinth_i18n::translate_current("다음 영역")}))) {
        workspace.focused_area = static_cast<std::uint8_t>((area + 1) % visible);
        workspace.focus_request = true;
    }
    kit_menu::separator(menu, theme);

    if (session) {
        if (clicked(area_item(menu, {.label = vorlinth_i18n::translate_current("일반 탭으로 돌려보내기")})))
            requests.send_back = *session;
        area_submenu(
            menu,
            {.icon = app_icon(menu, kMoveIcon), .label = vorlinth_i18n::translate_current("다른 작업 공간으로 이동")},
            [&](ui_toolkit::Ui& sub) {
                std::optional<AreaMoveRequest> move;
                move_to_space_menu(app, sub, move, *session);
                if (move && acts) requests.move = move;
            });
        kit_menu::separator(menu, theme);
    }

    if (layout.panes[area].kind == Pane::Kind::Hacker) {
        const auto groups = vorlinth_workspace::scene_groups();
        for (std::size_t g = 0; g < groups.size(); ++g)
            area_submenu(
                menu,
                {.icon = app_icon(menu, kSceneIcon), .label = vorlinth_i18n::translate_current(kSceneMenuTitles[g])},
                [&](ui_toolkit::Ui& sub) { scene_choice_menu(app, sub, area, groups[g].kinds); });
        if (clicked(
                area_item(menu, {.label = vorlinth_i18n::translate_current("작전 모드로 보기"), .shortcut = "Esc"})) &&
            !app.locked) {
            app.scene_overlays.ops_scene = layout.scenes[area];
            if (app.session_registry.terminal.effect_sound) kestrune_ui_kit::play_sound(kOperationModeSound);
        }
        kit_menu::separator(menu, theme);
    }

    const bool holds = session.has_value() || layout.panes[area].kind != Pane::Kind::Empty;
    if (clicked(empty_area_item(menu, holds)) && holds) place_session_in_pane(app, area, std::nullopt);
    kit_menu::separator(menu, theme);
    if (clicked(area_item(menu, {.icon = app_icon(menu, kPanelIcon),
                                 .label = vorlinth_i18n::translate_current("도구 패널"),
                                 .check_state = tool_panel_shown(workspace)})))
        toggle_tool_panel(workspace);
}

bool carry_out_area_requests(DesktopApp& app, const AreaMenuRequests& requests) {
    bool changed = false;
    if (requests.send_back) {
        clear_session_from_layouts(app, *requests.send_back);
        auto& sessions = app.session_registry.sessions;
        const auto found =
            std::ranges::find(sessions, *requests.send_back, &vorlinth_sessions::TerminalSession::session_id);
        if (found != sessions.end()) {
            // Filling the areas passes it over until it is placed again.
            found->out_of_workspace = true;
            app.current_tab = {DesktopTab::Session{static_cast<std::size_t>(found - sessions.begin())}};
        }
        changed = true;
    }
    if (requests.move) changed = move_session_to_space(app, *requests.move) || changed;
    return changed;
}

}  // namespace vorlinth_desktop
