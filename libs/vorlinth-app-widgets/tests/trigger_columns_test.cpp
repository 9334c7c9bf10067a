#include "vorlinth_app_widgets/trigger_columns.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vorlinth_app_widgets {
namespace {

TEST(TriggerColumnWidths, TakesExactlyFourFiniteNumbersClamped) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(trigger_column_widths(std::vector<float>{10, 200, 5000, 56}), (std::array<float, 4>{56, 200, 1200, 56}));
    EXPECT_FALSE(trigger_column_widths(std::vector<float>{100, 100, 100}));
    EXPECT_FALSE(trigger_column_widths(std::vector<float>{100, 100, 100, 100, 100}));
    EXPECT_FALSE(trigger_column_widths(std::vector<float>{100, inf, 100, 100}));
    EXPECT_FALSE(trigger_column_widths(std::vector<float>{100, std::nanf(""), 100, 100}));
}

}  // namespace
}  // namespace vorlinth_app_widgets
