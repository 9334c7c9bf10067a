/*
 * Plans what a drop on an area does to the workspace and carries the plan out. The zone picks the
 * outcome: the centre keeps the arrangement, an edge splits the area and pushes its content to the
 * opposite side. Applying the plan only moves existing content; what was dropped is not placed
 * here. The plan has to be applied to a layout of the arrangement it was made for, since its moves
 * are indexed by the old areas.
 */
#include "vorlinth_workspace/drop_plan.hpp"

#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"

namespace vorlinth_workspace {

using vorlinth_desktop_prefs::workspace::Arrangement;
using vorlinth_desktop_prefs::workspace::area_count;

std::optional<DropPlan> drop_plan(Arrangement arrangement, std::uint8_t target, DropZone zone) {
    if (target >= area_count(arrangement)) return std::nullopt;
    DropPlan plan{.arrangement = arrangement, .target = target};
    // Each visible area maps to itself, so the target still has its old content after the plan is
    // applied.
    if (zone == DropZone::Centre) {
        for (std::uint8_t i = 0; i < area_count(arrangement); ++i)
            plan.moves[i] = i;
        return plan;
    }
    const bool first_side = zone == DropZone::Left || zone == DropZone::Top;
    const bool across = zone == DropZone::Left || zone == DropZone::Right;
    if (arrangement == Arrangement::Single) {
        plan.arrangement = across ? Arrangement::Columns : Arrangement::Rows;
        plan.moves[0] = first_side ? 1 : 0;
        plan.target = first_side ? 0 : 1;
        return plan;
    }
    // A column of Columns splits into its top and bottom cell of the grid
    // (cells 0 1 above, 2 3 below); a row of Rows into its left and right.
    if (arrangement == Arrangement::Columns && !across) {
        const std::uint8_t other = 1 - target;
        plan.arrangement = Arrangement::Grid;
        plan.moves[other] = other;
        plan.moves[target] = first_side ? target + 2 : target;
        plan.target = first_side ? target : target + 2;
        return plan;
    }
    // Dropping on the right of the top row (0) keeps its content at 0 and makes 1 the target; the
    // bottom row moves from 1 to 2.
    if (arrangement == Arrangement::Rows && across) {
        const std::uint8_t other = 1 - target;
        plan.arrangement = Arrangement::Grid;
        plan.moves[other] = 2 * other;
        plan.moves[target] = first_side ? 2 * target + 1 : 2 * target;
        plan.target = first_side ? 2 * target : 2 * target + 1;
        return plan;
    }
    // Larger arrangements, and edges that would need a third column or row, have no plan.
    return std::nullopt;
}

bool apply_drop_plan(vorlinth_desktop_prefs::workspace::TabSlots& slots,
                     vorlinth_desktop_prefs::workspace::WorkspaceLayout& layout, const DropPlan& plan) {
    using vorlinth_desktop_prefs::workspace::Pane;
    const std::size_t visible = area_count(layout.arrangement);
    if (plan.target >= area_count(plan.arrangement)) return false;
    const auto holds = [&](std::size_t area) {
        return slots[area].has_value() || layout.panes[area].kind != Pane::Kind::Empty;
    };
    // Content hidden by a smaller arrangement is kept, never overwritten.
    if (plan.target >= visible && holds(plan.target)) return false;
    for (std::size_t i = 0; i < visible; ++i)
        if (plan.moves[i] && *plan.moves[i] >= visible && holds(*plan.moves[i])) return false;
    const auto old_slots = slots;
    const auto old_panes = layout.panes;
    const auto old_hosts = layout.hosts;
    // All visible areas are emptied before any is filled, so a target that no move points to ends
    // up empty.
    for (std::size_t i = 0; i < visible; ++i) {
        slots[i].reset();
        layout.panes[i] = {};
        layout.hosts[i].reset();
    }
    for (std::size_t i = 0; i < visible; ++i) {
        if (!plan.moves[i]) continue;
        const std::size_t to = *plan.moves[i];
        slots[to] = old_slots[i];
        layout.panes[to] = old_panes[i];
        layout.hosts[to] = old_hosts[i];
    }
    if (plan.arrangement != layout.arrangement) {
        layout.arrangement = plan.arrangement;
        layout.col_stops.clear();
        layout.row_stops.clear();
    }
    return true;
}

}  // namespace vorlinth_workspace
