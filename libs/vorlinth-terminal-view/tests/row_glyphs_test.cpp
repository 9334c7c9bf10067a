/*
 * Follows a terminal row through its two steps towards painting. Cells first become glyph entries,
 * which carry the colours chosen for keywords and search matches; the entries then become a grid
 * row with one cell per column, from which the glow row is derived. Wide characters matter most
 * here, because an entry's index and its column differ after one.
 */
#include "vorlinth_terminal_view/row_glyphs.hpp"
#include "vorlinth_terminal_view/terminal_paint.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal_test_colors.hpp"
#include "vorlinth_terminal_view/cell_colors.hpp"

namespace vorlinth_terminal_view {
namespace {

using vorlinth_terminal::Cell;
using vorlinth_terminal::CellColor;
using vorlinth_terminal::TerminalColors;

// Builds one cell per code point and sets no width flags, so a test with a wide character must
// leave a place after it and mark both halves itself.
std::vector<Cell> cells_of(std::u32string_view text) {
    std::vector<Cell> row;
    for (char32_t c : text) {
        Cell cell;
        // A space stays a default cell with no characters, the form in which blanks reach the code
        // under test.
        if (c != U' ') {
            cell.text.chars[0] = c;
            cell.text.count = 1;
        }
        row.push_back(cell);
    }
    return row;
}

TEST(RowGlyphsTest, KeywordsColourOnlyDefaultForegroundWords) {
    const TerminalColors colors = test_terminal_colors();
    auto row = cells_of(U"ERROR: errors error");
    // Columns 14 to 18 hold the last word. Its palette entry 1 differs from entry 9, used for the
    // keyword, so the two sources of red can be told apart.
    for (std::size_t c = 14; c < 19; ++c)
        row[c].fg = CellColor::indexed(1);  // an explicit red "error"
    const auto entries = row_glyph_entries(row, 19, colors, {.keyword_highlight = true});
    ASSERT_EQ(entries.size(), 19u);
    const auto red = to_ui_color(colors.palette[9]);
    for (std::size_t c = 0; c < 5; ++c)
        EXPECT_EQ(entries[c].format.color, red) << c;
    EXPECT_EQ(entries[5].format.color, to_ui_color(colors.foreground));  // ':'
    // A keyword inside a longer word must not match.
    for (std::size_t c = 7; c < 13; ++c)
        EXPECT_NE(entries[c].format.color, red);                          // "errors"
    EXPECT_EQ(entries[14].format.color, to_ui_color(colors.palette[1]));  // kept its own colour

    // Same row with default options: without the highlight flag the keyword keeps the plain
    // foreground.
    const auto plain = row_glyph_entries(row, 19, colors, {});
    EXPECT_EQ(plain[0].format.color, to_ui_color(colors.foreground));
}

TEST(RowGlyphsTest, WideCellsAndSearchMatches) {
    const TerminalColors colors = test_terminal_colors();
    std::vector<Cell> row = cells_of(U"a한  Ab");
    row[1].wide = true;
    // Takes the place of the first of the two spaces, as the right half of the wide character.
    row[2] = Cell{};
    row[2].wide_continuation = true;
    const ui_toolkit::Color hit{1, 2, 3, 4};
    const ui_toolkit::Color ink{5, 6, 7, 255};
    const auto entries =
        row_glyph_entries(row, 6, colors, {.search_query = "ab", .search_background = hit, .search_text = ink});
    // Six columns give five entries, since the right half gets none of its own. From here on the
    // index lags the column by one: entry 2 is column 3.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[1].text, "한");
    EXPECT_EQ(entries[1].width, 2);
    EXPECT_EQ(entries[2].col, 3);
    EXPECT_EQ(entries[2].text, " ");
    EXPECT_EQ(entries[3].format.background, hit);  // "Ab" matches without regard to case
    EXPECT_EQ(entries[4].format.background, hit);
    EXPECT_EQ(entries[4].format.color, ink) << "a match's text in the match's colour";
    EXPECT_EQ(entries[0].format.background, ui_toolkit::Color::transparent());
    EXPECT_NE(entries[0].format.color, ink);
}

TEST(RowGlyphsTest, AGridRowKeepsEveryGlyphOnItsColumn) {
    const TerminalColors colors = test_terminal_colors();
    std::vector<Cell> row = cells_of(U"a한 b  ");
    row[1].wide = true;
    row[2] = Cell{};
    row[2].wide_continuation = true;
    row[0].underline = true;
    const ui_toolkit::Color hit{1, 2, 3, 255};
    const auto entries = row_glyph_entries(row, 6, colors, {.search_query = "a", .search_background = hit});
    RowPaintSetup setup{.cell_width = 8, .cell_height = 16, .colors = &colors};
    // Unlike the entries, the grid row has a cell for the right half again, so index and column
    // agree: "b" is entry 2 but cell 3.
    const ui_toolkit::GridRowJob job = grid_row_of(entries, 6, setup);
    ASSERT_EQ(job.cells.size(), 6u) << "one cell per column";
    EXPECT_EQ(job.cells[0].style.background, hit);
    EXPECT_TRUE(job.cells[0].style.underline);
    EXPECT_EQ(job.cells[1].width, 2);
    EXPECT_EQ(job.cells[2].width, 0) << "the wide character's right half";
    EXPECT_EQ(job.cells[3].text, "b");
    EXPECT_EQ(job.cells[4].text, "") << "a blank draws nothing";
    EXPECT_EQ(job.cell_width, 8);

    // The glow copy keeps the glyphs' colours, faded, and drops backgrounds and underlines.
    const ui_toolkit::GridRowJob glow = glow_row_of(job);
    EXPECT_EQ(glow.cells[0].style.background, ui_toolkit::Color::transparent());
    EXPECT_FALSE(glow.cells[0].style.underline);
    EXPECT_EQ(glow.cells[3].style.color, job.cells[3].style.color.faded(0.28f));
}

}  // namespace
}  // namespace vorlinth_terminal_view
