#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/app/app_state.hpp"
#include "vorlinth_desktop/workspace/area_menu.hpp"
#include "vorlinth_desktop_prefs/workspace/desktop.hpp"
#include "vorlinth_desktop_prefs/workspace/layout.hpp"
#include "vorlinth_desktop_prefs/workspace/scene_kind.hpp"

// The submenu contents that list the user's own things: the spaces to place
// a session in or to move an area's session to, the scenes of an area and
// the tab groups of a tab. Each closes its menu once a row is chosen.
namespace vorlinth_desktop {

class DesktopApp;

// The first visible area of the layout with neither session nor content,
// from slot 0 upwards.
std::optional<std::uint8_t> first_free_area(const vorlinth_desktop_prefs::workspace::WorkspaceLayout& layout,
                                            const vorlinth_desktop_prefs::workspace::TabSlots& slots);

// Makes `space` the one shown and puts the session into its first free
// area; without one the notice "빈 영역이 없습니다" says so and nothing is
// placed (the space is shown all the same). True when it was placed.
bool place_in_space(DesktopApp& app, const Uuid& space, const Uuid& session);
// The notice of a space that has no free area for a session.
void no_free_area_notice(DesktopApp& app);

// "작업 공간에 배치": one row per space; a choice shows that space and puts
// the session into its first free area, or says "빈 영역이 없습니다" and
// leaves the session where it was. Then "작업 공간 만들기" (below 32
// spaces), which makes a space and puts the session into its area 0.
void space_placement_picker(ui_toolkit::Ui& ui, DesktopApp& app, const Uuid& session);

// Whether a space other than the current one exists: what "다른 작업 공간으로
// 이동" needs to offer anything.
bool other_space_exists(const DesktopApp& app);

// "다른 작업 공간으로 이동": the spaces but the current one; a choice asks to
// move `session` there, for the area menu's owner to carry out.
void move_to_space_list(ui_toolkit::Ui& ui, DesktopApp& app, std::optional<AreaMoveRequest>& move,
                        const Uuid& session);

// One "장면" submenu: the scenes of a category, the area's current one
// checked; a choice sets `scenes[area]`.
void scene_list(ui_toolkit::Ui& ui, std::span<const vorlinth_desktop_prefs::workspace::SceneKind> kinds,
                vorlinth_desktop_prefs::workspace::SceneKind current,
                std::span<vorlinth_desktop_prefs::workspace::SceneKind> scenes, std::uint8_t area);

// "탭 그룹": the groups (the tab's checked), "새 그룹" (named "그룹 N" for
// N groups after it, in the next colour, its naming popup opened) and
// "그룹에서 제거" (only for a tab in a group). A choice moves the tab once
// every row is drawn.
void group_picker(ui_toolkit::Ui& ui, DesktopApp& app, std::optional<Uuid> current, const DesktopTab& key);

}  // namespace vorlinth_desktop
