#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/settings/settings_blocks.hpp"

namespace kestrune_ui_kit::settings {

struct NavPage {
    std::string title;
    IconCallback icon;  // paints the page's icon into a square in a colour
};

enum class BadgeTone : std::uint8_t { Accent, Warning, Danger, Success };

struct NavBadge {
    std::string text;
    std::size_t page = 0;
    BadgeTone tone = BadgeTone::Accent;
};

ui_toolkit::Color badge_color(const SettingsColors& colors, BadgeTone tone);
// The badge's fill: its colour with every channel, alpha too, at 12 %.
ui_toolkit::Color badge_fill(ui_toolkit::Color color);

// The body's areas around the dialog body's rectangle (which it paints beyond
// up to the dialog's edges).
struct BodyAreas {
    ui_toolkit::Rect nav_panel;
    ui_toolkit::Rect nav_content;
    ui_toolkit::Rect page_column;
    ui_toolkit::Rect footer;
};
BodyAreas body_areas(ui_toolkit::Rect body);

inline constexpr float nav_entry_width = 219;
inline constexpr float nav_entry_height = 34;
inline constexpr float nav_entry_gap = 2;
inline constexpr float nav_separator_height = 15;

// The list's full height for `pages` entries, and whether it must scroll in
// `available` points (half a point of slack absorbs rounding).
float nav_list_height(std::size_t pages, bool separator);
bool nav_list_scrolls(float list_height, float available);

// The label's room: up to 8 before the badge, or 174 without one.
float nav_label_width(float entry_left, std::optional<float> badge_left);

// Paints a badge at `x` (its left edge, or its right edge when right-aligned)
// centred on `center_y`; returns its rectangle.
ui_toolkit::Rect nav_badge(ui_toolkit::Ui& ui, const SettingsColors& colors, float x, float center_y,
                           std::string_view text, ui_toolkit::Color color, bool right_aligned);

// One navigation entry, 219 by 34, taken from the ui.
ui_toolkit::Response nav_item(ui_toolkit::Ui& ui, const SettingsColors& colors, const NavPage& page, bool selected,
                              bool dimmed, const NavBadge* badge);

}  // namespace kestrune_ui_kit::settings
