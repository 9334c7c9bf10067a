#include "vorlinth_terminal_view/cell_colors.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "terminal_test_colors.hpp"

namespace vorlinth_terminal_view {
namespace {

using vorlinth_terminal::Cell;
using vorlinth_terminal::CellColor;
using vorlinth_terminal::TerminalColors;

TEST(CellColorsTest, ResolvesEveryKindOfCellColour) {
    const TerminalColors colors = test_terminal_colors();
    struct Case {
        CellColor color;
        bool foreground;
        Rgba want;
    };
    const std::vector<Case> cases{
        {CellColor{}, true, colors.foreground},
        {CellColor{}, false, colors.background},
        {CellColor::indexed(9), true, colors.palette[9]},
        {CellColor::indexed(16), true, Rgba{0, 0, 0, 255}},
        {CellColor::indexed(196), true, Rgba{255, 0, 0, 255}},
        {CellColor::indexed(231), false, Rgba{255, 255, 255, 255}},
        {CellColor::indexed(67), true, Rgba{95, 135, 175, 255}},
        {CellColor::indexed(232), true, Rgba{8, 8, 8, 255}},
        {CellColor::indexed(244), true, Rgba{128, 128, 128, 255}},
        {CellColor::indexed(255), true, Rgba{238, 238, 238, 255}},
        {CellColor::rgb(1, 2, 3), false, Rgba{1, 2, 3, 255}},
    };
    for (const Case& c : cases) {
        const Rgba got = resolve_cell_color(c.color, colors, c.foreground);
        EXPECT_EQ(got, c.want) << "bits " << c.color.bits() << " fg " << c.foreground;
    }
}

TEST(CellColorsTest, FadedThemeColourScalesEveryChannel) {
    // A search match's background: the cursor colour at 45 %.
    EXPECT_EQ(to_ui_color(Rgba{100, 200, 40, 255}).faded(0.45f), (ui_toolkit::Color{45, 90, 18, 115}));
}

TEST(CellColorsTest, InverseSwapsTextAndBoxAndBrightBoldLightensOnlyBold) {
    const TerminalColors colors = test_terminal_colors();
    Cell inverse;
    inverse.inverse = true;
    EXPECT_EQ(cell_background(inverse, colors), colors.foreground);
    EXPECT_EQ(cell_text_color(inverse, colors, false), colors.background);

    Cell bold;
    bold.bold = true;
    bold.fg = CellColor::rgb(100, 0, 200);
    EXPECT_EQ(cell_text_color(bold, colors, false), (Rgba{100, 0, 200, 255}));
    EXPECT_EQ(cell_text_color(bold, colors, true), (Rgba{147, 77, 217, 255}));
    bold.bold = false;
    EXPECT_EQ(cell_text_color(bold, colors, true), (Rgba{100, 0, 200, 255}));
}

TEST(CellColorsTest, BackgroundRunsJoinEqualColoursAndSkipTheThemeBackground) {
    const TerminalColors colors = test_terminal_colors();
    std::vector<Cell> row(8);
    const CellColor red = CellColor::rgb(255, 0, 0);
    row[1].bg = red;
    row[2].bg = red;
    row[3].bg = CellColor::indexed(196);  // same colour by another name: joins
    row[5].bg = red;                      // wide character: its right half takes its colour
    row[5].wide = true;
    row[6].wide_continuation = true;
    row[6].bg = CellColor::rgb(0, 0, 255);

    const auto runs = background_runs(row, 10, colors);  // columns 8 and 9 are missing
    const std::vector<BackgroundRun> want{
        {1, 3, Rgba{255, 0, 0, 255}},
        {5, 6, Rgba{255, 0, 0, 255}},
    };
    EXPECT_EQ(runs, want);

    std::vector<Cell> inverse_row(3);
    inverse_row[1].inverse = true;
    const std::vector<BackgroundRun> inverse_want{{1, 1, colors.foreground}};
    EXPECT_EQ(background_runs(inverse_row, 3, colors), inverse_want);
}

// A search match stands out in every theme of the catalogue: its text and
// background differ by a contrast of at least 4.5 (WCAG's for text), and the
// background is not the page's own.
TEST(CellColorsTest, SearchMatchesStandOutInEveryTheme) {
    const auto luminance = [](Rgba c) {
        const auto linear = [](std::uint8_t channel) {
            const double v = channel / 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
    };
    const auto contrast = [&](Rgba a, Rgba b) {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    for (const auto& theme : vorlinth_terminal::terminal_theme_catalogue()) {
        const SearchMatchColors match = search_match_colors(theme.colors);
        EXPECT_GE(contrast(match.text, match.background), 4.5) << theme.id;
        EXPECT_NE(match.background, theme.colors.background) << theme.id;
    }
}

}  // namespace
}  // namespace vorlinth_terminal_view
