/*
 * Keeps a screen's rows as a ring, so that a full-height scroll moves only `base_`, while a
 * partial scroll or a reshape first straightens the ring and then moves rows. Each row tracks in
 * `extent` how far it may hold anything but zero bytes, and keeps combining marks apart in
 * `extras`, which cells refer to by index. to_cell joins the two into the form readers see.
 */
#include "grid.hpp"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace vorlinth_terminal::detail {

void GridRow::clear(std::uint32_t bg, std::uint64_t new_stamp) {
    static_assert(std::is_trivially_copyable_v<GridCell>);
    if (bg == 0) {
        // A default blank is all zero bytes; a flood clears a row per line.
        std::memset(static_cast<void*>(cells.data()), 0,
                    sizeof(GridCell) * std::min<std::size_t>(extent, cells.size()));
    } else {
        std::fill(cells.begin(), cells.end(), blank_cell(bg));
    }
    // A coloured blank is not all zeros, so the whole row then counts as used. The next default
    // clear zeroes only up to `extent` and relies on this.
    extent = bg == 0 ? 0 : static_cast<std::uint16_t>(cells.size());
    extras.clear();
    wrapped = false;
    stamp = new_stamp;
}

void GridRow::set_width(std::uint16_t cols) {
    if (cols < cells.size() && cols > 0 && (cells[cols - 1].flags & kFlagWide)) {
        // The right half falls off the row: the character cannot stay.
        cells[cols - 1] = blank_cell(cells[cols - 1].bg);
    }
    cells.resize(cols);
    extent = std::min(extent, cols);
}

CellText GridRow::text_of(const GridCell& cell) const {
    CellText text;
    if (cell.ch == 0) return text;
    text.chars[0] = cell.ch;
    text.count = 1;
    // `extra` is the slot number plus one, so that 0 can mean no combining marks.
    if (cell.extra != 0 && cell.extra <= extras.size()) {
        for (const char32_t c : extras[cell.extra - 1]) {
            if (c == 0) break;
            text.chars[text.count++] = c;
        }
    }
    return text;
}

bool GridRow::has_character() const {
    for (std::size_t c = 0; c < extent; ++c)
        if (cells[c].ch != 0) return true;
    return false;
}

// Overwrites the cell's old slot if it has one, else adds a slot, and returns its one-based index
// for the caller to store. Marks beyond the slot's size are dropped.
std::uint16_t GridRow::store_extra(std::uint16_t old_extra, const char32_t* chars, std::size_t count) {
    ExtraChars value{};
    std::copy_n(chars, std::min(count, value.size()), value.begin());
    if (old_extra != 0 && old_extra <= extras.size()) {
        extras[old_extra - 1] = value;
        return old_extra;
    }
    // Slots of overwritten cells pile up until this point: a row of 80 cells compacts at 96.
    // Compaction renumbers the cells' `extra`, so an index copied earlier may be stale.
    if (extras.size() >= cells.size() + 16) compact_extras();
    if (extras.size() >= 0xFFFF) return 0;  // cannot happen after compaction with at most 65535 cells
    extras.push_back(value);
    return static_cast<std::uint16_t>(extras.size());
}

void GridRow::compact_extras() {
    std::vector<ExtraChars> kept;
    for (auto& cell : cells) {
        if (cell.extra == 0) continue;
        if (cell.extra > extras.size() || cell.ch == 0) {
            cell.extra = 0;
            continue;
        }
        kept.push_back(extras[cell.extra - 1]);
        cell.extra = static_cast<std::uint16_t>(kept.size());
    }
    extras = std::move(kept);
}

Cell to_cell(const GridRow& row, const GridCell& cell) {
    Cell out;
    out.text = row.text_of(cell);
    out.fg = CellColor::from_bits(cell.fg);
    out.bg = CellColor::from_bits(cell.bg);
    out.bold = (cell.attrs & kAttrBold) != 0;
    out.italic = (cell.attrs & kAttrItalic) != 0;
    out.underline = (cell.attrs & kAttrUnderline) != 0;
    out.inverse = (cell.attrs & kAttrInverse) != 0;
    out.wide = (cell.flags & kFlagWide) != 0;
    out.wide_continuation = (cell.flags & kFlagContinuation) != 0;
    return out;
}

Grid::Grid(std::uint16_t rows, std::uint16_t cols) : rows_(rows), cols_(cols) {
    for (auto& row : rows_)
        row.cells.resize(cols);
    number_new_rows(0);
}

void Grid::number_new_rows(std::size_t from) {
    for (std::size_t r = from; r < rows_.size(); ++r) {
        rows_[r].id = next_id_++;
        if (next_id_ == 0) next_id_ = 1;  // 0 means "no row"
    }
}

void Grid::straighten() {
    if (base_ == 0) return;
    std::rotate(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(base_), rows_.end());
    base_ = 0;
}

void Grid::rotate_up(std::uint16_t top, std::uint16_t bottom, std::uint16_t count) {
    if (top == 0 && bottom == rows_.size()) {
        // With 24 rows, base 23 and count 2 the new base is 1. The rows leaving the top reappear
        // at the bottom with their old contents.
        base_ = (base_ + count) % rows_.size();
        return;
    }
    straighten();
    std::rotate(rows_.begin() + top, rows_.begin() + top + count, rows_.begin() + bottom);
}

void Grid::rotate_down(std::uint16_t top, std::uint16_t bottom, std::uint16_t count) {
    if (top == 0 && bottom == rows_.size()) {
        // Adding the size first keeps the unsigned subtraction from wrapping: base 1, count 3 and
        // 24 rows give 22.
        base_ = (base_ + rows_.size() - count) % rows_.size();
        return;
    }
    straighten();
    std::rotate(rows_.begin() + top, rows_.begin() + bottom - count, rows_.begin() + bottom);
}

void Grid::reshape(std::uint16_t drop_top, std::uint16_t rows, std::uint16_t cols, std::uint64_t& stamps) {
    straighten();
    // Dropped rows are destroyed here, so whatever is to be kept of them must be copied out
    // beforehand.
    rows_.erase(rows_.begin(), rows_.begin() + std::min<std::size_t>(drop_top, rows_.size()));
    const std::size_t old = rows_.size();
    rows_.resize(rows);
    // New rows start at the old width, so that the loop below resizes all rows alike.
    for (std::size_t r = old; r < rows_.size(); ++r)
        rows_[r].cells.resize(cols_);
    number_new_rows(old);
    cols_ = cols;
    for (auto& row : rows_) {
        row.set_width(cols);
        row.wrapped = false;
        row.stamp = ++stamps;
    }
}

}  // namespace vorlinth_terminal::detail
