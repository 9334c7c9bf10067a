// Side, top, bottom and central panels carved from a window in call order.
#include "ui_toolkit/panels.hpp"

#include <gtest/gtest.h>

#include "fake_text.hpp"

namespace ui_toolkit {
namespace {

using testing::Harness;

// The automatic-size test looks for this colour in the bottom shape of the frame, so it must
// differ from kPanelFillB, which the central panel paints.
const Color kPanelFillA = Color::rgb(10, 20, 30);
const Color kPanelFillB = Color::rgb(40, 50, 60);

TEST(UiToolkitPanels, PanelsStackInCallOrderAndTheCentreTakesTheRest) {
    Harness h;  // 800 x 600
    Rect top, tabs, status, left, right, centre, centre_inner, left_inner, left_clip;
    h.frame([&](Ui& ui) {
        PanelLayout layout(ui.screen_rect());
        // Each panel is cut from what the earlier calls left, so swapping two calls changes the
        // expected rectangles. The tabs start at y 40, where the toolbar ended, and end at 40 + 33
        // = 73.
        top = layout.side(ui, {.id = Id::from("toolbar"), .side = PanelSide::Top, .exact_size = 40}, [](Ui&) {});
        tabs = layout.side(ui, {.id = Id::from("tabs"), .side = PanelSide::Top, .exact_size = 33}, [](Ui&) {});
        status = layout.side(ui, {.id = Id::from("status"), .side = PanelSide::Bottom, .exact_size = 34}, [](Ui&) {});
        left = layout.side(ui,
                           {.id = Id::from("sidebar"),
                            .side = PanelSide::Left,
                            .exact_size = 201,
                            .margin = {4, 5, 14, 12},
                            .fill = kPanelFillA},
                           [&](Ui& inner) {
                               // The rectangles returned by the layout are the outer ones; the
                               // area inside the margins can be read from the inner Ui alone, so
                               // it is copied out here.
                               left_inner = inner.max_rect();
                               left_clip = inner.clip_rect();
                           });
        right = layout.side(ui, {.id = Id::from("drawer"), .side = PanelSide::Right, .exact_size = 361}, [](Ui&) {});
        centre = layout.central(ui, Id::from("centre"), Margin::same(14), kPanelFillB,
                                [&](Ui& inner) { centre_inner = inner.max_rect(); });
    });
    EXPECT_EQ(top, (Rect{{0, 0}, {800, 40}}));
    EXPECT_EQ(tabs, (Rect{{0, 40}, {800, 73}}));
    EXPECT_EQ(status, (Rect{{0, 566}, {800, 600}}));
    EXPECT_EQ(left, (Rect{{0, 73}, {201, 566}}));
    // The margin order is left, right, top, bottom: x runs from 0 + 4 to 201 - 5, y from 73 + 14
    // to 566 - 12.
    EXPECT_EQ(left_inner, (Rect{{4, 87}, {196, 554}}));
    EXPECT_EQ(left_clip, left);  // content may reach over the margin
    // A right panel keeps the window's edge and grows inwards: 800 - 361 = 439, which is then the
    // centre's right edge.
    EXPECT_EQ(right, (Rect{{439, 73}, {800, 566}}));
    EXPECT_EQ(centre, (Rect{{201, 73}, {439, 566}}));
    EXPECT_EQ(centre_inner, (Rect{{215, 87}, {425, 552}}));
}

TEST(UiToolkitPanels, PanelsNeverTakeMoreThanIsLeft) {
    Harness h;
    // The size must be set before the frame, since the layout starts from the screen rectangle of
    // that frame.
    h.viewport.inner_size = {300, 50};
    Rect top, left, centre, inner;
    h.frame([&](Ui& ui) {
        PanelLayout layout(ui.screen_rect());
        top = layout.side(ui, {.id = Id::from("t"), .side = PanelSide::Top, .exact_size = 80}, [](Ui&) {});
        left = layout.side(
            ui, {.id = Id::from("l"), .side = PanelSide::Left, .exact_size = 100, .margin = Margin::same(20)},
            [&](Ui& ui2) { inner = ui2.max_rect(); });
        centre = layout.central(ui, Id::from("c"), Margin::same(14), kPanelFillA, [](Ui&) {});
    });
    // The 80 points asked for are cut to the 50 there are, so nothing is left in height for the
    // two panels after it.
    EXPECT_EQ(top, (Rect{{0, 0}, {300, 50}}));
    EXPECT_EQ(left.height(), 0);
    // Two margins of 20 in a panel of height 0 would give -40, so the inner rectangle has to stop
    // at zero.
    EXPECT_GE(inner.width(), 0);
    EXPECT_GE(inner.height(), 0);
    EXPECT_EQ(centre.height(), 0);
}

// A panel sized by its content: a block of `content` points high, with
// margins of 8 above and below and at least 20 in all.
struct AutoPanelBench {
    Harness h;
    float content = 30;
    Rect panel, centre;
    FrameOutput out;
    void frame(PanelSide side) {
        out = h.frame([&](Ui& ui) {
            PanelLayout layout(ui.screen_rect());
            panel = layout.side(
                ui,
                {.id = Id::from("auto"), .side = side, .min_size = 20, .margin = {14, 14, 8, 8}, .fill = kPanelFillA},
                [&](Ui& inner) {
                    inner.allocate({100, content});
                });
            centre = layout.central(ui, Id::from("rest"), {}, kPanelFillB, [](Ui&) {});
        });
    }
};

TEST(UiToolkitPanels, AutomaticSizeFollowsTheContent) {
    for (PanelSide side : {PanelSide::Top, PanelSide::Bottom}) {
        // A new bench for each side, so no size remembered from the previous side can help the
        // first frame.
        AutoPanelBench b;
        b.frame(side);
        // 30 of content and 8 + 8 of margin give 46, already in the first frame, and the centre
        // gets 600 - 46 = 554.
        EXPECT_EQ(b.panel.height(), 46) << static_cast<int>(side);
        EXPECT_EQ(b.centre.height(), 554);
        b.content = 2;  // the minimum holds
        b.frame(side);
        // 2 + 16 = 18 lies under the minimum of 20, which counts the margins too.
        EXPECT_EQ(b.panel.height(), 20);
        b.content = 100;
        b.frame(side);
        EXPECT_EQ(b.panel.height(), 116);
        if (side == PanelSide::Bottom) {
            // A bottom panel grows upwards from the window's edge: 600 - 116 = 484.
            EXPECT_EQ(b.panel.min.y, 484);
        }
        // The fill lies under the content, across the panel.
        const auto& first = b.out.layers.front().shapes.front();
        // get_if gives null when the shape is of another kind, so the assertion has to come before
        // the fields are read.
        const auto* fill = std::get_if<RectShape>(&first.shape);
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(fill->rect, b.panel);
        EXPECT_EQ(fill->fill, kPanelFillA);
    }
}

}  // namespace
}  // namespace ui_toolkit
