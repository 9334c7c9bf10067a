// The toolbar's layout picker: five cells, each a small drawing of its
// arrangement; a click makes that arrangement current.
#include <fmt/format.h>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/workspace_toolbar.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

// Draws in a box of 16 by 13 about the cell's centre. A cell from 0, 0 to 32, 24 has its centre at
// 16, 12 and its box from 8, 5.5 to 24, 18.5.
void paint_picker_drawing(ui_toolkit::Painter& painter, ui_toolkit::Rect cell, workspace_records::Arrangement a,
                          ui_toolkit::Color color) {
    using workspace_records::Arrangement;
    const ui_toolkit::Vec2 c = cell.center();
    const ui_toolkit::Rect box{{c.x - 8, c.y - 6.5f}, {c.x + 8, c.y + 6.5f}};
    const ui_toolkit::Stroke stroke{1.2f, color, ui_toolkit::StrokeKind::Centered};
    painter.rect(box, 2, ui_toolkit::Color::transparent(), stroke);
    // Columns gets the upright line, Rows the level one and Grid both. An arrangement named in
    // none of these tests shows the bare frame.
    const bool vertical = a == Arrangement::Columns || a == Arrangement::Grid || a == Arrangement::MainSide;
    const bool horizontal = a == Arrangement::Rows || a == Arrangement::Grid;
    if (vertical) painter.line({c.x, box.min.y}, {c.x, box.max.y}, stroke);
    if (horizontal) painter.line({box.min.x, c.y}, {box.max.x, c.y}, stroke);
    // Runs from the centre to the right edge only: one tall part on the left, two stacked on the
    // right.
    if (a == Arrangement::MainSide) painter.line({c.x, c.y}, {box.max.x, c.y}, stroke);
}

}  // namespace

// Tells whether anything changed. Choosing the arrangement already in use returns false before the
// stops are cleared, so dividers the user has moved stay where they are.
bool choose_layout_arrangement(workspace_records::WorkspaceLayout& layout, workspace_records::Arrangement arrangement) {
    if (layout.arrangement == arrangement) return false;
    layout.arrangement = arrangement;
    // Stops of another arrangement would misplace this one's dividers.
    layout.col_stops.clear();
    layout.row_stops.clear();
    return true;
}

void layout_picker(DesktopApp& app, ui_toolkit::Ui& ui) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    // The size follows from the cells: five of 32, each 34 after the last, starting 2 in. The last
    // runs from 138 to 170 and leaves 2 at the right; the height is 24 with 2 above and below.
    // Another number of cells needs another width here.
    const ui_toolkit::Rect strip = ui.allocate({172, 28});
    ui.painter().rect(strip, 7, palette.bg_hover);
    workspace_records::WorkspaceLayout& layout = app.workspace.settings.current;
    const std::string split = vorlinth_i18n::translate_current("화면 분할");
    for (std::size_t i = 0; i < kLayoutPickerCells.size(); ++i) {
        const LayoutPickerCell& cell = kLayoutPickerCells[i];
        const ui_toolkit::Rect rect = ui_toolkit::Rect::from_min_size(
            {strip.min.x + 2 + 34 * static_cast<float>(i), strip.min.y + 2}, {32, 24});
        // The index is part of the scope's id, so the cells' controls do not share one.
        ui.scope(ui.make_id("workspace-layout-cell").with(static_cast<std::uint64_t>(i)), rect, ui.clip_rect(),
                 [&](ui_toolkit::Ui& inner) {
                     // Read from the layout for each cell, so a click on an earlier cell already
                     // counts for the later ones in the same frame.
                     const bool current = layout.arrangement == cell.arrangement;
                     const std::string hover = fmt::format("{} {}", split, cell.label);
                     const ui_toolkit::Response r =
                         vorlinth_app_widgets::interact_app_control(inner, rect, true, 5);
                     auto painter = inner.painter();
                     // The current cell keeps its bordered look under the pointer; the faded fill
                     // is for the others.
                     if (current) {
                         painter.rect(rect, 5, palette.bg_surface, {1, palette.border, ui_toolkit::StrokeKind::Inside});
                     } else if (r.hovered) {
                         painter.rect(rect, 5, palette.bg_surface.faded(0.5f));
                     }
                     paint_picker_drawing(painter, rect, cell.arrangement, current ? palette.text : palette.text_muted);
                     // The cell shows a drawing and no text, so the hover text also serves as its
                     // accessible name.
                     inner.describe_selectable(r.id, ui_toolkit::AccessRole::Button, hover, current, rect);
                     kestrune_ui_kit::hover_tooltip(inner, r, kestrune_ui_kit::widget_theme(palette), hover);
                     if (r.clicked) choose_layout_arrangement(layout, cell.arrangement);
                 });
    }
}

}  // namespace vorlinth_desktop
