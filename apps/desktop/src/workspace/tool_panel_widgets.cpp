// The tool panel's painted pieces: the scene subheading, a section's
// header, one row of the list, an arrangement's miniature and the button a
// menu hangs from.
#include <algorithm>
#include <cmath>
#include <utility>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/form_widgets.hpp"
#include "vorlinth_app_widgets/os_logo.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/workspace/tool_panel.hpp"
#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"
#include "vorlinth_workspace/area_cells.hpp"

namespace vorlinth_desktop {
namespace {

// row_icon casts a row's plain number straight to AppIcon, so the workspace library's number for
// the admin terminal has to equal Lock. If either side is renumbered, the build stops here instead
// of the list showing a different icon.
static_assert(vorlinth_workspace::kAdminTerminalAppIcon == std::to_underlying(vorlinth_app_widgets::AppIcon::Lock));

constexpr float kAllTabsMinWidth = 260;

ui_toolkit::Rect centred_rect(ui_toolkit::Vec2 centre, ui_toolkit::Vec2 size) {
    return ui_toolkit::Rect::from_min_size(centre - size * 0.5f, size);
}

// Takes the full width left in the layout and advances past it. The floor of 1 keeps the row's
// width positive when the panel has no room left.
ui_toolkit::Rect full_row(ui_toolkit::Ui& ui, float height) {
    return ui.allocate({std::max(ui.available().width(), 1.0f), height});
}

// The meaning of `icon.number` depends on the kind: an AppIcon value for App, an OS logo number
// otherwise. Kind::None has no branch of its own and would be drawn as a logo, so panel_list_row
// tests for it before calling.
void row_icon(ui_toolkit::Ui& ui, const vorlinth_workspace::RowIcon& icon, ui_toolkit::Vec2 centre,
              const kestrune_ui_kit::Palette& palette) {
    using Kind = vorlinth_workspace::RowIcon::Kind;
    auto painter = ui.painter();
    if (icon.kind == Kind::App) {
        vorlinth_app_widgets::paint_app_icon(ui.ctx(), painter, centred_rect(centre, {14, 14}),
                                             static_cast<vorlinth_app_widgets::AppIcon>(icon.number),
                                             palette.text_faint);
        return;
    }
    const ui_toolkit::Rect square = centred_rect(centre, {16, 16});
    vorlinth_app_widgets::paint_os_logo(ui.ctx(), painter, square, icon.number);
    // The logo gets its own hover area for the tooltip that names it. It senses hover only, as the
    // click belongs to the row beneath it.
    const ui_toolkit::Response over = ui.interact(square, ui.next_auto_id(), ui_toolkit::Sense::hover_only());
    kestrune_ui_kit::hover_tooltip(ui, over, kestrune_ui_kit::widget_theme(palette),
                                   vorlinth_app_widgets::os_logo_label(static_cast<vorlinth_app_widgets::OsLogo>(icon.number)));
}

}  // namespace

// Lays the text out as one line, elided to `width`, without painting it. The callers need the
// galley's size first, to centre the line vertically and to place right-aligned text.
std::shared_ptr<const ui_toolkit::Galley> tool_panel_line(ui_toolkit::Ui& ui, std::string text, float size,
                                                          ui_toolkit::Color color, float width, bool bold) {
    ui_toolkit::TextFormat format{.size = size};
    // The bold family is used only when the font set has one; otherwise the text stays in the
    // default family.
    if (bold && ui.ctx().text().fonts().families.contains("bold")) format.family = "bold";
    return vorlinth_app_widgets::elided_line_galley(ui.ctx(), text, format, color, width);
}

void rule_header(ui_toolkit::Ui& ui, std::string_view text) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect row = full_row(ui, 22);
    // The 30 taken off is the 22 of left indent plus 8 of right margin.
    auto galley = tool_panel_line(ui, std::string(text), 11, palette.text_faint, row.width() - 30);
    // The text hangs from the bottom of the row: a galley 14 high in this 22 high row starts 4
    // below its top and leaves 4 free underneath.
    const ui_toolkit::Vec2 at{row.min.x + 22, row.max.y - 4 - galley->size.y};
    auto painter = ui.painter();
    painter.text(at, galley);
    // Rounding and then adding a half puts the centre of the 1 wide line in the middle of a unit,
    // so at a scale of 1 it fills one pixel row instead of blurring over two.
    const float y = std::round(at.y + galley->size.y / 2) + 0.5f;
    const float from = at.x + galley->size.x + 8;
    // A long title leaves no room for the rule, which would otherwise run backwards. In a row from
    // 0 to 200 the text may be 170 wide, so the rule would start at 22 + 170 + 8 = 200, past its
    // end at 192, and is left out.
    if (from < row.max.x - 8) painter.line({from, y}, {row.max.x - 8, y}, {1, palette.separator});
    ui.describe(ui.make_id(text), ui_toolkit::AccessRole::Label, std::string(text), row);
}

// Draws the header in the state it is given and returns the response. Opening and closing are up
// to the caller, since nothing here changes `open`.
ui_toolkit::Response section_row(ui_toolkit::Ui& ui, std::string_view title, std::uint64_t rows, bool open) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect rect = full_row(ui, 26);
    // The id comes from the title, not from the drawing order, so a header keeps its identity when
    // sections above it open or close. Titles within one panel therefore have to differ.
    const ui_toolkit::Response r = ui.interact(rect, ui.make_id("section").with(title), ui_toolkit::Sense::clickable());
    auto painter = ui.painter();
    if (r.hovered) painter.rect(rect, 4, palette.bg_hover);
    const float cy = rect.center().y;
    vorlinth_app_widgets::paint_app_icon(
        ui.ctx(), painter, centred_rect({rect.min.x + 10, cy}, {14, 14}),
        open ? vorlinth_app_widgets::AppIcon::ChevronDown : vorlinth_app_widgets::AppIcon::ChevronRight,
        palette.text_muted);
    // The count is laid out before the caption because the caption gets only the width the count
    // leaves over.
    auto count = tool_panel_line(ui, std::to_string(rows), 11, palette.text_faint, rect.width());
    painter.text({rect.max.x - 8 - count->size.x, cy - count->size.y / 2}, count);
    // The 40 is the indent of 22, the right margin of 8 and a gap of 10 between caption and count.
    auto caption =
        tool_panel_line(ui, std::string(title), 11, palette.text_muted, rect.width() - 40 - count->size.x, true);
    painter.text({rect.min.x + 22, cy - caption->size.y / 2}, caption);
    // Accessibility gets the open state as the selected state, together with the full title even
    // where the painted one is elided.
    ui.describe_selectable(r.id, ui_toolkit::AccessRole::Button, std::string(title), open, rect);
    return r;
}

// Paints the row from left to right with a running `x`, then the detail from the right edge, and
// gives the label what remains. `selected` has the stronger fill and hides the hover fill;
// `highlighted` is the keyboard position and gets an outline only while the list is focused.
ui_toolkit::Response panel_list_row(ui_toolkit::Ui& ui, const vorlinth_workspace::ToolPanelRow& row, bool selected,
                                    bool highlighted, bool focused, bool draggable) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect rect = full_row(ui, 26);
    // Only draggable rows sense drags. The returned response is what a caller uses to start one,
    // as nothing here does.
    const ui_toolkit::Sense sense = draggable ? ui_toolkit::Sense::click_and_drag() : ui_toolkit::Sense::clickable();
    const ui_toolkit::Response r = ui.interact(rect, ui.next_auto_id(), sense);
    auto painter = ui.painter();
    if (selected)
        painter.rect(rect, 4, palette.accent_soft);
    else if (highlighted || r.hovered)
        painter.rect(rect, 4, palette.bg_hover);
    if (highlighted && focused)
        painter.rect(rect.expand(-0.5f), 4, ui_toolkit::Color::transparent(),
                     {1, palette.accent, ui_toolkit::StrokeKind::Inside});
    const float cy = rect.center().y;
    // With the row starting at 0, the dot is centred at 22 and the next piece starts at 32;
    // without a dot it starts at 22. An icon adds 24, so the label begins at 22, 32, 46 or 56.
    float x = rect.min.x + 14;
    if (row.dot) {
        painter.circle({x + 8, cy}, 3.5f, palette.role(*row.dot));
        x += 18;
    } else {
        x += 8;
    }
    if (row.icon.kind != vorlinth_workspace::RowIcon::Kind::None) {
        row_icon(ui, row.icon, {x + 8, cy}, palette);
        x += 24;
    }
    float right = rect.max.x - 6;
    if (!row.detail.empty()) {
        auto detail = tool_panel_line(ui, row.detail, 11, palette.text_faint, rect.width());
        painter.text({right - detail->size.x, cy - detail->size.y / 2}, detail);
        // The label's limit moves left by the detail and a gap of 8. In a row 300 wide with a
        // detail 60 wide, `right` goes from 294 to 226, and a label after a dot and an icon gets
        // 226 - 56 = 170.
        right -= detail->size.x + 8;
    }
    auto label = tool_panel_line(ui, row.label, 13, palette.text, right - x);
    painter.text({x, cy - label->size.y / 2}, label);
    // The selected state reported here is `highlighted`, not `selected`, so accessibility follows
    // the keyboard position. The detail is joined to the name because it is painted separately
    // from the label.
    ui.describe_selectable(r.id, ui_toolkit::AccessRole::Button,
                           row.detail.empty() ? row.label : row.label + " · " + row.detail, highlighted, rect);
    return r;
}

void arrangement_thumbnail(ui_toolkit::Painter& painter, ui_toolkit::Rect rect,
                           workspace_records::Arrangement arrangement, ui_toolkit::Color color) {
    const ui_toolkit::Rect frame = centred_rect(rect.center(), {28, 18});
    painter.rect(frame, 2, ui_toolkit::Color::transparent(), {1, color, ui_toolkit::StrokeKind::Inside});
    // The stops come from the arrangement alone, so the miniature shows its standard proportions
    // and not the ones a user has dragged.
    const auto grid = vorlinth_desktop_prefs::workspace::arrangement_grid(arrangement);
    for (const auto& cell : vorlinth_workspace::arrangement_cells(arrangement, grid.col_stops, grid.row_stops)) {
        // Each cell draws only its right and bottom edges, and only inside the frame. Its left and
        // top edges are drawn by the neighbours there, and an edge at 1 is the frame itself. Two
        // equal columns give one line, from the first cell, at 28 * 0.5 = 14 from the frame's
        // left.
        if (cell.x1 < 1) {
            const float x = std::round(frame.min.x + 28 * cell.x1) + 0.5f;
            painter.line({x, frame.min.y + 18 * cell.y0}, {x, frame.min.y + 18 * cell.y1}, {1, color});
        }
        if (cell.y1 < 1) {
            const float y = std::round(frame.min.y + 18 * cell.y1) + 0.5f;
            painter.line({frame.min.x + 28 * cell.x0, y}, {frame.min.x + 28 * cell.x1, y}, {1, color});
        }
    }
}

ui_toolkit::Response picker_button(ui_toolkit::Ui& ui, std::string_view label) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect rect = ui.allocate({std::max(ui.available().width(), 40.0f), 28});
    const ui_toolkit::Response r = ui.interact(rect, ui.next_auto_id(), ui_toolkit::Sense::clickable());
    auto painter = ui.painter();
    painter.rect(rect, 4, r.hovered ? palette.bg_hover : palette.bg_surface,
                 {1, palette.border_strong, ui_toolkit::StrokeKind::Inside});
    // The 30 kept free is 8 on the left, 18 for the chevron with its margin, and a gap of 4. At
    // the minimum button width of 40 the text still has 10.
    auto text = tool_panel_line(ui, std::string(label), 13, palette.text, std::max(rect.width() - 30, 1.0f));
    painter.text({rect.min.x + 8, rect.center().y - text->size.y / 2}, text);
    const ui_toolkit::Rect chevron{{rect.max.x - 18, rect.center().y - 6}, {rect.max.x - 6, rect.center().y + 6}};
    kestrune_ui_kit::icon_callback(ui.ctx(), kestrune_ui_kit::Icon::ChevronDown)(painter, chevron, palette.text_muted);
    // The whole label is described, whatever part of it was elided.
    ui.describe(r.id, ui_toolkit::AccessRole::Button, std::string(label), rect);
    return r;
}

void all_tabs_popup(ui_toolkit::Ui& ui, float max_height, const std::function<void(ui_toolkit::Ui&)>& rows) {
    const ui_toolkit::Id id = ui.make_id("all-tabs-list");
    const ui_toolkit::Id content_id = id.with("content");
    auto& memory = ui.ctx().memory();
    // The rows' height is known once they are laid out: last frame's sizes
    // the area, and a change draws again.
    const float* last = memory.get<float>(content_id);
    // On the first showing no height is stored yet, so the popup opens at `max_height` and shrinks
    // on the next frame. Five rows of 26 under a limit of 400 are 400 high once, then 130.
    const float content = last ? *last : max_height;
    const float width = std::max(ui.available().width(), kAllTabsMinWidth);
    const ui_toolkit::Rect rect = ui.allocate({width, std::min(content, max_height)});
    float used = 0;
    ui.scroll_area(id, rect, {width, content}, 26, [&](ui_toolkit::Ui& inner) {
        // With spacing at 0, the measured height is just the sum of what the rows allocate.
        inner.set_spacing(0);
        const float top = inner.available().min.y;
        rows(inner);
        // The height is how far the layout's top edge moved, so `rows` has to allocate its space
        // in `inner`; things merely painted there do not count.
        used = inner.available().min.y - top;
    });
    // The tolerance of half a unit keeps rounding differences from asking for another repaint on
    // every frame.
    if (!last || std::abs(*last - used) > 0.5f) {
        memory.insert(content_id, used);
        ui.request_repaint();
    }
}

}  // namespace vorlinth_desktop
