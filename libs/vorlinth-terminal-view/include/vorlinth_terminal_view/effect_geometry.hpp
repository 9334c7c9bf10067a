#pragma once

#include <cstdint>
#include <vector>

#include "ui_toolkit/geometry.hpp"

namespace vorlinth_terminal_view {

enum class TerminalEffect : std::uint8_t { Off = 0, Glow = 1, Crt = 2 };

// Glow and crt both draw each glyph twice more, 0.8 points to either side,
// in the text colour at 28 %.
inline constexpr float kGlowShift = 0.8f;
ui_toolkit::Color glow_color(ui_toolkit::Color text);

// The crt effect's scan lines: the top of each 2-point line, every 4 points
// from the text top, drifting down 6 points a second.
std::vector<float> crt_scan_line_tops(ui_toolkit::Rect text, double time);

// The width of the crt frame's dark band along each edge.
float crt_band(ui_toolkit::Rect text);

}  // namespace vorlinth_terminal_view
