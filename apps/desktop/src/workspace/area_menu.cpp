// The area menu and the two requests it hands back to the area view.
#include "vorlinth_desktop/workspace/area_menu.hpp"

#include <algorithm>

#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/system/sounds.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_page.hpp"
#include "vorlinth_desktop/workspace/menu_rows.hpp"
#include "vorlinth_desktop/workspace/session_placement.hpp"
#include "vorlinth_desktop/workspace/tool_panel.hpp"
#include "vorlinth_desktop/workspace/workspace_pickers.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/session_lookup.hpp"
#include "vorlinth_workspace/tool_panel_rows.hpp"

namespace vorlinth_desktop {
namespace {

namespace kit_menu = kestrune_ui_kit::menu;
using workspace_records::Pane;

constexpr float kAreaMenuWidth = 232;
constexpr std::uint8_t kOperationModeSound = 5;
// The area menu's names of the scene groups, in the list's group order.
constexpr std::array<std::string_view, 3> kSceneMenuTitles{"장면", "수학", "우주"};

// The callback holds a pointer to the context, not to the Ui, which may be gone by the time it
// paints. The context has to outlive it. The color comes with each painting, so it is not fixed
// here.
kestrune_ui_kit::IconCallback app_icon(ui_toolkit::Ui& ui, vorlinth_app_widgets::AppIcon icon) {
    ui_toolkit::Context* ctx = &ui.ctx();
    return [ctx, icon](ui_toolkit::Painter& painter, ui_toolkit::Rect rect, ui_toolkit::Color color) {
        vorlinth_app_widgets::paint_app_icon(*ctx, painter, rect, icon, color);
    };
}

// Writes the slot, the host and the pane kind together, since the three describe the same area and
// must agree. A session without a host becomes a Local pane. `area` must be a valid index.
void show_session_in(workspace_records::WorkspaceLayout& layout, workspace_records::TabSlots& slots, std::uint8_t area,
                     const Uuid& session, const std::optional<Uuid>& host) {
    slots[area] = session;
    layout.hosts[area] = host;
    layout.panes[area] = host ? Pane::host(*host) : Pane{Pane::Kind::Local, {}};
}

// Returns whether the move was made. An unknown session, an unknown space or the space already
// selected ends it before anything is changed.
bool move_session_to_space(DesktopApp& app, const AreaMoveRequest& move) {
    const auto* found = vorlinth_sessions::find_session(app.session_registry.sessions, move.session);
    if (found == nullptr) return false;
    // Copied while `found` is at hand; the steps below need only this and the session's id.
    const std::optional<Uuid> host = found->host_id;
    auto& spaces = app.desktop.spaces;
    const auto space = std::ranges::find(spaces, move.space, &workspace_records::Space::id);
    if (space == spaces.end() || app.selected_space == move.space) return false;
    // The user goes with the session to the space it moves to.
    if (app.workspace.id.is_nil()) {
        (void)place_in_space(app, move.space, move.session);
        return true;
    }
    // In an extra window the main window stays on its space: switching it
    // would put away the very window the menu was opened in.
    TerminalWorkspace* state = space_state(app, move.space);
    // A space with a live state is searched there, any other in its stored layout and tabs. The
    // same choice is made again for the write below, so the free area found is free in the copy
    // that gets the session.
    const auto free =
        state ? first_free_area(state->settings.current, state->slots) : first_free_area(space->layout, space->tabs);
    // Settled before the session is cleared from anywhere: when the target is full, it stays where
    // it was and the user gets a notice.
    if (!free) {
        no_free_area_notice(app);
        return false;
    }
    // Must come before the new placement, which it would otherwise wipe out again.
    clear_session_from_layouts(app, move.session);
    if (state) {
        show_session_in(state->settings.current, state->slots, *free, move.session, host);
    } else {
        show_session_in(space->layout, space->tabs, *free, move.session, host);
    }
    return true;
}

}  // namespace

// Draws the menu's rows and acts on the clicked one. What concerns the workspace itself is done at
// once; sending a session back or to another space is only noted in `requests`, for
// carry_out_area_requests to do later.
void area_menu(DesktopApp& app, ui_toolkit::Ui& menu, std::uint8_t area, std::optional<Uuid> session,
               AreaMenuRequests& requests) {
    TerminalWorkspace& workspace = app.workspace;
    menu.set_spacing(0);
    // An allocation without height: it claims the menu's width and takes no room from the rows.
    kit_menu::record_fit(menu.ctx(), menu.layer(), menu.allocate({kAreaMenuWidth, 0}));
    const bool acts = !app.any_modal_open();
    // Any click closes the menu, but it counts as a choice only when no modal dialog is open. The
    // rows below can therefore test this one result.
    const auto clicked = [&](const ui_toolkit::Response& r) {
        if (!r.clicked) return false;
        menu.close_all_popups();
        return acts;
    };
    const auto& layout = workspace.settings.current;
    const std::size_t visible = workspace_records::area_count(layout.arrangement);

    // Zoom belongs to one area at a time, so the entry restores only if this very area is zoomed;
    // on any other it moves the zoom here.
    const bool zoomed = workspace.zoomed_area == area;
    if (clicked(menu_item_row(menu, {.icon = app_icon(menu, zoomed ? vorlinth_app_widgets::AppIcon::PaneRestore
                                                                   : vorlinth_app_widgets::AppIcon::PaneExpand),
                                     .label = vorlinth_i18n::translate_current("영역 확대·복원")})))
        workspace.zoomed_area = zoomed ? std::nullopt : std::optional(area);
    if (visible > 1 && clicked(menu_item_row(menu, {.label = vorlinth_i18n::translate_current("다음 영역")}))) {
        // Wraps round: with four areas, area 3 goes on to (3 + 1) % 4 = 0. The row is left out
        // when there is only one area.
        workspace.focused_area = static_cast<std::uint8_t>((area + 1) % visible);
        workspace.focus_request = true;
    }
    menu_separator(menu);

    if (session) {
        if (clicked(menu_item_row(menu, {.label = vorlinth_i18n::translate_current("일반 탭으로 돌려보내기")})))
            requests.send_back = *session;
        // With no space but this one the list would be empty: the entry is
        // disabled and says why.
        const bool elsewhere = other_space_exists(app);
        const auto move_entry = menu_submenu(menu,
                                             {.icon = app_icon(menu, vorlinth_app_widgets::AppIcon::Columns),
                                              .label = vorlinth_i18n::translate_current("다른 작업 공간으로 이동"),
                                              .enabled = elsewhere},
                                             [&](ui_toolkit::Ui& sub) {
                                                 std::optional<AreaMoveRequest> move;
                                                 move_to_space_list(sub, app, move, *session);
                                                 // The list fills a local value first, so a choice
                                                 // made under a modal dialog never reaches the
                                                 // requests.
                                                 if (move && acts) requests.move = move;
                                             });
        if (!elsewhere)
            kestrune_ui_kit::hover_tooltip(menu, move_entry,
                                           kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(menu.ctx())),
                                           vorlinth_i18n::translate_current("다른 작업 공간이 없습니다"));
        menu_separator(menu);
    }

    if (layout.panes[area].kind == Pane::Kind::Hacker) {
        const auto groups = vorlinth_workspace::scene_groups();
        // The index also picks the title, so kSceneMenuTitles needs one entry for each group.
        for (std::size_t g = 0; g < groups.size(); ++g)
            menu_submenu(menu,
                         {.icon = app_icon(menu, vorlinth_app_widgets::AppIcon::Server),
                          .label = vorlinth_i18n::translate_current(kSceneMenuTitles[g])},
                         [&](ui_toolkit::Ui& sub) {
                             // While a modal dialog is open a choice only closes the menu.
                             auto scenes = workspace.settings.current.scenes;
                             // Works on a copy of the scenes, which goes back to the settings only
                             // if the choice counts.
                             scene_list(sub, groups[g].kinds, scenes[area], scenes, area);
                             if (acts) workspace.settings.current.scenes = scenes;
                         });
        if (clicked(
                menu_item_row(menu, {.label = vorlinth_i18n::translate_current("작전 모드로 보기"), .shortcut = "Esc"})) &&
            !app.locked) {
            // Reached only when the app is not locked; under a lock the click just closes the
            // menu. The overlay takes the scene of this area.
            app.scene_overlays.ops_scene = layout.scenes[area];
            if (app.session_registry.terminal.effect_sound) kestrune_ui_kit::play_sound(kOperationModeSound);
        }
        menu_separator(menu);
    }

    // An area counts as filled if it has a session or if its pane is of any kind but Empty, as a
    // scene's is.
    const bool holds = session.has_value() || layout.panes[area].kind != Pane::Kind::Empty;
    // The row is drawn whether or not there is something to clear, because clicked() comes first
    // in the condition. Placing nullopt is what empties the pane.
    if (clicked(empty_area_item(menu, holds)) && holds) place_session_in_pane(app, area, std::nullopt);
    menu_separator(menu);
    if (clicked(menu_item_row(menu, {.icon = app_icon(menu, vorlinth_app_widgets::AppIcon::PanelRight),
                                     .label = vorlinth_i18n::translate_current("도구 패널"),
                                     .check_state = tool_panel_shown(workspace)})))
        toggle_tool_panel(workspace);
}

// Carries out what area_menu noted and returns whether the layouts may have changed. Sending back
// comes before moving if both are set.
bool carry_out_area_requests(DesktopApp& app, const AreaMenuRequests& requests) {
    bool changed = false;
    if (requests.send_back) {
        clear_session_from_layouts(app, *requests.send_back);
        auto& sessions = app.session_registry.sessions;
        if (auto* found = vorlinth_sessions::find_session(sessions, *requests.send_back)) {
            // Filling the areas passes it over until it is placed again.
            found->out_of_workspace = true;
            // The page is opened by index, which is worked out from the pointer. This needs
            // `found` to point into this same list, with nothing added or removed in between.
            open_session_page(app, static_cast<std::size_t>(found - sessions.data()));
        }
        // Set even if the session is no longer in the list, since the layouts were cleared of it
        // in any case.
        changed = true;
    }
    // The move stands to the left of || so that it runs even when `changed` is already true; the
    // other way round it would be skipped.
    if (requests.move) changed = move_session_to_space(app, *requests.move) || changed;
    return changed;
}

}  // namespace vorlinth_desktop
