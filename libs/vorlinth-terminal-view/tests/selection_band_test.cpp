/*
 * Checks which columns of one row a selection highlights, given the range, the block flag, the
 * row's cells and the screen width. Spans include both ends, and a row outside the range gives
 * none.
 */
#include "vorlinth_terminal_view/selection_band.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vorlinth_terminal_view {
namespace {

using vorlinth_terminal::Cell;
using vorlinth_terminal::SelectionRange;

TEST(SelectionBandTest, LinearAndBlockBands) {
    // Ten narrow cells, so the spans below come from the range and the width alone.
    const std::vector<Cell> plain(10);
    const SelectionRange range{{5, 3}, {7, 6}};
    struct Case {
        bool block;
        std::uint64_t line;
        std::optional<ColumnSpan> want;
    };
    const std::vector<Case> cases{
        {false, 4, std::nullopt},     {false, 5, ColumnSpan{3, 9}}, {false, 6, ColumnSpan{0, 9}},
        {false, 7, ColumnSpan{0, 6}}, {false, 8, std::nullopt},     {true, 5, ColumnSpan{3, 6}},
        {true, 6, ColumnSpan{3, 6}},  {true, 7, ColumnSpan{3, 6}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(selection_band(range, c.block, c.line, plain, 10), c.want) << c.block << " " << c.line;
}

TEST(SelectionBandTest, WideCharacterAtTheEndIsHighlightedWhole) {
    std::vector<Cell> row(10);
    row[6].wide = true;
    row[7].wide_continuation = true;
    // The range ends at column 6, the first half of a wide character, so the band grows by one
    // column to cover its second half at 7.
    EXPECT_EQ(selection_band({{0, 2}, {0, 6}}, false, 0, row, 10), (ColumnSpan{2, 7}));

    // Not past the last column, even when the row claims a wide cell there.
    row[9].wide = true;
    EXPECT_EQ(selection_band({{0, 2}, {0, 9}}, false, 0, row, 10), (ColumnSpan{2, 9}));
    // A row shorter than the band's end.
    EXPECT_EQ(selection_band({{0, 0}, {0, 15}}, false, 0, std::vector<Cell>(3), 10), (ColumnSpan{0, 9}));
}

}  // namespace
}  // namespace vorlinth_terminal_view
