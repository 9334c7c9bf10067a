// The monitor miniature and the vertical separator of the workspace settings.
#include "vorlinth_desktop/workspace/monitor_preview.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "kestrune_ui_kit/themes/palette.hpp"

namespace vorlinth_desktop {

// Draws a small numbered map of the monitors, and a vertical separator line. monitor_preview_rects
// does the geometry without painting: it finds the box around all monitors, picks one scale that
// fits it into the strip, and returns the rectangles in input order. monitor_layout_preview
// reserves the strip, calls it and paints the result, so the number in a box is the monitor's
// position in the list plus one.
std::vector<ui_toolkit::Rect> monitor_preview_rects(ui_toolkit::Rect strip,
                                                    std::span<const ui_toolkit::PixelRect> monitors) {
    std::vector<ui_toolkit::Rect> out;
    if (monitors.empty()) return out;
    // 64-bit edges: a monitor at the far end of the 32-bit range still has
    // its right and bottom edge.
    std::int64_t left = monitors.front().x, top = monitors.front().y;
    std::int64_t right = left + monitors.front().width, bottom = top + monitors.front().height;
    for (const ui_toolkit::PixelRect& m : monitors) {
        left = std::min<std::int64_t>(left, m.x);
        top = std::min<std::int64_t>(top, m.y);
        right = std::max<std::int64_t>(right, static_cast<std::int64_t>(m.x) + m.width);
        bottom = std::max<std::int64_t>(bottom, static_cast<std::int64_t>(m.y) + m.height);
    }
    // At least 1, so monitors without any size cannot cause a division by zero.
    const double box_w = static_cast<double>(std::max<std::int64_t>(right - left, 1));
    const double box_h = static_cast<double>(std::max<std::int64_t>(bottom - top, 1));
    // The smaller ratio keeps proportions. Two 1920x1080 monitors side by side make a 3840x1080
    // box; in a 300x108 strip the ratios are 0.078 and 0.1, so 0.078 wins and the second monitor
    // starts 150 from the left.
    const double scale = std::min(static_cast<double>(strip.width()) / box_w, static_cast<double>(strip.height()) / box_h);
    out.reserve(monitors.size());
    for (const ui_toolkit::PixelRect& m : monitors) {
        const auto at = [&](double offset, float origin) {
            return origin + static_cast<float>(offset * scale);
        };
        // Offsets are taken from the box corner, so monitors at negative positions still land
        // inside the strip, and spare room stays at the right or bottom.
        const ui_toolkit::Rect scaled{
            {at(static_cast<double>(m.x - left), strip.min.x), at(static_cast<double>(m.y - top), strip.min.y)},
            {at(static_cast<double>(m.x - left) + m.width, strip.min.x),
             at(static_cast<double>(m.y - top) + m.height, strip.min.y)}};
        // The negative expansion shrinks the box on its sides, which leaves a gap between touching
        // monitors.
        out.push_back(scaled.expand(-kMonitorPreviewInset));
    }
    return out;
}

ui_toolkit::Rect monitor_layout_preview(ui_toolkit::Ui& ui, std::span<const ui_toolkit::PixelRect> monitors) {
    // No monitors: an empty rectangle is returned and no room is reserved.
    if (monitors.empty()) return {};
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect strip = ui.allocate({ui.available().width(), kMonitorPreviewHeight});
    auto painter = ui.painter();
    const std::vector<ui_toolkit::Rect> rects = monitor_preview_rects(strip, monitors);
    for (std::size_t n = 0; n < rects.size(); ++n) {
        const ui_toolkit::Rect& r = rects[n];
        painter.rect(r, 8, palette.bg_inset, {1, palette.border, ui_toolkit::StrokeKind::Inside});
        auto number =
            ui.layout(ui_toolkit::TextJob::simple(std::to_string(n + 1), {.size = 13, .color = palette.text}));
        const ui_toolkit::Vec2 c = r.center();
        painter.text({c.x - number->size.x / 2, c.y - number->size.y / 2}, number);
    }
    return strip;
}

ui_toolkit::Rect vertical_separator(ui_toolkit::Ui& ui) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect space = ui.allocate({1, 20});
    const float x = space.center().x;
    ui.painter().line({x, space.min.y}, {x, space.max.y}, {1, palette.separator});
    return space;
}

}  // namespace vorlinth_desktop
