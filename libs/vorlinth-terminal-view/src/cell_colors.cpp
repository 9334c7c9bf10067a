/*
 * Turns a cell's colour attributes and the theme into the colours that get painted. A cell colour
 * is first resolved to RGBA, through the 256-colour table where it is an index; inverse video then
 * swaps the roles of text and background, and bright bold shifts the text colour last, against the
 * background that results. Neighbouring cells of one background are joined into runs. Contrast
 * choices all rest on relative luminance.
 */
#include "vorlinth_terminal_view/cell_colors.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vorlinth_terminal_view {
namespace {

using vorlinth_terminal::Cell;
using vorlinth_terminal::CellColor;
using vorlinth_terminal::TerminalColors;

// The clamp comes before the cast because converting an out-of-range double to an integer is
// undefined; the cast drops the fraction, so callers round first.
std::uint8_t clamp_channel(double value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
}

// Cube steps of the 256-colour table: 0, then 95, 135, 175, 215, 255.
std::uint8_t cube_level(int step) {
    return static_cast<std::uint8_t>(step == 0 ? 0 : 55 + 40 * step);
}

// The first 16 entries come from the theme, the next 216 are a 6x6x6 cube with red as the highest
// digit, the last 24 a grey ramp. Index 208 gives i = 192, digits 5, 2, 0 and so (255, 135, 0);
// index 255 gives grey 238.
Rgba indexed_color(std::uint8_t index, const TerminalColors& colors) {
    if (index < 16) return colors.palette[index];
    if (index < 232) {
        const int i = index - 16;
        return Rgba{cube_level(i / 36), cube_level((i / 6) % 6), cube_level(i % 6), 255};
    }
    const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return Rgba{grey, grey, grey, 255};
}

// Relative luminance (sRGB), 0 to 1.
double luminance(Rgba color) {
    const auto linear = [](std::uint8_t channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.r) + 0.7152 * linear(color.g) + 0.0722 * linear(color.b);
}

// Whether black stands out more than white on `background` (a light one).
bool black_stands_out(Rgba background) {
    // Contrast against black is (L + 0.05) / 0.05, against white 1.05 / (L + 0.05).
    const double l = luminance(background);
    // The two contrasts meet at a luminance of about 0.18; a tie goes to black.
    return (l + 0.05) / 0.05 >= 1.05 / (l + 0.05);
}

constexpr std::size_t kBrightYellow = 11;
constexpr Rgba kOpaqueBlack{0, 0, 0, 255};
constexpr Rgba kOpaqueWhite{255, 255, 255, 255};
// How far bright bold moves a colour towards black or white.
constexpr double kBoldShare = 0.3;

}  // namespace

SearchMatchColors search_match_colors(const TerminalColors& colors) {
    Rgba background = colors.palette[kBrightYellow];
    background.a = 255;
    return {background, black_stands_out(background) ? kOpaqueBlack : kOpaqueWhite};
}

ui_toolkit::Color to_ui_color(Rgba color) {
    return ui_toolkit::Color{color.r, color.g, color.b, color.a};
}

// `foreground` matters only for the Default kind, where it picks which theme colour stands in.
Rgba resolve_cell_color(CellColor color, const TerminalColors& colors, bool foreground) {
    switch (color.kind()) {
        case CellColor::Kind::Indexed:
            return indexed_color(color.index(), colors);
        case CellColor::Kind::Rgb:
            return Rgba{color.red(), color.green(), color.blue(), 255};
        case CellColor::Kind::Default:
            break;
    }
    return foreground ? colors.foreground : colors.background;
}

Rgba bold_text_color(Rgba color, Rgba background) {
    // Away from the background: towards black for text darker than it.
    const double text = luminance(color);
    const double behind = luminance(background);
    // With equal luminance there is no direction away from the background, so the pole with the
    // better contrast is taken.
    const bool darker = text == behind ? black_stands_out(background) : text < behind;
    const Rgba toward = darker ? kOpaqueBlack : kOpaqueWhite;
    const auto mix = [](std::uint8_t channel, std::uint8_t pole) {
        // Channel 100 becomes 70 towards black, 101 becomes 147 towards white. Both poles have
        // alpha 255, so opaque colours stay opaque.
        return clamp_channel(std::round((1 - kBoldShare) * channel + kBoldShare * pole));
    };
    return Rgba{mix(color.r, toward.r), mix(color.g, toward.g), mix(color.b, toward.b), mix(color.a, toward.a)};
}

Rgba cell_background(const Cell& cell, const TerminalColors& colors) {
    // The flag follows the attribute, not the place it is painted: an inverse cell with a default
    // text colour gets the theme's foreground behind it.
    return cell.inverse ? resolve_cell_color(cell.fg, colors, true) : resolve_cell_color(cell.bg, colors, false);
}

Rgba cell_text_color(const Cell& cell, const TerminalColors& colors, bool bright_bold) {
    const Rgba base =
        cell.inverse ? resolve_cell_color(cell.bg, colors, false) : resolve_cell_color(cell.fg, colors, true);
    return bright_bold && cell.bold ? bold_text_color(base, cell_background(cell, colors)) : base;
}

std::vector<BackgroundRun> background_runs(std::span<const Cell> row, std::size_t cols, const TerminalColors& colors) {
    std::vector<BackgroundRun> runs;
    std::optional<BackgroundRun> open;
    const auto close = [&] {
        if (open) runs.push_back(*open);
        open.reset();
    };
    for (std::size_t col = 0; col < cols; ++col) {
        if (col >= row.size()) {
            close();
            continue;
        }
        // The right half of a wide character takes its left half's colours, so that one glyph
        // never stands on two backgrounds.
        const Cell& owner = row[col].wide_continuation && col > 0 ? row[col - 1] : row[col];
        const Rgba color = cell_background(owner, colors);
        // Cells in the theme's background get no run and end the open one. Colours default, red,
        // red, blue give the runs 1 to 2 and 3 to 3.
        if (color == colors.background) {
            close();
            continue;
        }
        if (open && open->color == color && open->last + 1 == col) {
            open->last = col;
            continue;
        }
        close();
        open = BackgroundRun{col, col, color};
    }
    close();
    return runs;
}

}  // namespace vorlinth_terminal_view
