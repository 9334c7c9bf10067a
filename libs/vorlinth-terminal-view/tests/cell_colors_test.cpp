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

// The contrast ratio of two colours by their relative luminance (WCAG),
// 1 to 21.
double cell_colors_contrast(Rgba a, Rgba b) {
    const auto luminance = [](Rgba c) {
        const auto linear = [](std::uint8_t channel) {
            const double v = channel / 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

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

// Bright bold moves a bold cell's colour 30 % away from the cell's
// background: towards white for light text on a dark screen, towards black
// for dark text on a light one (the Light theme, a dark theme's reversed
// screen, an inverse cell), so bold never reads fainter than plain text.
TEST(CellColorsTest, BrightBoldMovesTowardsTheStrongerContrast) {
    const auto rgb = [](std::uint32_t v) {
        return Rgba{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v),
                    255};
    };
    struct Case {
        const char* name;
        Rgba foreground;
        Rgba background;
        bool inverse;
        Rgba want;
    };
    const Case cases[] = {
        {"dark screen", rgb(0xd8dadf), rgb(0x16181d), false, Rgba{228, 229, 233, 255}},
        {"the dark theme's reversed screen", rgb(0x16181d), rgb(0xd8dadf), false, Rgba{15, 17, 20, 255}},
        {"the Light theme", rgb(0x1f2328), rgb(0xfafafa), false, Rgba{22, 25, 28, 255}},
        {"an inverse cell on a dark screen", rgb(0xd8dadf), rgb(0x16181d), true, Rgba{15, 17, 20, 255}},
        {"an inverse cell on a light screen", rgb(0x1f2328), rgb(0xfafafa), true, Rgba{252, 252, 252, 255}},
        {"dark text on mid grey", rgb(0x202020), rgb(0x808080), false, Rgba{22, 22, 22, 255}},
        {"light text on mid grey (Solarized Light reversed)", rgb(0xfdf6e3), rgb(0x657b83), false,
         Rgba{254, 249, 235, 255}},
    };
    for (const Case& c : cases) {
        TerminalColors colors = test_terminal_colors();
        colors.foreground = c.foreground;
        colors.background = c.background;
        Cell bold;
        bold.bold = true;
        bold.inverse = c.inverse;
        EXPECT_EQ(cell_text_color(bold, colors, true), c.want) << c.name;
        bold.bold = false;
        EXPECT_EQ(cell_text_color(bold, colors, true), c.inverse ? c.background : c.foreground) << c.name;
    }
}

// In every theme of the catalogue, on its screen and on its reversed one
// (DECSCNM), bold default text stands out at least as much as plain text.
TEST(CellColorsTest, BoldIsNeverFainterThanPlainTextInAnyTheme) {
    Cell bold;
    bold.bold = true;
    for (const auto& theme : vorlinth_terminal::terminal_theme_catalogue()) {
        for (const bool reversed : {false, true}) {
            TerminalColors colors = theme.colors;
            if (reversed) std::swap(colors.foreground, colors.background);
            const double plain = cell_colors_contrast(colors.foreground, colors.background);
            EXPECT_GE(cell_colors_contrast(cell_text_color(bold, colors, true), colors.background), plain)
                << theme.id << (reversed ? " reversed" : "");
        }
    }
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
    for (const auto& theme : vorlinth_terminal::terminal_theme_catalogue()) {
        const SearchMatchColors match = search_match_colors(theme.colors);
        EXPECT_GE(cell_colors_contrast(match.text, match.background), 4.5) << theme.id;
        EXPECT_NE(match.background, theme.colors.background) << theme.id;
    }
}

}  // namespace
}  // namespace vorlinth_terminal_view
