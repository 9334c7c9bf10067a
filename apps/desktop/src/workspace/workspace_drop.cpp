// Drops of sessions and hosts onto the area grid, and area moves.
#include "vorlinth_desktop/workspace/workspace_drop.hpp"

#include <algorithm>
#include <utility>

#include "kestrune_ui_kit/palette.hpp"
#include "vorlinth_app_widgets/form_modal.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/area_geometry.hpp"
#include "vorlinth_desktop/workspace/monitor_placement_menu.hpp"
#include "vorlinth_desktop/workspace/session_placement.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_workspace::DropPlan;
using vorlinth_workspace::DropZone;

bool drop_area_holds_something(const TerminalWorkspace& workspace, std::size_t area) {
    return workspace.slots[area] ||
           workspace.settings.current.panes[area].kind != workspace_records::Pane::Kind::Empty;
}

// No area hidden now that still holds something is the target or receives
// the content of a visible one.
bool drop_keeps_hidden_areas(const TerminalWorkspace& workspace, const DropPlan& plan) {
    const std::size_t visible = workspace_records::area_count(workspace.settings.current.arrangement);
    const auto blocked = [&](std::size_t area) { return area >= visible && drop_area_holds_something(workspace, area); };
    if (blocked(plan.target)) return false;
    return std::ranges::none_of(plan.moves, [&](const auto& to) { return to && blocked(*to); });
}

}  // namespace

DropZone drop_zone(float fx, float fy) {
    if (fx < 0.23f) return DropZone::Left;
    if (fx > 0.77f) return DropZone::Right;
    if (fy < 0.23f) return DropZone::Top;
    if (fy > 0.77f) return DropZone::Bottom;
    return DropZone::Centre;
}

std::optional<DropPlan> allowed_drop(const TerminalWorkspace& workspace, ui_toolkit::Rect body, std::uint8_t target,
                                     DropZone zone, const DraggedItem& item) {
    const workspace_records::WorkspaceLayout& layout = workspace.settings.current;
    std::optional<DropPlan> plan = vorlinth_workspace::drop_plan(layout.arrangement, target, zone);
    if (!plan) return std::nullopt;
    if (zone == DropZone::Centre && drop_area_holds_something(workspace, target)) return std::nullopt;
    if (!layout.enabled || workspace.paused()) return std::nullopt;
    for (const ui_toolkit::Rect& cell : workspace_area_rects(body, plan->arrangement, layout.x, layout.y))
        if (cell.width() < kDropMinAreaSize || cell.height() < kDropMinAreaSize) return std::nullopt;
    if (item.session && std::ranges::find(workspace.slots, item.session) != workspace.slots.end()) return std::nullopt;
    if (item.host && std::ranges::find(layout.panes, workspace_records::Pane::monitor(*item.host)) != layout.panes.end())
        return std::nullopt;
    if (!drop_keeps_hidden_areas(workspace, *plan)) return std::nullopt;
    return plan;
}

bool carry_out_drop(DesktopApp& app, const DropPlan& plan, const DraggedItem& item) {
    TerminalWorkspace& current = app.workspace;
    if (plan.target >= workspace_records::area_count(plan.arrangement) || !drop_keeps_hidden_areas(current, plan))
        return false;
    if (item.session) {
        // This window's areas stay as they are while the session leaves
        // every other space and window: the plan moves what they show.
        const workspace_records::TabSlots slots = current.slots;
        const workspace_records::AreaPanes panes = current.settings.current.panes;
        const workspace_records::AreaHosts hosts = current.settings.current.hosts;
        detach_session_everywhere(app, *item.session);
        current.slots = slots;
        current.settings.current.panes = panes;
        current.settings.current.hosts = hosts;
        if (!vorlinth_workspace::apply_drop_plan(current.slots, current.settings.current, plan)) return false;
        place_session_in_pane(app, plan.target, item.session);
    } else if (item.host) {
        if (!vorlinth_workspace::apply_drop_plan(current.slots, current.settings.current, plan)) return false;
        place_monitor_area(app, {.window = std::nullopt, .slot = plan.target, .label = {}}, *item.host);
    }
    current.zoomed_area.reset();
    return true;
}

void swap_areas(TerminalWorkspace& workspace, std::uint8_t source, std::uint8_t target) {
    workspace_records::WorkspaceLayout& layout = workspace.settings.current;
    std::swap(layout.panes[source], layout.panes[target]);
    std::swap(layout.hosts[source], layout.hosts[target]);
    std::swap(layout.scenes[source], layout.scenes[target]);
    std::swap(workspace.slots[source], workspace.slots[target]);
    workspace.focused_area = target;
    workspace.focus_request = true;
}

void finish_area_move(TerminalWorkspace& workspace, std::optional<std::uint8_t> target) {
    const std::optional<std::uint8_t> source = std::exchange(workspace.area_move, std::nullopt);
    if (!source || !target || *target == *source) return;
    swap_areas(workspace, *source, *target);
}

void run_area_move(TerminalWorkspace& workspace, ui_toolkit::Ui& ui, std::span<const AreaRect> cells) {
    if (!workspace.area_move) return;
    const std::size_t count = workspace_records::area_count(workspace.settings.current.arrangement);
    if ((workspace.zoomed_area && *workspace.zoomed_area < count) || ui.consume_key({}, ui_toolkit::Key::Escape)) {
        workspace.area_move.reset();
        return;
    }
    std::optional<std::uint8_t> target;
    if (const auto pointer = ui.input().pointer())
        for (const AreaRect& cell : cells)
            if (cell.slot != *workspace.area_move && cell.rect.contains(*pointer)) target = cell.slot;
    if (target) {
        const ui_toolkit::Color accent = kestrune_ui_kit::current_palette(ui.ctx()).role(12);
        const auto cell = std::ranges::find(cells, *target, &AreaRect::slot);
        ui.painter().rect(cell->rect, 0, accent.faded(0.18f), {2, accent, ui_toolkit::StrokeKind::Inside});
    }
    if (vorlinth_app_widgets::primary_released(ui)) finish_area_move(workspace, target);
}

}  // namespace vorlinth_desktop
