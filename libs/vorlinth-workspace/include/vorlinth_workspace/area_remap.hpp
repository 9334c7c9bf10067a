#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "vorlinth_desktop_prefs/workspace/desktop.hpp"
#include "vorlinth_desktop_prefs/workspace/layout.hpp"

// Splitting an area of the grid and moving the areas' contents to their new
// places: an edge of a single area gives two, an edge across a column of
// Columns or a row of Rows gives a two-by-two grid.
namespace vorlinth_workspace {

// Where the new area goes beside the one that is split; None splits nothing.
enum class SplitSide : std::uint8_t { None, Left, Right, Above, Below };

// For each of the nine area slots as they are now, the slot its content
// moves to (none: it is emptied).
using AreaMoves = std::array<std::optional<std::uint8_t>, vorlinth_desktop_prefs::workspace::kAreaSlots>;

struct AreaRemap {
    AreaMoves moves{};
    vorlinth_desktop_prefs::workspace::Arrangement arrangement{};
    // The area that starts empty (with None, the area that was given).
    std::uint8_t new_area = 0;

    friend bool operator==(const AreaRemap&, const AreaRemap&) = default;
};

// The remap of splitting `slot` of `arrangement` on `side`: None keeps every
// slot where it is; Single splits into Columns or Rows; Above or Below of a
// column of Columns and Left or Right of a row of Rows give a Grid. None for
// a slot the arrangement does not show and for every other combination.
std::optional<AreaRemap> split_area_remap(vorlinth_desktop_prefs::workspace::Arrangement arrangement,
                                          std::uint8_t slot, SplitSide side);

// Whether the areas may take `arrangement` with `moves` (only those of the
// areas visible now count) and `target` as the receiving area: the target
// is visible in the new arrangement, and no area hidden now that still
// holds a session or content is the target or receives a move.
bool rearrange_allowed(const vorlinth_desktop_prefs::workspace::TabSlots& slots,
                       const vorlinth_desktop_prefs::workspace::WorkspaceLayout& layout,
                       vorlinth_desktop_prefs::workspace::Arrangement arrangement, const AreaMoves& moves,
                       std::uint8_t target);

// Carries a re-arrangement out when it is allowed (else false, nothing
// changed): the areas visible now are emptied, each moved one's session,
// pane and host land in its destination, and a changed arrangement drops
// the custom column and row stops (an unchanged one keeps them).
bool rearrange_areas(vorlinth_desktop_prefs::workspace::TabSlots& slots,
                     vorlinth_desktop_prefs::workspace::WorkspaceLayout& layout,
                     vorlinth_desktop_prefs::workspace::Arrangement arrangement, const AreaMoves& moves,
                     std::uint8_t target);

}  // namespace vorlinth_workspace
