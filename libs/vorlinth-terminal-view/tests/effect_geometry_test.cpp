/*
 * Checks the scan lines, edge band and glow colour of the terminal's effects against worked
 * numbers.
 */
#include "vorlinth_terminal_view/effect_geometry.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vorlinth_terminal_view {
namespace {

TEST(EffectGeometryTest, ScanLinesDriftSixPointsASecondAndRepeatEveryFour) {
    const ui_toolkit::Rect text{{0, 10}, {100, 30}};
    // A line that would start at the bottom edge, 30, is left out.
    EXPECT_EQ(crt_scan_line_tops(text, 0), (std::vector<float>{10, 14, 18, 22, 26}));
    const auto later = crt_scan_line_tops(text, 0.25);  // 1.5 points down
    ASSERT_FALSE(later.empty());
    EXPECT_FLOAT_EQ(later.front(), 11.5f);
    // 2 s = 12 points, three whole periods: the same lines as at 0.
    EXPECT_EQ(crt_scan_line_tops(text, 2.0), crt_scan_line_tops(text, 0));
}

TEST(EffectGeometryTest, FrameBandAndGlow) {
    EXPECT_FLOAT_EQ(crt_band({{0, 0}, {400, 300}}), 36);
    EXPECT_FLOAT_EQ(crt_band({{0, 0}, {2000, 1500}}), 90);
    // Every channel is scaled by 0.28, alpha too: 255 × 0.28 = 71.4, stored as 71.
    EXPECT_EQ(glow_color({100, 200, 50, 255}), (ui_toolkit::Color{28, 56, 14, 71}));
}

}  // namespace
}  // namespace vorlinth_terminal_view
