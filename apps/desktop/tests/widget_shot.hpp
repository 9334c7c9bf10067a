#pragma once

#include <functional>

#include "desktop_test_support.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/style.hpp"

namespace vorlinth_desktop::testing {

// A small drawing read back in pixels: what `draw` paints on the panel
// colour (palette colour 1) in a headless window of its own, light or dark,
// at `zoom` physical pixels per point, and the rectangle it reports.
struct WidgetShot {
    ui_toolkit::Image image;
    kestrune_ui_kit::Palette palette{};
    ui_toolkit::Rect taken{};
};

inline WidgetShot widget_shot(const std::function<ui_toolkit::Rect(ui_toolkit::Ui&)>& draw, bool dark = false,
                              ui_toolkit::Vec2 size = {400, 60}, float zoom = 1) {
    auto platform = headless_app();
    platform->context().set_zoom(zoom);
    WidgetShot shot;
    const auto window = platform->open_window({.title = "widgets", .size = size * zoom}, [&](ui_toolkit::Ui& ui) {
        ui_toolkit::Style style = ui_toolkit::style(ui.ctx());
        if (style.visuals.dark_mode != dark) {
            style.visuals.dark_mode = dark;
            ui_toolkit::set_style(ui.ctx(), style);
        }
        shot.palette = kestrune_ui_kit::current_palette(ui.ctx());
        ui.painter().rect(ui.screen_rect(), 0, shot.palette.bg_panel);
        shot.taken = draw(ui);
    });
    platform->step(true);
    platform->step(true);
    shot.image = platform->screenshot(window, 1).value_or(ui_toolkit::Image{});
    platform->close_window(window);
    return shot;
}

}  // namespace vorlinth_desktop::testing
