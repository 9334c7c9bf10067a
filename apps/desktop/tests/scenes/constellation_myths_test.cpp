/*
 * Paints single frames of the myth scene into a recorded draw list and reads the shapes back, so
 * the checks see what a frame puts on screen and in which order. Starfield circles come first in
 * the list, figure strokes precede constellation lines, and the title precedes the story; the
 * index arithmetic below rests on that order. Time alone picks the constellation and its stage, so
 * a test chooses a moment by its seconds within a 14 s turn. Expected colours and sizes are worked
 * out again from the scene's own tables and constants.
 */
#include "vorlinth_desktop/scenes/space/constellation_myths.hpp"

#include <gtest/gtest.h>

#include "math_space_probe.hpp"

namespace vorlinth_desktop {
// Named, not anonymous: the using-declarations below would clash with
// another file's in a batch of the test program.
namespace constellation_myths_test {

using math_space_probe::content_of;
using math_space_probe::near;
using math_space_probe::paths;
using math_space_probe::texts;
using scene_testing::SceneTestCanvas;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

constexpr Rect kMythSceneRect{{0, 0}, {800, 500}};

// Takes a fresh canvas per call, so shapes from one frame never mix with those of another.
ui_toolkit::DrawList myth_frame(Rect rect, double t) {
    SceneTestCanvas scene;
    paint_myth_scene(scene.canvas, rect, t);
    // The list is a member of a local, which a plain return would copy, hence the explicit move.
    return std::move(scene.list);
}

// The starfield's first 140 shapes: where each star is and how large.
std::vector<std::pair<Vec2, float>> myth_starfield(const ui_toolkit::DrawList& list) {
    // A shape among the first ones that is not a circle is skipped, not reported, so callers
    // compare the size with kStarfieldStars to notice it. Colour is left out because it changes
    // with time.
    std::vector<std::pair<Vec2, float>> stars;
    for (std::size_t i = 0; i < myth_scene::kStarfieldStars && i < list.size(); ++i)
        if (const auto* c = std::get_if<ui_toolkit::CircleShape>(&list[i].shape))
            stars.emplace_back(c->center, c->radius);
    return stars;
}

TEST(MythScene, TheSixConstellationsAsListed) {
    const char* titles[] = {"Orion · the Hunter", "Ursa Major · the Great Bear", "Cassiopeia · the Queen",
                            "Cygnus · the Swan",  "Scorpius · the Scorpion",     "Leo · the Lion"};
    // The columns are stars, lines and figure polylines, in the order of the titles: Orion has 12,
    // 12 and 6.
    const std::size_t counts[][3] = {{12, 12, 6}, {10, 10, 4}, {5, 4, 3}, {6, 5, 5}, {11, 10, 3}, {8, 8, 4}};
    for (std::size_t c = 0; c < 6; ++c) {
        const Constellation& shown = CONSTELLATIONS[c];
        EXPECT_EQ(shown.title, titles[c]);
        EXPECT_EQ(shown.stars.size(), counts[c][0]) << c;
        EXPECT_EQ(shown.lines.size(), counts[c][1]) << c;
        EXPECT_EQ(shown.figure.size(), counts[c][2]) << c;
        // A line is a pair of indices into the same constellation's stars, so both must stay below
        // that count; an index equal to it would read past the end.
        for (const auto& [a, b] : shown.lines) {
            EXPECT_LT(a, shown.stars.size()) << c;
            EXPECT_LT(b, shown.stars.size()) << c;
        }
        // Two faint stars of the Great Bear's paws stand at 0.4.
        for (const auto& star : shown.stars) {
            EXPECT_GE(star.brightness, 0.4F);
            EXPECT_LE(star.brightness, 1.0F);
        }
        // Each takes 14 s, and after the sixth the first comes back.
        EXPECT_EQ(myth_scene::constellation_at(14.0 * static_cast<double>(c) + 3), c);
        // 84 s is six turns of 14 s, so c = 5 gives 154 s, the start of Leo's second turn.
        EXPECT_EQ(myth_scene::constellation_at(84 + 14.0 * static_cast<double>(c)), c);
    }
    EXPECT_EQ(CONSTELLATIONS[4].story,
              "Sent to stop Orion. The two were set on opposite sides of the sky, never to meet.");
}

TEST(MythScene, AtTheStartOfAConstellationOnlyTheStarfieldAndTheTitleShow) {
    // These are the starts of turns 0, 1 and 5, the last one included.
    for (const double t : {0.0, 14.0, 70.0}) {
        const auto list = myth_frame(kMythSceneRect, t);
        // The exact count also rules out shapes drawn with no visible strength: a stage at zero
        // must add nothing to the list.
        ASSERT_EQ(list.size(), myth_scene::kStarfieldStars + 1u) << t;
        EXPECT_EQ(myth_starfield(list).size(), static_cast<std::size_t>(myth_scene::kStarfieldStars));
        const auto shown = texts(list);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, CONSTELLATIONS[myth_scene::constellation_at(t)].title);
    }
}

TEST(MythScene, AtFourSecondsHalfOfOrionsLinesAreDrawnAndNoFigureOrStory) {
    const auto list = myth_frame(kMythSceneRect, 4.0);
    const Rect content = content_of(kMythSceneRect, "Orion · the Hunter", std::nullopt);
    // This is S, the width of the figure box. Its height is 0.78·S, so the factor 1.3 keeps it
    // inside a low, wide content rect: when the height h decides, S is 1.118·h and the box is
    // about 0.87·h high.
    const float box = 0.86F * std::min(1.3F * content.height(), content.width());
    const auto lines = paths(list, 2);
    ASSERT_EQ(lines.size(), 12u);  // lines 0 to 5, each wide then narrow
    // Figure polylines do not have two points, so equal counts mean that none was drawn.
    EXPECT_EQ(paths(list).size(), lines.size());
    const Constellation& orion = CONSTELLATIONS[0];
    const auto& stars = orion.stars;
    for (std::size_t k = 0; k < 6; ++k) {
        const auto& wide = lines[2 * k];
        const auto& narrow = lines[2 * k + 1];
        EXPECT_EQ(wide.stroke, (ui_toolkit::Stroke{4.0F, scale_color(myth_scene::kMythCyan, 0.1F)}));
        EXPECT_EQ(narrow.stroke, (ui_toolkit::Stroke{1.3F, scale_color(myth_scene::kMythCyan, 0.8F)}));
        // Complete: the segment spans its two stars in the figure box,
        // S wide and 0.78·S high.
        const auto& s1 = stars[orion.lines[k].first];
        const auto& s2 = stars[orion.lines[k].second];
        // Taking the difference of the end points cancels the box's position, which leaves only
        // its scale to check.
        const Vec2 d = narrow.points[1] - narrow.points[0];
        EXPECT_NEAR(d.x, (s2.x - s1.x) * box, 1e-2) << k;
        EXPECT_NEAR(d.y, (s2.y - s1.y) * 0.78F * box, 1e-2) << k;
        // The wide, faint pass must lie exactly under the narrow one, or the line would seem to
        // have a shadow.
        EXPECT_EQ(wide.points, narrow.points);
    }
    EXPECT_EQ(texts(list).size(), 1u);
    // The twelve stars are all lit.
    std::size_t lit = 0;
    const ui_toolkit::Color star = lerp_color(kSunYellow, kCaptionWhite, 0.6F);
    for (const auto& clipped : list)
        if (const auto* c = std::get_if<ui_toolkit::CircleShape>(&clipped.shape)) lit += c->fill == star ? 1 : 0;
    EXPECT_EQ(lit, 12u);

    const auto stages = myth_scene::myth_stages(4, 12);
    EXPECT_EQ(stages.line_front, 6);
    EXPECT_EQ(stages.figure, 0);
    EXPECT_EQ(stages.story, 0);
}

TEST(MythScene, AtTenSecondsEverythingShowsAndFromTwelvePointFiveItFadesBesideTheStarfield) {
    const Rect content = content_of(kMythSceneRect, "Orion · the Hunter", std::nullopt);
    // The fade runs over the last 1.5 s of the turn: 13.25 is 0.75 s after 12.5, which leaves half
    // the strength.
    for (const auto& [t, strength] : {std::pair{10.0, 1.0F}, std::pair{13.25, 0.5F}}) {
        const auto list = myth_frame(kMythSceneRect, t);
        // 12 lines and 6 figure polylines, two passes each.
        EXPECT_EQ(paths(list, 2).size(), 24u) << t;
        const auto all = paths(list);
        ASSERT_EQ(all.size(), 36u) << t;
        // The first 12 paths are the six figure polylines in two passes, wide before narrow, and
        // the lines follow. Index 1 is thus the first narrow figure stroke and index 13 the first
        // narrow line.
        EXPECT_EQ(all[1].stroke, (ui_toolkit::Stroke{1.4F, scale_color(myth_scene::kMythLavender, 0.7F * strength)}));
        EXPECT_EQ(all[0].stroke.color, scale_color(myth_scene::kMythLavender, 0.08F * strength));
        EXPECT_EQ(all[13].stroke.color, scale_color(myth_scene::kMythCyan, 0.8F * strength));
        std::size_t stars = 0;
        const ui_toolkit::Color star = scale_color(lerp_color(kSunYellow, kCaptionWhite, 0.6F), strength);
        for (const auto& clipped : list)
            if (const auto* c = std::get_if<ui_toolkit::CircleShape>(&clipped.shape)) stars += c->fill == star ? 1 : 0;
        EXPECT_EQ(stars, 12u) << t;
        const auto shown = texts(list);
        ASSERT_EQ(shown.size(), 2u);
        // The title keeps its full colour in both frames; it takes no part in the fade.
        EXPECT_EQ(shown[0].format.color, kCaptionWhite);
        EXPECT_EQ(shown[1].text, CONSTELLATIONS[0].story);
        EXPECT_EQ(shown[1].format.color, scale_color(kSceneGold, strength));
        // The story's block stands on the content rect's bottom, centred.
        EXPECT_NEAR(shown[1].pos.y + shown[1].size.y, content.max.y, 1e-3);
        EXPECT_NEAR(shown[1].pos.x + shown[1].size.x / 2, content.center().x, 1e-3);
        EXPECT_LE(shown[1].size.x, 0.9F * content.width());
    }
}

TEST(MythScene, TheStarfieldIsTheSameForEveryConstellationAndFollowsTheRectOnly) {
    const auto first = myth_starfield(myth_frame(kMythSceneRect, 0.5));
    ASSERT_EQ(first.size(), static_cast<std::size_t>(myth_scene::kStarfieldStars));
    // The same offset of 0.5 s into the other five turns must give equal positions and radii,
    // compared without tolerance.
    for (int c = 1; c < 6; ++c)
        EXPECT_EQ(myth_starfield(myth_frame(kMythSceneRect, 0.5 + 14 * c)), first) << c;
    // Moved, the field moves with the rect.
    const auto moved = myth_starfield(myth_frame(kMythSceneRect.translate({30, 40}), 0.5));
    ASSERT_EQ(moved.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Positions get a small tolerance because adding the offset rounds in float; radii do not
        // depend on the position and must match exactly.
        EXPECT_TRUE(near(moved[i].first, first[i].first + Vec2{30, 40}, 1e-3F)) << i;
        EXPECT_EQ(moved[i].second, first[i].second);
    }
    // Twinkling changes only the brightness, never below 0.05.
    const auto later = myth_frame(kMythSceneRect, 3.0);
    // Both moments lie in the first turn, so the constellation is the same and only the twinkling
    // differs.
    const auto earlier = myth_frame(kMythSceneRect, 0.5);
    int changed = 0;
    for (int i = 0; i < myth_scene::kStarfieldStars; ++i) {
        const auto& a = std::get<ui_toolkit::CircleShape>(earlier[static_cast<std::size_t>(i)].shape);
        const auto& b = std::get<ui_toolkit::CircleShape>(later[static_cast<std::size_t>(i)].shape);
        changed += a.fill != b.fill ? 1 : 0;
        EXPECT_GE(b.fill.a, scale_color(kCaptionWhite, 0.05F).a);
    }
    // Not all stars need to differ, since one may happen to have the same rounded colour at both
    // moments.
    EXPECT_GT(changed, 100);
}

TEST(MythScene, TheStoryFontGrowsWithTheSceneWidthFromTenToSixteen) {
    // The size is the width divided by 46, held between 10 and 16: 598 gives 13, 459 would give
    // 9.98 and is raised to 10, and 1200 would give 26 and is cut to 16.
    const std::pair<float, float> sizes[] = {{300, 10}, {459, 10}, {460, 10}, {598, 13}, {736, 16}, {1200, 16}};
    for (const auto& [width, size] : sizes) {
        EXPECT_NEAR(myth_scene::story_font_size(width), size, 1e-4) << width;
        // At 10 s the story is shown in full, as the second text after the title.
        const auto shown = texts(myth_frame({{0, 0}, {width, 500}}, 10.0));
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_NEAR(shown[1].format.size, size, 1e-4) << width;
    }
}

}  // namespace constellation_myths_test
}  // namespace vorlinth_desktop
