// Where the new-host dialog's connection-test status must stop.
#include "vorlinth_desktop/hosts/footer_limit.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;

// The buttons share a height of 30, so the distance between two y values is also the distance
// between their centres.
Rect footer_limit_button(float x, float y, float width = 80) {
    return Rect::from_min_size({x, y}, {width, 30});
}

// The limit is the left edge of the nearest button to the right, less 10: a button at 150 gives
// 140 and one at 100 gives 90.
TEST(FooterRowRightLimit, OnlyButtonsStartingRightOfItOnItsRowCount) {
    struct Case {
        const char* what;
        std::vector<Rect> buttons;
        std::size_t index;
        std::optional<float> limit;
    };
    // Rows are told apart by centres: 0.99 apart is one row, 1 apart is two. In the two-row case
    // index 3 is the button at 0, 40, so its limit comes from the one at 100, 40.
    const Case cases[] = {
        {"alone on its row", {footer_limit_button(0, 0)}, 0, std::nullopt},
        {"the nearest of two to its right", {footer_limit_button(0, 0), footer_limit_button(300, 0), footer_limit_button(150, 0)}, 0, 140.0f},
        {"a button left of it does not count", {footer_limit_button(0, 0), footer_limit_button(100, 0)}, 1, std::nullopt},
        {"another row does not count", {footer_limit_button(0, 0), footer_limit_button(100, 1)}, 0, std::nullopt},
        {"a centre just under 1 apart is the same row", {footer_limit_button(0, 0), footer_limit_button(100, 0.99f)}, 0, 90.0f},
        {"two rows: only its own row", {footer_limit_button(0, 0), footer_limit_button(400, 0), footer_limit_button(100, 40), footer_limit_button(0, 40)}, 3, 90.0f},
        {"an index outside the list", {footer_limit_button(0, 0)}, 4, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(footer_row_right_limit(c.buttons, c.index), c.limit);
    }
}

TEST(FooterRowRightLimit, TheStatusShowsFromFortyPointsOfRoom) {
    // The status spans from 10 right of the test button to the limit.
    const Rect test = footer_limit_button(0, 0);
    // The test button ends at 80, so the status starts at 90. A gap of 60 puts the next button at
    // 140 and the limit at 130, which leaves 40; a gap of 59 leaves 39.
    for (const auto& [gap, shown] : {std::pair{60.0f, true}, std::pair{59.0f, false}}) {
        const std::vector<Rect> buttons{test, footer_limit_button(test.max.x + gap, 0)};
        const float width = *footer_row_right_limit(buttons, 0) - (test.max.x + 10);
        EXPECT_EQ(width >= 40, shown) << gap;
    }
}

}  // namespace
}  // namespace vorlinth_desktop
