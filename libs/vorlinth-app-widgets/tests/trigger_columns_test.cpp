/*
 * Pins down the column layout of the trigger table: three columns share the room that the fixed
 * ones leave, unless four stored widths replace the automatic ones. The stored vector is the state
 * that passes between calls: trigger_table_columns reads it, drag_trigger_column rewrites it from
 * the layout in use, and the next layout reads the result.
 */
#include "vorlinth_app_widgets/trigger_columns.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vorlinth_app_widgets {
namespace {

TEST(TriggerColumnWidths, TakesExactlyFourFiniteNumbersAsStored) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(trigger_column_widths(std::vector<float>{10, 200, 5000, 56}), (std::array<float, 4>{10, 200, 5000, 56}))
        << "only a drag limits a width";
    EXPECT_FALSE(trigger_column_widths(std::vector<float>{}));
    EXPECT_FALSE(trigger_column_widths(std::vector<float>{100, 100, 100}));
    EXPECT_FALSE(trigger_column_widths(std::vector<float>{100, 100, 100, 100, 100}));
    EXPECT_FALSE(trigger_column_widths(std::vector<float>{100, inf, 100, 100}));
    EXPECT_FALSE(trigger_column_widths(std::vector<float>{100, std::nanf(""), 100, 100}));
}

TEST(TriggerTableColumns, AutomaticWidthsShareWhatTheFixedColumnsLeave) {
    // The fixed parts take 272: 40 before the first column, 108 and 120 for the last two columns,
    // and 4 left over at the right. 800 - 272 = 528 is split 0.36, 0.38 and 0.26.
    const auto wide = trigger_table_columns({}, 800);  // c = 528
    EXPECT_FLOAT_EQ(wide.width[0], 190.08f);
    EXPECT_FLOAT_EQ(wide.width[1], 200.64f);
    EXPECT_FLOAT_EQ(wide.width[2], 137.28f);
    EXPECT_FLOAT_EQ(wide.width[3], 108);
    EXPECT_FLOAT_EQ(wide.width[4], 120);
    EXPECT_FLOAT_EQ(wide.left[0], 40);
    EXPECT_FLOAT_EQ(wide.left[4], 40 + 528 + 108);

    // 300 - 272 would leave only 28, so the floor of 180 applies and the row ends at 40 + 180 +
    // 108 + 120 = 448.
    const auto narrow = trigger_table_columns({}, 300);  // c stops at 180
    EXPECT_FLOAT_EQ(narrow.width[0], 64.8f);
    EXPECT_FLOAT_EQ(narrow.width[0] + narrow.width[1] + narrow.width[2], 180);
    EXPECT_FLOAT_EQ(narrow.width[4], 120);
    EXPECT_GT(narrow.left[4] + narrow.width[4], 300) << "the row is wider than the pane";

    const std::vector<float> three = {300, 300, 300};
    EXPECT_EQ(trigger_table_columns(three, 800).width, wide.width) << "three numbers give automatic widths";
}

TEST(TriggerTableColumns, StoredWidthsAreUsedAndTheLastRunTakesTheRest) {
    const std::vector<float> stored = {10, 200, 150, 100};
    const auto columns = trigger_table_columns(stored, 800);
    EXPECT_EQ(columns.width, (std::array<float, 5>{10, 200, 150, 100, 800 - 460 - 44}));
    EXPECT_FLOAT_EQ(columns.left[3], 40 + 360);
    const std::vector<float> huge = {1500, 200, 150, 100};
    EXPECT_FLOAT_EQ(trigger_table_columns(huge, 800).width[4], 120) << "at least 120";
}

TEST(TriggerTableColumns, TheFirstDragStoresAllFourAndWidensOnlyOneWithinLimits) {
    std::vector<float> stored = {300, 300, 300};  // not four: automatic
    const auto in_use = trigger_table_columns(stored, 800);
    // The column number counts from 1, so 2 changes stored[1]: 200.64 + 10. The layout must be
    // taken before the drag, because it supplies the widths when stored does not hold four.
    drag_trigger_column(stored, in_use, 2, 10);
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_FLOAT_EQ(stored[0], 190.08f);
    EXPECT_FLOAT_EQ(stored[1], 210.64f);
    EXPECT_FLOAT_EQ(stored[2], 137.28f);
    EXPECT_FLOAT_EQ(stored[3], 108);
    const auto after = trigger_table_columns(stored, 800);
    EXPECT_FLOAT_EQ(after.width[4], 120) << "the last run absorbs it (110), at least 120";

    struct Case {
        float start;
        float dx;
        float expected;
    };
    // The limits apply to the sum: 100 - 60 = 40 becomes 56, and 1190 + 30 = 1220 becomes 1200. A
    // start of 10 is lifted to 56 even by a step of 1.
    for (const Case c : {Case{100, -60, 56}, Case{1190, 30, 1200}, Case{10, 1, 56}, Case{100, 0, 100}}) {
        std::vector<float> widths = {c.start, 100, 100, 100};
        drag_trigger_column(widths, trigger_table_columns(widths, 800), 1, c.dx);
        EXPECT_FLOAT_EQ(widths[0], c.expected) << c.start << " " << c.dx;
        EXPECT_EQ(widths[1], 100);
    }
}

}  // namespace
}  // namespace vorlinth_app_widgets
