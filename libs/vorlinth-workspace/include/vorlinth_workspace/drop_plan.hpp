#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "vorlinth_desktop_prefs/workspace/desktop.hpp"
#include "vorlinth_desktop_prefs/workspace/layout.hpp"

// What a drop on the area grid does: into an area, or onto one of its edges,
// which splits a single area into two or a pair into a two-by-two grid.
namespace vorlinth_workspace {

enum class DropZone : std::uint8_t { Centre, Left, Right, Top, Bottom };

struct DropPlan {
    vorlinth_desktop_prefs::workspace::Arrangement arrangement{};
    // The area that receives what is dropped.
    std::uint8_t target = 0;
    // For each area visible now, the area its content moves to.
    std::array<std::optional<std::uint8_t>, vorlinth_desktop_prefs::workspace::kAreaSlots> moves{};

    friend bool operator==(const DropPlan&, const DropPlan&) = default;
};

// The plan of a drop on `target` in `zone`: the centre of any visible area
// keeps everything in place; an edge of a Single area gives Columns or Rows,
// the top or bottom edge of a column of Columns and the left or right edge
// of a row of Rows give a Grid. None for every other drop.
std::optional<DropPlan> drop_plan(vorlinth_desktop_prefs::workspace::Arrangement arrangement, std::uint8_t target,
                                  DropZone zone);

// Carries a plan out on the session slots and the layout: each visible
// area's session, pane and host move where the plan says; a changed
// arrangement drops its stops. Refused (false, nothing changed) when the
// target is not visible in the new arrangement, or when an area hidden now
// that still holds something would receive content or is the target.
bool apply_drop_plan(vorlinth_desktop_prefs::workspace::TabSlots& slots,
                     vorlinth_desktop_prefs::workspace::WorkspaceLayout& layout, const DropPlan& plan);

}  // namespace vorlinth_workspace
