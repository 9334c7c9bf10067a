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
    const auto wide = trigger_table_columns({}, 800);  // c = 528
    EXPECT_FLOAT_EQ(wide.width[0], 190.08f);
    EXPECT_FLOAT_EQ(wide.width[1], 200.64f);
    EXPECT_FLOAT_EQ(wide.width[2], 137.28f);
    EXPECT_FLOAT_EQ(wide.width[3], 108);
    EXPECT_FLOAT_EQ(wide.width[4], 120);
    EXPECT_FLOAT_EQ(wide.left[0], 40);
    EXPECT_FLOAT_EQ(wide.left[4], 40 + 528 + 108);

    const auto narrow = trigger_table_columns({}, 300);  // c stops at 180
    EXPECT_FLOAT_EQ(narrow.width[0], 64.8f);
    EXPECT_FLOAT_EQ(narrow.width[0] + narrow.width[1] + narrow.width[2], 180);
    EXPECT_FLOAT_EQ(narrow.width[4], 120);
    EXPECT_GT(narrow.left[4] + narrow.width[4], 300) << "the row is wider than the pane";

    const std::vector<float> three = {300, 300, 300};
    EXPECT_EQ(trigger_table_columns(three, 800).width, wide.width) << "three numbers give automatic widths";

    // Rules with one icon and short last-run texts: what those columns do
    // not use goes to the name, when and target columns.
    const auto fitted = trigger_table_columns({}, 800, {.actions = 34, .last_run = 70, .needs = std::nullopt});  // c = 652
    EXPECT_FLOAT_EQ(fitted.width[3], 34);
    EXPECT_FLOAT_EQ(fitted.width[4], 70);
    EXPECT_FLOAT_EQ(fitted.width[0], 0.36f * 652);
    EXPECT_FLOAT_EQ(fitted.left[4] + fitted.width[4], wide.left[4] + wide.width[4]) << "the same row width";
    // What the three text columns need: each gets it and the rest is
    // shared; without room for all, the name first, then the smaller of the
    // other two needs.
    const auto roomy = trigger_table_columns({}, 800, {.actions = 34, .last_run = 70, .needs = {{300, 100, 52}}});
    EXPECT_FLOAT_EQ(roomy.width[0], 300 + 0.36f * 200);
    EXPECT_FLOAT_EQ(roomy.width[1], 100 + 0.38f * 200);
    EXPECT_FLOAT_EQ(roomy.width[2], 52 + 0.26f * 200);
    const struct {
        const char* what;
        float pane;
        std::array<float, 3> needs, widths;
    } tight_cases[] = {
        // 652 for the three at 800: the name keeps all it needs.
        {"a long name beside long conditions", 800, {300, 400, 100}, {300, 252, 100}},
        {"a name wider than all: the others keep 72 each", 800, {900, 400, 100}, {508, 72, 72}},
        {"the others needing less than 72 keep just that", 800, {900, 40, 60}, {552, 40, 60}},
        // 180 at 300: too little for the others' 72, the name keeps its share.
        {"a narrow pane: the name never under its share", 300, {900, 400, 500}, {64.8f, 57.6f, 57.6f}},
    };
    for (const auto& t : tight_cases) {
        const auto tight = trigger_table_columns({}, t.pane, {.actions = 34, .last_run = 70, .needs = t.needs});
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(tight.width[i], t.widths[i]) << t.what << ", column " << i;
    }
    const auto capped = trigger_table_columns({}, 800, {.actions = 500, .last_run = 500, .needs = std::nullopt});
    EXPECT_EQ(capped.width, wide.width) << "never wider than all five icons and 120";
    const std::vector<float> stored = {100, 100, 100, 100};
    EXPECT_FLOAT_EQ(trigger_table_columns(stored, 800, {.actions = 34, .last_run = 70, .needs = {{1, 1, 1}}}).width[3], 100)
        << "stored widths stand";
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
    for (const Case c : {Case{100, -60, 56}, Case{1190, 30, 1200}, Case{10, 1, 56}, Case{100, 0, 100}}) {
        std::vector<float> widths = {c.start, 100, 100, 100};
        drag_trigger_column(widths, trigger_table_columns(widths, 800), 1, c.dx);
        EXPECT_FLOAT_EQ(widths[0], c.expected) << c.start << " " << c.dx;
        EXPECT_EQ(widths[1], 100);
    }
}

}  // namespace
}  // namespace vorlinth_app_widgets
