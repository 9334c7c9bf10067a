// A split whose width is written once, when the drag ends, and the one-pixel
// edge lines of panels.
#include "vorlinth_app_widgets/split_panel.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "vorlinth_app_widgets/panel_edges.hpp"

namespace vorlinth_app_widgets {
namespace {

using ui_toolkit::Color;
using ui_toolkit::Rect;
using ui_toolkit::Ui;

// A sidebar between 180 and 360 points wide, its divider over a 1001-point
// window.
struct SplitPanelBench {
    // One harness for the whole bench, so the press, moves and release of a test are seen as one
    // drag across its frames.
    ui_toolkit::testing::Harness h;
    kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::builtin_light_palette());
    SplitPanel panel{
        .minimum = 180, .maximum = 360, .id = ui_toolkit::Id::from("sidebar"), .default_width = 240, .side = 0};
    // A 1001-point window less a one-point divider leaves 1000, so a value equals its position in
    // points. At width 200 the divider covers x 200 to 201, hence the presses at 200.5. This range
    // is wider than the panel's 180 to 360, so the tighter limits come from the panel.
    Splitter splitter{.value_min = 0,
                      .value_max = 1000,
                      .id = ui_toolkit::Id::from("sidebar-divider"),
                      .default_value = 240,
                      .mode = SplitMode::FromStart};
    const Rect rect{{0, 0}, {1001, 600}};
    float width = 200;
    float laid_out = 0;
    SplitterResponse last{};

    void frame() {
        h.frame([&](Ui& ui) {
            // Read before show() handles this frame's input, as a screen does when it lays out the
            // panel first. `laid_out` therefore trails a pointer move by one frame.
            laid_out = panel.stored_width(ui, width);
            last = panel.show(ui, splitter, rect, width, Color::rgb(0, 0, 0), Color::rgb(255, 0, 0), theme);
        });
    }
};

TEST(SplitPanel, DragPastTheMaximumPreviewsThenWritesOnce) {
    SplitPanelBench b;
    b.h.press({200.5f, 300});
    b.frame();
    b.h.move({300.5f, 300});
    b.frame();
    b.h.move({700.5f, 300});
    b.frame();
    // A second frame without a move: the first one records the preview for x 700, and only this
    // one lays it out.
    b.frame();
    EXPECT_TRUE(b.last.dragging);
    EXPECT_EQ(b.laid_out, 360);  // the preview, clamped
    EXPECT_EQ(b.width, 200);     // the screen's value waits for the release
    // The release is what writes `width`, and it gets the clamped 360, not the pointer's 700.
    b.h.release({700.5f, 300});
    b.frame();
    EXPECT_TRUE(b.last.finished);
    EXPECT_EQ(b.width, 360);
    // The preview is gone: the value in hand is laid out again.
    b.width = 250;
    b.frame();
    EXPECT_EQ(b.laid_out, 250);
}

TEST(SplitPanel, StoredWidthTable) {
    SplitPanelBench b;
    struct Case {
        float width;
        float expected;
    };
    // Non-finite widths fall back to the default 240, so infinity doesn't become the maximum.
    // Finite ones are clamped: 100 to 180 and 900 to 360.
    const Case cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 240},
        {std::numeric_limits<float>::infinity(), 240},
        {100, 180},
        {900, 360},
        {300, 300},
    };
    b.h.frame([&](Ui& ui) {
        for (const Case& c : cases)
            EXPECT_EQ(b.panel.stored_width(ui, c.width), c.expected) << c.width;
    });
}

TEST(SplitPanel, SidesOfOneIdKeepTheirOwnPreview) {
    SplitPanelBench b;
    // A copy with the same id that differs only in its side, so a preview stored under the id
    // alone would show up in both panels.
    SplitPanel other = b.panel;
    other.side = 1;
    b.h.press({200.5f, 300});
    b.frame();
    b.h.move({320.5f, 300});
    b.frame();
    b.h.frame([&](Ui& ui) {
        EXPECT_EQ(b.panel.stored_width(ui, b.width), 320);
        EXPECT_EQ(other.stored_width(ui, 190), 190);
    });
}

// The strips lie inside the rectangle, one point thick: the right one runs from 109 to 110, not
// from 110 to 111. The axis names the direction of the line, so Start is the left edge for
// Vertical and the top edge for Horizontal.
TEST(PanelEdges, StripsAlongEachEdge) {
    const Rect r{{10, 20}, {110, 220}};
    EXPECT_EQ(edge_strip(r, EdgeSide::Start, EdgeAxis::Vertical), (Rect{{10, 20}, {11, 220}}));
    EXPECT_EQ(edge_strip(r, EdgeSide::End, EdgeAxis::Vertical), (Rect{{109, 20}, {110, 220}}));
    EXPECT_EQ(edge_strip(r, EdgeSide::Start, EdgeAxis::Horizontal), (Rect{{10, 20}, {110, 21}}));
    EXPECT_EQ(edge_strip(r, EdgeSide::End, EdgeAxis::Horizontal), (Rect{{10, 219}, {110, 220}}));
}

TEST(PanelEdges, HairlineCoversExactlyOneDevicePixel) {
    // At 125 % a panel's right edge at 301 points is device x 376.25: the
    // line must sit on one pixel's centre and be one pixel wide.
    for (float scale : {1.0f, 1.25f, 1.5f, 2.0f}) {
        ui_toolkit::DrawList list;
        ui_toolkit::Painter painter(list, Rect::everything());
        painter.set_pixels_per_point(scale);
        // The strip spans 300 to 301 with its centre at 300.5. At 1.25 that is device x 375.625,
        // inside pixel 375, so the line belongs at 375.5, which is 300.4 points.
        paint_hairline(painter, false, edge_strip({{0, 0}, {301, 400}}, EdgeSide::End, EdgeAxis::Vertical),
                       Color::rgb(1, 2, 3));
        ASSERT_EQ(list.size(), 1u);
        const auto& path = std::get<ui_toolkit::PathShape>(list[0].shape);
        const float device_x = path.points[0].x * scale;
        EXPECT_FLOAT_EQ(path.stroke.width * scale, 1) << scale;
        EXPECT_FLOAT_EQ(device_x - std::floor(device_x), 0.5f) << scale;
        // The line may move by at most half a device pixel. At 1.25 that is 0.4 points: 300.4
        // passes, while the next pixel's centre at 301.2 doesn't.
        EXPECT_NEAR(path.points[0].x, 300.5f, 0.5f / scale) << scale;
        // Only the position across the line is snapped; its ends stay at the strip's 0 and 400.
        EXPECT_EQ(path.points[0].y, 0);
        EXPECT_EQ(path.points[1].y, 400);
    }
}

}  // namespace
}  // namespace vorlinth_app_widgets
