/*
 * Paints a caller's rows in a headless window, fails the running test if a glyph is missing, and
 * can save the picture. kit_rows_shot sets up the window, its theme and background, runs `draw` in
 * an inset area, and passes the last output to kit_rows_missing_glyphs.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "settings_colors_fixture.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit::testing {

inline bool kit_rows_missing_glyphs(const ui_toolkit::FrameOutput& out) {
    bool missing = false;
    for (const auto& layer : out.layers)
        for (const auto& shape : layer.shapes)
            if (const auto* text = std::get_if<ui_toolkit::TextShape>(&shape.shape))
                missing |= text->galley->has_missing_glyphs();
    return missing;
}

// Renders `draw` headless twice (rows settle their size in the first frame)
// on the settings colours of the built-in light or dark palette, and saves
// the picture under `name` when UI_TOOLKIT_SCREENSHOTS names a folder.
inline void kit_rows_shot(const char* name, ui_toolkit::Vec2 size, bool dark,
                          const std::function<void(ui_toolkit::Ui&, const settings::SettingsColors&)>& draw) {
    auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
    const auto colors = settings_colors_from(widget_theme(dark ? builtin_dark_palette() : builtin_light_palette()));
    auto w = app->open_window({.title = name, .size = size}, [&](ui_toolkit::Ui& ui) {
        apply_theme_style(ui, dark);
        // Painted before the rows, because later shapes cover earlier ones. It fills the whole
        // window, including the margin of 24 at the sides and 12 at the top and bottom that the
        // gallery leaves.
        ui.painter().rect(ui.screen_rect(), 0, colors.surface);
        ui.child({{24, 12}, {size.x - 24, size.y - 12}}, ui.make_id("gallery"),
                 [&](ui_toolkit::Ui& g) { draw(g, colors); });
    });
    app->step(true);
    app->step(true);
    // A failed ASSERT leaves only this function, which must return void for that; the calling test
    // goes on.
    ASSERT_TRUE(app->last_output(w));
    EXPECT_FALSE(kit_rows_missing_glyphs(*app->last_output(w))) << name;
    auto shot = app->screenshot(w, 1);
    ASSERT_TRUE(shot);
    // The name is also the file name, so it must be valid as one, and two shots with the same name
    // go to the same file.
    if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
        (void)ui_toolkit::save_png(*shot, std::string(dir) + "/" + name + ".png");
}

}  // namespace kestrune_ui_kit::testing
