/*
 * Checks the arithmetic that splits a settings row between its text and its control. One function
 * gives the text width, one places both parts, and one compares the control's drawn size with the
 * remembered one and decides on stacking and a new layout. The last test joins them to the stored
 * size in a real frame.
 */
#include "kestrune_ui_kit/settings/settings_item_layout.hpp"

#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"

namespace kestrune_ui_kit::settings {
namespace {

// Beside a control the text gets the rest after a 16-point gap: 500 − 40 − 16 = 444. With a
// 200-wide control in 300 only 84 would remain, so the 160 minimum applies; in a row of 120 that
// minimum is itself cut to 120.
TEST(SettingsItemLayout, TextKeepsItsRoomBesideTheControl) {
    struct Case {
        bool has_text, stacked;
        float available, control, width;
    };
    const Case cases[] = {
        {false, false, 500, 40, 0},   {true, true, 500, 40, 500},  {true, false, 500, 40, 444},
        {true, false, 300, 200, 160}, {true, false, 120, 40, 120},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(item_text_width(c.has_text, c.stacked, c.available, c.control), c.width)
            << c.available << " " << c.control;
    }
}

TEST(SettingsItemLayout, PlacementSideBySideAndStacked) {
    const ItemSize beside{44, 24, false};
    auto p = place_item({10, 100}, 500, 40, true, beside);
    // The row starts at y 100 and its text 12 below.
    EXPECT_EQ(p.text_pos, (ui_toolkit::Vec2{10, 112}));
    EXPECT_EQ(p.control_max.min, (ui_toolkit::Vec2{466, 120}));  // right edge 510 − 44, centred on 40
    // The control is offered what is left when the text shrinks to its minimum, 500 − 160 − 16 =
    // 324, not its remembered 44, so it can grow.
    EXPECT_FLOAT_EQ(p.control_max.width(), 324);

    p = place_item({10, 100}, 500, 40, true, ItemSize{44, 24, true});
    EXPECT_EQ(p.control_max.min, (ui_toolkit::Vec2{10, 160}));  // 8 under the text
    EXPECT_FLOAT_EQ(p.control_max.max.x, 510);

    // No text column: always below nothing, 12 under the row's top.
    p = place_item({10, 100}, 500, 0, false, beside);
    EXPECT_EQ(p.control_max.min, (ui_toolkit::Vec2{10, 112}));
}

// The side area is the row less 160 of text and a 16 gap. At 300 that is 124, which the control
// fills exactly, so it stacks; at 400 it is 224 and the control fits beside the text again.
TEST(SettingsItemLayout, StacksWhenTheControlFillsItsSideAndReturns) {
    // 300 available: the side area is 124 wide.
    const ui_toolkit::Rect wide{{0, 0}, {124, 30}};
    auto m = measure_item({}, true, 300, wide);
    EXPECT_TRUE(m.relayout);
    EXPECT_TRUE(m.size.stacked);
    // Widened to 400 the same control fits beside the text again.
    m = measure_item(m.size, true, 400, wide);
    EXPECT_TRUE(m.relayout);
    EXPECT_FALSE(m.size.stacked);
    // Without text a control never counts as stacked.
    EXPECT_FALSE(measure_item({}, false, 300, wide).size.stacked);
}

// The change is measured as a distance over both axes, with the limit between 0.42 and 0.57.
// Smaller changes keep the remembered size exactly, so tiny differences can't cause layout after
// layout.
TEST(SettingsItemLayout, JitterIsIgnoredAndEmptyIsZero) {
    const ItemSize remembered{44, 24, false};
    struct Case {
        ui_toolkit::Rect used;
        bool relayout;
    };
    const Case cases[] = {
        {{{0, 0}, {44.3F, 24.3F}}, false},  // 0.42 away
        {{{0, 0}, {44.4F, 24.4F}}, true},   // 0.57 away
        {{{0, 0}, {44, 25}}, true},
        {{{5, 5}, {5, 5}}, true},  // empty: 0 by 0
    };
    for (const auto& c : cases) {
        const auto m = measure_item(remembered, true, 500, c.used);
        EXPECT_EQ(m.relayout, c.relayout) << c.used.max.x;
        if (!c.relayout) {
            EXPECT_EQ(m.size, remembered);
        }
    }
    // A rectangle whose max lies before its min counts as empty, not as a negative size.
    EXPECT_EQ(measure_item(remembered, true, 500, ui_toolkit::Rect{{9, 9}, {3, 3}}).size, (ItemSize{0, 0, false}));
}

TEST(SettingsItemLayout, FirstFrameIsLaidOutTwice) {
    ui_toolkit::testing::Harness h;
    const auto row = ui_toolkit::Id::from("row");
    const auto draw = [&] {
        return h.frame([&](ui_toolkit::Ui& ui) {
            const auto before = load_item_size(ui, row);
            remember_item_size(ui, row, measure_item(before, true, 500, {{0, 0}, {44, 24}}));
        });
    };
    // Nothing is stored at first, so the measured 44 by 24 differs and asks for a second pass. The
    // next frame measures the same size and needs one.
    EXPECT_EQ(draw().passes, 2);
    EXPECT_EQ(draw().passes, 1);
}

}  // namespace
}  // namespace kestrune_ui_kit::settings
