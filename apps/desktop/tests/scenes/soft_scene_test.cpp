// The hosts put scenes on screen as soft pictures: at 1x that must be the
// picture `paint_scene` paints straight, to the byte, for every kind; at 2x
// a picture of the same size that is the halved one scaled up, close to
// the full-density one but not it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "desktop_test_support.hpp"
#include "scene_shot.hpp"
#include "vorlinth_desktop_prefs/workspace/scene_kind.hpp"

namespace vorlinth_desktop {
namespace {

using scene_testing::scene_shot;

TEST(SoftScene, EveryKindAt1xIsTheStraightPictureToTheByte) {
    auto app = testing::headless_app();
    ASSERT_NE(app, nullptr);
    const auto theme = kestrune_ui_kit::builtin_terminal_scene_themes().front();
    for (std::size_t k = 0; k < vorlinth_desktop_prefs::workspace::kSceneKindCount; ++k) {
        for (const double time : {3.0, 41.5}) {
            const auto kind = static_cast<std::uint8_t>(k);
            const auto straight = scene_shot(*app, {.kind = kind, .time = time, .theme = &theme});
            const auto soft = scene_shot(*app, {.kind = kind, .time = time, .theme = &theme, .soft = true});
            ASSERT_EQ(soft.width, straight.width) << k;
            EXPECT_TRUE(soft.rgba == straight.rgba) << "kind " << k << " at " << time;
        }
    }
}

TEST(SoftScene, At2xThePictureIsHalvedAndScaledUp) {
    auto app = testing::headless_app();
    ASSERT_NE(app, nullptr);
    const auto theme = kestrune_ui_kit::builtin_terminal_scene_themes().front();
    // The radar: hard rings and a sweep over the whole area.
    const auto straight = scene_shot(*app, {.kind = 3, .time = 3.0, .theme = &theme, .scale = 2});
    const auto soft = scene_shot(*app, {.kind = 3, .time = 3.0, .theme = &theme, .scale = 2, .soft = true});
    ASSERT_EQ(soft.width, 960);
    ASSERT_EQ(soft.width, straight.width);
    ASSERT_EQ(soft.height, straight.height);
    long total = 0;
    int changed = 0;
    for (std::size_t i = 0; i < soft.rgba.size(); ++i) {
        const int d = std::abs(soft.rgba[i] - straight.rgba[i]);
        total += d;
        changed += d != 0;
    }
    EXPECT_GT(changed, 0) << "the halved path was taken";
    // Softer edges, the same picture: on average within a few levels.
    EXPECT_LT(static_cast<double>(total) / static_cast<double>(soft.rgba.size()), 3.0);
}

}  // namespace
}  // namespace vorlinth_desktop
