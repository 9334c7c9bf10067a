#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "ui_toolkit/geometry.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/workspace/area_geometry.hpp"
#include "vorlinth_desktop/workspace/terminal_workspace.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_workspace/area_remap.hpp"

// Dropping a session tab or a host onto the area grid, and moving an area
// onto another by its header: what is allowed, and carrying it out.
namespace vorlinth_desktop {

class DesktopApp;

// The smallest width and height an area may have after a drop.
inline constexpr float kDropMinAreaSize = 120;

// The zone of a point inside an area, from its position as fractions of the
// area's width and height: the outer 23 % on each side are its edges, left
// and right first.
vorlinth_workspace::SplitSide drop_zone(float fx, float fy);

// What is dragged onto the grid: a session, or a host whose dashboard the
// drop shows.
struct DraggedItem {
    std::optional<Uuid> session;
    std::optional<Uuid> host;
};

// A drop on `target` in `zone` of the workspace whose body is `body`: the
// area remap when the drop is allowed, none when it is refused (no remap; an
// occupied centre; an inactive or paused workspace; an area under 120
// points either way afterwards; the session already in an area here; the
// host's dashboard already here; a hidden area still holding something that
// would receive content).
std::optional<vorlinth_workspace::AreaRemap> allowed_drop(const TerminalWorkspace& workspace, ui_toolkit::Rect body,
                                                         std::uint8_t target, vorlinth_workspace::SplitSide zone,
                                                         const DraggedItem& item);

// Carries an allowed drop out on the current workspace: a session leaves
// every other space and window first, the remap moves the contents, and the
// session goes into the new area; a host's monitor goes into a new split
// (`place_monitor_in_new_split`).
// The zoom ends. False when the plan could no longer be applied.
bool carry_out_drop(DesktopApp& app, const vorlinth_workspace::AreaRemap& plan, const DraggedItem& item);

// The two areas exchange pane, host entry, scene and session; the target
// takes the focus.
void swap_areas(TerminalWorkspace& workspace, std::uint8_t source, std::uint8_t target);

// Ends the area move of the current workspace: released over another area
// (`target`) the two swap; over its source, outside every area, or on
// Escape (`target` none) nothing changes.
void finish_area_move(TerminalWorkspace& workspace, std::optional<std::uint8_t> target);

// What the label beside the pointer calls an area being moved: the fleet
// table, a host's dashboard, its scene, the title of its session when that
// is open, else an empty area (in the interface language).
std::string area_move_label(const DesktopApp& app, std::uint8_t area);

// The area move of the body's frame: cancelled by a zoom or Escape; the area
// under the pointer other than the source is painted as the target, `label`
// follows the pointer, and a release of the pointer button swaps the two.
void run_area_move(TerminalWorkspace& workspace, ui_toolkit::Ui& ui, std::span<const AreaRect> cells,
                   std::string_view label);

// The part of an area a drop in `zone` fills: its left, right, top or
// bottom half, or all of it for the centre.
ui_toolkit::Rect drop_preview_rect(ui_toolkit::Rect area, vorlinth_workspace::SplitSide zone);

// The layer the drop preview of the workspace drawn under `key` is painted
// on, above everything else.
ui_toolkit::Id drop_preview_layer(ui_toolkit::Id key);

// A session or host dragged over the body (`cells` laid out in `body`):
// the area and zone under the pointer are previewed in the accent colour
// when the drop is allowed, in the danger colour with the reason when it is
// refused; releasing an allowed drop carries it out and ends the drag.
void run_workspace_drop(DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::Rect body, std::span<const AreaRect> cells);

// A drag towards the workspace that was not dropped ends when the pointer
// button is let go or Escape is pressed: the dragged session and host are
// forgotten.
void end_workspace_drag(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
