#include "vorlinth_app_widgets/section_caption.hpp"

#include <gtest/gtest.h>

#include "ui_toolkit/application.hpp"

namespace vorlinth_app_widgets {
namespace {

TEST(SectionCaption, LineSitsOnThePixelGrid) {
    // 1.5 pixels per point: 2/3 of a point is one pixel; y = 10.2 is row 15.
    EXPECT_NEAR(pixel_aligned_line_y(10.2f, 1 / 1.5f, 1.5f), 15.5f / 1.5f, 1e-5);
    EXPECT_NEAR(pixel_aligned_line_y(10.2f, 1, 1), 10.5f, 1e-5);
    // An even number of pixels sits on a pixel edge.
    EXPECT_NEAR(pixel_aligned_line_y(10.2f, 2, 1), 10.0f, 1e-5);
}

struct CaptionFrame {
    float top = 0;
    float after = 0;
    std::vector<ui_toolkit::PathShape> lines;
};

CaptionFrame caption_frame(bool rule, float zoom, float width) {
    CaptionFrame frame;
    auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
    app->context().set_zoom(zoom);
    const auto palette = kestrune_ui_kit::builtin_dark_palette();
    auto w = app->open_window({.title = "caption", .size = {400, 200}}, [&](ui_toolkit::Ui& ui) {
        ui.child(ui_toolkit::Rect::from_min_size({20, 10}, {width, 180}), ui.make_id("panel"), [&](ui_toolkit::Ui& c) {
            frame.top = c.available().min.y;
            section_caption(c, palette, "글꼴", rule);
            frame.after = c.available().min.y;
        });
    });
    app->step(true);
    for (const auto& layer : app->last_output(w)->layers)
        for (const auto& s : layer.shapes)
            if (auto* path = std::get_if<ui_toolkit::PathShape>(&s.shape)) frame.lines.push_back(*path);
    return frame;
}

TEST(SectionCaption, SpacingAndRuleAcrossTheAvailableWidth) {
    const auto plain = caption_frame(false, 1, 240);
    const auto ruled = caption_frame(true, 1, 240);
    EXPECT_TRUE(plain.lines.empty());
    ASSERT_EQ(ruled.lines.size(), 1u);
    // The rule adds its 12 points of space and its 1-point area.
    EXPECT_FLOAT_EQ((ruled.after - ruled.top) - (plain.after - plain.top), 13);
    const auto& line = ruled.lines[0];
    ASSERT_EQ(line.points.size(), 2u);
    EXPECT_FLOAT_EQ(line.points[0].x, 20);
    EXPECT_FLOAT_EQ(line.points[1].x, 260);
    EXPECT_FLOAT_EQ(line.points[0].y, 22.5f);  // centre of the area at 12.5 points below the top, on a pixel
    EXPECT_FLOAT_EQ(line.stroke.width, 1);
    EXPECT_EQ(line.stroke.color, kestrune_ui_kit::builtin_dark_palette().border);

    const auto narrow = caption_frame(true, 1.5f, 120);
    ASSERT_EQ(narrow.lines.size(), 1u);
    EXPECT_FLOAT_EQ(narrow.lines[0].points[1].x - narrow.lines[0].points[0].x, 120);
    EXPECT_NEAR(narrow.lines[0].stroke.width, 2.0f / 3.0f, 1e-5);
}

}  // namespace
}  // namespace vorlinth_app_widgets
