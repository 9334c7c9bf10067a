// The callbacks the frame hands to widgets.
#include "vorlinth_desktop/shell/shell_callbacks.hpp"

#include <gtest/gtest.h>

#include "desktop_test_support.hpp"

namespace vorlinth_desktop {
namespace {

// An empty text must measure exactly 0, while the headless app supplies real text measuring for
// the rest.
TEST(ShellCallbacks, GalleyWidthsAreZeroForNoTextAndGrowWithTheText) {
    auto platform = testing::headless_app();
    auto& ctx = platform->context();
    const ui_toolkit::TextFormat font{.size = 12};
    EXPECT_EQ(measure_galley_width(ctx, "", font), 0.0f);
    const float one = measure_galley_width(ctx, "tab", font);
    EXPECT_GT(one, 0.0f);
    // The word is repeated more than ten times. Wrapped text would only be as wide as its longest
    // line, so passing ten times the single width shows it stayed on one line.
    EXPECT_GT(measure_galley_width(ctx, "tab tab tab tab tab tab tab tab tab tab tab tab tab tab tab tab", font),
              10 * one)
        << "one line, never wrapped";
}

// Each pair is written out by name, so a reordering of either enum that shifts the mapping fails
// here instead of showing a wrong icon.
TEST(ShellCallbacks, EachShellPainterHasItsOwnIcon) {
    using kestrune_ui_kit::Icon;
    EXPECT_EQ(shell_kit_icon(ShellIcon::Close), Icon::Close);
    EXPECT_EQ(shell_kit_icon(ShellIcon::Rename), Icon::Rename);
    EXPECT_EQ(shell_kit_icon(ShellIcon::Paste), Icon::Paste);
    EXPECT_EQ(shell_kit_icon(ShellIcon::Warning), Icon::Warning);
    EXPECT_EQ(shell_kit_icon(ShellIcon::Bell), Icon::Bell);
    EXPECT_EQ(shell_kit_icon(ShellIcon::Refresh), Icon::Refresh);
}

}  // namespace
}  // namespace vorlinth_desktop
