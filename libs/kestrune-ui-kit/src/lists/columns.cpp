/*
 * Turns column specifications and remembered widths into positions, one slot per column, with a
 * hidden column kept as a slot of width 0 so that indexes match across the lists. layout_columns
 * picks between two schemes: one gives the first column whatever the others leave over, the other
 * clamps each column to its own limits and lets the total run free. edge_x then reads the finished
 * slots to place the dividers. The functions hold no state, so the caller keeps the widths between
 * calls.
 */
#include "kestrune_ui_kit/lists/columns.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kestrune_ui_kit {
namespace {

// A remembered entry wins over the default, and a hidden one counts as 0 while its stored width
// stays untouched for when it is shown again. Columns past the end of widths use their default
// width.
float remembered(std::span<const TableColumn> columns, std::span<const ColumnWidth> widths, std::size_t i) {
    if (i < widths.size()) return widths[i].visible ? widths[i].width : 0;
    return i < columns.size() ? columns[i].default_width : 0;
}

// Needs at least one column, which layout_columns checks first: w.begin() + 1 and w[0] are invalid
// on an empty list.
std::vector<ColumnSlot> fixed_layout(std::span<const TableColumn> columns, std::span<const ColumnWidth> widths,
                                     float available) {
    const std::size_t n = columns.size();
    std::vector<float> w(n, 0);
    float gaps = 0;
    for (std::size_t i = 1; i < n; ++i) {
        w[i] = remembered(columns, widths, i);
        // Gaps are summed for hidden columns too, matching the placement loop below, which also
        // advances by each gap.
        gaps += columns[i].gap;
    }
    // Recomputed on each call, so hiding one column can spare the next. w[0] is left out because
    // it is what the result decides.
    auto room = [&] { return available - gaps - std::accumulate(w.begin() + 1, w.end(), 0.0f); };
    std::vector<std::size_t> hideable;
    for (std::size_t i = 1; i < n; ++i) {
        if (columns[i].hide_priority) hideable.push_back(i);
    }
    // The lowest priority is hidden first; the stable sort keeps equal priorities in column order.
    std::stable_sort(hideable.begin(), hideable.end(), [&](std::size_t a, std::size_t b) {
        return *columns[a].hide_priority < *columns[b].hide_priority;
    });
    for (std::size_t i : hideable) {
        // With 194 left for the first column and a threshold of 200, a column 118 wide is dropped.
        // The room becomes 312, and a later column with the same threshold stays.
        if (w[i] > 0 && room() < columns[i].hide_threshold) w[i] = 0;
    }
    // A NaN min_width means no lower limit. Otherwise the minimum wins over the room, and the row
    // may then extend past the available width.
    w[0] = std::isnan(columns[0].min_width) ? room() : std::max(columns[0].min_width, room());
    std::vector<ColumnSlot> out(n);
    float x = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) x += columns[i].gap;
        out[i] = {x, w[i]};
        x += w[i];
    }
    return out;
}

}  // namespace

// The allowance widens only the layout that fills the available width; with stretch set, neither
// available nor allowance is used.
std::vector<ColumnSlot> layout_columns(std::span<const TableColumn> columns, std::span<const ColumnWidth> widths,
                                       float available, bool stretch, float allowance) {
    if (columns.empty()) return {};
    if (!stretch) return fixed_layout(columns, widths, available + allowance);
    std::vector<ColumnSlot> out(columns.size());
    float x = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const TableColumn& c = columns[i];
        // The first column is shown whatever its entry says, and a column without an entry counts
        // as visible.
        const bool shown = i == 0 || i >= widths.size() || widths[i].visible;
        const float wanted = i < widths.size() ? widths[i].width : c.default_width;
        x += i > 0 ? c.gap : 0;
        out[i] = {x, shown ? std::clamp(wanted, c.min_width, c.max_width) : 0};
        x += out[i].width;
    }
    return out;
}

// Returns the divider's x first and the column's right edge second. With the right edge at 300 and
// a gap of 8 before the next visible column, that is 304 and 300. The index must be a valid slot.
std::pair<float, float> edge_x(std::span<const TableColumn> columns, std::span<const ColumnSlot> slots,
                               std::size_t index) {
    const float right = slots[index].x + slots[index].width;
    for (std::size_t j = index + 1; j < slots.size(); ++j) {
        if (slots[j].width > 0) return {right + columns[j].gap / 2, right};
    }
    // Nothing visible follows: the column's own gap places the divider.
    return {right + columns[index].gap / 2, right};
}

// Covers the half-open range from begin to end. Column 0 reports 0 because its width is not a
// remembered one in the filling layout.
std::vector<float> column_widths(std::span<const TableColumn> columns, std::span<const ColumnWidth> widths,
                                 std::size_t begin, std::size_t end) {
    std::vector<float> out;
    for (std::size_t i = begin; i < end; ++i)
        out.push_back(i == 0 ? 0 : remembered(columns, widths, i));
    return out;
}

}  // namespace kestrune_ui_kit
