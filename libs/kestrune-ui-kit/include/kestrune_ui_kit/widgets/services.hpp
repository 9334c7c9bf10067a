#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui_toolkit/geometry.hpp"

namespace kestrune_ui_kit {

// The written form of a keyboard shortcut normalised: modifier names in
// their usual spelling, single characters upper-cased, "++" for the plus key.
std::string shortcut_label(std::string_view text);

// Points of an arc glyph: one per step i in [first, last], at the start
// angle plus i / 24 of three quarters of a turn.
std::vector<ui_toolkit::Vec2> arc_points(ui_toolkit::Vec2 centre, float radius, float start_angle, std::uint8_t first,
                                         std::uint8_t last);

// Removes every notice whose id equals `id`, keeping the order of the others.
template <class Notice>
void remove_notice(std::vector<Notice>& notices, std::string_view id) {
    std::erase_if(notices, [id](const Notice& n) { return n.id == id; });
}

}  // namespace kestrune_ui_kit
