/*
 * Checks the building blocks that scenes are painted from: the hash, float conversion, colour
 * arithmetic, caption layout, glow dots, bead trails and the backdrop. The arithmetic is compared
 * with numbers worked out by hand. The drawing calls paint into a `SceneTestCanvas`, whose `list`
 * then holds the shapes in paint order, so an index into it also checks what lies under what. Each
 * drawing case takes a fresh canvas, because shapes add up in the list.
 */
#include "vorlinth_desktop/scenes/scene_math.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "scene_test_canvas.hpp"

namespace vorlinth_desktop {
namespace {

using scene_testing::describe_shapes;
using scene_testing::SceneTestCanvas;
using scene_testing::SceneTestGalley;
using ui_toolkit::Color;
using ui_toolkit::Rect;

TEST(SceneMath, TheHashAndItsUnitForm) {
    EXPECT_EQ(splitmix64(0), 0xE220A8397B1DCDAFULL);
    // The unit form is the hash's top 24 bits over 2^24: 14819496 / 16777216, about 0.8833. A
    // float holds a 24-bit whole number exactly, so the quotient cannot round up to 1.
    EXPECT_EQ(unit_hash(0), static_cast<float>(0xE220A8) / 16777216.0F);
    EXPECT_FLOAT_EQ(unit_hash(0), 0.8833108F);
    // Wrapping arithmetic: the largest input does not trap.
    EXPECT_EQ(splitmix64(std::numeric_limits<std::uint64_t>::max()), splitmix64(UINT64_MAX));
    // 1 << 63 has just the top bit set, an input that would turn negative if it passed through a
    // signed type.
    for (std::uint64_t x : {1ULL, 977ULL, 1ULL << 63}) {
        EXPECT_GE(unit_hash(x), 0.0F);
        EXPECT_LT(unit_hash(x), 1.0F);
    }
}

TEST(SceneMath, WholeNumbersFromFloatsTruncateAndSaturate) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(scene_whole<std::uint64_t>(3.99), 3u);
    EXPECT_EQ(scene_whole<std::uint64_t>(-2.5), 0u);
    EXPECT_EQ(scene_whole<std::uint64_t>(nan), 0u);
    EXPECT_EQ(scene_whole<std::uint64_t>(1e30), std::numeric_limits<std::uint64_t>::max());
    // Infinity saturates to 2^64 - 1, which leaves 3 when divided by 4, so an index taken this way
    // stays in range.
    EXPECT_EQ(scene_whole<std::uint64_t>(std::numeric_limits<double>::infinity()) % 4, 3u);
    // Clamped, not wrapped: keeping the low eight bits of 300 would give 44.
    EXPECT_EQ(scene_whole<std::uint8_t>(300.0), 255u);
    EXPECT_EQ(scene_whole<std::uint32_t>(4294967295.5), 4294967295u);
}

// The ramp takes the fraction of its input times 6 as a position between stops. 0.5 lands on stop
// 3, 0.25 gives 1.5, halfway between stops 1 and 2, and 0.9999 gives 5.9994, almost at stop 6.
// Whole inputs have no fraction, so 1.0 starts again at stop 0 and 2.5 equals 0.5.
TEST(SceneMath, ColourArithmeticAndTheRamp) {
    EXPECT_EQ(rainbow(0.5F), RAINBOW[3]);
    EXPECT_EQ(rainbow(0.25F), (Color{255, 185, 65, 255}));
    EXPECT_EQ(rainbow(1.0F), RAINBOW[0]);
    EXPECT_EQ(rainbow(0.0F), RAINBOW[0]);
    EXPECT_EQ(rainbow(0.9999F), lerp_color(RAINBOW[5], RAINBOW[6], 6.0F * 0.9999F - 5.0F));
    EXPECT_EQ(rainbow(2.5F), RAINBOW[3]);

    // Channels round to nearest, alpha included: halfway between 0 and 255 is 127.5, which becomes
    // 128 in either direction.
    EXPECT_EQ(lerp_color({0, 100, 255, 255}, {255, 200, 0, 0}, 0.5F), (Color{128, 150, 128, 128}));
    EXPECT_EQ(lerp_color({10, 20, 30, 40}, {50, 60, 70, 80}, 0.0F), (Color{10, 20, 30, 40}));
    // 255 * 0.07 is 17.85 and rounds to 18, while 0.07 rounds to 0. Factors above 1 are allowed,
    // and a channel that would pass 255 stops there.
    EXPECT_EQ(scale_color({200, 100, 1, 255}, 0.07F), (Color{14, 7, 0, 18}));
    EXPECT_EQ(scale_color({200, 100, 1, 255}, 2.0F), (Color{255, 200, 2, 255}));
}

// The size is the width over 24, held between 11 and 22: 300 / 24 is 12.5, and the bounds are met
// at widths 264 and 528.
TEST(SceneMath, TheCaptionSizeFollowsTheWidthWithinItsBounds) {
    const std::pair<float, float> cases[] = {{240, 11}, {0, 11}, {264, 11}, {300, 12.5F}, {528, 22}, {600, 22}};
    for (const auto& [width, size] : cases)
        EXPECT_EQ(scene_caption_size(width), size) << width;
}

TEST(SceneMath, TheCaptionLaysTitleAndStatusOutAndAWrappedTitlePushesTheContentDown) {
    const Rect rect{{100, 50}, {700, 650}};  // 600 wide: size 22
    SceneTestCanvas one;
    const Rect content = draw_scene_caption(one.canvas, rect, "Short", SceneSubtitle{"status", {1, 2, 3, 255}});
    ASSERT_EQ(one.list.size(), 2u);
    const auto& title = std::get<ui_toolkit::TextShape>(one.list[0].shape);
    const auto* galley = dynamic_cast<const SceneTestGalley*>(title.galley.get());
    ASSERT_NE(galley, nullptr);
    EXPECT_EQ(galley->format.size, 22);
    EXPECT_EQ(galley->format.color, kCaptionWhite);
    EXPECT_EQ(galley->format.family, ui_toolkit::proportional_family);
    // A text's position is its top left corner, so centring on x 400 takes off half the measured
    // width.
    EXPECT_FLOAT_EQ(title.pos.x, 400 - galley->size.x / 2);
    EXPECT_FLOAT_EQ(title.pos.y, 50 + 0.9F * 22);
    const float row = 22 * 1.25F;  // the test engine's row height
    // With size 22 this is 50 + 19.8 + 27.5 + 7.7 = 105: top margin, one title row, then the gap
    // below the title.
    const float status_top = 50 + 0.9F * 22 + row + 0.35F * 22;
    const auto& status = std::get<ui_toolkit::TextShape>(one.list[1].shape);
    const auto* status_galley = dynamic_cast<const SceneTestGalley*>(status.galley.get());
    EXPECT_EQ(status_galley->format.size, 0.9F * 22);
    EXPECT_EQ(status_galley->format.color, (Color{1, 2, 3, 255}));
    EXPECT_FLOAT_EQ(status.pos.x, 400 - status_galley->size.x / 2);
    EXPECT_FLOAT_EQ(status.pos.y, status_top);
    EXPECT_FLOAT_EQ(content.min.x, 110);
    // The status takes 28.6 and a further 6 separates it from the content, which begins at 139.6.
    // The other three sides are inset by 10.
    EXPECT_FLOAT_EQ(content.min.y, status_top + 1.3F * 22 + 6);
    EXPECT_EQ(content.max, (ui_toolkit::Vec2{690, 640}));

    // 576 points of wrap hold 52 characters at size 22: 60 make two rows.
    SceneTestCanvas two;
    const Rect lower = draw_scene_caption(two.canvas, rect, std::string(60, 'x'), SceneSubtitle{"status"});
    EXPECT_FLOAT_EQ(lower.min.y - content.min.y, row);
    EXPECT_EQ(std::get<ui_toolkit::TextShape>(two.list[0].shape).galley->rows, 2u);
    const auto* gold = dynamic_cast<const SceneTestGalley*>(
        std::get<ui_toolkit::TextShape>(two.list[1].shape).galley.get());
    // A subtitle given without a colour falls back to gold.
    EXPECT_EQ(gold->format.color, kSceneGold);

    SceneTestCanvas bare;
    const Rect without = draw_scene_caption(bare.canvas, rect, "Short");
    EXPECT_EQ(bare.list.size(), 1u);
    // Without a status its 28.6 is dropped but the gap and the 6 remain, so the content begins at
    // 111.
    EXPECT_FLOAT_EQ(without.min.y, 50 + 0.9F * 22 + row + 0.35F * 22 + 6);
}

TEST(SceneMath, GlowDotsAndBeadTrails) {
    SceneTestCanvas dot;
    // Painted from the largest circle to the smallest, so the faint halos lie beneath the core.
    // The radii are 2.8, 1.8, 1 and 0.45 times 4.5; the halos scale the colour by 0.07 and 0.18,
    // and the centre is a white at three quarters.
    draw_glow_dot(dot.canvas, {10, 20}, 4.5F, {200, 100, 50, 255});
    EXPECT_EQ(describe_shapes(dot.list),
              (std::vector<std::string>{
                  "clip -1e+09,-1e+09-1e+09,1e+09 circle 10,20 r12.6 rgba(14,7,4,18)",
                  "clip -1e+09,-1e+09-1e+09,1e+09 circle 10,20 r8.1 rgba(36,18,9,46)",
                  "clip -1e+09,-1e+09-1e+09,1e+09 circle 10,20 r4.5 rgba(200,100,50,255)",
                  "clip -1e+09,-1e+09-1e+09,1e+09 circle 10,20 r2.025 rgba(191,191,191,191)",
              }));

    SceneTestCanvas single;
    const ui_toolkit::Vec2 head[] = {{0, 0}};
    // The point at index 0 is the head and gets no bead, so a trail of one point paints nothing.
    draw_bead_trail(single.canvas, head, 5, {255, 255, 255, 255});
    EXPECT_TRUE(single.list.empty());

    SceneTestCanvas six;
    const std::vector<ui_toolkit::Vec2> points{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
    draw_bead_trail(six.canvas, points, 10, {200, 200, 200, 200});
    ASSERT_EQ(six.list.size(), 5u);
    for (std::size_t i = 1; i < 6; ++i) {
        // Beads shrink and fade with distance from the head: i = 1 gives q = 5/6 and radius 8, i =
        // 5 gives q = 1/6 and radius 4.
        const float q = 1.0F - static_cast<float>(i) / 6.0F;
        const auto& bead = std::get<ui_toolkit::CircleShape>(six.list[i - 1].shape);
        EXPECT_EQ(bead.center, points[i]);
        EXPECT_FLOAT_EQ(bead.radius, 10 * (0.3F + 0.6F * q));
        EXPECT_EQ(bead.fill, scale_color({200, 200, 200, 200}, 0.35F * q));
    }
}

TEST(SceneMath, EveryKindGetsTheBackdropAndKindsWithoutAPainterOnlyThat) {
    const Rect rect{{10, 20}, {110, 220}};
    const std::string backdrop =
        "clip -1e+09,-1e+09-1e+09,1e+09 mesh 10,20 rgba(13,18,36,255) 110,20 rgba(13,18,36,255) 110,220 "
        "rgba(4,6,12,255) 10,220 rgba(4,6,12,255)";
    for (const std::uint8_t kind : {std::uint8_t{43}, std::uint8_t{200}, std::uint8_t{255}, std::uint8_t{3}}) {
        SceneTestCanvas canvas;
        paint_math_scene(canvas.canvas, rect, kind, 5.0);
        EXPECT_EQ(describe_shapes(canvas.list), std::vector<std::string>{backdrop}) << int(kind);
    }
    SceneTestCanvas canvas;
    // Kind 15 has a painter of its own, so just the first shape is looked at: the backdrop must
    // still come first, as two triangles sharing the diagonal from corner 0 to corner 2.
    paint_math_scene(canvas.canvas, rect, 15, 5.0);
    ASSERT_FALSE(canvas.list.empty());
    const auto& mesh = std::get<ui_toolkit::MeshShape>(canvas.list[0].shape);
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
}

}  // namespace
}  // namespace vorlinth_desktop
