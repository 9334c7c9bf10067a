/*
 * Sizes and colors the glow and CRT effects from the text rectangle and the time alone, with no
 * state kept between frames.
 */
#include "vorlinth_terminal_view/effect_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace vorlinth_terminal_view {

ui_toolkit::Color glow_color(ui_toolkit::Color text) {
    return text.faded(0.28f);
}

std::vector<float> crt_scan_line_tops(ui_toolkit::Rect text, double time) {
    std::vector<float> tops;
    const double drift = std::fmod(time * 6.0, 4.0);
    // fmod keeps the sign of its input, so a negative drift is shifted into the 0 to 4 range; at
    // time 1.0 the first line sits 2 below the top.
    for (double y = text.min.y + (drift < 0 ? drift + 4.0 : drift); y < text.max.y; y += 4.0)
        tops.push_back(static_cast<float>(y));
    return tops;
}

float crt_band(ui_toolkit::Rect text) {
    return std::min(std::min(text.width(), text.height()) * 0.12f, 90.0f);
}

}  // namespace vorlinth_terminal_view
