// The math and space scenes through the real renderer: each of the screen
// saver's rotation slots shows a scene of its own rather than the bare
// backdrop, and a contact sheet of them at two times and both scales
// (kept where UI_TOOLKIT_SCREENSHOTS points).
#include <gtest/gtest.h>

#include "desktop_test_support.hpp"
#include "scene_shot.hpp"
#include "vorlinth_desktop_prefs/workspace/scene_kind.hpp"

namespace vorlinth_desktop {
namespace {

using scene_testing::contact_sheet;
using scene_testing::scene_shot;

// The first of the math and space kinds, which the screen saver rotates
// through.
constexpr std::uint8_t kFirstPaintedRotationKind = 15;
// Any kind above 42 paints the backdrop alone.
constexpr std::uint8_t kBareBackdropKind = 43;

// Pixels of the lower two thirds (below any caption) that differ from the
// bare backdrop's.
int math_space_sheet_scene_pixels(const ui_toolkit::Image& shot, const ui_toolkit::Image& bare) {
    int differing = 0;
    for (int y = shot.height / 3; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            differing += shot.pixel(x, y) != bare.pixel(x, y) ? 1 : 0;
    return differing;
}

TEST(MathSpaceSheet, EveryRotationSlotShowsASceneOfItsOwn) {
    auto app = testing::headless_app();
    ASSERT_NE(app, nullptr);
    const auto theme = kestrune_ui_kit::builtin_terminal_scene_themes().front();
    const double t = 10.0 / static_cast<double>(theme.speed);
    const auto bare = scene_shot(*app, {.kind = kBareBackdropKind, .time = t, .theme = &theme});
    ASSERT_GT(bare.width, 0);
    std::vector<std::pair<std::uint8_t, ui_toolkit::Image>> seen;
    for (const auto slot : vorlinth_desktop_prefs::workspace::SAVER_ROTATION) {
        const auto kind = static_cast<std::uint8_t>(slot);
        if (kind < kFirstPaintedRotationKind) continue;
        auto shot = scene_shot(*app, {.kind = kind, .time = t, .theme = &theme});
        ASSERT_EQ(shot.width, bare.width);
        EXPECT_GT(math_space_sheet_scene_pixels(shot, bare), 400) << int(kind);
        for (const auto& [other, picture] : seen)
            EXPECT_NE(shot.rgba, picture.rgba) << int(kind) << " looks like " << int(other);
        seen.emplace_back(kind, std::move(shot));
    }
    EXPECT_EQ(seen.size(), 43u - kFirstPaintedRotationKind);
}

TEST(MathSpaceSheet, ContactSheetAtTwoTimesAndBothScales) {
    auto app = testing::headless_app();
    ASSERT_NE(app, nullptr);
    const auto theme = kestrune_ui_kit::builtin_terminal_scene_themes().front();
    for (const float scale : {1.0F, 2.0F}) {
        std::vector<ui_toolkit::Image> shots;
        for (std::uint8_t kind = kFirstPaintedRotationKind; kind <= 42; ++kind) {
            for (const double t : {4.0, 10.0}) {
                shots.push_back(scene_shot(*app, {.kind = kind, .time = t, .theme = &theme, .scale = scale}));
                ASSERT_EQ(shots.back().width, static_cast<int>(480 * scale)) << int(kind);
            }
        }
        testing::keep_screenshot(contact_sheet(shots, 4),
                                 scale > 1 ? "scene-math-space-sheet-2x" : "scene-math-space-sheet-1x");
    }
}

}  // namespace
}  // namespace vorlinth_desktop
