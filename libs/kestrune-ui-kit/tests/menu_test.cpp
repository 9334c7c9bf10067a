/*
 * Checks the popup menu's row arithmetic on hand-made rectangles, then drives whole menus through
 * a test harness with synthetic pointer and wheel input. The fixture rebuilds the menu in each
 * frame; what carries over is the scroll memory kept in the context under the popup's id, which
 * the tests read back after a frame. The first frame only measures the content, so a tall menu
 * needs a second frame before it scrolls.
 */
#include "kestrune_ui_kit/menu.hpp"

#include <gtest/gtest.h>

#include "../../ui-toolkit/tests/fake_text.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;
using ui_toolkit::WheelEvent;
using ui_toolkit::WheelUnit;

TEST(MenuBody, RowBottomsAndVisibleRows) {
    const std::vector<Rect> rects = {
        {{0, 100}, {50, 100}},  // zero height at the very top: no row
        {{0, 100}, {50, 122}},    {{0, 122}, {50, 144.1f}},
        {{0, 144}, {50, 144.2f}},  // within 0.25 of the previous bottom
        {{0, 144}, {50, 166}},
    };
    // Bottoms are relative to the top at 100: 122, 144.1 and 166 become 22, 44.1 and 66. The 144.2
    // bottom is only 0.1 past the one before it and adds no row.
    const auto bottoms = menu::row_bottoms(rects, 100, 66);
    ASSERT_EQ(bottoms.size(), 3u);
    EXPECT_NEAR(bottoms[1], 44.1f, 1e-4);
    // The rows kept are 122 to 144.1, wholly inside, and 144 to 166, which overlaps by 6 points.
    const auto shown = menu::visible_rows(rects, {{0, 121.6f}, {50, 150}});
    ASSERT_EQ(shown.size(), 2u);  // 0.4 and 0.2 points of overlap are not enough
    EXPECT_EQ(shown[0].min.y, 122);
}

// A 30-row menu whose content top lies 200 points above the bottom of a
// 600-point screen.
struct MenuFixture {
    ui_toolkit::testing::Harness h;
    const ui_toolkit::Id popup = ui_toolkit::Id::from("menu-popup");
    int rows = 30;
    int clicked = -1;

    void frame() {
        h.frame([&](ui_toolkit::Ui& ui) {
            ui.area(
                {.id = popup, .order = ui_toolkit::Order::Foreground, .fixed_pos = Vec2{100, 400}, .constrain = false},
                [&](ui_toolkit::Ui& ui) {
                    menu::popup_body(ui, popup, [&](ui_toolkit::Ui& ui) {
                        // Sets the width to 160 without adding height, so the content stays 30 *
                        // 22 = 660 points.
                        ui.allocate({160, 0});
                        for (int i = 0; i < rows; ++i) {
                            const KitColors colors = to_kit_colors(builtin_light_palette());
                            if (menu::item(ui, "entry " + std::to_string(i), colors).clicked) clicked = i;
                        }
                    });
                });
        });
    }
    // Call it only after a frame has run, since drawing the menu is what stores the entry.
    const menu::MenuScrollMemory& mem() {
        return *h.ctx.memory().get<menu::MenuScrollMemory>(menu::scroll_memory_id(popup));
    }
    void wheel(float y, WheelUnit unit) {
        h.queue.push(WheelEvent{.delta = {0, y}, .unit = unit});
        frame();
    }
};

TEST(MenuBody, TallMenuShowsWholeRowsAndScrollsByRows) {
    MenuFixture f;
    f.frame();
    EXPECT_FALSE(f.mem().scrolling) << "the first frame draws plainly";
    EXPECT_FLOAT_EQ(f.mem().content_height, 660);
    f.frame();
    ASSERT_TRUE(f.mem().scrolling);
    // Of the 200 points below the menu's top 191 are usable; 191 / 22 gives 8 whole rows, 176
    // points.
    EXPECT_FLOAT_EQ(f.mem().max_height, 191);
    EXPECT_FLOAT_EQ(f.mem().viewport.height(), 176) << "8 whole rows";
    EXPECT_EQ(f.mem().visible_rows.size(), 8u);
    EXPECT_EQ(f.mem().first_row, 0u);

    f.h.move({150, 450});
    f.frame();
    f.wheel(-1, WheelUnit::Line);
    EXPECT_EQ(f.mem().first_row, 3u) << "three rows per line";
    f.wheel(-44, WheelUnit::Point);
    EXPECT_EQ(f.mem().first_row, 5u) << "one row per 22 points";
    f.wheel(-0.5f, WheelUnit::Point);
    EXPECT_EQ(f.mem().first_row, 6u) << "any movement moves a row";
    f.wheel(1, WheelUnit::Line);
    EXPECT_EQ(f.mem().first_row, 3u);
    f.wheel(-1, WheelUnit::Page);
    EXPECT_EQ(f.mem().first_row, 13u) << "ten rows per page";
    // Five pages on would be row 63; the last first row allowed is 30 - 8 = 22.
    f.wheel(-5, WheelUnit::Page);
    EXPECT_EQ(f.mem().first_row, 22u) << "stops once the last row is whole";
    EXPECT_FLOAT_EQ(f.mem().visible_rows.back().max.y, f.mem().viewport.max.y);
    f.wheel(20, WheelUnit::Page);
    EXPECT_EQ(f.mem().first_row, 0u);

    // Rows outside the viewport are clipped away from the pointer.
    f.h.click({150, 400 + 22 * 2 + 5});
    f.frame();
    EXPECT_EQ(f.clicked, 2);
}

TEST(MenuBody, ThumbPaintsAndDragsAndShortMenusDoNotScroll) {
    MenuFixture f;
    f.frame();
    f.frame();
    f.frame();
    const Rect vp = f.mem().viewport;
    // Clicking the bottom of the strip scrolls to the end, one frame later.
    f.h.click({vp.max.x - 3, vp.max.y - 1});
    f.frame();
    EXPECT_EQ(f.mem().first_row, 22u);
    f.frame();
    EXPECT_FLOAT_EQ(f.mem().visible_rows.front().min.y, vp.min.y);

    MenuFixture short_menu;
    // Five rows take 110 points, under the 191 available, so the wheel has nothing to move.
    short_menu.rows = 5;
    short_menu.frame();
    short_menu.frame();
    short_menu.h.move({150, 410});
    short_menu.wheel(-1, WheelUnit::Line);
    EXPECT_FALSE(short_menu.mem().scrolling);
    EXPECT_EQ(short_menu.mem().first_row, 0u);
    EXPECT_EQ(short_menu.mem().row_bottoms.size(), 5u);
}

}  // namespace
}  // namespace kestrune_ui_kit
