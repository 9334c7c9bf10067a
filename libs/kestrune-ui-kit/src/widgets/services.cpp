/*
 * Formats keyboard shortcuts for display and computes points along an arc. A shortcut is split at
 * its plus signs, each piece is put into its display spelling, and the pieces are joined again in
 * their given order.
 */
#include "kestrune_ui_kit/widgets/services.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "text/ascii.hpp"

namespace kestrune_ui_kit {
std::string shortcut_label(std::string_view text) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        std::size_t plus = text.find('+', start);
        // A trailing plus leaves start at the end of the text, where substr still gives an empty
        // piece; "ctrl++" thus splits into "ctrl" and two empty pieces and ends as "Ctrl++".
        pieces.push_back(text.substr(start, plus == std::string_view::npos ? plus : plus - start));
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> modifiers = {{
        {"ctrl", "Ctrl"},
        {"control", "Ctrl"},
        {"alt", "Alt"},
        {"shift", "Shift"},
        {"cmd", "Cmd"},
        {"command", "Cmd"},
        {"win", "Win"},
        {"meta", "Win"},
        {"super", "Win"},
    }};
    std::vector<std::string> out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::string_view p = pieces[i];
        if (p.empty()) {
            // Two empty pieces in a row are the plus key itself.
            if (i + 1 < pieces.size() && pieces[i + 1].empty()) {
                out.emplace_back("+");
                ++i;
            }
            // A lone empty piece is dropped, so "ctrl+" gives "Ctrl".
            continue;
        }
        const std::string lower = ascii_lower(p);
        auto m = std::find_if(modifiers.begin(), modifiers.end(), [&](const auto& e) { return e.first == lower; });
        if (m != modifiers.end()) {
            out.emplace_back(m->second);
        } else if (p.size() == 1) {
            // The cast matters because toupper is undefined for negative char values.
            out.emplace_back(1, static_cast<char>(std::toupper(static_cast<unsigned char>(p[0]))));
        } else {
            // Longer names keep their spelling: "f5" stays "f5".
            out.emplace_back(p);
        }
    }
    std::string joined;
    for (std::size_t i = 0; i < out.size(); ++i)
        joined += (i ? "+" : "") + out[i];
    return joined;
}

std::vector<ui_toolkit::Vec2> arc_points(ui_toolkit::Vec2 centre, float radius, float start_angle, std::uint8_t first,
                                         std::uint8_t last) {
    std::vector<ui_toolkit::Vec2> out;
    // Both ends are included, and first above last gives no points. The wider counter lets the
    // loop end even when last is 255.
    for (unsigned i = first; i <= last; ++i) {
        // 24 steps cover three quarters of a turn, so each step is 11.25 degrees and step 24 lies
        // 270 degrees past the start.
        const float theta = start_angle + static_cast<float>(i) / 24.0f * 2.0f * std::numbers::pi_v<float> * 0.75f;
        out.push_back(centre + ui_toolkit::Vec2{std::cos(theta), std::sin(theta)} * radius);
    }
    return out;
}

}  // namespace kestrune_ui_kit
