/*
 * Checks the falling columns of glyphs, both the plain functions behind them and what gets
 * painted. A column's figures and glyphs follow from its index and the time, so the tests can
 * compute the expected values again. Painted glyphs arrive as a flat list; rain_texts_of cuts it
 * into two texts a column, the trail at the even index and the head at the odd one, and the later
 * tests index by that order.
 */
#include "vorlinth_desktop/scenes/glyph_rain.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "scene_test_canvas.hpp"
#include "vorlinth_desktop/scenes/scene_math.hpp"
#include "vorlinth_desktop/scenes/scene_painter.hpp"

namespace vorlinth_desktop {
namespace {

using kestrune_ui_kit::SceneTheme;
using scene_testing::SceneTestCanvas;
using scene_testing::SceneTestGalley;
using ui_toolkit::Rect;

struct RainText {
    ui_toolkit::Vec2 pos;
    std::string text;
    ui_toolkit::Color color;
};

std::string placed_text(const ui_toolkit::GlyphsShape& shape, const ui_toolkit::GlyphsShape::Placed& placed) {
    const auto* g = dynamic_cast<const SceneTestGalley*>(shape.set.at(placed.index).get());
    return g ? g->text : "?";
}

// The texts painted, in order: per column its trail (its rows' characters
// each with a newline, at its first row, in the rows' colour), then its head.
std::vector<RainText> rain_texts_of(const ui_toolkit::DrawList& list) {
    std::vector<RainText> texts;
    for (const auto& shape : list) {
        const auto* glyphs = std::get_if<ui_toolkit::GlyphsShape>(&shape.shape);
        if (!glyphs) continue;
        const auto& placed = glyphs->glyphs;
        // The list has no column marks, so a column's extent comes from rain_column(c).length, and
        // the painter has to emit the rows first and the head straight after. With a length of 8,
        // column 0 has its head at entry 8.
        for (std::size_t c = 0, at = 0; at < placed.size(); ++c) {
            const std::uint64_t length = rain_column(c).length;
            // `at + length` is the head's index and must exist; otherwise the inner loop would run
            // past the list.
            if (at + length >= placed.size()) {
                ADD_FAILURE() << "column " << c << " has fewer than " << length << " rows and a head";
                break;
            }
            RainText trail{placed[at].pos, {}, placed[at].color};
            for (std::uint64_t i = 0; i < length; ++i, ++at) {
                EXPECT_EQ(placed[at].pos.x, trail.pos.x) << c;
                EXPECT_GE(placed[at].pos.y, trail.pos.y) << c;
                EXPECT_EQ(placed[at].color, trail.color) << c;
                trail.text += placed_text(*glyphs, placed[at]) + "\n";
            }
            texts.push_back(std::move(trail));
            texts.push_back({placed[at].pos, placed_text(*glyphs, placed[at]), placed[at].color});
            ++at;
        }
    }
    return texts;
}

std::vector<RainText> rain_texts(const SceneTheme& theme, Rect rect, double t) {
    SceneTestCanvas canvas;
    paint_glyph_rain(canvas.canvas, rect, t, theme);
    return rain_texts_of(canvas.list);
}

SceneTheme rain_green() {
    return kestrune_ui_kit::builtin_terminal_scene_themes().front();
}

TEST(GlyphRain, ColumnsCoverTheWidth) {
    // Columns are 20 points wide and a started one counts, so 401 gives 21; a zero or negative
    // width gives none instead of wrapping round the unsigned count.
    const std::pair<float, std::uint64_t> cases[] = {{400, 20}, {401, 21}, {1, 1}, {20, 1}, {0, 0}, {-5, 0}};
    for (const auto& [width, columns] : cases)
        EXPECT_EQ(rain_column_count(width), columns) << width;
    EXPECT_EQ(rain_texts(rain_green(), {{0, 0}, {401, 300}}, 2).size(), 21u * 2);
}

TEST(GlyphRain, EachColumnTakesItsFiguresAndGlyphsFromItsOwnSeeds) {
    // A column's seed is 977 × c + 11, so 11 and 988.
    const std::pair<std::uint64_t, std::uint64_t> columns[] = {{0, 11}, {1, 988}};
    for (const auto& [c, seed] : columns) {
        const RainColumn column = rain_column(c);
        // The remainders bound the figures: 8 to 25 rows, 60 to 179 points a second, a phase of 0
        // to 999 and a brightness of 0.45 to 0.99.
        EXPECT_EQ(column.length, splitmix64(seed) % 18 + 8);
        EXPECT_EQ(column.speed, splitmix64(seed + 1) % 120 + 60);
        EXPECT_EQ(column.phase, splitmix64(seed + 2) % 1000);
        EXPECT_FLOAT_EQ(column.brightness, static_cast<float>(splitmix64(seed + 3) % 55) / 100.0F + 0.45F);
    }
    const SceneTheme theme = rain_green();
    const auto texts = rain_texts(theme, {{0, 0}, {40, 300}}, 0);
    ASSERT_EQ(texts.size(), 4u);
    // Text 2 is the trail of column 1. A trail's first glyph seed is 31 times the column's seed,
    // 31 × 11 = 341 and 31 × 988 = 30628, and each further row adds one.
    const std::pair<std::size_t, std::uint64_t> trails[] = {{0, 341}, {2, 30628}};
    for (const auto& [index, first_seed] : trails) {
        std::string expected;
        for (std::uint64_t i = 0; i < rain_column(index / 2).length; ++i)
            expected += pick_glyph(theme.glyphs, first_seed + i) + "\n";
        EXPECT_EQ(texts[index].text, expected) << index;
    }
    const auto base = lerp_color(theme.colors[1], theme.colors[0], 0.25F);
    EXPECT_EQ(texts[0].color, scale_color(base, rain_column(0).brightness));
    EXPECT_EQ(texts[1].color, theme.colors[3]);
}

TEST(GlyphRain, GlyphPicksWrapTheTextAndFallBackToZero) {
    EXPECT_EQ(pick_glyph("", 5), "0");
    EXPECT_EQ(pick_glyph("Z", 12345), "Z");
    const std::string ice = "01アイウエオカキクケコサシスセソ<>/";
    std::set<std::string> seen;
    // The text has 20 characters but more bytes, as each kana takes three in UTF-8. Exactly 20
    // different picks show that a pick is a whole character.
    for (std::uint64_t seed = 0; seed < 400; ++seed)
        seen.insert(pick_glyph(ice, seed));
    EXPECT_EQ(seen.size(), 20u);
    EXPECT_TRUE(seen.contains("ア"));

    SceneTheme one = rain_green();
    one.glyphs = "Z";
    for (const auto& text : rain_texts(one, {{0, 0}, {100, 200}}, 3.3))
        for (const char ch : text.text)
            EXPECT_TRUE(ch == 'Z' || ch == '\n') << text.text;
    one.glyphs.clear();
    for (const auto& text : rain_texts(one, {{0, 0}, {60, 200}}, 3.3))
        for (const char ch : text.text)
            EXPECT_TRUE(ch == '0' || ch == '\n') << text.text;
}

TEST(GlyphRain, AColumnComesBackAfterItsPeriodAndStartsAboveTheRect) {
    const SceneTheme theme = rain_green();
    const Rect rect{{30, 40}, {130, 540}};  // h 500
    for (std::uint64_t c = 0; c < 5; ++c) {
        const RainColumn column = rain_column(c);
        // A column travels the rect's height, its own rows and one more line of 18 before it
        // repeats. A length of 8 at speed 60 would give 500 + 144 + 18 = 662 points and a period
        // of about 11 seconds. `start` is the time, zero or negative, at which the offset was 0,
        // found by running the phase backwards.
        const double cycle = 500.0 + 18.0 * static_cast<double>(column.length) + 18.0;
        const double period = cycle / static_cast<double>(column.speed);
        const double start = -(static_cast<double>(column.phase) * cycle / 1000.0) / static_cast<double>(column.speed);
        const auto at = rain_texts(theme, rect, 2.0);
        const auto later = rain_texts(theme, rect, 2.0 + period);
        EXPECT_NEAR(at[2 * c].pos.y, later[2 * c].pos.y, 1e-3) << c;
        EXPECT_FLOAT_EQ(at[2 * c].pos.x, 30 + 20 * static_cast<float>(c));
        // Just past offset 0 the head sits one line above the top and the
        // trail above it.
        const auto zero = rain_texts(theme, rect, start + period + 0.001);
        // The extra 0.001 seconds keeps rounding from landing just before the wrap; at no more
        // than 179 points a second it moves the column under 0.2 points, within the tolerance of
        // 0.5.
        EXPECT_NEAR(zero[2 * c + 1].pos.y, 40 - 18, 0.5) << c;
        EXPECT_NEAR(zero[2 * c].pos.y, 40 - 18 * static_cast<double>(column.length) - 18, 0.5) << c;
    }
}

TEST(GlyphRain, TheHeadsChangeEightTimesASecondAndTheTrailsNever) {
    const SceneTheme theme = rain_green();
    const Rect rect{{0, 0}, {200, 300}};
    // Every other text: the trails from 0, the heads from 1.
    const auto every_other = [&](double t, std::size_t first) {
        std::vector<std::string> out;
        const auto texts = rain_texts(theme, rect, t);
        for (std::size_t i = first; i < texts.size(); i += 2)
            out.push_back(texts[i].text);
        return out;
    };
    const auto heads = [&](double t) { return every_other(t, 1); };
    const auto trails = [&](double t) { return every_other(t, 0); };
    // The heads use the whole part of 8 × t: 0.25 gives 2, 0.374 gives 2.992 and so still 2, 0.375
    // gives 3. That step is the 3 in the seed below.
    EXPECT_EQ(heads(0.25), heads(0.374));
    EXPECT_NE(heads(0.374), heads(0.375));
    EXPECT_EQ(trails(0), trails(987.6));
    for (std::uint64_t c = 0; c < 10; ++c)
        EXPECT_EQ(heads(0.375)[c], pick_glyph(theme.glyphs, 3 + 7 * (977 * c + 11))) << c;
}

// The ground is filled once: by the rain itself where a host paints it
// alone, by the scene where it is a scene kind (a second fill of the same
// colour costs a full-screen pass at 2x).
TEST(GlyphRain, TheGroundIsFilledOnceAloneAndAsASceneKind) {
    const SceneTheme theme = rain_green();
    const Rect rect{{10, 20}, {410, 320}};
    // Counts the fills that cover exactly the rect in the ground colour, so other rectangles in
    // the scene don't disturb the result.
    const auto grounds = [&](const ui_toolkit::DrawList& list) {
        std::size_t n = 0;
        for (const auto& shape : list)
            if (const auto* r = std::get_if<ui_toolkit::RectShape>(&shape.shape))
                n += r->rect == rect && r->fill == theme.colors[0] ? 1 : 0;
        return n;
    };
    SceneTestCanvas alone;
    paint_glyph_rain(alone.canvas, rect, 2, theme);
    EXPECT_EQ(grounds(alone.list), 1u);
    SceneTestCanvas scene;
    paint_scene(scene.canvas, rect, 1, 2, theme, {});
    EXPECT_EQ(grounds(scene.list), 1u);
    // Both paint the same columns.
    EXPECT_EQ(rain_texts_of(alone.list).size(), 2 * rain_column_count(rect.width()));
    EXPECT_EQ(rain_texts_of(scene.list).size(), rain_texts_of(alone.list).size());
}

}  // namespace
}  // namespace vorlinth_desktop
