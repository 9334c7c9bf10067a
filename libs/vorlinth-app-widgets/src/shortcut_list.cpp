/*
 * Draws the shortcut help as a list in one or two columns. Each section is first measured with its
 * descriptions wrapped to the column width, then place_shortcut_sections assigns columns and tops
 * from those heights alone, and finally the sections are drawn at those places. Measuring and
 * drawing must use the same column width and row heights, or sections would overlap or leave
 * holes.
 */
#include <algorithm>
#include <array>

#include "vorlinth_app_widgets/shortcut_cells.hpp"
#include "vorlinth_app_widgets/shortcut_help.hpp"

namespace vorlinth_app_widgets {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::TextJob;
using ui_toolkit::Vec2;

// From this width on there are two columns: 620 gives (620 - 24) / 2 = 298 points each, while 619
// stays a single column.
constexpr float two_column_width = 620;
constexpr float column_gap = 24;
constexpr float section_gap = 12;
constexpr float title_height = 20;
constexpr float row_height = 24;
// The 116-point key cell and 8 points of the gap after it: a long chord's
// chip may run on towards the description, which starts 4 points later.
constexpr float key_chip_room = 124;
// Measured from the left edge of the column; in a column of 298 points the description has 170
// left.
constexpr float description_x = 128;  // the key cell and 12 points

// The description starts right of the key cell, so it wraps at what is left
// of the column there; wrapped at the full column width it would run into
// the next column.
float description_wrap_width(float column_width) {
    // The lower limit keeps the wrap width positive in a column narrower than the key cell.
    return std::max(1.0f, column_width - description_x);
}

// Called once for measuring and again for drawing; the same row and column width must go in both
// times so that the heights agree.
std::shared_ptr<const ui_toolkit::Galley> description_galley(ui_toolkit::Ui& ui,
                                                             const kestrune_ui_kit::WidgetTheme& theme,
                                                             const HelpRow& row, float column_width) {
    TextJob job = TextJob::simple(row.description, theme.font(13));
    job.sections[0].format.color = theme.text;
    job.wrap_width = description_wrap_width(column_width);
    return ui.layout(job);
}

// 24 points, and the further lines of a wrapped description below them.
float help_row_height(const ui_toolkit::Galley& description) {
    if (description.rows <= 1) return row_height;
    // The line height is the average over the laid-out rows. Three rows with a total height of 48
    // give 16 a line, so the row takes 24 + 2 * 16 = 56 points.
    const float line = description.size.y / static_cast<float>(description.rows);
    return row_height + line * static_cast<float>(description.rows - 1);
}

// Must add up to what draw_section advances by: the title, then each row. The gap between sections
// is left out here because place_shortcut_sections adds it.
float list_section_height(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, const HelpSection& section,
                     float column_width) {
    float height = title_height;
    for (const auto& row : section.rows)
        height += help_row_height(*description_galley(ui, theme, row, column_width));
    return height;
}

void draw_section(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, const HelpSection& section, Vec2 at,
                  float column_width) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    // Ids build on the section title, with the row index added below, so two sections of the same
    // title under one parent would share ids.
    const ui_toolkit::Id id = ui.make_id("shortcut-section").with(section.title);
    ui.child(Rect::from_min_size(at, {column_width, title_height}), id.with("heading"), [&](ui_toolkit::Ui& cell) {
        cell.set_horizontal(true);
        shortcut_heading_cell(cell, section.title, palette);
    });
    float y = at.y + title_height;
    std::size_t index = 0;
    for (const auto& row : section.rows) {
        auto description = description_galley(ui, theme, row, column_width);
        ui.child(Rect::from_min_size({at.x, y}, {key_chip_room, row_height}), id.with(index++),
                 [&](ui_toolkit::Ui& cell) {
                     cell.set_horizontal(true);
                     shortcut_key_cell(cell, row.keys);
                 });
        // Only the first line is centred on the key chip; further lines continue below it, in the
        // space help_row_height adds. The test avoids dividing by zero when the layout has no
        // rows.
        const float first_line =
            description->rows > 0 ? description->size.y / static_cast<float>(description->rows) : description->size.y;
        ui.painter().text({at.x + description_x, y + row_height / 2 - first_line / 2}, description);
        y += help_row_height(*description);
    }
}

}  // namespace

ShortcutColumns shortcut_columns(float available_width) {
    if (available_width >= two_column_width) return {2, (available_width - column_gap) / 2};
    return {1, available_width};
}

// Each section goes to the column that is shorter so far, the left one on a tie. In two columns,
// heights 200, 150 and 100 go left at 0, right at 0 and right at 150 + 12 = 162, for a total
// height of 262. No sections give a height of 0.
ShortcutListLayout place_shortcut_sections(float available_width, std::span<const float> section_heights) {
    ShortcutListLayout layout{.columns = shortcut_columns(available_width), .sections = {}, .height = 0};
    std::array<float, 2> heights{};
    std::array<bool, 2> started{};
    for (const float height : section_heights) {
        const int column = layout.columns.count == 2 && heights[1] < heights[0] ? 1 : 0;
        // The gap goes in front of a section that follows another one, so no column starts or ends
        // with it. A flag records this rather than the height, which could still be 0 after an
        // empty section.
        if (started[column]) heights[column] += section_gap;
        layout.sections.push_back({column, heights[column]});
        heights[column] += height;
        started[column] = true;
    }
    layout.height = std::max(heights[0], heights[1]);
    return layout;
}

Rect draw_shortcut_sections(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme,
                            std::span<const HelpSection> sections) {
    // Read before anything is drawn, as it is the origin for both columns.
    const Rect available = ui.available();
    const ShortcutColumns columns = shortcut_columns(available.width());
    std::vector<float> heights;
    for (const auto& section : sections)
        heights.push_back(list_section_height(ui, theme, section, columns.width));
    const ShortcutListLayout layout = place_shortcut_sections(available.width(), heights);
    // Heights were collected in the order of the sections, so index i means the same section in
    // both lists.
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const PlacedSection& placed = layout.sections[i];
        const float x = available.min.x + static_cast<float>(placed.column) * (columns.width + column_gap);
        draw_section(ui, theme, sections[i], {x, available.min.y + placed.top}, columns.width);
    }
    // Sections were drawn at computed positions, so the whole area is claimed here in one piece.
    return ui.allocate({available.width(), layout.height});
}

void shortcut_help_list(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme) {
    draw_shortcut_sections(ui, theme, translated_shortcut_sections());
}

}  // namespace vorlinth_app_widgets
