#include "vorlinth_app_widgets/toolbar_run.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vorlinth_app_widgets {
namespace {

// The left edges of the items taken right to left from 300, with 10-point
// gaps, until the floor; none for an item left out.
std::vector<std::optional<float>> toolbar_run_lefts(float floor, const std::vector<float>& widths) {
    ToolbarRun run{300, 20, floor};
    std::vector<std::optional<float>> lefts;
    for (const float width : widths) {
        const auto r = run.take({width, 34}, 10);
        lefts.push_back(r ? std::optional(r->min.x) : std::nullopt);
    }
    return lefts;
}

TEST(ToolbarRun, ItemsGoRightToLeftUntilOneWouldReachPastTheFloor) {
    const struct {
        float floor;
        std::vector<float> widths;
        std::vector<std::optional<float>> lefts;
    } cases[] = {
        // Room for all three: 300-100, 190-50, 130-30.
        {0, {100, 50, 30}, {200, 140, 100}},
        // An item ending exactly on the floor is kept.
        {100, {100, 50, 30}, {200, 140, 100}},
        // The second reaches past the floor: it and every later one are
        // left out, the small third too.
        {150, {100, 50, 5}, {200, std::nullopt, std::nullopt}},
        // Not even the first fits.
        {250, {100, 10}, {std::nullopt, std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.floor);
        EXPECT_EQ(toolbar_run_lefts(c.floor, c.widths), c.lefts);
    }
}

TEST(ToolbarRun, ItemsAreCentredOnTheLineAndSkippedRoomCounts) {
    ToolbarRun run{300, 20, 0};
    const auto first = run.take({40, 34}, 4);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->min.y, 3);
    EXPECT_EQ(first->max.y, 37);
    run.skip(6);
    const auto second = run.take({1, 20}, 4);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->max.x, 300 - 40 - 4 - 6);
    EXPECT_EQ(second->min.y, 10);
}

}  // namespace
}  // namespace vorlinth_app_widgets
