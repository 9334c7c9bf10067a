#include "kestrune_ui_kit/lists/columns.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrune_ui_kit {
namespace {

// Name 200+, size 80 (gap 10, drops first below 150), date 120 (gap 10,
// drops below 100), kind 60 (gap 10, never drops).
std::vector<TableColumn> dropping_columns() {
    std::vector<TableColumn> c(4);
    c[0] = {.title = "Name", .min_width = 200, .default_width = 300};
    c[1] = {.title = "Size", .min_width = 56, .max_width = 400, .default_width = 80, .hide_threshold = 150, .gap = 10,
            .hide_priority = 1};
    c[2] = {.title = "Date", .default_width = 120, .hide_threshold = 100, .gap = 10, .hide_priority = 2};
    c[3] = {.title = "Kind", .default_width = 60, .gap = 10};
    return c;
}

TEST(ColumnLayout, FittedDropsByPriorityAndDroppedColumnsKeepTheirGaps) {
    const auto c = dropping_columns();
    // Room for the first column: available + allowance - 30 gaps - 260 widths.
    const auto roomy = layout_columns(c, {}, 600, false, 40);
    EXPECT_EQ(roomy, (std::vector<ColumnSlot>{{0, 350}, {360, 80}, {450, 120}, {580, 60}}));
    // 140 left < 150: Size drops, leaving 220, enough for Date.
    const auto narrow = layout_columns(c, {}, 430, false);
    EXPECT_EQ(narrow, (std::vector<ColumnSlot>{{0, 220}, {230, 0}, {240, 120}, {370, 60}}));
    // Both drop; the first column still keeps its minimum and the row overflows.
    const auto tiny = layout_columns(c, {}, 100, false);
    EXPECT_EQ(tiny, (std::vector<ColumnSlot>{{0, 200}, {210, 0}, {220, 0}, {230, 60}}));
    // A column already hidden by the user is passed over.
    const std::vector<ColumnWidth> hidden = {{999, true}, {80, false}};
    EXPECT_EQ(layout_columns(c, hidden, 430, false)[2].width, 120);

    auto no_minimum = c;
    no_minimum[0].min_width = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(layout_columns(no_minimum, {}, 100, false)[0].width, 100 - 30 - 60);
}

TEST(ColumnLayout, StoredWidthsClampedInTheFixedMode) {
    const auto c = dropping_columns();
    const std::vector<ColumnWidth> stored = {{50, false}, {500, true}, {10, false}};
    const auto slots = layout_columns(c, stored, 0, true);
    EXPECT_EQ(slots[0].width, 200) << "the first column, hidden or not, is clamped";
    EXPECT_EQ(slots[1].width, 400);
    EXPECT_EQ(slots[2].width, 0) << "hidden: no width, but its gap";
    EXPECT_EQ(slots[3].x, 200 + 10 + 400 + 10 + 10);
    const std::vector<ColumnWidth> small = {{300, true}, {10, true}};
    EXPECT_EQ(layout_columns(c, small, 0, true)[1].width, 56);
}

TEST(ColumnLayout, DividerSitsInTheNextVisibleGap) {
    auto c = dropping_columns();
    c[2].gap = 30;
    c[3].gap = 6;
    const std::vector<ColumnSlot> slots = {{0, 220}, {230, 0}, {260, 120}, {386, 0}};
    EXPECT_EQ(edge_x(c, slots, 0).first, 220 + 30 / 2.0f) << "past a dropped column to the visible one";
    EXPECT_EQ(edge_x(c, slots, 2).first, 380 + 30 / 2.0f) << "only dropped columns follow: its own gap";
}

}  // namespace
}  // namespace kestrune_ui_kit
