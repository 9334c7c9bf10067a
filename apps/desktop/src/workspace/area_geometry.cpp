// The area rectangles of a workspace body.
#include "vorlinth_desktop/workspace/area_geometry.hpp"

#include <cmath>

#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"
#include "vorlinth_workspace/area_cells.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_desktop_prefs::workspace::Arrangement;
using vorlinth_desktop_prefs::workspace::GridAdjust;

// The two sides of a split of `rect` at `fraction`, side by side or stacked.
std::pair<ui_toolkit::Rect, ui_toolkit::Rect> area_split(ui_toolkit::Rect rect, float fraction, bool stacked,
                                                         const char* id) {
    // Uses the settings of workspace_splitter, so the areas obey the same limits as every splitter
    // made there. Only the two sides of the result are kept.
    const auto rects = workspace_splitter(ui_toolkit::Id::from(id), stacked).handle_rect(rect, fraction);
    return {rects.first, rects.second};
}

// Fractional cells mapped to whole points; an edge after a divider moves one
// point on so that the divider keeps its own line.
std::vector<ui_toolkit::Rect> area_cell_rects(ui_toolkit::Rect rect,
                                              const std::vector<vorlinth_workspace::FractionCell>& cells) {
    const float w = rect.width();
    const float h = rect.height();
    std::vector<ui_toolkit::Rect> out;
    out.reserve(cells.size());
    for (const auto& f : cells) {
        // With a left edge of 0 and a width of 101, a stop at 0.5 lies at 50.5 and rounds to 51.
        // The first cell ends at 51, the next begins at 52, and the point between them is the
        // divider's. A cell at 0 touches the outer edge and is not moved.
        const float left = std::round(rect.min.x + f.x0 * w) + (f.x0 > 0 ? 1.0f : 0.0f);
        const float top = std::round(rect.min.y + f.y0 * h) + (f.y0 > 0 ? 1.0f : 0.0f);
        out.push_back({{left, top}, {std::round(rect.min.x + f.x1 * w), std::round(rect.min.y + f.y1 * h)}});
    }
    return out;
}

// Uses the arrangement's own stops, not any that the user has moved.
std::vector<ui_toolkit::Rect> area_default_cells(ui_toolkit::Rect rect, Arrangement arrangement) {
    const auto grid = vorlinth_desktop_prefs::workspace::arrangement_grid(arrangement);
    return area_cell_rects(rect, vorlinth_workspace::arrangement_cells(arrangement, grid.col_stops, grid.row_stops));
}

}  // namespace

// The one source of splitter limits for the workspace: a share from 0.2 to 0.8, half by default,
// and a minimum of 120 for each side. Changing them here changes the area rectangles as well,
// since area_split asks for the same settings.
vorlinth_app_widgets::Splitter workspace_splitter(ui_toolkit::Id id, bool stacked) {
    return {.value_min = 0.2f,
            .value_max = 0.8f,
            .id = id,
            .default_value = 0.5f,
            .first_min = 120,
            .second_min = 120,
            .mode = vorlinth_app_widgets::SplitMode::Fraction,
            .stacked = stacked};
}

// `x` is the share of the left side and `y` that of the top. The order of the result matters:
// layout_workspace_areas takes the position in the list as the area's number.
std::vector<ui_toolkit::Rect> workspace_area_rects(ui_toolkit::Rect rect, Arrangement arrangement, float x, float y) {
    const auto [left, right] = area_split(rect, x, false, "workspace-x");
    const auto [top, bottom] = area_split(rect, y, true, "workspace-y");
    switch (arrangement) {
        case Arrangement::Single:
            return {rect};
        case Arrangement::Columns:
            return {left, right};
        case Arrangement::Rows:
            return {top, bottom};
        case Arrangement::Grid: {
            // Both rows are split at the same `x`, so the vertical divider runs straight through.
            // The areas are numbered by row: top left, top right, bottom left, bottom right.
            const auto [a, b] = area_split(top, x, false, "workspace-x");
            const auto [c, d] = area_split(bottom, x, false, "workspace-x");
            return {a, b, c, d};
        }
        case Arrangement::MainSide: {
            // The main area keeps the full height; only the right side is stacked.
            const auto [side_top, side_bottom] = area_split(right, y, true, "workspace-y");
            return {left, side_top, side_bottom};
        }
        default:
            // The remaining arrangements have more to them than one `x` and one `y`, so both are
            // ignored and the default stops used.
            return area_default_cells(rect, arrangement);
    }
}

// Gives each visible area its number and rectangle. Grids with separately moved dividers are
// worked out here, the simple arrangements by workspace_area_rects, the rest from their stops.
std::vector<AreaRect> layout_workspace_areas(ui_toolkit::Rect rect,
                                             const vorlinth_desktop_prefs::workspace::WorkspaceLayout& layout,
                                             std::optional<std::uint8_t> zoomed) {
    const std::size_t count = vorlinth_desktop_prefs::workspace::area_count(layout.arrangement);
    // A zoomed area takes the whole body and is the only one returned. A number the arrangement
    // does not have is ignored: with two areas, a zoom on 3 gives the normal layout.
    if (zoomed && *zoomed < count) return {{*zoomed, rect}};
    std::vector<ui_toolkit::Rect> rects;
    if (layout.arrangement == Arrangement::Grid && layout.grid_adjust == GridAdjust::PerColumn) {
        const auto [left, right] = area_split(rect, layout.x, false, "x");
        // Until the columns have heights of their own, both use the common `y`.
        const auto fy = layout.column_y.value_or(std::array{layout.y, layout.y});
        const auto [a, c] = area_split(left, fy[0], true, "y");
        const auto [b, d] = area_split(right, fy[1], true, "y");
        // Split by column but listed by row, so an area keeps its number when the way of adjusting
        // the grid changes.
        rects = {a, b, c, d};
    } else if (layout.arrangement == Arrangement::Grid && layout.grid_adjust == GridAdjust::PerRow) {
        // The mirror case: rows first, then each row at its own `x`, or at the common one while
        // none is stored.
        const auto [top, bottom] = area_split(rect, layout.y, true, "y");
        const auto fx = layout.row_x.value_or(std::array{layout.x, layout.x});
        const auto [a, b] = area_split(top, fx[0], false, "x");
        const auto [c, d] = area_split(bottom, fx[1], false, "x");
        rects = {a, b, c, d};
    } else if (static_cast<std::uint8_t>(layout.arrangement) <= static_cast<std::uint8_t>(Arrangement::MainSide)) {
        // The test goes by the enum's numeric order, so this branch depends on the simple
        // arrangements being declared up to MainSide. A grid whose dividers move together comes
        // here too.
        rects = workspace_area_rects(rect, layout.arrangement, layout.x, layout.y);
    } else {
        // Unlike area_default_cells, this takes the stops from the layout itself.
        const auto [cols, rows] = vorlinth_desktop_prefs::workspace::effective_stops(layout);
        rects = area_cell_rects(rect, vorlinth_workspace::arrangement_cells(layout.arrangement, cols, rows));
    }
    std::vector<AreaRect> out;
    out.reserve(rects.size());
    // Bounded by both numbers, so no area is given a number the arrangement does not have.
    for (std::size_t i = 0; i < rects.size() && i < count; ++i)
        out.push_back({static_cast<std::uint8_t>(i), rects[i]});
    return out;
}

// Takes the tool panel's width off the right side. Fullscreen, a closed panel or a body narrower
// than the minimum leaves the rectangle as it came.
ui_toolkit::Rect workspace_body_rect(ui_toolkit::Rect drawing, bool tool_panel_open, bool fullscreen) {
    if (!fullscreen && tool_panel_open && drawing.width() >= kWorkspaceToolPanelMinBody)
        drawing.max.x -= kWorkspaceToolPanelWidth;
    return drawing;
}

}  // namespace vorlinth_desktop
