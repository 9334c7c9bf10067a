// Pictures of the scenes through the real renderer: the glyph rain and the
// math backdrop under every built-in theme at both scales, joined into one
// contact sheet (kept where UI_TOOLKIT_SCREENSHOTS points).
#include <gtest/gtest.h>

#include "desktop_test_support.hpp"
#include "scene_shot.hpp"
#include "vorlinth_desktop/scenes/scene_math.hpp"

namespace vorlinth_desktop {
namespace {

using scene_testing::contact_sheet;
using scene_testing::scene_shot;
using scene_testing::SceneShotSpec;

TEST(SceneSheet, RainAndTheMathBackdropUnderEveryThemeAtBothScales) {
    auto app = testing::headless_app();
    ASSERT_NE(app, nullptr);
    const auto themes = kestrune_ui_kit::builtin_terminal_scene_themes();
    std::vector<ui_toolkit::Image> shots;
    for (const auto& theme : themes) {
        for (const float scale : {1.0F, 2.0F}) {
            const auto rain = scene_shot(*app, {.kind = 1, .time = 4.0, .theme = &theme, .scale = scale});
            const auto backdrop = scene_shot(*app, {.kind = 20, .time = 4.0, .theme = &theme, .scale = scale});
            ASSERT_EQ(rain.width, static_cast<int>(480 * scale)) << theme.id;
            ASSERT_EQ(backdrop.height, static_cast<int>(270 * scale)) << theme.id;
            // The rain's background shows between its columns (the last
            // column's right side is never covered by a glyph).
            EXPECT_EQ(rain.pixel(rain.width - 1, static_cast<int>(2 * scale)), theme.colors[0]) << theme.id;
            // The backdrop runs from navy at the top to near black below,
            // whatever the theme.
            const auto top = backdrop.pixel(backdrop.width / 2, 0);
            const auto bottom = backdrop.pixel(backdrop.width / 2, backdrop.height - 1);
            EXPECT_NEAR(top.b, 36, 2) << theme.id;
            EXPECT_NEAR(bottom.b, 12, 2) << theme.id;
            // Some glyphs show in the primary colour's trail or the bright heads.
            int lit = 0;
            for (int y = 0; y < rain.height; y += 2)
                for (int x = 0; x < rain.width; x += 2)
                    lit += rain.pixel(x, y) != theme.colors[0] ? 1 : 0;
            EXPECT_GT(lit, 50) << theme.id;
            shots.push_back(rain);
            shots.push_back(backdrop);
        }
    }
    testing::keep_screenshot(contact_sheet(shots, 4), "scene-rain-and-backdrop-sheet");
}

}  // namespace
}  // namespace vorlinth_desktop
