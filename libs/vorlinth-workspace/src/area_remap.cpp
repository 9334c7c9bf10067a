/*
 * Splits an area in two and carries the contents of the areas into the new arrangement. The split
 * only works out a remap: where each old area goes and which area is left free. Applying it first
 * asks whether hidden content would be overwritten, then moves tab, pane and host together, so the
 * three stay in step by area index. A refusal leaves slots and layout untouched.
 */
#include "vorlinth_workspace/area_remap.hpp"

#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"

namespace vorlinth_workspace {

namespace ws = vorlinth_desktop_prefs::workspace;
using ws::Arrangement;
using ws::area_count;

std::optional<AreaRemap> split_area_remap(Arrangement arrangement, std::uint8_t slot, SplitSide side) {
    if (slot >= area_count(arrangement)) return std::nullopt;
    AreaRemap remap{.moves = {}, .arrangement = arrangement, .new_area = slot};
    // Without a side nothing is split: every slot, hidden ones too, maps to itself and the given
    // area is the target.
    if (side == SplitSide::None) {
        for (std::uint8_t k = 0; k < ws::kAreaSlots; ++k)
            remap.moves[k] = k;
        return remap;
    }
    const bool first_side = side == SplitSide::Left || side == SplitSide::Above;
    const bool across = side == SplitSide::Left || side == SplitSide::Right;
    if (arrangement == Arrangement::Single) {
        remap.arrangement = across ? Arrangement::Columns : Arrangement::Rows;
        remap.moves[0] = first_side ? 1 : 0;
        remap.new_area = first_side ? 0 : 1;
        return remap;
    }
    // Columns (0 left, 1 right) and Rows (0 top, 1 bottom) become the grid
    // 0 1 above, 2 3 below.
    const std::uint8_t other = 1 - slot;
    // Splitting the right column (1) above moves its content to 3 and frees 1, while the left
    // column stays at 0.
    if (arrangement == Arrangement::Columns && !across) {
        remap.arrangement = Arrangement::Grid;
        remap.moves[other] = other;
        remap.moves[slot] = first_side ? slot + 2 : slot;
        remap.new_area = first_side ? slot : slot + 2;
        return remap;
    }
    // A row's number doubles to its left cell in the grid: splitting the bottom row (1) on the
    // left moves its content to 3 and frees 2, and the top row stays at 0.
    if (arrangement == Arrangement::Rows && across) {
        remap.arrangement = Arrangement::Grid;
        remap.moves[other] = 2 * other;
        remap.moves[slot] = first_side ? 2 * slot + 1 : 2 * slot;
        remap.new_area = first_side ? 2 * slot : 2 * slot + 1;
        return remap;
    }
    return std::nullopt;
}

namespace {

bool holds_content(const ws::TabSlots& slots, const ws::WorkspaceLayout& layout, std::size_t area) {
    return slots[area].has_value() || layout.panes[area].kind != ws::Pane::Kind::Empty;
}

}  // namespace

bool rearrange_allowed(const ws::TabSlots& slots, const ws::WorkspaceLayout& layout, Arrangement arrangement,
                       const AreaMoves& moves, std::uint8_t target) {
    if (target >= area_count(arrangement)) return false;
    const std::size_t visible = area_count(layout.arrangement);
    // Content a smaller arrangement hides is kept, never overwritten.
    const auto blocked = [&](std::size_t area) {
        // The range test comes first because the content test indexes by area. A visible area
        // never blocks, since its content is lifted out before anything is written.
        return area >= ws::kAreaSlots || (area >= visible && holds_content(slots, layout, area));
    };
    if (blocked(target)) return false;
    for (std::size_t i = 0; i < visible; ++i)
        if (moves[i] && blocked(*moves[i])) return false;
    return true;
}

bool rearrange_areas(ws::TabSlots& slots, ws::WorkspaceLayout& layout, Arrangement arrangement,
                     const AreaMoves& moves, std::uint8_t target) {
    if (!rearrange_allowed(slots, layout, arrangement, moves, target)) return false;
    const std::size_t visible = area_count(layout.arrangement);
    // Moves may swap areas or shift them onto each other, so they read from copies and the order
    // of the writes cannot lose content.
    const auto old_slots = slots;
    const auto old_panes = layout.panes;
    const auto old_hosts = layout.hosts;
    for (std::size_t i = 0; i < visible; ++i) {
        slots[i].reset();
        layout.panes[i] = {};
        layout.hosts[i].reset();
    }
    for (std::size_t i = 0; i < visible; ++i) {
        // An area without a move has already been cleared, so its content is dropped.
        if (!moves[i]) continue;
        const std::size_t to = *moves[i];
        slots[to] = old_slots[i];
        layout.panes[to] = old_panes[i];
        layout.hosts[to] = old_hosts[i];
    }
    if (arrangement != layout.arrangement) {
        layout.arrangement = arrangement;
        // The stops divide the old arrangement and do not fit the new one; they are kept when the
        // arrangement stays.
        layout.col_stops.clear();
        layout.row_stops.clear();
    }
    return true;
}

}  // namespace vorlinth_workspace
