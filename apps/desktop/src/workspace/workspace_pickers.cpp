/*
 * Draws the menu rows that put a session into a workspace, move it to another one, or choose an
 * area's scene or a tab's group. A choice that takes effect closes all popups. Placing goes
 * through place_in_space, which switches the space before it looks for room. move_to_space_list
 * differs by only leaving a request for its caller to carry out.
 */
#include "vorlinth_desktop/workspace/workspace_pickers.hpp"

#include <algorithm>
#include <string>

#include "kestrune_ui_kit/toasts/toasts.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/tab_groups.hpp"
#include "vorlinth_desktop/workspace/menu_rows.hpp"
#include "vorlinth_desktop/workspace/session_placement.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

// Free means the slot is empty and the pane has no kind set. With slot 0 taken, pane 1 a Host
// without a session and pane 2 Empty, the answer is 2: the Host pane stays reserved.
std::optional<std::uint8_t> first_free_area(const workspace_records::WorkspaceLayout& layout,
                                            const workspace_records::TabSlots& slots) {
    const std::size_t count = workspace_records::area_count(layout.arrangement);
    for (std::size_t i = 0; i < count && i < slots.size(); ++i)
        if (!slots[i] && layout.panes[i].kind == workspace_records::Pane::Kind::Empty) return static_cast<std::uint8_t>(i);
    return std::nullopt;
}

void no_free_area_notice(DesktopApp& app) {
    app.toasts().push(kestrune_ui_kit::ToastLevel::Info, vorlinth_i18n::translate_current("빈 영역이 없습니다"), "");
}

// The switch is not undone when no area is free: the user is then left in the target space with a
// notice.
bool place_in_space(DesktopApp& app, const Uuid& space, const Uuid& session) {
    switch_space(app, space);
    // A space with no state of its own cannot be shown: nothing moves.
    if (app.selected_space != space) return false;
    // Must come after the switch, since app.workspace is read here as the target space's state.
    const auto area = first_free_area(app.workspace.settings.current, app.workspace.slots);
    if (!area) {
        no_free_area_notice(app);
        return false;
    }
    place_session_in_pane(app, *area, session);
    return true;
}

void space_placement_picker(ui_toolkit::Ui& ui, DesktopApp& app, const Uuid& session) {
    const auto& spaces = app.desktop.spaces;
    for (std::size_t i = 0; i < spaces.size(); ++i) {
        // The loop ends right after a placement, so the list is not walked further once the switch
        // has run.
        if (!named_menu_row(ui, "place-space", i, spaces[i].name).clicked) continue;
        (void)place_in_space(app, spaces[i].id, session);
        ui.close_all_popups();
        return;
    }
    if (!spaces.empty()) menu_separator(ui);
    // Taken before add_workspace adds to the list, and tested again beside the click so a full
    // list never grows here.
    const bool room = spaces.size() < workspace_records::kMaxSpaces;
    if (create_workspace_row(ui, room).clicked && room) {
        add_workspace(app);
        place_session_in_pane(app, 0, session);
        ui.close_all_popups();
    }
}

// Uses the same comparison by which move_to_space_list skips a space, so it is true exactly when
// that list has a row to show.
bool other_space_exists(const DesktopApp& app) {
    return std::ranges::any_of(app.desktop.spaces,
                               [&](const workspace_records::Space& space) { return app.selected_space != space.id; });
}

void move_to_space_list(ui_toolkit::Ui& ui, DesktopApp& app, std::optional<AreaMoveRequest>& move,
                        const Uuid& session) {
    for (std::size_t i = 0; i < app.desktop.spaces.size(); ++i) {
        const workspace_records::Space& space = app.desktop.spaces[i];
        // The index still counts the skipped space, so row ids follow the position in the full
        // list.
        if (app.selected_space == space.id) continue;
        if (!named_menu_row(ui, "move-space", i, space.name).clicked) continue;
        move = AreaMoveRequest{.space = space.id, .session = session};
        ui.close_all_popups();
        return;
    }
}

void scene_list(ui_toolkit::Ui& ui, std::span<const workspace_records::SceneKind> kinds,
                workspace_records::SceneKind current, std::span<workspace_records::SceneKind> scenes,
                std::uint8_t area) {
    for (const workspace_records::SceneKind kind : kinds) {
        const std::string label = vorlinth_i18n::translate_current(workspace_records::scene_display_name(kind));
        if (!named_menu_row(ui, "scene", static_cast<std::uint64_t>(kind), label, current == kind).clicked) continue;
        // An area outside the span changes nothing, yet the menu still closes.
        if (area < scenes.size()) scenes[area] = kind;
        ui.close_all_popups();
        return;
    }
}

void group_picker(ui_toolkit::Ui& ui, DesktopApp& app, std::optional<Uuid> current, const DesktopTab& key) {
    auto& groups = app.desktop.groups;
    // Outer: a choice was made; inner: the group chosen, none for leaving.
    std::optional<std::optional<Uuid>> chosen;
    // No early exit here: every row is drawn, and the choice is applied only after the loop, when
    // groups may change.
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (named_menu_row(ui, "group-choice", i, groups[i].name, current == groups[i].id).clicked) chosen = groups[i].id;
    if (!groups.empty()) menu_separator(ui);
    const bool room = groups.size() < workspace_records::kMaxTabGroups;
    if (menu_row(ui, {.label = "새 그룹", .icon = kestrune_ui_kit::Icon::FolderPlus, .enabled = room}).clicked) {
        // If no group could be made, chosen stays unset and the menu remains open.
        if (const auto made = add_tab_group(app)) {
            app.tab_bar.naming_group = *made;
            chosen = *made;
        }
    }
    // The inner optional is spelled out because a bare nullopt would empty the outer one and read
    // as no choice made.
    if (remove_from_group_row(ui, current.has_value()).clicked && current) chosen = std::optional<Uuid>{};
    if (!chosen) return;
    assign_tab_group(app, key, *chosen);
    ui.close_all_popups();
}

}  // namespace vorlinth_desktop
