/*
 * Draws a sample logo in a hidden window of the given application, takes a screenshot of it and
 * returns it as PNG bytes. If the screenshot or the encoding fails the result is an empty vector,
 * so callers should check for that before decoding.
 */
#pragma once

#include <vector>

#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit::testing {

// A logo of the program's shape: 680 x 160, a mark and the name on a
// transparent background with margins around them, as PNG bytes.
inline std::vector<std::uint8_t> make_logo_png(ui_toolkit::Application& app, bool dark) {
    using ui_toolkit::Color;
    using ui_toolkit::Vec2;
    const Color ink = dark ? Color::rgb(242, 239, 250) : Color::rgb(30, 26, 43);
    auto w =
        app.open_window({.title = "logo", .size = {680, 160}, .clear_color = Color::transparent(), .visible = false},
                        [&](ui_toolkit::Ui& ui) {
                            ui_toolkit::Painter p = ui.painter();
                            p.rect({{40, 24}, {152, 136}}, 26, Color::rgb(88, 112, 232));
                            // An open stroke, symmetric about x = 96, the middle of the square
                            // behind it.
                            p.path({{68, 52}, {96, 110}, {124, 52}}, false, {}, {12, Color::rgb(255, 255, 255)});
                            ui_toolkit::TextFormat f;
                            f.size = 78;
                            f.weight = ui_toolkit::FontWeight::Bold;
                            f.color = ink;
                            auto name = ui.layout(ui_toolkit::TextJob::simple("Vorlinth", f));
                            // Half the laid-out height is taken off 80, the window's middle, to
                            // centre the name vertically.
                            p.text({176, 80 - name->size.y / 2}, name);
                        });
    auto image = app.screenshot(w, 1);
    // Closed before the check below, so a failed screenshot doesn't leave the window behind in the
    // caller's application.
    app.close_window(w);
    if (!image) return {};
    return ui_toolkit::encode_png(*image).value_or(std::vector<std::uint8_t>{});
}

}  // namespace kestrune_ui_kit::testing
