#pragma once

#include <cstddef>
#include <optional>

#include "ui_toolkit/geometry.hpp"

namespace vorlinth_terminal_view {

// The scroll offset after a wheel turn of `dy` points (positive towards older
// lines): whole rows, rounded, never below 0 (the screen clamps the top).
std::size_t wheel_scroll_offset(std::size_t offset, float dy, float cell_height);

inline constexpr double kAutoscrollInterval = 0.05;  // seconds per line

// One step of drag auto-scroll while the pointer is above or below the text
// area: the new offset, or none when the pointer is inside it or the last
// step was less than 50 ms ago.
struct AutoscrollStep {
    std::size_t offset = 0;
    double time = 0.0;
};
std::optional<AutoscrollStep> drag_autoscroll_step(float pointer_y, ui_toolkit::Rect text, std::size_t offset,
                                                   double now, double last_step);

// The scroll bar's track and thumb at the widget's right edge.
struct ScrollBarRects {
    ui_toolkit::Rect track;
    ui_toolkit::Rect thumb;
};
ScrollBarRects scroll_bar_rects(ui_toolkit::Rect widget, ui_toolkit::Rect text, std::size_t scrollback_len,
                                std::size_t rows, std::size_t offset);

// The scroll-position indicator's box for a text `text_width` wide: at the
// top right, lower while the search bar is open.
ui_toolkit::Rect scroll_indicator_box(ui_toolkit::Rect widget, float text_width, bool search_open);

// The overlay holding the to-top and to-bottom buttons, bottom right.
ui_toolkit::Rect scroll_buttons_box(ui_toolkit::Rect widget);

// Whether the scroll buttons are drawn at `offset` rows back in a scrollback
// of `scrollback_len` rows. Not while both would be disabled (the alternate
// screen of a full-screen program keeps no scrollback), and not on the live
// screen over its text (`covers_text`: the last rows of htop or vim, a
// prompt at the bottom); once scrolled back they always show.
bool scroll_buttons_shown(std::size_t offset, std::size_t scrollback_len, bool covers_text);

}  // namespace vorlinth_terminal_view
