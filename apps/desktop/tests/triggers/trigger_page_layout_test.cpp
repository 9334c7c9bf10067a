// The triggers page's pane proportions.
#include "vorlinth_desktop/triggers/trigger_page_layout.hpp"

#include <gtest/gtest.h>

namespace vorlinth_desktop {
namespace {

// A fifth of 400 is 80, raised to 110; of 700 it is 140, kept; of 1000 it is 200, cut to 160.
TEST(TriggerPageLayout, TheLogStripIsAFifthOfTheHeightWithin110And160) {
    struct Case {
        float height;
        float log;
    };
    for (const Case c : {Case{400, 110}, Case{700, 140}, Case{1000, 160}}) {
        // The page starts at 50, not 0, so a strip placed without the page's own top would fail.
        const auto layout = trigger_page_layout({0, 50, 800, 50 + c.height});
        EXPECT_FLOAT_EQ(layout.log_height, c.log) << c.height;
        EXPECT_FLOAT_EQ(layout.log_top, 50 + c.height - c.log) << c.height;
    }
}

// 48% of 600 is 288; of 1000 it is 480, cut to 360. There is no lower bound: a width of 100 gives
// 48.
TEST(TriggerPageLayout, TheEditorIs48PercentOfTheWidthAtMost360) {
    struct Case {
        float width;
        float editor;
    };
    for (const Case c : {Case{600, 288}, Case{1000, 360}, Case{100, 48}}) {
        const auto layout = trigger_page_layout({20, 0, 20 + c.width, 700});
        EXPECT_FLOAT_EQ(layout.editor_width, c.editor) << c.width;
        EXPECT_FLOAT_EQ(layout.editor_left, 20 + c.width - c.editor) << c.width;
    }
}

TEST(TriggerPageLayout, ThePanesSitInsideTheirCellsWithTheirMargins) {
    const auto layout = trigger_page_layout({10, 100, 1010, 800});  // 1000 x 700: editor 360, log 140
    // The cells meet at x = 650 and y = 660. The table keeps 4 on each side; the editor 14 left,
    // 10 above and below, 1 right; the log 14 at the sides, 6 above and below.
    EXPECT_EQ(layout.table, (TriggerPageRect{14, 104, 646, 656}));
    EXPECT_EQ(layout.editor, (TriggerPageRect{664, 110, 1009, 650}));
    EXPECT_EQ(layout.log, (TriggerPageRect{24, 666, 996, 794}));
}

}  // namespace
}  // namespace vorlinth_desktop
