/*
 * Checks the arithmetic behind the fleet table: column widths, pinned columns, the sticky group
 * header, keyboard focus and scrolling. Widths take two steps: fleet_column_specs fits the stored
 * preferences into the available room and adds the check and action columns, and layout_columns
 * then clamps given widths, places the columns side by side and decides how many stay pinned. The
 * tests pass plain numbers and ids to these functions and compare what comes back, so no window is
 * needed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "vorlinth_monitoring/fleet_table_layout.hpp"

namespace vorlinth_monitoring {
namespace {

using vorlinth_desktop_prefs::Column;
using vorlinth_desktop_prefs::ColumnPref;

TEST(FleetTableLayout, TheHostColumnLeavesRoomForTheCheckAndActionColumns) {
    struct Case {
        float stored;
        float available;
        float shown;
    };
    // The Host column is capped at the available width less 68, but the cap itself does not sink
    // below 90: 100 - 68 = 32 becomes 90. A stored 60 is already under the cap and is not widened.
    const Case cases[] = {
        {240, 1000, 240},  // fits
        {640, 400, 332},   // available - 68
        {240, 100, 90},    // never below 90
        {60, 100, 60},     // a narrow stored width as it is
    };
    for (const Case& c : cases) {
        const ColumnPref prefs[] = {{Column::Host, true, c.stored}, {Column::Cpu, true, 500}};
        const auto specs = fleet_column_specs(prefs, c.available);
        ASSERT_EQ(specs.size(), 4u);
        EXPECT_FALSE(specs.front().column);
        EXPECT_FLOAT_EQ(specs.front().width, kFleetCheckColumnWidth);
        EXPECT_FLOAT_EQ(specs[1].width, c.shown) << c.stored << " in " << c.available;
        EXPECT_FLOAT_EQ(specs[2].width, 500) << "other columns keep their width";
        EXPECT_FALSE(specs.back().column);
        EXPECT_FLOAT_EQ(specs.back().width, kFleetActionColumnWidth);
    }
}

// The default columns come to 1078 points and can give 288 of them above
// their floors (host 160, group 80, status and network 120, the three
// percentages 64): the list beside the detail panel, 860 points at twice
// the scale, showed "최대 디스크" as its first letter and no RX / TX.
TEST(FleetTableLayout, ColumnsAtTheirDefaultWidthGiveWaySoTheColumnsFit) {
    // The shortage is shared in proportion to what each column can give. At 934 points 1078 - 934
    // = 144 are missing, half of 288, so Host gives 40 of its 80 and Disk 13 of its 26.
    struct Case {
        const char* what;
        float stored_host;
        float available;
        float disk_caption;  // the caption's width, 0 for none
        float host, disk;
        bool fits;
    };
    // A dragged Host of 260 gives nothing: the total is 1098, 48 points are missing at 1050, and
    // the other columns share them out of 208, so Disk loses 6. With a caption of 96 Disk cannot
    // shrink, and Host gives 80 * 144 / 262, about 44.
    const Case cases[] = {
        {"room enough", 240, 1200, 0, 240, 90, true},
        {"just fits", 240, 1078, 0, 240, 90, true},
        {"each gives half of what it can", 240, 934, 0, 200, 77, true},
        {"the list beside the panel at twice the scale", 240, 860, 0, 179.444f, 70.319f, true},
        {"down to the floors, then it scrolls", 240, 700, 0, 160, 64, false},
        {"a dragged width stays", 260, 1050, 0, 260, 84, true},
        {"never narrower than the caption", 240, 934, 96, 196.031f, 90, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto prefs = vorlinth_desktop_prefs::default_columns();
        // Hidden columns go first, because the indices below count visible ones. The specs start
        // with the check column, so preference 5 (Disk) is spec 6.
        std::erase_if(prefs, [](const ColumnPref& p) { return !p.visible; });
        ASSERT_EQ(prefs.front().column, Column::Host);
        ASSERT_EQ(prefs[5].column, Column::Disk);
        prefs.front().width = c.stored_host;
        // Captions run parallel to prefs, so their size must be taken after the hidden columns are
        // erased.
        std::vector<float> captions(prefs.size(), 0);
        captions[5] = c.disk_caption;
        const auto specs = fleet_column_specs(prefs, c.available, captions);
        EXPECT_NEAR(specs[1].width, c.host, 0.1);
        EXPECT_NEAR(specs[6].width, c.disk, 0.1);
        float total = 0;
        for (const auto& spec : specs)
            total += spec.width;
        // The small allowance absorbs float rounding in the sum; without it a layout that just
        // fits could count as too wide.
        EXPECT_EQ(total <= c.available + 0.01f, c.fits) << total;
    }
}

TEST(FleetTableLayout, ColumnsAreClampedAndTheFirstTwoPinnedWhileTheyFit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::vector<float> widths;
        float available;
        std::vector<float> shown;
        std::size_t pinned;
        float pinned_width;
    };
    // Pinning needs 34 points beyond the pinned columns: 34 + 240 + 34 = 308 pins two, and 307.9
    // only the first. Widths are held between 34 and 4096, and one that is not finite becomes 136.
    // Room that is not finite pins nothing, but the columns are still laid out.
    const Case cases[] = {
        {"both fit", {34, 240, 100, 84}, 800, {34, 240, 100, 84}, 2, 274},
        {"exactly fits", {34, 240, 100, 84}, 308, {34, 240, 100, 84}, 2, 274},
        {"host too wide: the check column only", {34, 240, 100, 84}, 307.9f, {34, 240, 100, 84}, 1, 34},
        {"under 68 points: none", {34, 90, 84}, 67.9f, {34, 90, 84}, 0, 0},
        {"at 68 points: the check column", {34, 90, 84}, 68, {34, 90, 84}, 1, 34},
        {"not finite room", {34, 90, 84}, nan, {34, 90, 84}, 0, 0},
        {"clamped widths", {10, 5000, nan, inf}, 4000, {34, 4096, 136, 136}, 1, 34},
        {"one column", {34}, 800, {34}, 1, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FleetColumnSpec> specs;
        for (float w : c.widths)
            specs.push_back({std::nullopt, w});
        const auto layout = layout_columns(specs, c.available);
        ASSERT_EQ(layout.columns.size(), c.shown.size());
        // The running sum checks that the columns touch without gaps and that the total is the sum
        // of the clamped widths, not the given ones.
        float x = 0;
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_FLOAT_EQ(layout.columns[i].x, x);
            EXPECT_FLOAT_EQ(layout.columns[i].width, c.shown[i]);
            x += c.shown[i];
        }
        EXPECT_FLOAT_EQ(layout.total_width, x);
        EXPECT_EQ(layout.pinned, c.pinned);
        EXPECT_FLOAT_EQ(layout.pinned_width, c.pinned_width);
    }
}

TEST(FleetTableLayout, AStickyHeaderIsHeldAtTheTopAndPushedUpByTheNext) {
    struct Case {
        float slot_top;
        float viewport_top;
        std::optional<float> next;
        float top;
    };
    // The header takes the lower of its slot and the viewport top, unless the next header leaves
    // less room: 100 - 64 = 36 lies above 50 and wins, while 400 - 64 = 336 does not.
    const Case cases[] = {
        {100, 50, std::nullopt, 100},  // below the top: where it is
        {10, 50, std::nullopt, 50},    // last slot: held
        {10, 50, 400, 50},             // the next far below
        {10, 50, 100, 36},             // pushed up: 100 - 32 - 32
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(fleet_sticky_header_top(c.slot_top, c.viewport_top, c.next), c.top) << c.slot_top;
}

TEST(FleetTableLayout, UpAndDownMoveWithinTheShownHosts) {
    std::vector<vorlinth_domain::Uuid> shown(3);
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i].bytes[15] = static_cast<std::uint8_t>(i + 1);
    vorlinth_domain::Uuid hidden;
    hidden.bytes[0] = 9;
    struct Case {
        std::optional<vorlinth_domain::Uuid> focused;
        int step;
        std::size_t index;
    };
    // Steps stop at both ends. With no focus, or focus on a host that is not shown, the step
    // counts from the first row, so down gives 1 and up gives 0.
    const Case cases[] = {
        {std::nullopt, 1, 1}, {std::nullopt, -1, 0}, {shown[2], 1, 2},
        {shown[1], -1, 0},    {hidden, 1, 1},        {shown[0], -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fleet_focus_step(shown, c.focused, c.step), c.index);
    EXPECT_EQ(fleet_focus_step({}, std::nullopt, 1), std::nullopt);
}

// The arguments are the scroll offset, the viewport height, and the row's top and bottom. A row
// ending at 320 needs an offset of 320 - 200 = 120 in a viewport 200 high.
TEST(FleetTableLayout, ScrollingShowsARowByWhatLiesOutside) {
    EXPECT_FLOAT_EQ(fleet_scroll_to_show(100, 200, 120, 160), 100) << "inside";
    EXPECT_FLOAT_EQ(fleet_scroll_to_show(100, 200, 60, 100), 60) << "above";
    EXPECT_FLOAT_EQ(fleet_scroll_to_show(100, 200, 280, 320), 120) << "below";
    EXPECT_FLOAT_EQ(fleet_scroll_to_show(10, 200, -5, 35), 0) << "never below 0";
}

}  // namespace
}  // namespace vorlinth_monitoring
