/*
 * Checks small settings widgets by what they paint or report: a progress bar, a disclosure row, a
 * bullet line and an expander arrow. Most run inside a harness frame, whose layers can be searched
 * for rectangles; the arrows are painted straight into a DrawList. The colours set for them all
 * differ, so a fill tells which colour role it came from.
 */
#include "kestrune_ui_kit/settings/small_widgets.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Color;

settings::SettingsColors small_widget_colors() {
    settings::SettingsColors colors;
    colors.surface = Color::rgb(250, 250, 250);
    colors.base = Color::rgb(240, 240, 240);
    colors.hover = Color::rgb(230, 230, 230);
    colors.accent_strong = Color::rgb(0, 90, 200);
    colors.text = Color::rgb(10, 10, 10);
    colors.text_muted = Color::rgb(100, 100, 100);
    return colors;
}

// Keeps the paint order, layer by layer. The progress bar tests rely on it: index 0 is the track
// and index 1 the bar on top of it.
std::vector<ui_toolkit::RectShape> rects_of(const ui_toolkit::FrameOutput& out) {
    std::vector<ui_toolkit::RectShape> rects;
    for (const auto& layer : out.layers)
        for (const auto& s : layer.shapes)
            if (const auto* r = std::get_if<ui_toolkit::RectShape>(&s.shape)) rects.push_back(*r);
    return rects;
}

TEST(SettingsProgressBar, TrackAndBarWidths) {
    struct Case {
        float fraction;
        std::size_t shapes;
        float bar_width;
    };
    // Of a width of 300, 0.5 gives 150 and 1.5 is held at 300. 0.001 would be 0.3 wide and is
    // raised to 6, as wide as the track is high. Zero and NaN paint the track alone, so their bar
    // width is not compared.
    const Case cases[] = {{0, 1, 0}, {0.001F, 2, 6}, {0.5F, 2, 150}, {1.5F, 2, 300}, {NAN, 1, 0}};
    for (const auto& c : cases) {
        ui_toolkit::testing::Harness h;
        const auto colors = small_widget_colors();
        const auto out = h.frame([&](ui_toolkit::Ui& ui) {
            // The child area fixes the available width at 300, on which the expected bar widths
            // rest.
            ui.child({{0, 0}, {300, 100}}, ui.make_id("bar"), [&](ui_toolkit::Ui& inner) {
                progress_bar(inner, colors, c.fraction);
            });
        });
        const auto rects = rects_of(out);
        ASSERT_EQ(rects.size(), c.shapes) << c.fraction;
        EXPECT_EQ(rects[0].fill, colors.base);
        EXPECT_FLOAT_EQ(rects[0].rect.height(), 6);
        if (c.shapes == 2) {
            EXPECT_FLOAT_EQ(rects[1].rect.width(), c.bar_width) << c.fraction;
        }
    }
}

TEST(SettingsProgressBar, TrackStaysVisibleWhenBaseIsSurface) {
    ui_toolkit::testing::Harness h;
    auto colors = small_widget_colors();
    // A track in the colour of the page behind it could not be seen, so the hover colour has to
    // take over.
    colors.base = colors.surface;
    const auto out = h.frame([&](ui_toolkit::Ui& ui) { progress_bar(ui, colors, 0); });
    EXPECT_EQ(rects_of(out).at(0).fill, colors.hover);
}

TEST(DisclosureRow, FlipsOncePerClickAndReportsOnlyThatFrame) {
    ui_toolkit::testing::Harness h;
    const auto colors = small_widget_colors();
    bool open = false;
    // `changed` starts as false for each frame, while `open` lives outside and is flipped by the
    // row itself.
    const auto draw = [&] {
        bool changed = false;
        h.frame([&](ui_toolkit::Ui& ui) { changed = disclosure_row_standard(ui, colors, "d", "More", open).changed; });
        return changed;
    };
    // The row is drawn once first, so that there is something at (10, 10) for the click to hit.
    draw();
    h.click({10, 10});
    EXPECT_TRUE(draw());
    EXPECT_TRUE(open);
    EXPECT_FALSE(draw());
    EXPECT_TRUE(open);
    h.click({10, 10});
    EXPECT_TRUE(draw());
    EXPECT_FALSE(open);
}

TEST(BulletLine, KeepsMinimumWidthAndHeight) {
    ui_toolkit::testing::Harness h;
    const auto colors = small_widget_colors();
    ui_toolkit::Rect rect;
    // The text is far shorter than 200, so the width measured is the minimum passed in.
    h.frame([&](ui_toolkit::Ui& ui) { rect = bullet_line(ui, colors, Color::rgb(0, 200, 0), "ok", 200).rect; });
    EXPECT_FLOAT_EQ(rect.width(), 200);
    EXPECT_FLOAT_EQ(rect.height(), 30);
}

TEST(ExpanderArrow, HalfOpenTurnsFortyFiveDegrees) {
    ui_toolkit::DrawList list;
    ui_toolkit::Painter painter(list, ui_toolkit::Rect::everything());
    // The middle one of the three points is the tip. With d about 1.237 it lies near (11.24,
    // 11.24), right of and below the centre, half-way between pointing right and pointing down.
    paint_expander_arrow(painter, {{0, 0}, {20, 20}}, 0.5F, Color::rgb(0, 0, 0));
    const auto& path = std::get<ui_toolkit::PathShape>(list.at(0).shape);
    ASSERT_EQ(path.points.size(), 3U);
    // The tip (0, 1.75) turned by -45 degrees about the centre (10, 10).
    const float d = 1.75F / std::sqrt(2.0F);
    EXPECT_NEAR(path.points[1].x, 10 + d, 1e-4);
    EXPECT_NEAR(path.points[1].y, 10 + d, 1e-4);
    // Opaque colour: three round joints follow the line.
    EXPECT_EQ(list.size(), 4U);
}

TEST(ExpanderArrow, RestingArrowsComeFromTheIconPackage) {
    ui_toolkit::Context ctx{std::make_shared<ui_toolkit::testing::FakeTextEngine>()};
    const ui_toolkit::Rect rect{{0, 0}, {20, 20}};
    const ui_toolkit::Rect square{{2, 2}, {18, 18}};
    // At exactly 0 and 1 the arrow is an icon instead of a turned line. It fills the 16 x 16
    // square that a margin of 2 leaves in the 20 x 20 rectangle.
    for (const auto& [openness, icon] : {std::pair{0.0F, Icon::ChevronRight}, std::pair{1.0F, Icon::ChevronDown}}) {
        ui_toolkit::DrawList drawn;
        ui_toolkit::Painter painter(drawn, ui_toolkit::Rect::everything());
        paint_expander_arrow(ctx, painter, rect, openness, Color::rgb(0, 0, 0));
        ui_toolkit::DrawList expected;
        ui_toolkit::Painter reference(expected, ui_toolkit::Rect::everything());
        // The reference goes into a list of its own and the whole lists are compared, so place,
        // colour and stroke must agree as well as the icon.
        paint_icon_styled(ctx, reference, square, icon, Color::rgb(0, 0, 0), {0, 1.2F, 1.2F});
        // Two empty lists would be equal too, so something must have been drawn first.
        ASSERT_FALSE(drawn.empty());
        EXPECT_TRUE(drawn == expected) << static_cast<int>(icon);
    }
}

}  // namespace
}  // namespace kestrune_ui_kit
