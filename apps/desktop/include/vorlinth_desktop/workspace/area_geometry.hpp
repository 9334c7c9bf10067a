#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ui_toolkit/geometry.hpp"
#include "ui_toolkit/id.hpp"
#include "vorlinth_app_widgets/splitter.hpp"
#include "vorlinth_desktop_prefs/workspace/layout.hpp"

// Where the areas of a workspace lie inside its body. The two-way
// arrangements split at the layout's fractions with the workspace's
// splitter rules; the stop-based ones map their fractional cells to whole
// points, each cell after a divider starting one point later.
namespace vorlinth_desktop {

// One visible area: its slot and its rectangle.
struct AreaRect {
    std::uint8_t slot = 0;
    ui_toolkit::Rect rect{};
    friend bool operator==(const AreaRect&, const AreaRect&) = default;
};

// Every splitter of the workspace: a fraction kept within 0.2 to 0.8 (0.5
// for one that is not a finite number) with at least 120 points each side.
vorlinth_app_widgets::Splitter workspace_splitter(ui_toolkit::Id id, bool stacked);

// The areas of an arrangement split at `x` and `y`, in slot order (the
// grid's two rows share `x`); arrangements past MainSide get their default
// cells.
std::vector<ui_toolkit::Rect> workspace_area_rects(ui_toolkit::Rect rect,
                                                   vorlinth_desktop_prefs::workspace::Arrangement arrangement,
                                                   float x, float y);

// The visible areas of a layout: the zoomed slot alone over the whole
// rectangle while it is below the area count, else every visible area, the
// stop-based arrangements with their effective stops and the grid with its
// per-row or per-column fractions.
std::vector<AreaRect> layout_workspace_areas(ui_toolkit::Rect rect,
                                             const vorlinth_desktop_prefs::workspace::WorkspaceLayout& layout,
                                             std::optional<std::uint8_t> zoomed);

// The docked tool panel's width, taken from a body at least 900 points wide.
inline constexpr float kWorkspaceToolPanelWidth = 288;
inline constexpr float kWorkspaceToolPanelMinBody = 900;
// The body of the workspace window: the drawing area less the docked tool
// panel while it is open outside full screen and there is room for it.
ui_toolkit::Rect workspace_body_rect(ui_toolkit::Rect drawing, bool tool_panel_open, bool fullscreen);

}  // namespace vorlinth_desktop
