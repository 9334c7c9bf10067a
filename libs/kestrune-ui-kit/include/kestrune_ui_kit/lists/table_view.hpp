#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "kestrune_ui_kit/lists/columns.hpp"
#include "kestrune_ui_kit/lists/list_model.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// Draws the sort indicator of the sort column into an 11-by-11 square.
using SortArrowPainter = void (*)(ui_toolkit::Painter& painter, Rect square, bool ascending, Color color);
void paint_sort_arrow(ui_toolkit::Painter& painter, Rect square, bool ascending, Color color);

struct TableStyle {
    float header_font_size = 12;
    float cell_font_size = 12.5f;
    float rename_font_size = 13;
    float row_height = 26;
    float header_height = 28;
    float left_inset = 8;
    float indent = 14;             // per tree level, clamped to 8..32
    float first_text_offset = 30;  // where the first column's text starts in its cell (the rename editor's left)
    float animation_time = 0.09f;
    Color header_text_strong{};
    Color header_text_weak{};
    std::optional<Color> header_text_fixed{};
    Color header_border_top{};
    Color header_border_bottom{};
    Color edge_accent{};
    Color selection_active{};
    Color selection_inactive{};  // also marks highlighted tree rows
    Color hover_fill{};
    Color cursor_outline{};
    Color text{};  // rename editor text
    Color editor_fill{};
    std::optional<Color> body_separator{};
    std::optional<std::string> sort_mark_ascending{};
    std::optional<std::string> sort_mark_descending{};
    SortArrowPainter sort_arrow = paint_sort_arrow;
    bool active = true;
    bool outline_selected_cursor = false;
    bool animated_chevron = false;
    std::optional<std::array<std::uint8_t, 4>> selection_radii{};  // top left, top right, bottom right, bottom left
    bool separators_to_rows = true;  // body separators end at the last row, not the body's bottom
};

struct CellState {
    bool selected = false;
    bool hovered = false;
    bool highlighted = false;
};

// The owner's rows: labels, cell painting and content measuring, by item index.
class RowSource : public RowLabels {
public:
    virtual void paint_cell(ui_toolkit::Ui& ui, std::size_t item, std::size_t column, Rect cell,
                            const TableStyle& style, const TableColumn& spec, CellState state) const = 0;
    virtual float measure(ui_toolkit::Ui& ui, std::size_t item, std::size_t column) const = 0;
};

struct TableSpec {
    std::optional<float> height{};  // of the body; else the height still available
    ui_toolkit::Id id{};
    std::span<const TableColumn> columns{};
    const TableStyle* style = nullptr;
    std::optional<std::string> edge_hint{};
    std::optional<std::string> reset_widths_label{};
    // Content width of a column, asked on a double-click of its edge.
    std::function<std::optional<float>(std::size_t column)> measure_column{};
    bool show_header = true;
    bool tree_hscroll = false;
    bool header_menu = false;
    bool tree = false;  // reserve the 26-point expander column
    bool stretch = false;
};

struct TableOutput {
    std::vector<ListEvent> events{};
    std::vector<ui_toolkit::Id> header_ids{};  // null for hidden columns; empty without a header
    std::size_t columns = 0;
    Rect rows_rect{};
};

// Fills a context menu: the row under it, or none for the empty area.
using RowMenu = std::function<void(ui_toolkit::Ui& ui, std::optional<std::size_t> row)>;

namespace columns {
// The header's column menu inside the popup `popup`: a checked entry per
// hideable column (a click shows or hides it, the menu stays open), then the
// entry that puts the widths back to their defaults (the first column's too
// only when every column keeps its own width) and closes the menu. Escape
// closes it unchanged. Only columns that have an entry are listed.
void visibility_menu(ui_toolkit::Ui& ui, ui_toolkit::Id popup, std::span<const TableColumn> columns,
                     bool fixed_widths, const TableStyle& style, std::string_view reset_label,
                     std::span<ColumnWidth> entries);
}  // namespace columns

// Draws the model as a table for one frame and reports its events.
TableOutput show_table(const TableSpec& spec, ui_toolkit::Ui& ui, const RowSource& rows, ListState& model,
                       const TreeRows* tree = nullptr, const RowMenu* row_menu = nullptr);

// The inline rename editor's selection (character indices, anchor and
// cursor) while a rename of the table is open.
std::optional<std::pair<std::size_t, std::size_t>> rename_selection(ui_toolkit::Context& ctx, ui_toolkit::Id table);

// Where the rename editor starts its selection: the stem before the last
// "." (unless that dot is the first character), or the whole text.
std::size_t rename_stem_end(std::string_view text, bool stem_only);

// Per-level tree indentation: clamped to 8..32, 14 when not finite.
float tree_indent(float value);

namespace view {

// The 12 x 12 chevron box of a tree row's expander, centred on the row's
// middle, 8 points right of the row's left edge plus the expander offset
// plus one `tree_indent` per level.
ui_toolkit::Rect expander_box(ui_toolkit::Rect row, float indent, float expander_offset, unsigned depth);

}  // namespace view

}  // namespace kestrune_ui_kit
