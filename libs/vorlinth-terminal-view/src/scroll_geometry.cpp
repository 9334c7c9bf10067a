/*
 * Computes scroll offsets and the rectangles of the scroll bar, the indicator and the scroll
 * buttons. An offset counts rows up from the newest output, so 0 is the bottom and larger values
 * lie further back. The two functions that move the offset stop at 0 but set no upper limit, as
 * they are not given the scrollback length.
 */
#include "vorlinth_terminal_view/scroll_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace vorlinth_terminal_view {

std::size_t wheel_scroll_offset(std::size_t offset, float dy, float cell_height) {
    // With cells 20 high, a dy of 50 is 2.5 rows and rounds to 3. The lower bound of 1 keeps a
    // zero cell height out of the division.
    const double rows = std::round(static_cast<double>(dy) / std::max(1.0f, cell_height));
    // Converting NaN to an integer is undefined, so the offset is kept as it was.
    if (std::isnan(rows)) return offset;
    const double moved = static_cast<double>(offset) + rows;
    return moved <= 0 ? 0 : static_cast<std::size_t>(moved);
}

std::optional<AutoscrollStep> drag_autoscroll_step(float pointer_y, ui_toolkit::Rect text, std::size_t offset,
                                                   double now, double last_step) {
    const bool above = pointer_y < text.min.y;
    const bool below = pointer_y > text.max.y;
    // A pointer exactly on an edge counts as inside. The returned time has to come back as
    // last_step, or the steps are not spaced by the interval.
    if ((!above && !below) || now - last_step < kAutoscrollInterval) return std::nullopt;
    if (above) return AutoscrollStep{offset + 1, now};
    return AutoscrollStep{offset == 0 ? 0 : offset - 1, now};
}

ScrollBarRects scroll_bar_rects(ui_toolkit::Rect widget, ui_toolkit::Rect text, std::size_t scrollback_len,
                                std::size_t rows, std::size_t offset) {
    const float left = widget.max.x - 5;
    const float right = widget.max.x - 2;
    const ui_toolkit::Rect track{{left, text.min.y}, {right, text.max.y}};
    // At least 1, so an empty terminal does not divide by zero.
    const double total = static_cast<double>(std::max<std::size_t>(scrollback_len + rows, 1));
    const float height = text.height();
    // With a height of 400, 24 rows and 976 lines of scrollback, the share is 0.024 and gives 9.6,
    // which is raised to 20 so the thumb stays large enough to grab.
    const float thumb_height =
        std::max(height * static_cast<float>(std::clamp(static_cast<double>(rows) / total, 0.02, 1.0)), 20.0f);
    const std::size_t above = scrollback_len - std::min(offset, scrollback_len);
    // The raised thumb height would push the thumb past the end of the track: in the same example
    // offset 0 gives 390.4, which is capped at 380.
    const float top = std::min(text.min.y + height * static_cast<float>(static_cast<double>(above) / total),
                               text.max.y - thumb_height);
    return ScrollBarRects{track, ui_toolkit::Rect{{left, top}, {right, top + thumb_height}}};
}

ui_toolkit::Rect scroll_indicator_box(ui_toolkit::Rect widget, float text_width, bool search_open) {
    const float width = text_width + 16;
    const float right = widget.max.x - 12;
    const float top = widget.min.y + (search_open ? 52.0f : 8.0f);
    return ui_toolkit::Rect{{right - width, top}, {right, top + 22}};
}

ui_toolkit::Rect scroll_buttons_box(ui_toolkit::Rect widget) {
    const float left = std::max(widget.max.x - 12 - 60, widget.min.x);
    const float top = std::max(widget.max.y - 8 - 28, widget.min.y);
    return ui_toolkit::Rect::from_min_size({left, top}, {60, 28});
}

bool scroll_buttons_shown(std::size_t offset, std::size_t scrollback_len, bool covers_text) {
    // Once scrolled up, the buttons show even over text, since they are the way back down.
    if (offset != 0) return true;
    return scrollback_len != 0 && !covers_text;
}

}  // namespace vorlinth_terminal_view
