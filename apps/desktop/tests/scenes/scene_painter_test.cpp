/*
 * Paints whole scenes through `paint_scene` onto a recording canvas and checks the order, colours
 * and clip of the shapes that come out. A call fills the rect with the theme's first colour and
 * then adds what belongs to the kind: a math scene, a classic scene with its title, or the moving
 * band. The picture follows from the kind, the time, the theme and the feed, which is empty
 * throughout, so the expected values can be worked out from the rect and the time.
 */
#include "vorlinth_desktop/scenes/scene_painter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scene_test_canvas.hpp"
#include "vorlinth_desktop/scenes/glyph_rain.hpp"
#include "vorlinth_desktop/scenes/scene_math.hpp"

namespace vorlinth_desktop {
namespace {

using kestrune_ui_kit::SceneTheme;
using scene_testing::describe_shapes;
using scene_testing::SceneTestCanvas;
using scene_testing::SceneTestGalley;
using ui_toolkit::Color;
using ui_toolkit::Rect;

// One fixed theme for the tests here. It is returned by value, since the list it comes from is a
// temporary.
SceneTheme scene_painter_green() {
    return kestrune_ui_kit::builtin_terminal_scene_themes().front();
}

// The rects filled, in order.
std::vector<Rect> painted_rects(const ui_toolkit::DrawList& list) {
    // Other shapes are passed over, so the result shows how many rectangles a scene filled and in
    // what order, but not what was painted between them.
    std::vector<Rect> rects;
    for (const auto& shape : list)
        if (const auto* r = std::get_if<ui_toolkit::RectShape>(&shape.shape)) rects.push_back(r->rect);
    return rects;
}

TEST(ScenePainter, MathKindsGetTheBackgroundThenTheirSceneAndNoBand) {
    const SceneTheme theme = scene_painter_green();
    const Rect rect{{0, 0}, {300, 200}};
    SceneTestCanvas canvas;
    paint_scene(canvas.canvas, rect, 15, 3.5, theme, {});
    // More than two: the background, the backdrop mesh, and at least one shape from the scene
    // itself.
    ASSERT_GT(canvas.list.size(), 2u);
    const auto& fill = std::get<ui_toolkit::RectShape>(canvas.list[0].shape);
    EXPECT_EQ(fill.rect, rect);
    EXPECT_EQ(fill.fill, theme.colors[0]);
    EXPECT_TRUE(std::holds_alternative<ui_toolkit::MeshShape>(canvas.list[1].shape));
    // The collision star paints no rectangle: the background is the only one, no band.
    EXPECT_EQ(painted_rects(canvas.list), std::vector<Rect>{rect});
}

TEST(ScenePainter, TheConsoleKindIsBackgroundAndTheBandThatCrossesEverySevenSeconds) {
    SceneTheme theme = scene_painter_green();
    // The band is 12 percent of the height, 24 of 200, and travels 224: from 76, wholly above the
    // rect, to 300, wholly below it. That way it slides in and out and never appears or vanishes
    // in view.
    const Rect rect{{10, 100}, {410, 300}};  // h 200, band 24
    // Returns the band's top for a time and a speed. It writes the speed into the shared theme, so
    // each call sets its own and none depends on the one before.
    const auto band_top = [&](double time, float speed) {
        theme.speed = speed;
        SceneTestCanvas canvas;
        paint_scene(canvas.canvas, rect, 0, time, theme, {});
        const auto rects = painted_rects(canvas.list);
        // A fatal assertion cannot be used in a lambda that returns a value, so the count is an
        // EXPECT here.
        EXPECT_EQ(rects.size(), 2u);
        EXPECT_EQ(rects[0], rect);
        const auto& band = std::get<ui_toolkit::RectShape>(canvas.list.back().shape);
        EXPECT_EQ(band.fill, scale_color(theme.colors[1], 0.03F));
        EXPECT_FLOAT_EQ(band.rect.height(), 24);
        EXPECT_EQ(band.rect.min.x, 10);
        EXPECT_EQ(band.rect.max.x, 410);
        return band.rect.min.y;
    };
    EXPECT_FLOAT_EQ(band_top(0, 1), 100 - 24);
    // Half of the 7 seconds is half of the way: 76 + 112 = 188.
    EXPECT_FLOAT_EQ(band_top(3.5, 1), 100 - 24 + 0.5F * 224);
    EXPECT_FLOAT_EQ(band_top(7 + 3.5, 1), band_top(3.5, 1));
    // Speed 0 stands still at the first picture; 2 passes in 3.5 seconds.
    EXPECT_FLOAT_EQ(band_top(1234.5, 0), band_top(0, 1));
    // Time is multiplied by speed before it wraps: 1.75 * 2 is 3.5, the middle of the pass.
    EXPECT_FLOAT_EQ(band_top(1.75, 2), band_top(3.5, 1));
    // 3.5 * 2 is 7, a full pass, which wraps to the start and not to the lower end.
    EXPECT_FLOAT_EQ(band_top(3.5, 2), band_top(0, 1));
}

TEST(ScenePainter, ClassicScenesStartWithTheirTitleInTheAccent) {
    const SceneTheme theme = scene_painter_green();
    SceneTestCanvas canvas;
    paint_scene(canvas.canvas, {{20, 30}, {420, 330}}, 2, 0, theme, {});
    ASSERT_GE(canvas.list.size(), 3u);
    // The title is the second shape, directly after the background fill. It sits 12 right of and
    // 10 below the rect's corner, so (20, 30) gives (32, 40).
    const auto& title = std::get<ui_toolkit::TextShape>(canvas.list[1].shape);
    const auto* galley = dynamic_cast<const SceneTestGalley*>(title.galley.get());
    EXPECT_EQ(galley->text, "NETWORK TOPOLOGY");
    EXPECT_EQ(galley->format.family, ui_toolkit::monospace_family);
    EXPECT_EQ(galley->format.size, 12);
    EXPECT_EQ(galley->format.color, theme.colors[2]);
    EXPECT_EQ(title.pos, (ui_toolkit::Vec2{32, 40}));
    // With an empty feed these two kinds paint no text at all, so a title cannot hide later in the
    // list either.
    for (const std::uint8_t untitled : {std::uint8_t{0}, std::uint8_t{11}}) {
        SceneTestCanvas other;
        paint_scene(other.canvas, {{20, 30}, {420, 330}}, untitled, 0, theme, {});
        for (const auto& shape : other.list)
            EXPECT_FALSE(std::holds_alternative<ui_toolkit::TextShape>(shape.shape)) << int(untitled);
    }
}

TEST(ScenePainter, AWiderClipNeverLetsTheScenePaintOutsideItsRect) {
    const SceneTheme theme = scene_painter_green();
    const Rect rect{{100, 100}, {300, 260}};
    // The canvas clip is wider than the rect on three sides but ends at x 250, inside it. The
    // expected clip is the overlap of the two, so a scene may neither widen the caller's clip nor
    // ignore its own rect.
    SceneTestCanvas canvas({{0, 0}, {250, 1000}});
    paint_scene(canvas.canvas, rect, 1, 12.0, theme, {});
    ASSERT_FALSE(canvas.list.empty());
    for (const auto& shape : canvas.list)
        EXPECT_EQ(shape.clip, (Rect{{100, 100}, {250, 260}}));
}

// A state colour is matched exactly, alpha included: the green with alpha 254 is no longer the
// green. A colour that matches nothing gets `colors[5]`, the same as the red, so an unknown state
// does not pass for a good one.
TEST(ScenePainter, SessionsShowInTheThemeColourOfTheirState) {
    const SceneTheme theme = scene_painter_green();
    const std::pair<vorlinth_triggers::StateColor, Color> cases[] = {
        {{57, 255, 136, 255}, theme.colors[1]},
        {{255, 200, 87, 255}, theme.colors[4]},
        {{255, 95, 109, 255}, theme.colors[5]},
        {{57, 255, 136, 254}, theme.colors[5]},
        {{0, 0, 0, 0}, theme.colors[5]},
    };
    for (const auto& [state, color] : cases)
        EXPECT_EQ(scene_session_color(theme, state), color) << int(state.r) << ',' << int(state.a);
}

TEST(ScenePainter, NoOpenSessionsIsCentredInTheDimmedBrightColour) {
    const SceneTheme theme = scene_painter_green();
    SceneTestCanvas canvas;
    draw_no_sessions(canvas.canvas, {200, 100}, theme);
    ASSERT_EQ(canvas.list.size(), 1u);
    const auto& text = std::get<ui_toolkit::TextShape>(canvas.list[0].shape);
    const auto* galley = dynamic_cast<const SceneTestGalley*>(text.galley.get());
    EXPECT_EQ(galley->format.size, 13);
    // The dimming is a mix, 45 percent of the way from `colors[6]` to `colors[3]`, and not a lower
    // alpha.
    EXPECT_EQ(galley->format.color, lerp_color(theme.colors[6], theme.colors[3], 0.45F));
    // The point handed in is the text's centre, so half the measured size is added back to the top
    // left corner before comparing.
    EXPECT_FLOAT_EQ(text.pos.x + galley->size.x / 2, 200);
    EXPECT_FLOAT_EQ(text.pos.y + galley->size.y / 2, 100);
}

// Every kind, in degenerate rects and at odd times, stays inside its rect
// and paints the same list twice.
TEST(ScenePainter, EveryKindStaysInsideItsRectAndRepeatsItself) {
    const SceneTheme theme = scene_painter_green();
    // An empty rect, one of a single point, a strip 20 wide and 4000 high, and an ordinary one.
    // The first two catch divisions by a size of zero and cell counts that come out as none.
    const Rect rects[] = {{{50, 60}, {50, 60}}, {{50, 60}, {51, 61}}, {{50, 60}, {70, 4060}}, {{0, 0}, {640, 360}}};
    // 1e9 seconds is where a float has lost its fractions of a second, and NaN passes through
    // arithmetic and makes comparisons false, so loops and indices must not rely on it.
    const double times[] = {0, 1e9, std::numeric_limits<double>::quiet_NaN(), 17.25};
    for (std::uint8_t kind = 0; kind <= 43; ++kind) {
        for (const Rect& rect : rects) {
            for (const double t : times) {
                SCOPED_TRACE(::testing::Message() << "kind " << int(kind) << " rect " << rect.width() << "x"
                                                << rect.height() << " t " << t);
                // The canvas clip reaches far beyond each rect, so staying inside is the scene's
                // own doing.
                SceneTestCanvas first({{-100, -100}, {5000, 5000}});
                SceneTestCanvas second({{-100, -100}, {5000, 5000}});
                paint_scene(first.canvas, rect, kind, t, theme, {});
                paint_scene(second.canvas, rect, kind, t, theme, {});
                // The clip is what is checked, not the geometry: a shape may reach past the rect
                // as long as its clip cuts it off there.
                for (const auto& shape : first.list) {
                    EXPECT_GE(shape.clip.min.x, rect.min.x);
                    EXPECT_GE(shape.clip.min.y, rect.min.y);
                    EXPECT_LE(shape.clip.max.x, rect.max.x);
                    EXPECT_LE(shape.clip.max.y, rect.max.y);
                }
                if (kind != 37) {
                    // Compared as text, in which a NaN coordinate matches itself; as floats two
                    // NaNs would never be equal. Kind 37 is held to the clip check alone.
                    EXPECT_EQ(describe_shapes(first.list), describe_shapes(second.list));
                }
            }
        }
    }
}

}  // namespace
}  // namespace vorlinth_desktop
