#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vorlinth_terminal/cell.hpp"

namespace vorlinth_terminal::detail {

enum : std::uint8_t {
    kAttrBold = 1,
    kAttrItalic = 2,
    kAttrUnderline = 4,
    kAttrInverse = 8,
};

enum : std::uint8_t {
    kFlagWide = 1,
    kFlagContinuation = 2,
};

// Combining marks after a cell's first code point.
using ExtraChars = std::array<char32_t, kMaxCellChars - 1>;

// 16 bytes per cell; a cell's combining marks live in its row's `extras`.
struct GridCell {
    char32_t ch = 0;  // 0 for blank
    std::uint32_t fg = 0;
    std::uint32_t bg = 0;
    std::uint16_t extra = 0;  // 1 + index into the row's extras; 0 for none
    std::uint8_t attrs = 0;
    std::uint8_t flags = 0;

    bool is_default_blank() const { return ch == 0 && fg == 0 && bg == 0 && attrs == 0 && flags == 0; }
};

// Blank cells drawn in the background colour `bg` (erase and scroll fill
// with the pen's background, as xterm does).
inline GridCell blank_cell(std::uint32_t bg) {
    GridCell cell;
    cell.bg = bg;
    return cell;
}

struct GridRow {
    std::vector<GridCell> cells;
    std::vector<ExtraChars> extras;
    std::uint64_t stamp = 0;
    // Follows the row's content through scrolls (unlike its slot), so a
    // pending soft wrap can name the row it started on.
    std::uint32_t id = 0;
    // Cells from `extent` on are default blanks, so pushing and clearing a
    // short line touches only its start.
    std::uint16_t extent = 0;
    bool wrapped = false;

    void clear(std::uint32_t bg, std::uint64_t new_stamp);
    void set_width(std::uint16_t cols);
    // A cell's code points (at most kMaxCellChars), for readers.
    CellText text_of(const GridCell& cell) const;
    bool has_character() const;
    // Stores combining marks for a cell; reuses the slot the cell had.
    std::uint16_t store_extra(std::uint16_t old_extra, const char32_t* chars, std::size_t count);
    // Drops extras no cell refers to once they outnumber the cells.
    void compact_extras();
};

Cell to_cell(const GridRow& row, const GridCell& cell);

// One grid: rows in a ring. Logical row r lives in rows_[(base_ + r) % size].
class Grid {
public:
    Grid(std::uint16_t rows, std::uint16_t cols);

    std::uint16_t rows() const { return static_cast<std::uint16_t>(rows_.size()); }
    std::uint16_t cols() const { return cols_; }

    GridRow& row(std::uint16_t r) { return rows_[physical(r)]; }
    const GridRow& row(std::uint16_t r) const { return rows_[physical(r)]; }

    // Moves the rows of [top, bottom) up by `count` (count < bottom - top):
    // the top `count` rows come around to the bottom of the range, where
    // the caller clears them. A whole-grid range only turns the ring.
    void rotate_up(std::uint16_t top, std::uint16_t bottom, std::uint16_t count);
    // The reverse: the bottom `count` rows come around to the top.
    void rotate_down(std::uint16_t top, std::uint16_t bottom, std::uint16_t count);

    // Removes `count` rows from the top (their content is gone; the caller
    // copied what it keeps) and then sets the row count, adding blank rows or
    // cutting rows at the bottom; every row takes the new width.
    // Each row gets a fresh stamp from `stamps`.
    void reshape(std::uint16_t drop_top, std::uint16_t rows, std::uint16_t cols, std::uint64_t& stamps);

private:
    std::size_t physical(std::uint16_t r) const {
        std::size_t p = base_ + r;
        return p >= rows_.size() ? p - rows_.size() : p;
    }
    // Makes logical row 0 sit at rows_[0], so a part of the grid can be
    // rotated in place.
    void straighten();

    void number_new_rows(std::size_t from);

    std::vector<GridRow> rows_;
    std::size_t base_ = 0;
    std::uint32_t next_id_ = 1;
    std::uint16_t cols_;
};

}  // namespace vorlinth_terminal::detail
